// The school condition form driven as a user would: its first state, the class-group filter, a stored
// condition or lesson shown, the dependent inputs, and adding through it into the condition list.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "conditions/djcodes.h"
#include "conditions/ui/nameditems.h"
#include "dictionary/ui/frmcondition.h"
#include "school/dictionary/schoolconditionlist.h"
#include "school/dictionary/ui/schoolfrmdjcon.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/tempprogram.h"

using school::frmdjcon;
using testing::TempProgram;

namespace
{
// Each test starts from a temporary school program with one timetable in state curzt and a small
// dictionary: three classes, two class groups, one lesson, one teacher and two rooms.
struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    explicit Fixture(int curzt = 0)
    {
        p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, curzt);
        // The classes are inserted out of name order, so their ids are 二班=1, 一班=2 and 三班=3. The
        // expected orders and stored id strings below rest on this.
        for (const char *n : {"二班", "一班", "三班"})
            p.exec(QStringLiteral("insert into zdban (name) values (?)"), {QString::fromUtf8(n)}); // 1..3
        // 初一 lists members 2 and 3, that is 一班 and 三班. 初二 lists none, so filtering on it empties
        // the class list.
        p.exec(QStringLiteral("insert into zdpart (name,member) values ('初一',':2:3:')"));
        p.exec(QStringLiteral("insert into zdpart (name,member) values ('初二',':')"));
        p.exec(QStringLiteral("insert into zdlesson (name) values ('语文')"));
        p.exec(QStringLiteral("insert into zdteacher (name) values ('张三')"));
        // 实验室 gets id 1 and 机房 gets id 2, which the stored room strings B:1: and B:2: below refer
        // to.
        p.exec(QStringLiteral("insert into zdroom (name) values ('实验室')"));
        p.exec(QStringLiteral("insert into zdroom (name) values ('机房')"));
    }
};

// Returns item names through conditions::nameidName, in list order. With tickedOnly set, only
// checked items count, which is how the tests read the selection.
QStringList names(const QListWidget *l, bool tickedOnly = false)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        if (!tickedOnly || l->item(i)->checkState() == Qt::Checked)
            out << conditions::nameidName(l->item(i)->text());
    return out;
}

// Collects the UserRole keys of checked items in the time tree, each ticked parent before its
// ticked children. A fully ticked Monday morning therefore reads AHH, H1, H2, H3, H4.
QStringList tickedKeys(const QTreeWidget *t)
{
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem *p = t->topLevelItem(i);
        if (p->checkState(0) == Qt::Checked) out << p->data(0, Qt::UserRole).toString();
        for (int j = 0; j < p->childCount(); ++j)
            if (p->child(j)->checkState(0) == Qt::Checked)
                out << p->child(j)->data(0, Qt::UserRole).toString();
    }
    return out;
}

// Sets every item, not just the named ones: names not in which are unticked. A call therefore
// replaces the selection rather than adding to it.
void tick(QListWidget *l, const QStringList &which)
{
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setCheckState(which.contains(conditions::nameidName(l->item(i)->text())) ? Qt::Checked
                                                                                             : Qt::Unchecked);
}
} // namespace

class tst_schoolconditionform : public QObject
{
    Q_OBJECT
  private slots:
    void newConditionAndFilter();
    void namesShownIdsCarried();
    void namesBetweenBlanks_data();
    void namesBetweenBlanks();
    void enterOnTheFocusedButton();
    void dependentInputs();
    void storedConditionShown();
    void storedLessonShown();
    void addIntoConditionList();
};

// Constructor arguments 1, 0, 0 open the form for a new condition, as the title and the 增加 button
// show. No lesson is preselected, while the teacher box starts at <无>.
void tst_schoolconditionform::newConditionAndFilter()
{
    Fixture f;
    frmdjcon d(f.p.st, 1, 0, 0, nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("登记课程条件"));
    QCOMPARE(d.cmdButton[0]->text(), QStringLiteral("增加"));
    QCOMPARE(d.Combo1[1]->currentIndex(), -1);
    QCOMPARE(d.Combo1[2]->currentText(), QStringLiteral("<无>"));
    QCOMPARE(d.Combo2[0]->currentText(), QStringLiteral("单班上课"));
    QCOMPARE(d.Combo2[1]->currentText(), QStringLiteral("限定在："));
    QVERIFY(d.Option1[0]->isChecked());
    // Rooms start on the first option, so the room list stays disabled until Option1[1] is chosen.
    QVERIFY(!d.List2->isEnabled());
    QVERIFY(d.tw1->isEnabled());
    QVERIFY(tickedKeys(d.tw1).isEmpty());
    QCOMPARE(d.tw1->topLevelItemCount(), 10); // five weekdays, morning and afternoon
    // Top-level rows alternate morning and afternoon, so row 1 is the first day's afternoon.
    QCOMPARE(d.tw1->topLevelItem(1)->text(0), QStringLiteral("      下午"));
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(d.Text1[i]->displayText(), QStringLiteral("_______"));
    // The list order is neither insertion order nor id order: 二班(1), 三班(3), 一班(2).
    QCOMPARE(names(d.List1), (QStringList{"二班", "三班", "一班"}));

    // chooseGroup takes a combo index, found here by group name. 初一's members 2 and 3 leave 三班 and
    // 一班.
    d.chooseGroup(d.Combo1[0]->findText(QStringLiteral("初一")));
    QCOMPARE(names(d.List1), (QStringList{"三班", "一班"}));
    d.chooseGroup(d.Combo1[0]->findText(QStringLiteral("初二")));
    QVERIFY(names(d.List1).isEmpty());
    // Index 0 is the whole-school entry, which restores all three classes; the filtering has
    // ticked nothing.
    d.chooseGroup(0);
    QCOMPARE(names(d.List1).size(), 3);
    QVERIFY(names(d.List1, true).isEmpty());
}

void tst_schoolconditionform::namesShownIdsCarried()
{
    Fixture f;
    f.p.exec(QStringLiteral("insert into zdlesson (name) values ('数学')")); // id 2
    frmdjcon d(f.p.st, 1, 0, 0, nullptr);
    // Every box and list shows the names alone; the ids ride along as data.
    auto shown = [](const QComboBox *c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i) + "=" + QString::number(conditions::namedId(c, i));
        return out;
    };
    // Groups and lessons are listed with the later id first, and the empty choices carry id 0.
    QCOMPARE(shown(d.Combo1[0]), (QStringList{"<全校所有班>=0", "初二=2", "初一=1"}));
    QCOMPARE(shown(d.Combo1[1]), (QStringList{"数学=2", "语文=1"}));
    QCOMPARE(shown(d.Combo1[2]), (QStringList{"<无>=0", "张三=1"}));
    QCOMPARE(d.List1->item(0)->text(), QStringLiteral("二班"));
    QCOMPARE(conditions::namedId(d.List1->item(0)), 1);
    // 机房 was inserted second and has id 2, yet it comes first in the room list.
    QCOMPARE(d.List2->item(0)->text(), QStringLiteral("机房"));
    QCOMPARE(conditions::namedId(d.List2->item(0)), 2);

    // What is saved reads the ids from the data.
    frmdjcon add(f.p.st, 1, 0, 0, nullptr);
    // The add below is traced into the stored row. Ticking 三班 gives bans :3:, lesson index 0 is 数学
    // with kid 2, teacher index 1 is 张三 with jsid 1, and 实验室 gives rooms B:1:.
    tick(add.List1, {"三班"});
    add.Combo1[1]->setCurrentIndex(0);
    add.Combo1[2]->setCurrentIndex(1);
    add.Option1[1]->setChecked(true);
    // The option is checked and its handler called, the same pair dependentInputs uses before the
    // room list is enabled.
    add.chooseRoomOption(1);
    tick(add.List2, {"实验室"});
    add.Text1[1]->setText(QStringLiteral("2"));
    // Time mode index 0 with chooseTimeMode(0) disables the time tree, as dependentInputs checks,
    // so no periods need ticking.
    add.Combo2[1]->setCurrentIndex(0);
    add.chooseTimeMode(0);
    // cmd(0) is the 增加 button; success is read from the prompter's last text.
    add.cmd(0);
    QCOMPARE(f.p.prompter.last(), QStringLiteral("增加条件成功！"));
    QCOMPARE(f.p.db
                 .scalar(QStringLiteral("select bans||'|'||kid||'|'||lesson||'|'||jsid||'|'||teacher||'|'||"
                                        "rooms||'|'||roomc from %1")
                             .arg(f.p.st.cona()))
                 .toString(),
             QStringLiteral(":3:|2|数学|1|张三|B:1:|限定在：实验室"));
}

// Names the dictionary holds between blanks of any kind (tabs, ideographic spaces) are shown and kept
// without them, as the university form keeps a typed teacher.
void tst_schoolconditionform::namesBetweenBlanks_data()
{
    // Each row names a dictionary table and the condition column that stores the name taken from
    // it.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column"); // of the condition, holding the name
    QTest::newRow("class") << "zdban"
                           << "banc";
    QTest::newRow("course") << "zdlesson"
                            << "lesson";
    QTest::newRow("teacher") << "zdteacher"
                             << "teacher";
}

void tst_schoolconditionform::namesBetweenBlanks()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    Fixture f;
    // Emptying the table leaves the padded name as its only entry, so lesson index 0 and teacher
    // index 1 pick it.
    f.p.exec(QStringLiteral("delete from %1").arg(table));
    f.p.exec(QStringLiteral("insert into %1 (name) values (?)").arg(table),
             {QStringLiteral("\t") + QChar(0x3000) + QStringLiteral("甲 ") + QChar(0x3000)});
    frmdjcon d(f.p.st, 1, 0, 0, nullptr);
    // In the class row the padded name is the only class and is found by its bare name 甲; the
    // other rows tick 一班.
    tick(d.List1, {table == QLatin1String("zdban") ? QStringLiteral("甲") : QStringLiteral("一班")});
    d.Combo1[1]->setCurrentIndex(0);
    d.Combo1[2]->setCurrentIndex(1);
    d.Text1[1]->setText(QStringLiteral("2"));
    d.Combo2[1]->setCurrentIndex(0);
    d.chooseTimeMode(0);
    d.cmd(0);
    QCOMPARE(f.p.prompter.last(), QStringLiteral("增加条件成功！"));
    // The stored name has all of the padding removed.
    QCOMPARE(f.p.db.scalar(QStringLiteral("select %1 from %2").arg(column, f.p.st.cona())).toString(),
             QStringLiteral("甲"));
}

void tst_schoolconditionform::enterOnTheFocusedButton()
{
    Fixture f;
    frmdjcon d(f.p.st, 1, 0, 0, nullptr);
    // The window must be shown and active for focus and key clicks to reach the widgets.
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Enter in a list moves on; on the focused OK button it presses it, which checks the empty form.
    d.List1->setFocus();
    QTRY_VERIFY(d.List1->hasFocus());
    // Return in the class list prompts nothing.
    QTest::keyClick(d.List1, Qt::Key_Return);
    QVERIFY(f.p.prompter.texts().isEmpty());
    d.cmdButton[0]->setFocus();
    QTRY_VERIFY(d.cmdButton[0]->hasFocus());
    // Return on the focused 增加 button runs the same check as a click, and the first failing rule
    // is the missing lesson.
    QTest::keyClick(d.cmdButton[0], Qt::Key_Return);
    QCOMPARE(f.p.prompter.texts(), QStringList{"必须选择排课的课程名！"});
    d.cmdButton[1]->setFocus();
    QTRY_VERIFY(d.cmdButton[1]->hasFocus());
    // Return on the second button closes the form.
    QTest::keyClick(d.cmdButton[1], Qt::Key_Return);
    QVERIFY(!d.isVisible());
}

void tst_schoolconditionform::dependentInputs()
{
    Fixture f;
    frmdjcon d(f.p.st, 1, 0, 0, nullptr);
    // Choosing the second room option enables the room list.
    d.Option1[1]->setChecked(true);
    d.chooseRoomOption(1);
    QVERIFY(d.List2->isEnabled());
    tick(d.List2, {"机房"});
    // Going back to the first option and then to the second again clears the room ticks.
    d.Option1[0]->setChecked(true);
    d.chooseRoomOption(0);
    d.chooseRoomOption(1);
    QVERIFY(names(d.List2, true).isEmpty());

    // A part of the day carries its tick to its periods; the last period unticked unticks the part.
    QTreeWidgetItem *monday = d.tw1->topLevelItem(0);
    // Ticking a part of the day ticks all its periods and expands that part.
    d.tickNode(monday, true);
    QCOMPARE(tickedKeys(d.tw1), (QStringList{"AHH", "H1", "H2", "H3", "H4"}));
    QVERIFY(monday->isExpanded());
    d.tickNode(monday, false);
    // Ticking the single period H3 also ticks its part, AHH.
    d.tickNode(monday->child(2), true);
    QCOMPARE(tickedKeys(d.tw1), (QStringList{"AHH", "H3"}));
    d.tickNode(monday->child(2), false);
    QVERIFY(tickedKeys(d.tw1).isEmpty());

    // A ticked period is cleared by leaving and re-entering the limited mode. The tree is disabled
    // in mode 0, and back in mode 1 no ticks remain.
    d.tickNode(monday->child(0), true);
    d.Combo2[1]->setCurrentIndex(0);
    d.chooseTimeMode(0);
    QVERIFY(!d.tw1->isEnabled());
    d.chooseTimeMode(1);
    QVERIFY(tickedKeys(d.tw1).isEmpty());
}

void tst_schoolconditionform::storedConditionShown()
{
    // The condition is stored with classes :1:3:, that is 二班 and 三班, room B:2:, that is 机房, and
    // patterns 22, blank and 1.
    Fixture f(1);
    f.p.exec(
        QStringLiteral(
            "insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,times)"
            " values (1,':1:3:','二班、三班',1,'语文',1,'张三','22',' ','1','B:2:','限定在:机房','BH1I5')")
            .arg(f.p.st.cona()));
    // Arguments 2, 1, 0 open the stored condition, id 1.
    frmdjcon d(f.p.st, 2, 1, 0, nullptr);
    QCOMPARE(d.cmdButton[0]->text(), QStringLiteral("修改"));
    QVERIFY(!d.cmdButton[0]->isEnabled()); // decomposed: seen, not changed
    // Ticked classes follow the list order, not the stored order.
    QCOMPARE(names(d.List1, true), (QStringList{"二班", "三班"}));
    QCOMPARE(d.Combo2[0]->currentText(), QStringLiteral("合班上课"));
    QVERIFY(!d.Combo2[0]->isEnabled());
    // The class-group filter is locked while a stored condition is shown.
    QVERIFY(!d.Combo1[0]->isEnabled());
    QCOMPARE(d.Combo1[1]->currentText(), QStringLiteral("语文"));
    QCOMPARE(d.Combo1[2]->currentText(), QStringLiteral("张三"));
    QVERIFY(d.Option1[1]->isChecked());
    QCOMPARE(names(d.List2, true), QStringList{"机房"});
    QCOMPARE(d.Combo2[1]->currentText(), QStringLiteral("限定不在："));
    // The stored times tick two periods, each with its parent part.
    QCOMPARE(tickedKeys(d.tw1), (QStringList{"AHH", "H1", "AII", "I5"}));
    // jspw, jspw1 and jspw2 fill the three pattern boxes; the blank jspw1 shows as empty.
    QCOMPARE(d.Text1[1]->displayText(), QStringLiteral("22_____"));
    QCOMPARE(d.Text1[2]->displayText(), QStringLiteral("_______"));
    QCOMPARE(d.Text1[3]->displayText(), QStringLiteral("1______"));
}

void tst_schoolconditionform::storedLessonShown()
{
    // The lesson row is stored in state 2 with js 2, w12 2, no teacher (jsid 0) and times C.
    Fixture f(2);
    f.p.exec(QStringLiteral(
                 "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag)"
                 " values (1,1,':2:','一班',1,'语文',0,'',2,2,'A','<使用本班课室>','C',0)")
                 .arg(f.p.st.conb()));
    // Arguments 4, 1, 0 show lesson 1 for viewing only. The lesson's js appears in the third
    // pattern box.
    frmdjcon view(f.p.st, 4, 1, 0, nullptr);
    QVERIFY(!view.cmdButton[0]->isEnabled());
    QCOMPARE(view.Text1[3]->displayText(), QStringLiteral("2______"));
    QCOMPARE(view.Text1[1]->displayText(), QStringLiteral("_______"));
    // Times C shows as no time limit, with the time tree disabled.
    QCOMPARE(view.Combo2[1]->currentText(), QStringLiteral("不限定时间"));
    QVERIFY(!view.tw1->isEnabled());
    QCOMPARE(view.Combo1[2]->currentText(), QStringLiteral("<无>"));

    // Arguments 3, 1, 1 open the same lesson for change. These are the mode and source the
    // condition list passes for unplaced lessons.
    frmdjcon change(f.p.st, 3, 1, 1, nullptr);
    QVERIFY(change.cmdButton[0]->isEnabled());
    // Moving the count from the third box to the first, as 3, saves js 3 and w12 0, where the row
    // held 2 and 2.
    change.Text1[3]->setText(QString());
    change.Text1[1]->setText(QStringLiteral("3"));
    change.cmd(0);
    QCOMPARE(f.p.prompter.last(), QStringLiteral("修改成功！"));
    QCOMPARE(f.p.db.scalar(QStringLiteral("select js||'/'||w12 from %1").arg(f.p.st.conb())).toString(),
             QStringLiteral("3/0"));
}

void tst_schoolconditionform::addIntoConditionList()
{
    // The form gets the condition list window as its last argument, and an added condition appears
    // there at once.
    Fixture f(1);
    dictionary::frmcondition list(nullptr, f.p.st, nullptr, school::conditionList());
    frmdjcon d(f.p.st, 1, 0, 0, &list);
    // With 单班上课 kept, two ticked classes give two conditions. The list then holds the
    // fixed-lessons row and two more.
    tick(d.List1, {"一班", "三班"});
    d.Combo1[1]->setCurrentIndex(0);
    // Pattern 21 is what the 每周课时 column then shows. It gives two lessons per condition, four in
    // all.
    d.Text1[1]->setText(QStringLiteral("21"));
    d.Combo2[1]->setCurrentIndex(0);
    d.chooseTimeMode(0);
    d.cmd(0);
    QCOMPARE(f.p.prompter.last(), QStringLiteral("增加条件成功！"));
    QCOMPARE(list.lv1->topLevelItemCount(), 3);
    // 三班 comes before 一班 here, as it does in the class list.
    QCOMPARE(list.lv1->topLevelItem(1)->text(0), QStringLiteral("三班"));
    QCOMPARE(list.lv1->topLevelItem(1)->text(3), QStringLiteral("21"));
    // Decomposed at once: two lessons per condition.
    QCOMPARE(f.p.db.scalar(QStringLiteral("select count(*) from %1").arg(f.p.st.conb())).toInt(), 4);
    // Ready for the next one: patterns empty, the rest kept.
    QCOMPARE(d.Text1[1]->displayText(), QStringLiteral("_______"));
    QCOMPARE(names(d.List1, true), (QStringList{"三班", "一班"}));
}

QTEST_MAIN(tst_schoolconditionform)
#include "tst_schoolconditionform.moc"
