// The condition form driven without exec(): its modes and controls, the input handlers, saving, loading,
// and conditions registered through it going on to decomposition and automatic scheduling.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "conditions/ui/conditionsink.h"
#include "conditions/ui/frmdjcon.h"
#include "conditions/ui/nameditems.h"
#include "engine/autopk.h"
#include "engine/splitcona.h"
#include "shell/appstate.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace conditions;
using testing::TempProgram;

namespace
{
struct Sink : ConditionListSink {
    struct Row {
        int conaid;
        QString type;
        QStringList cols;
    };
    QList<Row> appended;
    QList<QStringList> rewrittenConditions;
    QList<QPair<QString, QStringList>> rewrittenLessons;
    QStringList rewrittenTypes;
    void rewriteSelectedConditionType(const QString &t) override { rewrittenTypes << t; }
    void appendCondition(int conaid, const QString &t, const QStringList &c) override
    {
        appended << Row{conaid, t, c};
    }
    void rewriteSelectedCondition(const QStringList &c) override { rewrittenConditions << c; }
    void rewriteSelectedLesson(const QString &t, const QStringList &c) override
    {
        rewrittenLessons << qMakePair(t, c);
    }
};

// A small dictionary and one open timetable of 4 + 4 + 2 periods, 18 weeks.
struct Fixture {
    TempProgram p;
    int north, south, cs, fl, cs1, cs2, en1, zhang, obrien, ds, oreilly, media, r101, r102;
    Fixture(int curzt = 0)
    {
        north = testing::addArea(p, "北区");
        south = testing::addArea(p, "南区");
        cs = testing::addPart(p, "计算机系", north);
        fl = testing::addPart(p, "外语系", south);
        cs1 = testing::addClass(p, "计科1班", 30, 25, cs);
        cs2 = testing::addClass(p, "计科2班", 20, 22, cs);
        en1 = testing::addClass(p, "英语1班", 10, 30, fl);
        zhang = testing::addTeacher(p, "张三", cs);
        obrien = testing::addTeacher(p, "O'Brien", fl);
        ds = testing::addCourse(p, "数据结构", cs);
        oreilly = testing::addCourse(p, "O'Reilly导读", fl);
        media = testing::addRoomType(p, "多媒体");
        r101 = testing::addRoom(p, "101", 60, north, media);
        r102 = testing::addRoom(p, "102", 80, north, media);
        p.addTimetable("测试课表", 4, 4, 2, 18, curzt);
    }
    std::unique_ptr<frmdjcon> open(int djmode, int djid = 0, int djfrom = 0, Sink *cs = nullptr,
                                   Sink *ls = nullptr)
    {
        auto f = std::make_unique<frmdjcon>(p.st);
        f->djmode = djmode;
        f->djid = djid;
        f->djfrom = djfrom;
        f->conditionSink = cs;
        f->lessonSink = ls;
        f->Form_Load();
        return f;
    }
    QVariant value(const QString &sql, const QVariantList &b = {}) { return p.db.scalar(sql, b).value(); }
    // A stored condition: 计科1班 learns 数据结构 from 张三 in 北区; `blank` ends the class list, the
    // class names and the teacher with a trailing blank, as some stored files have them.
    int addDataStructures(const QString &blank = QString(), int man = 20, int woman = 20)
    {
        testing::ConditionRow r;
        r.bans = ":" + QString::number(cs1) + ":" + blank;
        r.banc = "计科1班" + blank;
        r.kid = ds;
        r.lesson = "数据结构";
        r.jsid = zhang;
        r.teacher = "张三" + blank;
        r.qyid = north;
        r.area = "北区";
        r.man = man;
        r.woman = woman;
        return testing::addCondition(p, r);
    }
};

QTreeWidgetItem *node(QTreeWidget *t, const QString &key)
{
    return frmdjcon::nodeByKey(t, key);
}

// Picks a class in the class tree and presses ">".
void addClass(frmdjcon &f, int banid)
{
    f.tw_NodeClick(node(f.tw, "B" + QString::number(banid)));
    f.cmdban_Click(0);
}

// Fills a valid condition: course, teacher, area, the every-week pattern.
void fill(frmdjcon &f, Fixture &x, const QString &pattern = "22")
{
    f.setCombo1Text(1, "数据结构");
    f.Combo1_LostFocus(1);
    f.setCombo1Text(2, "张三");
    f.Combo1_LostFocus(2);
    f.setCombo1Text(3, "北区");
    f.Combo1_LostFocus(3);
    f.setMaskText(1, pattern);
    (void)x;
}

QStringList tickedKeys(QTreeWidget *t)
{
    QStringList out;
    for (QTreeWidgetItem *n : frmdjcon::allNodes(t))
        if (n->checkState(0) == Qt::Checked) out << frmdjcon::nodeKey(n);
    return out;
}
} // namespace

class tst_djform : public QObject
{
    Q_OBJECT
  private slots:
    void addModeControls();
    void trees();
    void classHandlers();
    void combinedCountsAndRemoval();
    void typedNames();
    void teacherTypedWithBlanks_data();
    void teacherTypedWithBlanks();
    void peMode();
    void restrictionTrees();
    void weeksField();
    void enterAndFocus();
    void enterPressesOnlyTheFocusedButton();
    void addSingleAndDuplicates();
    void addCombinedAndNoClass();
    void manyClassesAndQuotedName();
    void addOnDecomposedTimetable();
    void failedWriteTouchesNothing();
    void changeCondition();
    void changeConditionWaitsForADecomposition();
    void changeLesson();
    void changeOfLessonPlacedMeanwhile_data();
    void changeOfLessonPlacedMeanwhile();
    void loadModes();
    void loadRoundTrip();
    void slotTicksAreWholeCodes();
    void endToEnd();
};

void tst_djform::addModeControls()
{
    Fixture x;
    auto f = x.open(0); // below 2 opens as add
    QCOMPARE(f->djmode, 1);
    QCOMPARE(f->windowTitle(), QString("登记课程条件"));
    QCOMPARE(f->cmd[0]->text(), QString("增加"));
    QVERIFY(f->cmd[0]->isEnabled());
    QCOMPARE(f->cmd[1]->text(), QString("取消"));
    QCOMPARE(f->Combo1[0]->currentText(), QString("讲授课"));
    QCOMPARE(f->Combo3->currentText(), QString("单班上课"));
    QVERIFY(f->Combo3->isEnabled());
    QCOMPARE(f->Label1[2]->text(), QString("男生：0  女生：0  总人数：0"));
    QCOMPARE(f->Text2->text(), QString("1-18"));
    QCOMPARE(f->Text2Tag, QString(18, '1'));
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(f->maskText(i), QString("_______"));
        QCOMPARE(f->Combo1Tag[i], QString("0"));
        QVERIFY(f->Combo1[i]->currentText().isEmpty());
    }
    QCOMPARE(f->tw1Tag[0], QString("C"));
    QCOMPARE(f->tw1Tag[1], QString("C"));
    QCOMPARE(f->Combo2[0]->currentText(), QString("限定在："));
    QCOMPARE(f->Combo2[1]->currentText(), QString("限定在："));
    QVERIFY(f->tw1[0]->isEnabled() && f->tw1[1]->isEnabled());
    QCOMPARE(f->SSTab1->currentIndex(), 0);
    QCOMPARE(f->SSTab1->tabText(0), QString("常规条件"));
    QCOMPARE(f->SSTab1->tabText(1), QString("限定课室、时间"));
    QVERIFY(f->twlesson->isHidden() && f->twjs->isHidden());
    QCOMPARE(f->Combo1[3]->count(), 2);
    QCOMPARE(f->Text1[0]->maxLength(), 64);

    // Cancel closes without a word.
    f->cmd_Click(1);
    QVERIFY(f->unloaded());
    QVERIFY(x.p.prompter.texts().isEmpty());
}

void tst_djform::trees()
{
    Fixture x;
    auto f = x.open(1);
    // Departments in name order (pinyin: 计算机系 before 外语系), classes below.
    QCOMPARE(f->tw->topLevelItemCount(), 2);
    QCOMPARE(f->tw->topLevelItem(0)->text(0), QString("计算机系"));
    QCOMPARE(frmdjcon::nodeKey(f->tw->topLevelItem(0)), "A" + QString::number(x.cs));
    QCOMPARE(f->tw->topLevelItem(0)->childCount(), 2);
    QCOMPARE(frmdjcon::nodeKey(f->tw->topLevelItem(0)->child(1)), "B" + QString::number(x.cs2));
    QCOMPARE(node(f->twjs, "B" + QString::number(x.obrien))->text(0), QString("O'Brien"));
    QCOMPARE(node(f->twlesson, "B" + QString::number(x.ds))->text(0), QString("数据结构"));
    QCOMPARE(node(f->tw1[0], "B" + QString::number(x.r101))->text(0), QString("101[60座][北区]"));

    // Time tree: Monday to Friday with pattern 111, three parts each.
    QCOMPARE(f->tw1[1]->topLevelItemCount(), 15);
    QTreeWidgetItem *am = f->tw1[1]->topLevelItem(0);
    QCOMPARE(frmdjcon::nodeKey(am), QString("AHH"));
    QCOMPARE(am->text(0), QString("星期一上午"));
    QCOMPARE(f->tw1[1]->topLevelItem(1)->text(0), QString("      下午"));
    QTreeWidgetItem *pm = node(f->tw1[1], "AHI");
    QCOMPARE(pm->childCount(), 4);
    QCOMPARE(frmdjcon::nodeKey(pm->child(0)), QString("H5"));
    QCOMPARE(pm->child(3)->text(0), QString("第8节"));
    QTreeWidgetItem *ten = node(f->tw1[1], "HA");
    QVERIFY(ten);
    QCOMPARE(ten->text(0), QString("第10节"));
    QCOMPARE(frmdjcon::nodeKey(f->tw1[1]->topLevelItem(14)), QString("ALJ"));
    QVERIFY(!node(f->tw1[1], "AMH")); // Saturday off

    // A Tuesday pattern 011 starts with the afternoon, named by its weekday.
    x.p.st.days[2] = "011";
    auto g = x.open(1);
    QCOMPARE(node(g->tw1[1], "AII")->text(0), QString("星期二下午"));
    QCOMPARE(node(g->tw1[1], "AIJ")->text(0), QString("      晚上"));

    // Without evening periods an evening switched on has nothing to tick and is not listed.
    x.p.st.js3 = 0;
    auto h = x.open(1);
    QVERIFY(node(h->tw1[1], "AII"));
    QVERIFY(!node(h->tw1[1], "AIJ"));
    QVERIFY(!node(h->tw1[1], "I9"));
}

void tst_djform::classHandlers()
{
    Fixture x;
    auto f = x.open(1);
    // ">" with nothing picked.
    f->cmdban_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("没有选定班，请先选择一个班再加入！"));
    QCOMPARE(f->List1->count(), 0);

    // A department node clears the box.
    f->tw_NodeClick(node(f->tw, "A" + QString::number(x.cs)));
    QCOMPARE(f->Text1Tag[0], QString("0"));

    addClass(*f, x.cs1);
    QCOMPARE(f->List1->count(), 1);
    // The chosen class shows its name; its id rides along as the item's data.
    QCOMPARE(f->List1->item(0)->text(), QString("计科1班"));
    QCOMPARE(namedId(f->List1->item(0)), x.cs1);
    QCOMPARE(f->List1->currentRow(), 0);
    QCOMPARE(f->Label1[2]->text(), QString("男生：30  女生：25  总人数：55"));
    QCOMPARE(f->curxbid, x.cs);
    // The area comes from the class's department.
    QCOMPARE(f->Combo1[3]->currentText(), QString("北区"));
    QCOMPARE(f->Combo1Tag[3], QString::number(x.north));

    // The same class again, by the tree's double click: still one item, counts unchanged.
    f->tw->setCurrentItem(node(f->tw, "B" + QString::number(x.cs1)));
    f->tw_DblClick();
    QCOMPARE(f->List1->count(), 1);
    QCOMPARE(f->summan, 30);

    // Typed name and Enter; the box empties, even for a class already chosen.
    f->Text1[0]->setText("计科2班");
    f->Text1_KeyPress(0);
    QCOMPARE(f->List1->count(), 2);
    QVERIFY(f->Text1[0]->text().isEmpty());
    QCOMPARE(f->Label1[2]->text(), QString("男生：20  女生：22  总人数：42"));
    f->Text1[0]->setText("计科2班");
    f->Text1_KeyPress(0);
    QCOMPARE(f->List1->count(), 2);
    QVERIFY(f->Text1[0]->text().isEmpty());

    // A dictionary that cannot be read is no unknown class: the reason is said, nothing added.
    x.p.prompter.clear();
    f->Text1[0]->setText("计科1班");
    {
        testing::LockedElsewhere lock(x.p);
        f->Text1_KeyPress(0);
    }
    QCOMPARE(x.p.prompter.texts(),
             QStringList{"读取字典失败，没有查找输入的名称：" + testing::LockedElsewhere::reason()});
    QCOMPARE(f->List1->count(), 2);

    // A name not in the dictionary.
    x.p.prompter.clear();
    f->Text1[0]->setText("不存在班");
    f->Text1_KeyPress(0);
    QCOMPARE(x.p.prompter.texts(), QStringList{"查不到此班，请确定字典中有这个班的资料！"});
    QCOMPARE(f->Text1Tag[0], QString("0"));
    QCOMPARE(f->Text1[0]->text(), QString("不存在班"));
    f->cmdban_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("没有选定班，请先选择一个班再加入！"));

    // An area already set is kept when a class of another department is added.
    addClass(*f, x.en1);
    QCOMPARE(f->Combo1Tag[3], QString::number(x.north));

    // Selecting a chosen class in single mode shows it alone.
    f->setList1Index(0);
    QCOMPARE(f->Label1[2]->text(), QString("男生：30  女生：25  总人数：55"));
}

void tst_djform::combinedCountsAndRemoval()
{
    Fixture x;
    auto f = x.open(1);
    f->setCombo3Index(1);
    addClass(*f, x.cs1);
    addClass(*f, x.cs2);
    QCOMPARE(f->Label1[2]->text(), QString("男生：50  女生：47  总人数：97"));
    // The dictionary changes after the classes were chosen: the counts kept with a class are taken off.
    x.p.exec("update zdban set man=99,woman=99 where banid=?", {x.cs1});
    f->setList1Index(0);
    f->cmdban_Click(1);
    QCOMPARE(f->Label1[2]->text(), QString("男生：20  女生：22  总人数：42"));
    QCOMPARE(f->List2->count(), 1);
    // Back to single mode shows the selected class.
    f->setCombo3Index(0);
    QCOMPARE(f->Label1[2]->text(), QString("男生：20  女生：22  总人数：42"));
    // A class deleted from the dictionary can still be taken off the list.
    x.p.exec("delete from zdban where banid=?", {x.cs2});
    f->setCombo1Text(1, "数据结构");
    f->Combo1_LostFocus(1);
    f->cmdban_Click(1);
    QCOMPARE(f->List1->count(), 0);
    QCOMPARE(f->summan, 0);
    QCOMPARE(f->sumwoman, 0);
    QCOMPARE(f->Label1[2]->text(), QString("男生：0  女生：0  总人数：0"));
    QVERIFY(f->Combo1[1]->currentText().isEmpty());
    QCOMPARE(f->Combo1Tag[1], QString("0"));
    QCOMPARE(f->curxbid, 0);
    // "<" with nothing selected changes nothing.
    f->cmdban_Click(1);
    QCOMPARE(f->List1->count(), 0);
}

void tst_djform::typedNames()
{
    Fixture x;
    auto f = x.open(1);
    // Names with a quote are found, not an SQL error.
    f->setCombo1Text(2, "O'Brien");
    f->Combo1_LostFocus(2);
    QCOMPARE(f->Combo1Tag[2], QString::number(x.obrien));
    f->setCombo1Text(1, "O'Reilly导读");
    f->Combo1_LostFocus(1);
    QCOMPARE(f->Combo1Tag[1], QString::number(x.oreilly));
    QVERIFY(x.p.prompter.texts().isEmpty());
    // An unknown name.
    f->setCombo1Text(3, "东区");
    f->Combo1_LostFocus(3);
    QCOMPARE(x.p.prompter.texts(), QStringList{"输入不正确，在字典中查不到此项目！"});
    QCOMPARE(f->Combo1Tag[3], QString("0"));
    // A dictionary that cannot be read is no unknown name: the reason is said, no id taken.
    x.p.prompter.clear();
    f->setCombo1Text(3, "北区");
    {
        testing::LockedElsewhere lock(x.p);
        f->Combo1_LostFocus(3);
    }
    QCOMPARE(x.p.prompter.texts(),
             QStringList{"读取字典失败，没有查找输入的名称：" + testing::LockedElsewhere::reason()});
    QCOMPARE(f->Combo1Tag[3], QString("0"));
    x.p.prompter.clear();
    // Editing the text forgets the id; choosing from the area list too.
    f->setCombo1Text(2, "张");
    QCOMPARE(f->Combo1Tag[2], QString("0"));
    f->Combo1Tag[3] = "5";
    f->Combo1_Click(3);
    QCOMPARE(f->Combo1Tag[3], QString("0"));

    // The course tree: a department node does nothing, a course node fills the combo and hides the tree.
    f->curxbid = x.cs;
    QVERIFY(f->Combo1_DropDown(1));
    QVERIFY(!f->twlesson->isHidden());
    QCOMPARE(frmdjcon::nodeKey(f->twlesson->currentItem()), "A" + QString::number(x.cs));
    QVERIFY(f->twlesson->currentItem()->isExpanded());
    f->twlesson_NodeClick(node(f->twlesson, "A" + QString::number(x.cs)));
    QVERIFY(!f->twlesson->isHidden());
    f->twlesson_NodeClick(node(f->twlesson, "B" + QString::number(x.ds)));
    QVERIFY(f->twlesson->isHidden());
    QCOMPARE(f->Combo1[1]->currentText(), QString("数据结构"));
    QCOMPARE(f->Combo1Tag[1], QString::number(x.ds));
    QVERIFY(f->Combo1_DropDown(2));
    f->twjs_NodeClick(node(f->twjs, "B" + QString::number(x.zhang)));
    QCOMPARE(f->Combo1Tag[2], QString::number(x.zhang));
    QVERIFY(!f->Combo1_DropDown(3)); // the area opens its own list
}

// A teacher typed as blanks only (tabs, ideographic spaces) is no teacher; a name typed between blanks is the
// teacher of that name, kept without them.
void tst_djform::teacherTypedWithBlanks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("stored"); // jsid|teacher of the condition added, empty when none
    const QString noTeacher = "您还没有指定上课的教师，您确定不要安排教师吗？";
    const QString added = "增加条件成功！";
    const QString ideo(2, QChar(0x3000));
    QTest::newRow("ideographic spaces, Yes") << ideo << "Y" << QStringList{noTeacher, added} << "0| ";
    QTest::newRow("a tab, No") << "\t"
                               << "N" << QStringList{noTeacher} << "";
    QTest::newRow("name between blanks")
        << "\t" + ideo + "张三 " + ideo << "" << QStringList{added} << "zhang|张三 ";
}

void tst_djform::teacherTypedWithBlanks()
{
    QFETCH(QString, typed);
    QFETCH(QString, answers);
    QFETCH(QStringList, messages);
    QFETCH(QString, stored);
    Fixture x;
    Sink sink;
    auto f = x.open(1, 0, 0, &sink);
    addClass(*f, x.cs1);
    fill(*f, x);
    x.p.prompter.clear();
    f->setCombo1Text(2, typed);
    f->Combo1_LostFocus(2);
    for (QChar a : answers)
        a == 'Y' ? x.p.prompter.answerYes() : x.p.prompter.answerNo();
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.texts(), messages);
    QCOMPARE(x.value("select group_concat(jsid||'|'||teacher) from " + x.p.st.cona()).toString(),
             QString(stored).replace("zhang", QString::number(x.zhang)));
    if (!stored.isEmpty()) QCOMPARE(sink.appended.at(0).cols.at(3), stored.section('|', 1).trimmed());
}

void tst_djform::peMode()
{
    Fixture x;
    auto f = x.open(1);
    f->setCombo1Index(0, 2);
    QCOMPARE(f->Combo1[1]->count(), 2);
    QCOMPARE(f->Combo1[1]->itemText(0), QString("<体育男>"));
    QCOMPARE(f->Combo1[1]->itemText(1), QString("<体育女>"));
    QCOMPARE(f->Combo2[0]->currentIndex(), 3);
    QVERIFY(!f->tw1[0]->isEnabled());
    QVERIFY(!f->Combo1_DropDown(1)); // its own two entries
    QVERIFY(f->Combo1_DropDown(2));  // the teacher tree whatever the type
    f->setCombo1Text(1, "<体育男>");
    f->Combo1_LostFocus(1);
    QCOMPARE(f->Combo1Tag[1], QString("20000"));
    f->setCombo1Text(1, "<体育女>");
    f->Combo1_LostFocus(2); // whichever combo is left
    QCOMPARE(f->Combo1Tag[1], QString("30000"));
    f->setCombo1Text(1, "");
    f->Combo1_LostFocus(3);
    QCOMPARE(f->Combo1Tag[1], QString("30000"));
    // Another type empties the course list but keeps the id; the room mode stays.
    f->setCombo1Index(0, 0);
    QCOMPARE(f->Combo1[1]->count(), 0);
    QVERIFY(f->Combo1[1]->currentText().isEmpty());
    QCOMPARE(f->Combo1Tag[1], QString("30000"));
    QCOMPARE(f->Combo2[0]->currentIndex(), 3);
}

void tst_djform::restrictionTrees()
{
    Fixture x;
    auto f = x.open(1);
    QTreeWidgetItem *type = node(f->tw1[0], "A" + QString::number(x.media));
    f->setNodeChecked(0, type, true);
    QCOMPARE(tickedKeys(f->tw1[0]).size(), 3);
    QVERIFY(type->isExpanded());
    f->setNodeChecked(0, type, false);
    QVERIFY(tickedKeys(f->tw1[0]).isEmpty());
    QVERIFY(!type->isExpanded());
    QTreeWidgetItem *room = node(f->tw1[0], "B" + QString::number(x.r101));
    f->setNodeChecked(0, room, true);
    QCOMPARE(type->checkState(0), Qt::Checked);
    QTreeWidgetItem *room2 = node(f->tw1[0], "B" + QString::number(x.r102));
    f->setNodeChecked(0, room2, true);
    f->setNodeChecked(0, room, false);
    QCOMPARE(type->checkState(0), Qt::Checked); // another room still ticked
    f->setNodeChecked(0, room2, false);
    QCOMPARE(type->checkState(0), Qt::Unchecked);
    // The user's own tick goes through the same handler.
    room->setCheckState(0, Qt::Checked);
    QCOMPARE(type->checkState(0), Qt::Checked);

    // "不限定" unticks and disables; "限定在：" enables with nothing ticked.
    f->setCombo2Index(0, 0);
    QVERIFY(!f->tw1[0]->isEnabled());
    QVERIFY(tickedKeys(f->tw1[0]).isEmpty());
    f->setCombo2Index(0, 1);
    QVERIFY(f->tw1[0]->isEnabled());
    f->setNodeChecked(1, node(f->tw1[1], "H1"), true);
    f->setCombo2Index(1, 0);
    QVERIFY(!f->tw1[1]->isEnabled());
    QVERIFY(tickedKeys(f->tw1[1]).isEmpty());
}

void tst_djform::weeksField()
{
    Fixture x;
    auto f = x.open(1);
    f->Text2->setText("3-10");
    f->Text2_LostFocus();
    QCOMPARE(f->Text2Tag, QString("0011111111") + QString(8, '0'));
    f->Text2->setText("8-4");
    f->SSTab1->setCurrentIndex(1);
    f->Text2_LostFocus();
    QCOMPARE(x.p.prompter.last(), QString("开课周情况输入错误！"));
    QCOMPARE(x.p.prompter.lastIcon(), platform::Prompter::Critical);
    QCOMPARE(f->SSTab1->currentIndex(), 0);
    QCOMPARE(f->Text2Tag, QString("0011111111") + QString(8, '0')); // kept
    QCOMPARE(f->Text2->text(), QString("8-4"));
    // Letters are no weeks either.
    f->Text2->setText("abc");
    f->Text2_LostFocus();
    QCOMPARE(x.p.prompter.last(), QString("开课周情况输入错误！"));
    QCOMPARE(f->Text2Tag, QString("0011111111") + QString(8, '0'));

    // OK after the refused text refuses it again and stores nothing: the text kept in the field is never
    // saved beside the weeks of an earlier one.
    addClass(*f, x.cs1);
    fill(*f, x);
    f->Text2->setText("8-4");
    f->Text2_LostFocus();
    x.p.prompter.clear();
    f->SSTab1->setCurrentIndex(1);
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.texts(), QStringList{"开课周情况输入错误！"});
    QCOMPARE(x.p.prompter.lastIcon(), platform::Prompter::Critical);
    QCOMPARE(f->SSTab1->currentIndex(), 0);
    QCOMPARE(x.value("select count(*) from " + x.p.st.cona()).toInt(), 0);

    // Every range is read, and OK reads the text as it stands, left or not.
    f->Text2->setText("1-4,6-8/10-12");
    x.p.prompter.clear();
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.texts(), QStringList{"增加条件成功！"});
    QCOMPARE(x.p.prompter.lastIcon(), platform::Prompter::Information);
    QCOMPARE(x.value("select weeks1 from " + x.p.st.cona()).toString(), QString("1-4,6-8/10-12"));
    QCOMPARE(x.value("select weeks2 from " + x.p.st.cona()).toString(), QString("111101110111000000"));
}

void tst_djform::enterAndFocus()
{
    Fixture x;
    auto f = x.open(1);
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // Enter in a pattern field moves on in tab order.
    f->Text1[1]->setFocus();
    QTest::keyClick(f->Text1[1], Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), f->Text1[2]);
    // Leaving a combo with a typed name that is not in the dictionary.
    f->Combo1[2]->setFocus();
    QTRY_VERIFY(f->Combo1[2]->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "Nobody");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(x.p.prompter.last(), QString("输入不正确，在字典中查不到此项目！"));
    QTRY_VERIFY(f->Combo1[2]->hasFocus());
    // Enter in the empty class box: on when no class is chosen, to the course once one is.
    f->setCombo1Text(2, QString());
    f->Text1[0]->setFocus();
    QTest::keyClick(f->Text1[0], Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Combo3));
    addClass(*f, x.cs1);
    f->Text1[0]->clear();
    f->Text1[0]->setFocus();
    QTest::keyClick(f->Text1[0], Qt::Key_Return);
    QTRY_VERIFY(f->Combo1[1]->hasFocus());
    // Typed weeks are read when the field is left.
    f->Text2->setFocus();
    f->Text2->setText("2-3");
    QTest::keyClick(f->Text2, Qt::Key_Return);
    QTRY_COMPARE(f->Text2Tag, QString("011") + QString(15, '0'));
    f->hide();
}

void tst_djform::enterPressesOnlyTheFocusedButton()
{
    Fixture x;
    auto f = x.open(1);
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // A class picked in the tree waits in the class box; Enter where it has no meaning must not add it.
    f->tw->setCurrentItem(node(f->tw, "B" + QString::number(x.cs1)));
    f->tw_NodeClick(node(f->tw, "B" + QString::number(x.cs1)));
    for (QWidget *w : {static_cast<QWidget *>(f->tw), static_cast<QWidget *>(f->List1),
                       static_cast<QWidget *>(f->Combo3), static_cast<QWidget *>(f->Combo1[0])}) {
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(f->List1->count(), 0);
        QVERIFY(!f->unloaded());
    }
    QVERIFY(x.p.prompter.texts().isEmpty());
    // On a focused button Enter presses it.
    f->cmdban[0]->setFocus();
    QTRY_VERIFY(f->cmdban[0]->hasFocus());
    QTest::keyClick(f->cmdban[0], Qt::Key_Return);
    QCOMPARE(f->List1->count(), 1);
    f->cmd[1]->setFocus();
    QTRY_VERIFY(f->cmd[1]->hasFocus());
    QTest::keyClick(f->cmd[1], Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(f->unloaded());
}

void tst_djform::addSingleAndDuplicates()
{
    Fixture x;
    Sink sink;
    auto f = x.open(1, 0, 0, &sink);
    addClass(*f, x.cs1);
    addClass(*f, x.cs2);
    addClass(*f, x.en1);
    fill(*f, x, "2_2");
    f->setNodeChecked(0, node(f->tw1[0], "B" + QString::number(x.r101)), true);
    f->setNodeChecked(1, node(f->tw1[1], "AHH"), true);
    f->setCombo2Index(1, 2); // not at Monday morning
    f->setNodeChecked(1, node(f->tw1[1], "AHH"), true);
    x.p.prompter.clear();
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.texts(), QStringList{"增加条件成功！"});
    QCOMPARE(x.value("select count(*) from " + x.p.st.cona()).toInt(), 3);
    platform::DbQuery q =
        x.p.db.query("select conaid,lx,bans,banc,kid,lesson,jsid,teacher,qyid,area,man,woman,allren,jspw,"
                     "jspw1,jspw2,rooms,roomc,times,weeks1,weeks2 from " +
                     x.p.st.cona() + " order by conaid");
    QList<int> ids;
    const int classes[3] = {x.cs1, x.cs2, x.en1};
    const int men[3] = {30, 20, 10}, women[3] = {25, 22, 30};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(q.next());
        ids << q.value(0).toInt();
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toString(), ":" + QString::number(classes[i]) + ":");
        QCOMPARE(q.value(4).toInt(), x.ds);
        QCOMPARE(q.value(5).toString(), QString("数据结构"));
        QCOMPARE(q.value(6).toInt(), x.zhang);
        QCOMPARE(q.value(7).toString(), QString("张三 ")); // an added teacher keeps one trailing blank
        QCOMPARE(q.value(8).toInt(), x.north);
        QCOMPARE(q.value(10).toInt(), men[i]);
        QCOMPARE(q.value(11).toInt(), women[i]);
        QCOMPARE(q.value(12).toInt(), men[i] + women[i]);
        QCOMPARE(q.value(13).toString(), QString("22"));
        QCOMPARE(q.value(14).toString(), QString(" "));
        QCOMPARE(q.value(16).toString(), "A:" + QString::number(x.r101) + ":");
        QCOMPARE(q.value(17).toString(), QString("限定在：101[60座][北区]"));
        QCOMPARE(q.value(18).toString(), QString("BH1H2H3H4"));
        QCOMPARE(q.value(19).toString(), QString("1-18"));
        QCOMPARE(q.value(20).toString(), QString(18, '1'));
    }
    QCOMPARE(sink.appended.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(sink.appended[i].conaid, ids[i]);
    QCOMPARE(sink.appended[0].type, QString("讲授课"));
    QCOMPARE(sink.appended[0].cols,
             (QStringList{"计科1班", "数据结构", "55", "张三", "22", "", "", "限定在：101[60座][北区]",
                          "限定不排在：一1234", "1-18", "北区"}));
    QCOMPARE(x.p.st.curzt, 0);
    QCOMPARE(x.value("select count(*) from " + x.p.st.conb()).toInt(), 0);

    // The form is reset for the next registration.
    QCOMPARE(f->List1->count(), 0);
    QCOMPARE(f->List2->count(), 0);
    QCOMPARE(f->summan, 0);
    QVERIFY(f->Combo1[3]->currentText().isEmpty());
    QCOMPARE(f->Combo1Tag[3], QString("0"));
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(f->maskText(i), QString("_______"));
    QCOMPARE(f->Combo2[0]->currentIndex(), 1);
    QCOMPARE(f->Combo2[1]->currentIndex(), 1);
    QVERIFY(tickedKeys(f->tw1[0]).isEmpty() && tickedKeys(f->tw1[1]).isEmpty());
    QCOMPARE(f->Combo1[1]->currentText(), QString("数据结构")); // kept
    QVERIFY(!f->unloaded());

    // Again with one of them plus a new class: refused before anything is written.
    x.p.prompter.clear();
    const int cs3 = testing::addClass(x.p, "计科3班", 5, 5, x.cs);
    auto g = x.open(1, 0, 0, &sink);
    addClass(*g, cs3);
    addClass(*g, x.cs2);
    fill(*g, x);
    g->cmd_Click(0);
    QCOMPARE(x.p.prompter.texts(), QStringList{"此班别的该门课程条件已经登记过，不能重新登记！"});
    QCOMPARE(x.value("select count(*) from " + x.p.st.cona()).toInt(), 3);
    QCOMPARE(sink.appended.size(), 3);
    QCOMPARE(g->List1->count(), 2); // inputs kept
    // Another lesson type is no duplicate; nor is a combined list that holds the class.
    g->setCombo1Index(0, 1);
    x.p.prompter.clear();
    g->cmd_Click(0);
    QCOMPARE(x.p.prompter.texts(), QStringList{"增加条件成功！"});
    QCOMPARE(x.value("select count(*) from " + x.p.st.cona()).toInt(), 5);
}

void tst_djform::addCombinedAndNoClass()
{
    Fixture x;
    Sink sink;
    auto f = x.open(1, 0, 0, &sink);
    f->setCombo3Index(1);
    addClass(*f, x.cs1);
    addClass(*f, x.cs2);
    fill(*f, x);
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("增加条件成功！"));
    QCOMPARE(x.value("select bans from " + x.p.st.cona()).toString(),
             ":" + QString::number(x.cs1) + ":" + QString::number(x.cs2) + ":");
    QCOMPARE(x.value("select banc from " + x.p.st.cona()).toString(), QString("计科1班、计科2班"));
    QCOMPARE(x.value("select allren from " + x.p.st.cona()).toInt(), 97);
    QCOMPARE(sink.appended.last().cols[2], QString("97"));

    // A single condition of one of the combined classes is no duplicate.
    f->setCombo3Index(0);
    addClass(*f, x.cs1);
    fill(*f, x);
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("增加条件成功！"));
    // And now a combined one of the two again is.
    f->setCombo3Index(1);
    addClass(*f, x.cs1);
    addClass(*f, x.cs2);
    fill(*f, x);
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("此班别的该门课程条件已经登记过，不能重新登记！"));

    // No class, confirmed, no teacher, confirmed: stored as one blank each.
    x.p.prompter.clear();
    auto g = x.open(1, 0, 0, &sink);
    g->setCombo1Text(1, "O'Reilly导读");
    g->Combo1_LostFocus(1);
    g->Combo1Tag[3] = QString::number(x.south);
    g->setMaskText(2, "1");
    x.p.prompter.answerYes(2);
    g->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("增加条件成功！"));
    const QString last = " order by conaid desc";
    QCOMPARE(x.value("select bans from " + x.p.st.cona() + last).toString(), QString(" "));
    QCOMPARE(x.value("select banc from " + x.p.st.cona() + last).toString(), QString(" "));
    QCOMPARE(x.value("select teacher from " + x.p.st.cona() + last).toString(), QString(" "));
    QCOMPARE(x.value("select jspw from " + x.p.st.cona() + last).toString(), QString(" "));
    QCOMPARE(x.value("select jspw1 from " + x.p.st.cona() + last).toString(), QString("1"));
    QCOMPARE(sink.appended.last().cols[3], QString(""));
    // The same again is a duplicate: an empty class list stored as " " compares without its blank.
    g->setCombo1Text(1, "O'Reilly导读");
    g->Combo1_LostFocus(1);
    g->Combo1Tag[3] = QString::number(x.south);
    g->setMaskText(2, "1");
    x.p.prompter.answerYes(2);
    g->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("此班别的该门课程条件已经登记过，不能重新登记！"));
}

void tst_djform::manyClassesAndQuotedName()
{
    Fixture x;
    QList<int> ids;
    for (int i = 0; i < 120; ++i)
        ids << testing::addClass(x.p, QString("Class%1").arg(i, 3, 10, QChar('0')), 1, 1, x.cs);
    const int quoted = testing::addClass(x.p, "O'Neil班", 3, 4, x.cs);
    Sink sink;
    auto f = x.open(1, 0, 0, &sink);
    for (int id : ids)
        addClass(*f, id);
    f->Text1[0]->setText("O'Neil班");
    f->Text1_KeyPress(0);
    QCOMPARE(f->List1->count(), 121);
    QCOMPARE(namedId(f->List1->item(120)), quoted);
    fill(*f, x);
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.texts(), QStringList{"增加条件成功！"});
    QCOMPARE(x.value("select count(*) from " + x.p.st.cona()).toInt(), 121);
    QCOMPARE(sink.appended.size(), 121);
    QCOMPARE(
        x.value("select banc from " + x.p.st.cona() + " where bans=?", {":" + QString::number(quoted) + ":"})
            .toString(),
        QString("O'Neil班"));
}

void tst_djform::addOnDecomposedTimetable()
{
    Fixture x(2);
    Sink sink;
    auto f = x.open(1, 0, 0, &sink);
    addClass(*f, x.cs1);
    addClass(*f, x.cs2);
    fill(*f, x, "111");
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("增加条件成功！"));
    QCOMPARE(x.value("select count(*) from " + x.p.st.conb()).toInt(), 6);
    QCOMPARE(x.value("select count(*) from " + x.p.st.conb() +
                     " where flag=0 and roomid=0 and xq=0 and room is null")
                 .toInt(),
             6);
    for (const auto &row : sink.appended)
        QCOMPARE(x.value("select count(*) from " + x.p.st.conb() + " where conaid=?", {row.conaid}).toInt(),
                 3);
    QCOMPARE(x.p.st.curzt, 2);
}

void tst_djform::failedWriteTouchesNothing()
{
    Fixture x(1);
    Sink sink;
    auto f = x.open(1, 0, 0, &sink);
    addClass(*f, x.cs1);
    fill(*f, x);
    // The lesson table is gone: the decomposition of the new condition fails, and the add is undone.
    x.p.exec("drop table " + x.p.st.conb());
    f->cmd_Click(0);
    QVERIFY(!x.p.prompter.texts().contains("增加条件成功！"));
    QCOMPARE(x.p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QCOMPARE(x.value("select count(*) from " + x.p.st.cona()).toInt(), 0);
    QVERIFY(sink.appended.isEmpty());
    QCOMPARE(f->List1->count(), 1); // inputs kept
    QVERIFY(!f->unloaded());

    // A condition table that cannot be written.
    x.p.prompter.clear();
    x.p.exec("drop table " + x.p.st.cona());
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.texts().size(), 1);
    QVERIFY(x.p.prompter.last().contains("no such table"));
    QVERIFY(sink.appended.isEmpty());
}

void tst_djform::changeCondition()
{
    Fixture x;
    const int conaid = x.addDataStructures(" ", 30, 25);
    Sink sink;
    auto f = x.open(2, conaid, 0, &sink);
    QCOMPARE(f->cmd[0]->text(), QString("修改"));
    QVERIFY(f->cmd[0]->isEnabled());
    QVERIFY(!f->Combo3->isEnabled());
    f->setCombo1Index(0, 1);
    addClass(*f, x.cs2);
    f->setCombo3Index(1);
    f->Combo1[2]->setEditText(QStringLiteral("张三"));
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("修改成功！"));
    QCOMPARE(x.p.prompter.lastIcon(), platform::Prompter::Information);
    QVERIFY(f->unloaded());
    const QString where = " where conaid=" + QString::number(conaid);
    QCOMPARE(x.value("select lx from " + x.p.st.cona() + where).toInt(), 2);
    QCOMPARE(x.value("select bans from " + x.p.st.cona() + where).toString(),
             ":" + QString::number(x.cs1) + ":" + QString::number(x.cs2) + ": ");
    QCOMPARE(x.value("select banc from " + x.p.st.cona() + where).toString(), QString("计科1班、计科2班 "));
    QCOMPARE(x.value("select teacher from " + x.p.st.cona() + where).toString(), QString("张三"));
    QCOMPARE(x.value("select allren from " + x.p.st.cona() + where).toInt(), 97);
    QCOMPARE(x.value("select count(*) from " + x.p.st.cona()).toInt(), 1);
    QCOMPARE(sink.rewrittenConditions.size(), 1);
    QCOMPARE(sink.rewrittenConditions[0][0], QString("计科1班、计科2班"));
    QCOMPARE(sink.rewrittenConditions[0][2], QString("97"));
    QCOMPARE(sink.rewrittenTypes, QStringList{"实操课"});
    QVERIFY(sink.appended.isEmpty());

    // A change is not tested for duplicates, and a stored trailing blank does not break the add's test.
    auto g = x.open(1, 0, 0, &sink);
    g->setCombo1Index(0, 1);
    g->setCombo3Index(1);
    addClass(*g, x.cs1);
    addClass(*g, x.cs2);
    fill(*g, x);
    g->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("此班别的该门课程条件已经登记过，不能重新登记！"));

    // On a decomposed timetable the condition can be looked at but not saved.
    x.p.st.curzt = 1;
    auto h = x.open(2, conaid);
    QVERIFY(!h->cmd[0]->isEnabled());
    // A row deleted meanwhile: nothing written, the form stays.
    x.p.st.curzt = 0;
    auto k = x.open(2, conaid, 0, &sink);
    x.p.exec("delete from " + x.p.st.cona());
    x.p.prompter.clear();
    k->cmd_Click(0);
    QVERIFY(!x.p.prompter.texts().contains("修改成功！"));
    QVERIFY(!k->unloaded());
    QCOMPARE(sink.rewrittenConditions.size(), 1);
}

// A decomposition under way reads the conditions' patterns and copies their columns into the lessons as
// it makes them: a change saved meanwhile (from the form opened in one of its turns) waits for it.
void tst_djform::changeConditionWaitsForADecomposition()
{
    Fixture x;
    const int conaid = x.addDataStructures();
    Sink sink;
    auto f = x.open(2, conaid, 0, &sink);
    f->setCombo1Index(0, 1);
    const QString lx = "select lx from " + x.p.st.cona() + " where conaid=" + QString::number(conaid);
    {
        const shell::SchedulingRunScope decomposing(x.p.st, shell::AppState::RunState::Decomposing);
        f->cmd_Click(0);
        QCOMPARE(x.p.prompter.last(), QString("正在分解条件，请等分解完成后再进行此项操作！"));
        QVERIFY(!f->unloaded());
        QCOMPARE(x.value(lx).toInt(), 1);
        QVERIFY(sink.rewrittenConditions.isEmpty());
    }
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("修改成功！"));
    QCOMPARE(x.value(lx).toInt(), 2);
}

void tst_djform::changeLesson()
{
    Fixture x(1);
    testing::LessonRow l;
    l.conaid = 7;
    l.bans = ":" + QString::number(x.cs1) + ":";
    l.banc = "计科1班";
    l.kid = x.ds;
    l.lesson = "数据结构";
    l.jsid = x.zhang;
    l.teacher = "张三";
    l.qyid = x.north;
    l.area = "北区";
    l.js = 2;
    l.w12 = 1;
    l.weeks1 = "1-18";
    const int conbid = testing::addLesson(x.p, l);
    Sink sink;
    auto f = x.open(3, conbid, 1, nullptr, &sink);
    QCOMPARE(f->maskText(2), QString("2______"));
    QCOMPARE(f->maskText(1), QString("_______"));
    // Move the lesson from the odd weeks to every week as a single period.
    f->setMaskText(2, "_______");
    f->setMaskText(1, "1");
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("修改成功！"));
    QVERIFY(f->unloaded());
    const QString where = " where conbid=" + QString::number(conbid);
    QCOMPARE(x.value("select js from " + x.p.st.conb() + where).toInt(), 1);
    QCOMPARE(x.value("select w12 from " + x.p.st.conb() + where).toInt(), 0);
    QCOMPARE(x.value("select conaid from " + x.p.st.conb() + where).toInt(), 7);
    QCOMPARE(x.value("select bans from " + x.p.st.conb() + where).toString(),
             ":" + QString::number(x.cs1) + ": ");
    QCOMPARE(sink.rewrittenLessons.size(), 1);
    QCOMPARE(sink.rewrittenLessons[0].first, QString("讲授课"));
    QCOMPARE(sink.rewrittenLessons[0].second, (QStringList{"计科1班", "数据结构", "40", "张三", "1", "  ",
                                                           "没有限定。", "没有限定。", "1-18", "北区"}));

    // From manual scheduling: nine columns, the ninth the area. Two digits are refused for a lesson.
    auto g = x.open(3, conbid, 0, nullptr, &sink);
    g->setMaskText(3, "2");
    x.p.prompter.clear();
    g->cmd_Click(0);
    QCOMPARE(x.p.prompter.texts(), QStringList{"分解后的条件，课时分布只能录入一个字符！"});
    g->setMaskText(1, "_______");
    g->cmd_Click(0);
    QCOMPARE(sink.rewrittenLessons.last().second.size(), 9);
    QCOMPARE(sink.rewrittenLessons.last().second[5], QString("双周"));
    QCOMPARE(sink.rewrittenLessons.last().second[8], QString("北区"));
    QCOMPARE(x.value("select w12 from " + x.p.st.conb() + where).toInt(), 2);

    // Viewing: OK disabled, nothing written.
    auto v = x.open(4, conbid);
    QVERIFY(!v->cmd[0]->isEnabled());
    QCOMPARE(v->cmd[0]->text(), QString("修改"));
}

// A lesson placed after its form was opened (from a list drawn before) is not changed: its new teacher
// could be busy where it stands, its new length could leave the day. The form stays open to be looked at, as
// a placed lesson opens.
void tst_djform::changeOfLessonPlacedMeanwhile_data()
{
    QTest::addColumn<int>("jieno"); // where it is placed meanwhile, on Monday
    QTest::addColumn<bool>("longer");
    QTest::newRow("teacher given") << 1 << false;
    QTest::newRow("made 2 long on the day's last period") << 10 << true;
}

void tst_djform::changeOfLessonPlacedMeanwhile()
{
    QFETCH(int, jieno);
    QFETCH(bool, longer);
    Fixture x(2);
    testing::LessonRow l;
    l.bans = ":" + QString::number(x.cs1) + ":";
    l.banc = "计科1班";
    l.kid = x.ds;
    l.lesson = "数据结构";
    l.qyid = x.north;
    l.area = "北区";
    l.js = 1;
    const int conbid = testing::addLesson(x.p, l);
    Sink sink;
    auto f = x.open(3, conbid, 1, nullptr, &sink);
    QVERIFY(f->cmd[0]->isEnabled());
    x.p.exec("update " + x.p.st.conb() + " set flag=1, xq=1, jieno=? where conbid=?", {jieno, conbid});
    if (longer) {
        f->setMaskText(1, "2");
        x.p.prompter.answerYes(); // it has no teacher
    } else {
        f->setCombo1Text(2, "张三");
        f->Combo1_LostFocus(2);
    }
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("对不起，此条件已排好，不允许进行修改，但可以查看！"));
    QCOMPARE(x.value("select jsid||'|'||js||'|'||jieno from " + x.p.st.conb() + " where conbid=?", {conbid})
                 .toString(),
             "0|1|" + QString::number(jieno));
    QVERIFY(sink.rewrittenLessons.isEmpty());
    QVERIFY(!f->unloaded());
    QVERIFY(!f->cmd[0]->isEnabled());
}

void tst_djform::loadModes()
{
    Fixture x;
    testing::ConditionRow r;
    r.lx = 3;
    r.bans = ":" + QString::number(x.cs2) + ":" + QString::number(x.cs1) + ": ";
    r.banc = "计科2班、计科1班 ";
    r.kid = 20000;
    r.lesson = "<体育男>";
    r.qyid = x.north;
    r.area = "北区";
    r.man = 50;
    r.woman = 47;
    r.jspw = "22";
    r.rooms = "D";
    r.times = "AH1H2";
    r.weeks1 = "1-16";
    r.weeks2 = QString(16, '1') + "00";
    const int conaid = testing::addCondition(x.p, r);
    auto f = x.open(2, conaid);
    QCOMPARE(f->Combo1[0]->currentText(), QString("体育课"));
    QCOMPARE(f->Combo1[1]->count(), 2);
    QCOMPARE(f->Combo1[1]->currentText(), QString("<体育男>"));
    QCOMPARE(f->Combo1Tag[1], QString("20000"));
    QCOMPARE(f->Combo1Tag[3], QString::number(x.north));
    QCOMPARE(f->Combo2[0]->currentIndex(), 3);
    QVERIFY(!f->tw1[0]->isEnabled());
    QCOMPARE(f->Combo2[1]->currentIndex(), 1);
    QCOMPARE(tickedKeys(f->tw1[1]), (QStringList{"AHH", "H1", "H2"}));
    QVERIFY(node(f->tw1[1], "AHH")->isExpanded());
    // Classes in table order, not in the order of the stored list.
    QCOMPARE(f->List1->count(), 2);
    QCOMPARE(namedId(f->List1->item(0)), x.cs1);
    QCOMPARE(f->Combo3->currentIndex(), 1);
    QVERIFY(!f->Combo3->isEnabled());
    QCOMPARE(f->Label1[2]->text(), QString("男生：50  女生：47  总人数：97"));
    QCOMPARE(f->maskText(1), QString("22_____"));
    QCOMPARE(f->Text2->text(), QString("1-16"));
    QCOMPARE(f->Text2Tag, r.weeks2);

    // A missing row loads nothing; empty codes, no class, zero counts.
    auto g = x.open(2, 9999);
    QCOMPARE(g->List1->count(), 0);
    QVERIFY(g->tw1Tag[0].isEmpty() && g->tw1Tag[1].isEmpty());
    QVERIFY(!g->Combo3->isEnabled());
    QCOMPARE(g->Label1[2]->text(), QString("男生：0  女生：0  总人数：0"));

    // djmode 5 loads a lesson and leaves OK enabled.
    testing::LessonRow l;
    l.rooms = "A:" + QString::number(x.r102) + ":";
    const int conbid = testing::addLesson(x.p, l);
    auto h = x.open(5, conbid);
    QVERIFY(h->cmd[0]->isEnabled());
    QCOMPARE(tickedKeys(h->tw1[0]),
             (QStringList{"A" + QString::number(x.media), "B" + QString::number(x.r102)}));
}

void tst_djform::loadRoundTrip()
{
    Fixture x;
    Sink sink;
    auto f = x.open(1, 0, 0, &sink);
    f->setCombo3Index(1);
    addClass(*f, x.cs1);
    addClass(*f, x.en1);
    fill(*f, x, "2");
    f->setMaskText(3, "1");
    f->setCombo1Index(0, 1);
    f->Text2->setText("1-8,10-16");
    f->Text2_LostFocus();
    f->setCombo2Index(0, 2);
    f->setNodeChecked(0, node(f->tw1[0], "B" + QString::number(x.r102)), true);
    f->setNodeChecked(1, node(f->tw1[1], "HA"), true);
    f->setNodeChecked(1, node(f->tw1[1], "I3"), true);
    f->setNodeChecked(1, node(f->tw1[1], "I4"), true);
    struct Controls {
        int type, combo3, roomMode, timeMode;
        QStringList classes, rooms, times, patterns;
        QString course, courseTag, teacher, teacherTag, area, areaTag, weeks, weeksTag, label;
    };
    auto grab = [](frmdjcon &g) {
        Controls c{g.Combo1[0]->currentIndex(),
                   g.Combo3->currentIndex(),
                   g.Combo2[0]->currentIndex(),
                   g.Combo2[1]->currentIndex(),
                   {},
                   tickedKeys(g.tw1[0]),
                   tickedKeys(g.tw1[1]),
                   {},
                   g.Combo1[1]->currentText(),
                   g.Combo1Tag[1],
                   g.Combo1[2]->currentText(),
                   g.Combo1Tag[2],
                   g.Combo1[3]->currentText(),
                   g.Combo1Tag[3],
                   g.Text2->text(),
                   g.Text2Tag,
                   g.Label1[2]->text()};
        for (int i = 0; i < g.List1->count(); ++i)
            c.classes << nameidOf(g.List1->item(i)) << g.List2->item(i)->text();
        for (int i = 1; i <= 3; ++i)
            c.patterns << g.maskText(i);
        return c;
    };
    const Controls before = grab(*f);
    f->cmd_Click(0);
    QCOMPARE(x.p.prompter.last(), QString("增加条件成功！"));
    auto g = x.open(2, sink.appended.last().conaid);
    const Controls after = grab(*g);
    QCOMPARE(after.type, before.type);
    QCOMPARE(after.combo3, before.combo3);
    QCOMPARE(after.roomMode, before.roomMode);
    QCOMPARE(after.timeMode, before.timeMode);
    QCOMPARE(after.classes, before.classes);
    QCOMPARE(after.rooms, before.rooms);
    QCOMPARE(after.times, before.times);
    QCOMPARE(after.patterns, before.patterns);
    QCOMPARE(after.course, before.course);
    QCOMPARE(after.courseTag, before.courseTag);
    QCOMPARE(after.teacherTag, before.teacherTag);
    QCOMPARE(after.area, before.area);
    QCOMPARE(after.areaTag, before.areaTag);
    QCOMPARE(after.weeks, before.weeks);
    QCOMPARE(after.weeksTag, before.weeksTag);
    QCOMPARE(after.label, before.label);
    QCOMPARE(after.teacher, QString("张三 ")); // the added condition keeps its teacher's trailing blank
}

void tst_djform::slotTicksAreWholeCodes()
{
    // Days of 9 + 9 periods: Monday's period 17 is the code HH. The list "AIH" + "H1" of Tuesday period 17
    // and Monday period 1 holds the characters "HH" across its two codes; Monday's HH must stay unticked.
    Fixture x;
    x.p.st.js1 = 9;
    x.p.st.js2 = 9;
    x.p.st.js3 = 0;
    testing::LessonRow l;
    l.times = "AIHH1";
    const int conbid = testing::addLesson(x.p, l);
    auto f = x.open(3, conbid);
    QCOMPARE(tickedKeys(f->tw1[1]), (QStringList{"AHH", "H1", "AII", "IH"}));
}

void tst_djform::endToEnd()
{
    Fixture x;
    Sink sink;
    auto f = x.open(1, 0, 0, &sink);
    // Two single-class conditions with the same teacher, and a restricted one.
    addClass(*f, x.cs1);
    addClass(*f, x.cs2);
    fill(*f, x, "22");
    f->cmd_Click(0);
    addClass(*f, x.en1);
    f->setCombo1Text(1, "O'Reilly导读");
    f->Combo1_LostFocus(1);
    f->setCombo1Text(2, "O'Brien");
    f->Combo1_LostFocus(2);
    f->Combo1Tag[3] = QString::number(x.north);
    f->Combo1[3]->setEditText("北区");
    f->Combo1Tag[3] = QString::number(x.north);
    f->setMaskText(1, "2");
    f->setNodeChecked(0, node(f->tw1[0], "B" + QString::number(x.r101)), true);
    f->setNodeChecked(1, node(f->tw1[1], "J1"), true);
    f->setNodeChecked(1, node(f->tw1[1], "J2"), true);
    f->cmd_Click(0);
    QCOMPARE(sink.appended.size(), 3);

    x.p.settings->set("Option", "NotNight", "1");
    QVERIFY(engine::splitcona(x.p.st, 0));
    QCOMPARE(x.p.st.curzt, 1);
    QCOMPARE(x.value("select count(*) from " + x.p.st.conb()).toInt(), 5);
    QVERIFY(engine::autopk(x.p.st, 0));
    QCOMPARE(x.p.st.curzt, 2);
    QCOMPARE(x.value("select count(*) from " + x.p.st.conb() + " where flag=1").toInt(), 5);
    // The restricted lesson sits in room 101 on Wednesday periods 1 and 2.
    platform::DbQuery q =
        x.p.db.query("select roomid,xq,jieno,js from " + x.p.st.conb() + " where kid=?", {x.oreilly});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), x.r101);
    QCOMPARE(q.value(1).toInt(), 3);
    QCOMPARE(q.value(2).toInt(), 1);
    // Zhang San's four double lessons never overlap.
    QCOMPARE(
        x.value("select count(*) from " + x.p.st.conb() + " a," + x.p.st.conb() +
                " b where a.conbid<b.conbid and a.jsid=b.jsid and a.xq=b.xq and a.jieno<b.jieno+b.js and "
                "b.jieno<a.jieno+a.js")
            .toInt(),
        0);
}

QTEST_MAIN(tst_djform)
#include "tst_djform.moc"
