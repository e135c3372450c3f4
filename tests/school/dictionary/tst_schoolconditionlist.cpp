// The school condition list: its rows and keys, the lessons listed also before decomposition, the fixed
// lessons told by lx 3, the delete questions and writes, clearing the decomposition, the lesson menu by
// state, and its commands driven through the shared window.
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

#include "dictionary/ui/frmcondition.h"
#include "engine/timecodes.h"
#include "school/dictionary/schoolconditionlist.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/tempprogram.h"

using dictionary::frmcondition;
using testing::TempProgram;

namespace
{
// Each test starts from a temporary school program with one timetable in state curzt and no
// dictionary rows. Conditions and lessons are written straight into the st.cona() and st.conb()
// tables.
struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    explicit Fixture(int curzt = 0) { p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, curzt); }
    // Adds a condition of type lx with class id 1, lesson 语文, teacher 张三 and patterns 22, 1 and
    // blank, and returns its id.
    int condition(const QString &banc, int lx = 1)
    {
        p.exec(QStringLiteral(
                   "insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,"
                   "times) values (?,':1:',?,1,'语文',1,'张三','22','1',' ','A','<使用本班课室>','C')")
                   .arg(p.st.cona()),
               {lx, banc});
        return int(p.db.lastInsertId());
    }
    // Adds a lesson under condition conaid (0 for fixed lessons) and returns its id. When placed
    // is set, flag, xq and jieno are all 1, otherwise all three are 0; w12 is passed through.
    int lesson(int conaid, int lx, bool placed, int w12 = 0)
    {
        p.exec(QStringLiteral(
                   "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                   "flag,roomid,room,xq,jieno) values (?,?,':1:','一班',1,'语文',1,'张三',2,?,'A',"
                   "'<使用本班课室>','C',?,0,'',?,?)")
                   .arg(p.st.conb()),
               {conaid, lx, w12, placed ? 1 : 0, placed ? 1 : 0, placed ? 1 : 0});
        return int(p.db.lastInsertId());
    }
    // Counts the lesson rows matching a raw SQL condition, which is pasted into the query.
    int count(const QString &where)
    {
        return p.db.scalar(QStringLiteral("select count(*) from %1 where %2").arg(p.st.conb(), where))
            .toInt();
    }
};

// Returns the row keys of the tree in display order, read by frmcondition::keyOf.
QStringList keys(const QTreeWidget *lv)
{
    QStringList out;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        out << frmcondition::keyOf(lv->topLevelItem(i));
    return out;
}

QList<int> icons(const QTreeWidget *lv)
{
    QList<int> out;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        out << frmcondition::iconOf(lv->topLevelItem(i));
    return out;
}

// Returns nullptr when no row has the key.
QTreeWidgetItem *byKey(const QTreeWidget *lv, const QString &key)
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (frmcondition::keyOf(lv->topLevelItem(i)) == key) return lv->topLevelItem(i);
    return nullptr;
}
} // namespace

class tst_schoolconditionlist : public QObject
{
    Q_OBJECT
  private slots:
    void rowsAndLessonsBeforeDecomposition();
    void iconsOfPlacedLessons();
    void deleteFixedLessons();
    void deleteCondition_data();
    void deleteCondition();
    void deleteLessonQuestion_data();
    void deleteLessonQuestion();
    void clearKeepsFixedLessons();
    void lessonMenu_data();
    void lessonMenu();
    void lessonCommandsOpenEntry();
    void staleLessonOpensAsItIsNow_data();
    void staleLessonOpensAsItIsNow();
    void decomposeAndImport();
};

void tst_schoolconditionlist::rowsAndLessonsBeforeDecomposition()
{
    {
        // Even with no conditions, the list starts with the fixed-lessons row P, titled 预排课.
        Fixture empty;
        frmcondition w(nullptr, empty.p.st, nullptr, school::conditionList());
        QCOMPARE(keys(w.lv1), QStringList{"P"});
        QCOMPARE(w.lv1->topLevelItem(0)->text(0), QStringLiteral("预排课"));
        QCOMPARE(w.lv1->columnCount(), 8);
        QCOMPARE(w.lv2->columnCount(), 7);
        QCOMPARE(w.lv1->headerItem()->text(3), QStringLiteral("每周课时"));
        QCOMPARE(w.lv2->headerItem()->text(4), QStringLiteral("单双周"));
    }
    Fixture f;
    const int a = f.condition(QStringLiteral("一班"));
    f.condition(QStringLiteral("固定"), 3); // not an ordinary condition
    // A fixed lesson has no condition (conaid 0) and has lx 3.
    const int fixed = f.lesson(0, 3, true);
    // Its w12 of 1 is shown as 单周 in the lesson list.
    const int odd = f.lesson(a, 1, false, 1);
    frmcondition w(nullptr, f.p.st, nullptr, school::conditionList());
    // A condition row is keyed K followed by the condition id; the lx 3 condition gets no row.
    QCOMPARE(keys(w.lv1), (QStringList{"P", QStringLiteral("K%1").arg(a)}));
    const QTreeWidgetItem *row = w.lv1->topLevelItem(1);
    QCOMPARE(row->text(0), QStringLiteral("一班"));
    QCOMPARE(row->text(1), QStringLiteral("语文"));
    QCOMPARE(row->text(4), QStringLiteral("1"));
    QCOMPARE(row->text(6), QStringLiteral("<使用本班课室>"));

    // In state 0 a click lists the fixed lessons, and the lessons of a condition.
    w.lv1_ItemClick(w.lv1->topLevelItem(0));
    QCOMPARE(keys(w.lv2), QStringList{QStringLiteral("P%1").arg(fixed)});
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    QCOMPARE(keys(w.lv2), QStringList{QStringLiteral("F%1").arg(odd)});
    const QStringList shown{QStringLiteral("一班"),
                            QStringLiteral("语文"),
                            QStringLiteral("张三"),
                            QStringLiteral("2"),
                            QStringLiteral("单周"),
                            QStringLiteral("<使用本班课室>"),
                            engine::timesdesc(QStringLiteral("C"))};
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(w.lv2->topLevelItem(0)->text(i), shown.at(i));

    // Enter on the fixed row opens nothing; F2 adds a condition, as the university's list does, and the
    // menu names the key.
    QList<QList<int>> opened;
    // openEntry is replaced by a recorder, so commands report mode, id and source instead of
    // opening the form.
    w.openEntry = [&opened](int mode, int id, int from) { opened << QList<int>{mode, id, from}; };
    w.lv1->setCurrentItem(w.lv1->topLevelItem(0));
    // Command 2 on the P row opens nothing.
    w.mcon_Click(2);
    QVERIFY(opened.isEmpty());
    QTest::keyClick(w.lv1, Qt::Key_F2);
    // F2 opens the form with mode 1, id 0 and source 0, the arguments the form tests use for a new
    // condition.
    QCOMPARE(opened, (QList<QList<int>>{{1, 0, 0}}));
    QCOMPARE(w.mcon[0]->text(), QStringLiteral("增加新条件   F2"));
}

void tst_schoolconditionlist::iconsOfPlacedLessons()
{
    // State 1 with one placed fixed lesson and, under one condition, one placed and one unplaced
    // lesson.
    Fixture f(1);
    const int a = f.condition(QStringLiteral("一班"));
    f.lesson(0, 3, true);
    f.lesson(a, 1, true);
    f.lesson(a, 1, false);
    frmcondition w(nullptr, f.p.st, nullptr, school::conditionList());
    w.lv1_ItemClick(w.lv1->topLevelItem(0));
    QCOMPARE(icons(w.lv2), QList<int>{3});
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    // Ids are stripped so only the prefixes are compared: the placed lesson gives T first, then
    // the unplaced one gives F.
    QCOMPARE(keys(w.lv2).join(QLatin1Char(',')).remove(QRegularExpression(QStringLiteral("\\d"))),
             QStringLiteral("T,F"));
    // In the condition's list, placed lessons show icon 3 and unplaced ones icon 2.
    QCOMPARE(icons(w.lv2), (QList<int>{3, 2}));
    // The list of every lesson shows placed lessons as not yet scheduled until scheduling.
    w.mcon2_Click(4);
    QCOMPARE(icons(w.lv2), (QList<int>{2, 2, 2}));
    // With the state set to 2 directly, the same listing shows the two placed lessons as 3 and the
    // unplaced one as 4.
    f.p.st.curzt = 2;
    w.mcon2_Click(4);
    QCOMPARE(icons(w.lv2), (QList<int>{3, 3, 4}));
}

void tst_schoolconditionlist::deleteFixedLessons()
{
    // State 2 with two fixed lessons, one of them placed, and one placed ordinary lesson.
    Fixture f(2);
    const int a = f.condition(QStringLiteral("一班"));
    f.lesson(0, 3, true);
    f.lesson(0, 3, false);
    f.lesson(a, 1, true);
    frmcondition w(nullptr, f.p.st, nullptr, school::conditionList());
    w.lv1_ItemClick(w.lv1->topLevelItem(0));
    w.lv1->setCurrentItem(w.lv1->topLevelItem(0));
    f.p.prompter.answerYes();
    // Command 3 on the P row asks once and deletes every lx 3 lesson, placed or not. The ordinary
    // lesson and the condition row stay, and the lesson list is emptied.
    w.mcon_Click(3);
    QCOMPARE(f.p.prompter.last(),
             QStringLiteral("删除预排课，将直接把所有的预排课全部删除，您确定要删除吗？"));
    QCOMPARE(f.count(QStringLiteral("lx=3")), 0);
    QCOMPARE(f.count(QStringLiteral("lx<3")), 1);
    QCOMPARE(keys(w.lv1), (QStringList{"P", QStringLiteral("K%1").arg(a)}));
    QCOMPARE(w.lv2->topLevelItemCount(), 0);
}

void tst_schoolconditionlist::deleteCondition_data()
{
    QTest::addColumn<int>("curzt");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("lessonsLeft");
    // Each state asks its own question. In state 0 both lessons stay; otherwise the condition's
    // lesson goes with it, and only the fixed lesson is left.
    QTest::newRow("registered") << 0 << "您确定要删除此条件吗？" << 2;
    QTest::newRow("decomposed") << 1 << "删除些条件，将把其下的小条件也会删除掉，您确定要删除此条件吗？" << 1;
    QTest::newRow("scheduled")
        << 2 << "由于已经排过课，若删除此条件，将会直接从课表中删除相关信息。您确定要删除此条件吗？" << 1;
}

void tst_schoolconditionlist::deleteCondition()
{
    QFETCH(int, curzt);
    QFETCH(QString, question);
    QFETCH(int, lessonsLeft);
    Fixture f(curzt);
    const int a = f.condition(QStringLiteral("一班"));
    f.lesson(a, 1, false);
    f.lesson(0, 3, true);
    frmcondition w(nullptr, f.p.st, nullptr, school::conditionList());
    w.lv1->setCurrentItem(w.lv1->topLevelItem(1));
    f.p.prompter.answerYes();
    // The Delete key on the condition row runs the delete, and the prompter answers yes.
    QTest::keyClick(w.lv1, Qt::Key_Delete);
    QCOMPARE(f.p.prompter.last(), question);
    QCOMPARE(keys(w.lv1), QStringList{"P"});
    QCOMPARE(f.p.db.scalar(QStringLiteral("select count(*) from %1").arg(f.p.st.cona())).toInt(), 0);
    QCOMPARE(f.count(QStringLiteral("1=1")), lessonsLeft);
    // Deleting leaves the timetable state unchanged.
    QCOMPARE(f.p.st.curzt, curzt);
}

void tst_schoolconditionlist::deleteLessonQuestion_data()
{
    QTest::addColumn<int>("lx");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QString>("question");
    // The question depends on lx and placement: placed ordinary lessons warn about the timetable,
    // and fixed lessons are named as such.
    QTest::newRow("placed")
        << 1 << true
        << "由于已经排过课，若删除此条件，将会直接从课表中删除相关信息。您确定要删除此条记录吗？";
    QTest::newRow("fixed") << 3 << true << "这是预排课,您确定要删除此条记录吗？";
    QTest::newRow("unplaced") << 1 << false << "您确定要删除此条记录吗？";
}

void tst_schoolconditionlist::deleteLessonQuestion()
{
    QFETCH(int, lx);
    QFETCH(bool, placed);
    QFETCH(QString, question);
    Fixture f(2);
    const int a = f.condition(QStringLiteral("一班"));
    f.lesson(lx == 3 ? 0 : a, lx, placed);
    frmcondition w(nullptr, f.p.st, nullptr, school::conditionList());
    // The lessons are listed through command 4, so the single lesson is row 0.
    w.mcon2_Click(4);
    w.lv2->setCurrentItem(w.lv2->topLevelItem(0));
    // A no answer leaves both the row and the table untouched; only a yes answer deletes them.
    f.p.prompter.answerNo();
    w.mcon2_Click(1);
    QCOMPARE(f.p.prompter.last(), question);
    QCOMPARE(w.lv2->topLevelItemCount(), 1);
    f.p.prompter.answerYes();
    w.mcon2_Click(1);
    QCOMPARE(w.lv2->topLevelItemCount(), 0);
    QCOMPARE(f.count(QStringLiteral("1=1")), 0);
}

void tst_schoolconditionlist::clearKeepsFixedLessons()
{
    // State 1 with one ordinary lesson and one fixed lesson.
    Fixture f(1);
    const int a = f.condition(QStringLiteral("一班"));
    f.lesson(a, 1, false);
    f.lesson(0, 3, true);
    frmcondition w(nullptr, f.p.st, nullptr, school::conditionList());
    w.mcon2_Click(4);
    f.p.prompter.answerYes();
    // Command 3 removes the decomposed lessons but keeps fixed lessons and conditions. It returns
    // the state to 0, both in st and in this timetable's info row.
    w.mcon2_Click(3);
    QCOMPARE(f.count(QStringLiteral("lx<3")), 0);
    QCOMPARE(f.count(QStringLiteral("lx=3")), 1);
    QCOMPARE(f.p.st.curzt, 0);
    QCOMPARE(f.p.db.scalar(QStringLiteral("select curzt from info where kbid=?"), {f.p.st.kbid}).toInt(), 0);
    QCOMPARE(w.lv2->topLevelItemCount(), 0);
    QCOMPARE(keys(w.lv1).size(), 2);

    // In any other state nothing happens.
    f.p.prompter.clear();
    w.mcon2_Click(3);
    QVERIFY(f.p.prompter.texts().isEmpty());
}

void tst_schoolconditionlist::lessonMenu_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("curzt");
    QTest::addColumn<QString>("enabled"); // edit, remove, clear, list all
    // The digits stand for edit, remove, clear and list all. With no rows nothing can be edited or
    // removed; clear is offered only in state 1, and list all in states 1 and 2.
    QTest::newRow("0 empty") << 0 << 0 << "0000";
    QTest::newRow("0 rows") << 2 << 0 << "1100";
    QTest::newRow("1 empty") << 0 << 1 << "0001";
    QTest::newRow("1 rows") << 2 << 1 << "1111";
    QTest::newRow("2 rows") << 2 << 2 << "1101";
}

void tst_schoolconditionlist::lessonMenu()
{
    QFETCH(int, rows);
    QFETCH(int, curzt);
    QFETCH(QString, enabled);
    // lessonMenu depends only on the row count and the state, so no window is needed.
    const dictionary::LessonMenu m = school::lessonMenu(rows, curzt);
    const QString got = QString::number(m.edit) + QString::number(m.remove) + QString::number(m.clear) +
                        QString::number(m.listAll);
    QCOMPARE(got, enabled);
}

void tst_schoolconditionlist::lessonCommandsOpenEntry()
{
    Fixture f(2);
    const int a = f.condition(QStringLiteral("一班"));
    // In state 2: a placed and an unplaced lesson of one condition, plus a placed fixed lesson.
    const int t = f.lesson(a, 1, true);
    const int fr = f.lesson(a, 1, false);
    const int p = f.lesson(0, 3, true);
    frmcondition w(nullptr, f.p.st, nullptr, school::conditionList());
    QList<QList<int>> calls;
    w.openEntry = [&calls](int djmode, int djid, int djfrom) { calls.append({djmode, djid, djfrom}); };
    w.mcon2_Click(4);
    for (const QString &key :
         {QStringLiteral("T%1").arg(t), QStringLiteral("F%1").arg(fr), QStringLiteral("P%1").arg(p)}) {
        w.lv2->setCurrentItem(byKey(w.lv2, key));
        // Command 0 edits the current lesson.
        w.mcon2_Click(0);
    }
    // The placed ordinary lesson opens in mode 4, for viewing, with one notice. The unplaced
    // lesson and the fixed lesson, though placed, open in mode 3. The source is 1 for all three.
    QCOMPARE(calls, (QList<QList<int>>{{4, t, 1}, {3, fr, 1}, {3, p, 1}}));
    QCOMPARE(f.p.prompter.texts(), QStringList{"对不起，此条件已排好，不允许进行修改，但可以查看！"});
}

// The lesson list was drawn before the lesson was placed or taken out in another window: 修改 goes by the
// lesson as the table holds it now. A placed fixed lesson opens for change, as its "P" item does.
void tst_schoolconditionlist::staleLessonOpensAsItIsNow_data()
{
    QTest::addColumn<int>("lx");
    QTest::addColumn<bool>("placedNow");
    QTest::addColumn<int>("djmode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("shown");
    // Each row gives the lesson type, the placement set after the list is drawn, the expected
    // mode, the key prefix afterwards and the number of notices.
    QTest::newRow("placed since") << 1 << true << 4 << "T" << 1;
    QTest::newRow("fixed placed since") << 3 << true << 3 << "P" << 0;
    QTest::newRow("taken out since") << 1 << false << 3 << "F" << 0;
}

void tst_schoolconditionlist::staleLessonOpensAsItIsNow()
{
    QFETCH(int, lx);
    QFETCH(bool, placedNow);
    QFETCH(int, djmode);
    QFETCH(QString, key);
    QFETCH(int, shown);
    Fixture f(2);
    const int a = f.condition(QStringLiteral("一班"));
    // The lesson starts with the opposite placement to placedNow.
    const int id = f.lesson(lx == 3 ? 0 : a, lx, !placedNow);
    frmcondition w(nullptr, f.p.st, nullptr, school::conditionList());
    QList<QList<int>> calls;
    w.openEntry = [&calls](int m, int i, int from) { calls.append({m, i, from}); };
    w.mcon2_Click(4);
    QTreeWidgetItem *item = w.lv2->topLevelItem(0);
    // Only flag is changed, for every lesson row, after the list item was drawn.
    f.p.exec(QStringLiteral("update %1 set flag=?").arg(f.p.st.conb()), {placedNow ? 1 : 0});
    w.lv2->setCurrentItem(item);
    w.mcon2_Click(0);
    QCOMPARE(calls, (QList<QList<int>>{{djmode, id, 1}}));
    QCOMPARE(f.p.prompter.texts().size(), shown);
    // The item's key is rewritten to match the lesson's current placement.
    QCOMPARE(frmcondition::keyOf(item), key + QString::number(id));
}

void tst_schoolconditionlist::decomposeAndImport()
{
    Fixture f;
    // The source kbid is read before the second timetable is added, and pickSource returns it in
    // place of a user's choice.
    const int source = f.p.st.kbid;
    f.condition(QStringLiteral("一班"));
    f.condition(QStringLiteral("二班"));
    f.p.addTimetable(QStringLiteral("春季"));
    frmcondition w(nullptr, f.p.st, nullptr, school::conditionList());
    w.pickSource = [source] { return source; };
    // Command 6 imports the two conditions of the source timetable, listed after P.
    w.mcon_Click(6);
    QCOMPARE(f.p.prompter.last(), QStringLiteral("共成功引入条件2条。"));
    QCOMPARE(keys(w.lv1).size(), 3);
    QCOMPARE(w.lv1->topLevelItem(2)->text(0), QStringLiteral("二班"));

    f.p.prompter.answerYes();
    // After a yes answer, command 5 decomposes the conditions and moves the state to 1.
    w.mcon_Click(5);
    QCOMPARE(f.p.st.curzt, 1);
    // Each condition's patterns "22" and "1" give three lessons.
    QCOMPARE(f.count(QStringLiteral("lx<3")), 6);
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    // The first condition's row lists its three lessons.
    QCOMPARE(w.lv2->topLevelItemCount(), 3);
}

QTEST_MAIN(tst_schoolconditionlist)
#include "tst_schoolconditionlist.moc"
