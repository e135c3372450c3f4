// The condition list window: filling both lists, keys and icons by state, menu enabling, the condition and
// lesson commands with their effects on the data file (failing writes included), import, print, splitter.
#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>

#include "dictionary/conditioncommands.h"
#include "dictionary/conditionlistvariant.h"
#include "dictionary/listmenus.h"
#include "dictionary/listprint.h"
#include "dictionary/ui/frmcondition.h"
#include "engine/autopk.h"
#include "engine/timecodes.h"
#include "platform/ui/tooltable.h"
#include "shell/clearpk.h"
#include "shell/ui/mdiform1.h"
#include "support/builders.h"
#include "support/progressrecorder.h"
#include "support/recordingviewer.h"
#include "support/tempprogram.h"

using dictionary::frmcondition;
using platform::ToolId;
using testing::TempProgram;

namespace
{

using testing::RecordingViewer;

// Collects the key of each top-level row in display order, so a comparison checks both which rows
// are shown and their order; an empty list gives an empty QStringList.
QStringList keys(const QTreeWidget *lv)
{
    QStringList out;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        out << frmcondition::keyOf(lv->topLevelItem(i));
    return out;
}

// Collects the icon number of each top-level row in display order, so the state tests compare the
// whole sequence of icons at once.
QList<int> icons(const QTreeWidget *lv)
{
    QList<int> out;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        out << frmcondition::iconOf(lv->topLevelItem(i));
    return out;
}

// Linear search for the first top-level row with this key; returns nullptr when no row has it,
// which callers check with QVERIFY before they use the item.
QTreeWidgetItem *itemWithKey(QTreeWidget *lv, const QString &key)
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (frmcondition::keyOf(lv->topLevelItem(i)) == key) return lv->topLevelItem(i);
    return nullptr;
}

// Runs a single-value query and converts it to int, so a null result reads as 0; it is also used
// for non-count values such as curzt and min(conaid).
int count(TempProgram &p, const QString &sql)
{
    return p.db.scalar(sql).toInt();
}

// A timetable with two conditions, lessons of both (odd, even and every week, one placed), a lesson of
// type 4 that the condition's list leaves out, and a fixed lesson.
struct Fixture {
    // Holds the temporary database, the shared settings st and the prompter whose recorded texts
    // and scripted answers the tests use.
    TempProgram p;
    // st.textviewer points at this member, so a print lands in viewer.shown instead of a real
    // window; the pointer is only valid while the Fixture lives.
    RecordingViewer viewer;
    // Ids kept for key checks: the conditions appear as "A<id>", and the placed and fixed lessons
    // appear as "T<id>".
    int a1 = 0, a2 = 0, fixed = 0, placed = 0;
    // curzt is written as the timetable's state; the tests use 0, 1 and 2, which their row names
    // call registered, decomposed and scheduled.
    explicit Fixture(int curzt)
    {
        p.addTimetable(QStringLiteral("本学期"), 4, 4, 2, 18, curzt);
        p.st.textviewer = &viewer;
        testing::ConditionRow c;
        c.banc = QStringLiteral("计算机1班");
        c.lesson = QStringLiteral("数学");
        c.teacher = QStringLiteral("张三");
        c.area = QStringLiteral("东区");
        // First condition: class, lesson, teacher and area set, with lx left at its default.
        a1 = testing::addCondition(p, c);
        c.lx = 2;
        c.lesson = QStringLiteral("电工");
        c.jspw = QStringLiteral(" ");
        c.jspw1 = QStringLiteral("2");
        // Second condition, reusing c: lx 2 lists as 实操课, and jspw and jspw1 show in columns 5 and
        // 6 of its row (see fillsConditions).
        a2 = testing::addCondition(p, c);
        testing::LessonRow l;
        l.conaid = a1;
        l.banc = c.banc;
        l.lesson = QStringLiteral("数学");
        l.teacher = QStringLiteral("张三");
        l.area = QStringLiteral("东区");
        l.roomc = QStringLiteral("任何课室");
        l.weeks1 = QStringLiteral("1-16");
        // The every-week, unplaced lesson of a1; w12 is still at its default here, and the lists
        // show it with a blank week column.
        testing::addLesson(p, l);
        l.w12 = 1;
        l.flag = true;
        // Odd-week lesson (w12 1) with flag set: the placed lesson whose key starts with "T".
        placed = testing::addLesson(p, l);
        l.flag = false;
        l.w12 = 2;
        // Even-week lesson of a1, unplaced.
        testing::addLesson(p, l);
        l.lx = 4;
        // Type-4 copy of the even-week row: a condition's lesson list leaves it out (three rows),
        // but the list of every lesson includes it (six rows).
        testing::addLesson(p, l);
        l.lx = 2;
        l.w12 = 0;
        l.conaid = a2;
        // Every-week lesson of a2 with lx 2; this is the row lv2 shows after a click on a2.
        testing::addLesson(p, l);
        l.conaid = 0;
        l.lx = 1;
        l.flag = true;
        // conaid 0 with flag set makes the fixed lesson listed under the "P" row (预排课); in total
        // the fixture holds six lessons.
        fixed = testing::addLesson(p, l);
    }
};

} // namespace

// Each slot builds its own Fixture or TempProgram and window, so no data carries over from one
// test to the next.
class tst_conditionlist : public QObject
{
    Q_OBJECT
  private slots:
    // Test mode points QStandardPaths at test locations, so the runs do not read or write the
    // user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void fillsConditions();
    void lessonsByState_data();
    void lessonsByState();
    void conditionMenu_data();
    void conditionMenu();
    void lessonMenu_data();
    void lessonMenu();
    void menuCaptionFollowsState();
    void sortAlternates();
    void entryHandOver();
    void staleLessonOpensAsItIsNow_data();
    void staleLessonOpensAsItIsNow();
    void sinkRows();
    void deleteCondition_data();
    void deleteCondition();
    void deleteConditionFailure();
    void deleteLesson();
    void clearDecomposition();
    void clearFailure();
    void listAll();
    void followsPlacements_data();
    void followsPlacements();
    void listsFillInOneStepSharingTexts_data();
    void listsFillInOneStepSharingTexts();
    void decompose();
    void importConditions();
    void importFailure();
    void print();
    void printIsWholeTermWork();
    void splitter();
    void windowProtocol();
};

// With state 0, lv1 starts with the "P" row and then one "A<id>" row per condition, in id order,
// all with icon 1.
void tst_conditionlist::fillsConditions()
{
    Fixture f(0);
    frmcondition w(nullptr, f.p.st);
    QCOMPARE(keys(w.lv1),
             (QStringList{"P", QStringLiteral("A%1").arg(f.a1), QStringLiteral("A%1").arg(f.a2)}));
    QCOMPARE(icons(w.lv1), (QList<int>{1, 1, 1}));
    QCOMPARE(w.lv1->columnCount(), 12);
    QCOMPARE(w.lv2->columnCount(), 11);
    QCOMPARE(w.lv1->topLevelItem(0)->text(0), QStringLiteral("预排课"));
    QCOMPARE(w.lv1->topLevelItem(0)->text(1), QString());
    const QTreeWidgetItem *a2 = w.lv1->topLevelItem(2);
    QCOMPARE(a2->text(0), QStringLiteral("实操课"));
    // Columns 1..11 of a2's row; the blank texts at indexes 4 and 9 and "2" at index 5 come from
    // its jspw, jspw1 and the empty room fields.
    const QStringList expected{
        QStringLiteral("计算机1班"), QStringLiteral("电工"), "40", QStringLiteral("张三"), " ", "2", " ",
        QStringLiteral("任何课室"),  engine::timesdesc("C"), " ",  QStringLiteral("东区")};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(a2->text(i + 1), expected.at(i));
    QCOMPARE(w.lv1->headerItem()->text(5), QStringLiteral("每周课时"));
    QCOMPARE(w.lv2->headerItem()->text(6), QStringLiteral("单双周"));

    // Before decomposition a click lists nothing.
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    QCOMPARE(w.lv2->topLevelItemCount(), 0);
}

void tst_conditionlist::lessonsByState_data()
{
    QTest::addColumn<int>("curzt");
    QTest::addColumn<QString>("placedKey");
    QTest::addColumn<QList<int>>("icons");
    // placedKey is declared but not fetched; the icon lists follow lesson order: every-week,
    // odd-week placed, even-week.
    QTest::newRow("decomposed: every lesson icon 2") << 1 << "T" << QList<int>{2, 2, 2};
    QTest::newRow("scheduled: placed 3, unplaced 4") << 2 << "T" << QList<int>{4, 3, 4};
}

void tst_conditionlist::lessonsByState()
{
    QFETCH(int, curzt);
    QFETCH(QList<int>, icons);
    Fixture f(curzt);
    frmcondition w(nullptr, f.p.st);
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    // Three lessons of the condition; the type-4 row is left out.
    QCOMPARE(w.lv2->topLevelItemCount(), 3);
    QCOMPARE(::icons(w.lv2), icons);
    const QStringList k = keys(w.lv2);
    // The key prefix follows the flag in both states (F unplaced, T placed), even when state 1
    // draws every icon as 2.
    QVERIFY(k.at(0).startsWith('F'));
    QCOMPARE(k.at(1), QStringLiteral("T%1").arg(f.placed));
    // Row 0 in full: the every-week lesson shows two spaces in column 6, where rows 1 and 2 show
    // 单周 and 双周.
    const QStringList shown{QStringLiteral("讲授课"), QStringLiteral("计算机1班"),
                            QStringLiteral("数学"),   "40",
                            QStringLiteral("张三"),   "2",
                            QStringLiteral("  "),     QStringLiteral("任何课室"),
                            engine::timesdesc("C"),   QStringLiteral("1-16"),
                            QStringLiteral("东区")};
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(w.lv2->topLevelItem(0)->text(i), shown.at(i));
    QCOMPARE(w.lv2->topLevelItem(1)->text(6), QStringLiteral("单周"));
    QCOMPARE(w.lv2->topLevelItem(2)->text(6), QStringLiteral("双周"));

    // "预排课" lists the fixed lessons.
    w.lv1_ItemClick(w.lv1->topLevelItem(0));
    QCOMPARE(keys(w.lv2), QStringList{QStringLiteral("T%1").arg(f.fixed)});
}

void tst_conditionlist::conditionMenu_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("curzt");
    QTest::addColumn<bool>("importBefore");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("split");
    QTest::addColumn<bool>("import");
    // Reads as: with no rows the import flag keeps its previous value whatever the state; one row
    // in state 0 turns on edit, split and import; in states 1 and 2 the caption becomes 查看 and
    // split and import go off.
    QTest::newRow("empty keeps import on") << 0 << 1 << true << "修改" << false << false << true;
    QTest::newRow("empty keeps import off") << 0 << 0 << false << "修改" << false << false << false;
    QTest::newRow("registered") << 1 << 0 << false << "修改" << true << true << true;
    QTest::newRow("decomposed") << 3 << 1 << true << "查看" << true << false << false;
    QTest::newRow("scheduled") << 3 << 2 << true << "查看" << true << false << false;
}

void tst_conditionlist::conditionMenu()
{
    QFETCH(int, rows);
    QFETCH(int, curzt);
    QFETCH(bool, importBefore);
    QFETCH(QString, caption);
    QFETCH(bool, edit);
    QFETCH(bool, split);
    QFETCH(bool, import);
    dictionary::ConditionMenu before;
    before.import = importBefore;
    // conditionMenu is a pure function of the row count, the state and the previous menu, of which
    // only the import field is set here.
    const dictionary::ConditionMenu m = dictionary::conditionMenu(rows, curzt, before);
    QCOMPARE(m.editCaption, caption);
    QCOMPARE(m.edit, edit);
    // In every row remove is expected to follow edit.
    QCOMPARE(m.remove, edit);
    QCOMPARE(m.split, split);
    QCOMPARE(m.import, import);
}

void tst_conditionlist::lessonMenu_data()
{
    QTest::addColumn<int>("curzt");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("listAll");
    // In these rows edit needs rows, clear needs rows and a state below 2, and listAll needs a
    // state of at least 1, with or without rows.
    QTest::newRow("0 no rows") << 0 << 0 << false << false << false;
    QTest::newRow("0 rows") << 0 << 2 << true << true << false;
    QTest::newRow("1 no rows") << 1 << 0 << false << false << true;
    QTest::newRow("1 rows") << 1 << 2 << true << true << true;
    QTest::newRow("2 no rows") << 2 << 0 << false << false << true;
    QTest::newRow("2 rows") << 2 << 2 << true << false << true;
}

void tst_conditionlist::lessonMenu()
{
    QFETCH(int, curzt);
    QFETCH(int, rows);
    QFETCH(bool, edit);
    QFETCH(bool, clear);
    QFETCH(bool, listAll);
    const dictionary::LessonMenu m = dictionary::lessonMenu(rows, curzt);
    QCOMPARE(m.edit, edit);
    QCOMPARE(m.remove, edit);
    QCOMPARE(m.clear, clear);
    QCOMPARE(m.listAll, listAll);
}

void tst_conditionlist::menuCaptionFollowsState()
{
    Fixture f(0);
    frmcondition w(nullptr, f.p.st);
    // prepareMenu1 reads st.curzt when it is called, so raising curzt after the window is built
    // changes the caption and enabling without rebuilding anything.
    w.prepareMenu1();
    QCOMPARE(w.mcon[2]->text(), QStringLiteral("修改"));
    QVERIFY(w.mcon[5]->isEnabled() && w.mcon[6]->isEnabled());
    f.p.st.curzt = 1;
    w.prepareMenu1();
    QCOMPARE(w.mcon[2]->text(), QStringLiteral("查看"));
    QVERIFY(!w.mcon[5]->isEnabled() && !w.mcon[6]->isEnabled() && w.mcon[0]->isEnabled());
    w.prepareMenu2();
    // No condition was clicked, so lv2 is empty: edit (0) and clear (3) are off, while list-all
    // (4) is on in state 1, as lessonMenu(0, 1) gives.
    QVERIFY(!w.mcon2[0]->isEnabled() && !w.mcon2[3]->isEnabled() && w.mcon2[4]->isEnabled());
    QCOMPARE(w.mcon[3]->text(), QStringLiteral("删除         Del"));
    QCOMPARE(w.mcon[0]->text(), QStringLiteral("增加新条件   F2"));
}

void tst_conditionlist::sortAlternates()
{
    Fixture f(0);
    frmcondition w(nullptr, f.p.st);
    // After sorting by column 2 descending, a2's row comes first and the "P" row, with an empty
    // column 2, sinks to the end.
    w.lvColumnClick(w.lv1, 2); // first click: descending by course
    QCOMPARE(w.lv1->topLevelItem(0)->text(2), QStringLiteral("电工"));
    QCOMPARE(w.lv1->topLevelItem(2)->text(0), QStringLiteral("预排课"));
    // A click on a different column starts again ascending rather than flipping the previous
    // order.
    w.lvColumnClick(w.lv1, 0); // next click, another column: ascending
    QCOMPARE(w.lv1->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(w.lv1->topLevelItem(0)->text(0), QStringLiteral("实操课"));
}

void tst_conditionlist::entryHandOver()
{
    Fixture f(2);
    frmcondition w(nullptr, f.p.st);
    QList<QList<int>> calls;
    // openEntry is replaced by a recorder of (mode, id, from): in these calls from is 0 from the
    // condition list and 1 from the lesson list.
    w.openEntry = [&](int m, int id, int from) { calls << QList<int>{m, id, from}; };

    w.lv1->setCurrentItem(w.lv1->topLevelItem(0));
    w.mcon_Click(2); // "预排课": nothing
    QVERIFY(calls.isEmpty());
    QTest::keyClick(w.lv1, Qt::Key_F2);
    w.lv1->setCurrentItem(w.lv1->topLevelItem(2));
    QTest::keyClick(w.lv1, Qt::Key_Return);
    // F2 opens mode 1 with id 0 whatever row is current; Return on a2's row opens mode 2 with its
    // id.
    QCOMPARE(calls, (QList<QList<int>>{{1, 0, 0}, {2, f.a2, 0}}));

    calls.clear();
    w.mcon2_Click(0); // empty lesson list: nothing
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    w.lv2->setCurrentItem(itemWithKey(w.lv2, QStringLiteral("T%1").arg(f.placed)));
    // A placed lesson first shows placedLessonWarning and then opens in mode 4; the unplaced row
    // opens in mode 3 with the id that keyId takes from its key.
    w.mcon2_Click(0);
    QCOMPARE(f.p.prompter.texts(), QStringList{dictionary::placedLessonWarning()});
    w.lv2->setCurrentItem(w.lv2->topLevelItem(0));
    w.mcon2_Click(0);
    QCOMPARE(calls,
             (QList<QList<int>>{{4, f.placed, 1},
                                {3, dictionary::keyId(frmcondition::keyOf(w.lv2->topLevelItem(0))), 1}}));
    // Only the placed lesson raised a prompt; the unplaced one opened without a warning.
    QCOMPARE(f.p.prompter.texts().size(), 1);
}

// The lesson list was drawn before the lesson was placed or taken out in another window: 修改 goes by the
// lesson as the table holds it now, and the item shows it so.
void tst_conditionlist::staleLessonOpensAsItIsNow_data()
{
    QTest::addColumn<bool>("placedNow");
    QTest::addColumn<int>("djmode");
    QTest::addColumn<QStringList>("shown");
    // djmode is 4 for a lesson that is placed when clicked and 3 for one that is not, whatever its
    // key said when the list was drawn.
    QTest::newRow("placed since") << true << 4 << QStringList{dictionary::placedLessonWarning()};
    QTest::newRow("taken out since") << false << 3 << QStringList();
}

void tst_conditionlist::staleLessonOpensAsItIsNow()
{
    QFETCH(bool, placedNow);
    QFETCH(int, djmode);
    QFETCH(QStringList, shown);
    Fixture f(2);
    frmcondition w(nullptr, f.p.st);
    QList<QList<int>> calls;
    w.openEntry = [&](int m, int id, int from) { calls << QList<int>{m, id, from}; };
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    // The lesson of the every-week row is unplaced when drawn, the odd-week one placed.
    const int id = placedNow ? dictionary::keyId(frmcondition::keyOf(w.lv2->topLevelItem(0))) : f.placed;
    QTreeWidgetItem *item = itemWithKey(w.lv2, (placedNow ? "F" : "T") + QString::number(id));
    QVERIFY(item);
    // The change goes straight to the table named by st.conb(), so the window gets no notice and
    // its item still shows the old key.
    f.p.exec("update " + f.p.st.conb() + " set flag=? where conbid=?", {placedNow ? 1 : 0, id});
    w.lv2->setCurrentItem(item);
    w.mcon2_Click(0);
    QCOMPARE(calls, (QList<QList<int>>{{djmode, id, 1}}));
    QCOMPARE(f.p.prompter.texts(), shown);
    // After the click the item's key prefix and icon are rewritten from the current row: T with
    // icon 3 when placed, F with icon 4 when not.
    QCOMPARE(frmcondition::keyOf(item), (placedNow ? "T" : "F") + QString::number(id));
    QCOMPARE(frmcondition::iconOf(item), placedNow ? 3 : 4);
}

void tst_conditionlist::sinkRows()
{
    Fixture f(1);
    frmcondition w(nullptr, f.p.st);
    // appendCondition adds a "K<id>" row with the type text in column 0 and the 11 texts in
    // columns 1..11, at icon 1.
    w.appendCondition(77, QStringLiteral("体育课"), QStringList(11, QStringLiteral("x")));
    QTreeWidgetItem *k = itemWithKey(w.lv1, "K77");
    QVERIFY(k);
    QCOMPARE(frmcondition::iconOf(k), 1);
    QCOMPARE(k->text(11), QStringLiteral("x"));
    w.lv1->setCurrentItem(k);
    // rewriteSelectedCondition replaces columns 1..11 of the current row and leaves the type in
    // column 0 alone; rewriteSelectedConditionType changes only column 0.
    w.rewriteSelectedCondition(QStringList(11, QStringLiteral("y")));
    QCOMPARE(k->text(0), QStringLiteral("体育课"));
    QCOMPARE(k->text(1), QStringLiteral("y"));
    w.rewriteSelectedConditionType(QStringLiteral("讲授课"));
    QCOMPARE(k->text(0), QStringLiteral("讲授课"));

    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    w.lv2->setCurrentItem(w.lv2->topLevelItem(1));
    const QString key = frmcondition::keyOf(w.lv2->topLevelItem(1));
    // The lesson counterpart: type into column 0, ten texts into columns 1..10, and the key is
    // left as it was.
    w.rewriteSelectedLesson(QStringLiteral("实操课"), QStringList(10, QStringLiteral("z")));
    QCOMPARE(w.lv2->topLevelItem(1)->text(0), QStringLiteral("实操课"));
    QCOMPARE(w.lv2->topLevelItem(1)->text(10), QStringLiteral("z"));
    QCOMPARE(frmcondition::keyOf(w.lv2->topLevelItem(1)), key);
}

void tst_conditionlist::deleteCondition_data()
{
    QTest::addColumn<int>("curzt");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<int>("lessonsLeft");
    // lessonsLeft: state 0 deletes only the condition (6 lessons stay); in states 1 and 2 a yes
    // also deletes a1's four lessons, type 4 included, leaving a2's lesson and the fixed one.
    QTest::newRow("registered: condition only") << 0 << true << false << 6;
    QTest::newRow("decomposed: with its lessons") << 1 << true << false << 2;
    QTest::newRow("scheduled: warning first") << 2 << true << true << 2;
    QTest::newRow("answer no") << 2 << false << true << 6;
}

void tst_conditionlist::deleteCondition()
{
    QFETCH(int, curzt);
    QFETCH(bool, yes);
    QFETCH(bool, prefix);
    QFETCH(int, lessonsLeft);
    Fixture f(curzt);
    frmcondition w(nullptr, f.p.st);
    // lv2 first shows a2's lessons and then a1 becomes current, so the delete targets a condition
    // other than the one listed below; after a yes lv2 is emptied, after a no it keeps a2's single
    // lesson.
    w.lv1_ItemClick(w.lv1->topLevelItem(2));
    w.lv1->setCurrentItem(w.lv1->topLevelItem(1));
    yes ? f.p.prompter.answerYes() : f.p.prompter.answerNo();
    QTest::keyClick(w.lv1, Qt::Key_Delete);
    // Only the question is asked; in state 2 it carries scheduledPrefix in front.
    QCOMPARE(f.p.prompter.texts().size(), 1);
    QCOMPARE(f.p.prompter.last().startsWith(dictionary::scheduledPrefix()), prefix);
    QVERIFY(f.p.prompter.last().endsWith(QStringLiteral("您确定要删除此条件吗？")));
    QCOMPARE(count(f.p, "select count(*) from conb1"), lessonsLeft);
    QCOMPARE(count(f.p, "select count(*) from cona1"), yes ? 1 : 2);
    QCOMPARE(w.lv1->topLevelItemCount(), yes ? 2 : 3);
    QCOMPARE(w.lv2->topLevelItemCount(), (yes || curzt == 0) ? 0 : 1);
}

void tst_conditionlist::deleteConditionFailure()
{
    Fixture f(1);
    frmcondition w(nullptr, f.p.st);
    // The lessons cannot be deleted: the condition's deletion is rolled back and its row stays.
    f.p.exec("create trigger nodel before delete on conb1 begin select raise(abort, 'locked lessons'); end");
    w.lv1->setCurrentItem(w.lv1->topLevelItem(1));
    f.p.prompter.answerYes();
    w.mcon_Click(3);
    QCOMPARE(count(f.p, "select count(*) from cona1"), 2);
    QCOMPARE(w.lv1->topLevelItemCount(), 3);
    // Two prompts: the question, then the error with the trigger's text under an exclamation icon,
    // and neither the table nor the list loses the condition.
    QCOMPARE(f.p.prompter.texts().size(), 2);
    QVERIFY(f.p.prompter.last().contains(QStringLiteral("locked lessons")));
    QCOMPARE(f.p.prompter.lastIcon(), platform::Prompter::Exclamation);

    // "预排课" after decomposition deletes every fixed lesson and leaves the list.
    f.p.exec("drop trigger nodel");
    w.lv1->setCurrentItem(w.lv1->topLevelItem(0));
    f.p.prompter.answerYes();
    // Deleting the "P" row removes only the conaid 0 lessons (6 to 5) and drops that row, so the
    // list now starts with a1.
    w.mcon_Click(3);
    QCOMPARE(count(f.p, "select count(*) from conb1 where conaid=0"), 0);
    QCOMPARE(count(f.p, "select count(*) from conb1"), 5);
    QCOMPARE(keys(w.lv1).first(), QStringLiteral("A%1").arg(f.a1));
}

void tst_conditionlist::deleteLesson()
{
    Fixture f(2);
    frmcondition w(nullptr, f.p.st);
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    w.lv2->setCurrentItem(itemWithKey(w.lv2, QStringLiteral("T%1").arg(f.placed)));
    f.p.exec("create trigger nodel before delete on conb1 begin select raise(abort, 'no way'); end");
    f.p.prompter.answerYes();
    // The placed lesson in state 2 gets the scheduled prefix; the aborted delete then reports the
    // trigger's text and keeps all three rows.
    QTest::keyClick(w.lv2, Qt::Key_Delete);
    QCOMPARE(f.p.prompter.texts().first(),
             dictionary::scheduledPrefix() + QStringLiteral("您确定要删除此条记录吗？"));
    QVERIFY(f.p.prompter.last().contains(QStringLiteral("no way")));
    QCOMPARE(w.lv2->topLevelItemCount(), 3);

    f.p.exec("drop trigger nodel");
    f.p.prompter.clear();
    f.p.prompter.answerYes();
    // The current item is still the placed lesson, so this second delete removes it with a single
    // question and takes one row from the list.
    w.mcon2_Click(1);
    QCOMPARE(count(f.p, QStringLiteral("select count(*) from conb1 where conbid=%1").arg(f.placed)), 0);
    QCOMPARE(w.lv2->topLevelItemCount(), 2);
    QCOMPARE(f.p.prompter.texts().size(), 1);

    f.p.prompter.clear();
    f.p.prompter.answerYes();
    w.lv2->setCurrentItem(w.lv2->topLevelItem(0));
    w.mcon2_Click(1);
    // An unplaced lesson is asked about without the scheduled prefix.
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("您确定要删除此条记录吗？")});
}

void tst_conditionlist::clearDecomposition()
{
    {
        Fixture f(2); // scheduled: nothing at all
        frmcondition w(nullptr, f.p.st);
        // In state 2 clear is a no-op: no question and all six lessons stay.
        w.mcon2_Click(3);
        QVERIFY(f.p.prompter.texts().isEmpty());
        QCOMPARE(count(f.p, "select count(*) from conb1"), 6);
    }
    Fixture f(1);
    frmcondition w(nullptr, f.p.st);
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    f.p.prompter.answerNo();
    w.mcon2_Click(3);
    QCOMPARE(f.p.prompter.last(), dictionary::clearQuestion());
    QCOMPARE(count(f.p, "select count(*) from conb1"), 6);
    f.p.prompter.answerYes();
    w.mcon2_Click(3);
    // A yes deletes every lesson, fixed ones included, writes curzt 0 into info for this timetable
    // (number 1, as in the table names cona1 and conb1) and into st, and empties lv2, while the
    // conditions and lv1's three rows stay.
    QCOMPARE(count(f.p, "select count(*) from conb1"), 0); // fixed lessons too
    QCOMPARE(count(f.p, "select curzt from info where kbid=1"), 0);
    QCOMPARE(f.p.st.curzt, 0);
    QCOMPARE(w.lv2->topLevelItemCount(), 0);
    QCOMPARE(w.lv1->topLevelItemCount(), 3);
    QCOMPARE(count(f.p, "select count(*) from cona1"), 2);
}

void tst_conditionlist::clearFailure()
{
    Fixture f(1);
    frmcondition w(nullptr, f.p.st);
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    // The trigger makes the state write in info fail; the lesson deletion is undone with it, and
    // st.curzt, lv2 and the table keep their values.
    f.p.exec("create trigger noup before update on info begin select raise(abort, 'info is read-only'); end");
    f.p.prompter.answerYes();
    w.mcon2_Click(3);
    QCOMPARE(count(f.p, "select count(*) from conb1"), 6);
    QCOMPARE(f.p.st.curzt, 1);
    QCOMPARE(w.lv2->topLevelItemCount(), 3);
    QVERIFY(f.p.prompter.last().contains(QStringLiteral("info is read-only")));
}

void tst_conditionlist::followsPlacements_data()
{
    QTest::addColumn<bool>("all");       // the lower list shows every lesson, or the lessons of a condition
    QTest::addColumn<QString>("change"); // what is done in another window
    // Six rows: each kind of list crossed with each outside change.
    for (const bool all : {false, true})
        for (const char *change : {"a run", "清除排课", "a lesson deleted"})
            QTest::addRow("%s, %s", all ? "every lesson" : "a condition's lessons", change)
                << all << QString(change);
}

// The lessons below follow the placements as every window does: after a run, after 清除排课 and after a
// lesson deleted elsewhere they show each lesson as the table holds it, without a click on the condition,
// and the current row stays.
void tst_conditionlist::followsPlacements()
{
    QFETCH(bool, all);
    QFETCH(QString, change);
    TempProgram p;
    const bool run = change == QLatin1String("a run");
    // For a run the timetable is in state 1 with three unplaced lessons; otherwise it is in state
    // 2 with the lessons placed in periods 1 to 3 of xq 1.
    p.addTimetable(QStringLiteral("本学期"), 4, 4, 2, 18, run ? 1 : 2);
    testing::ConditionRow c;
    c.bans = QStringLiteral(":1:");
    c.banc = QStringLiteral("一班");
    c.lesson = QStringLiteral("数学");
    c.jspw = QStringLiteral("111");
    c.rooms = QStringLiteral("D");
    const int a = testing::addCondition(p, c);
    testing::LessonRow l;
    l.conaid = a;
    l.bans = c.bans;
    l.banc = c.banc;
    l.lesson = c.lesson;
    l.rooms = c.rooms;
    l.js = 1;
    QList<int> ids;
    for (int jieno = 1; jieno <= 3; ++jieno) {
        l.flag = !run;
        l.xq = run ? 0 : 1;
        l.jieno = run ? 0 : jieno;
        ids << testing::addLesson(p, l);
    }
    frmcondition w(nullptr, p.st);
    if (all)
        w.mcon2_Click(4);
    else
        w.lv1_ItemClick(itemWithKey(w.lv1, QStringLiteral("A%1").arg(a)));
    QCOMPARE(w.lv2->topLevelItemCount(), 3);
    // Row 1 is made current so the check can show that a redraw keeps the same position current.
    w.lv2->setCurrentItem(w.lv2->topLevelItem(1));

    QStringList wanted;
    QList<int> pictures;
    if (run) {
        engine::RunContext ctx;
        // autopk returns true on success and places all three lessons, so every key is expected to
        // turn to T.
        QVERIFY(engine::autopk(p.st, 0, ctx));
        for (const int id : ids)
            wanted << QStringLiteral("T%1").arg(id);
        pictures = {dictionary::IconPlaced, dictionary::IconPlaced, dictionary::IconPlaced};
    } else if (change == QLatin1String("清除排课")) {
        p.prompter.answerYes();
        // clearpk asks first, which the scripted yes answers, and leaves the three lessons
        // unplaced with keys F.
        QVERIFY(shell::clearpk(p.st));
        for (const int id : ids)
            wanted << QStringLiteral("F%1").arg(id);
        pictures = {dictionary::IconLesson, dictionary::IconLesson, dictionary::IconLesson};
    } else {
        p.exec(QStringLiteral("delete from %1 where conbid=?").arg(p.st.conb()), {ids.last()});
        // The last lesson is deleted behind the window and placementsChanged is raised; the list
        // drops to two rows, and row 1 still exists to stay current.
        p.st.placementsChanged();
        wanted = {QStringLiteral("T%1").arg(ids.at(0)), QStringLiteral("T%1").arg(ids.at(1))};
        pictures = {dictionary::IconPlaced, dictionary::IconPlaced};
    }
    // followPlacements returns true when it redrew the lower list and false when nothing had
    // changed since the last redraw.
    QVERIFY(w.followPlacements());
    QCOMPARE(keys(w.lv2), wanted);
    QCOMPARE(icons(w.lv2), pictures);
    QCOMPARE(w.lv2->currentItem(), w.lv2->topLevelItem(1));
    // Up to date now: nothing is drawn again.
    QVERIFY(!w.followPlacements());
}

void tst_conditionlist::listAll()
{
    Fixture f(1);
    frmcondition w(nullptr, f.p.st);
    w.mcon2_Click(4);
    // All six lessons appear, including the type-4 row a condition's list omits, with the fixed
    // lesson last.
    QCOMPARE(w.lv2->topLevelItemCount(), 6);
    QCOMPARE(frmcondition::keyOf(w.lv2->topLevelItem(5)), QStringLiteral("T%1").arg(f.fixed));
}

void tst_conditionlist::listsFillInOneStepSharingTexts_data()
{
    QTest::addColumn<int>("action"); // 0 the conditions again, 1 a condition's lessons, 2 every lesson
    QTest::newRow("conditions") << 0;
    QTest::newRow("a condition's lessons") << 1;
    QTest::newRow("every lesson") << 2;
}

// A list of thousands of lessons is handed to the list in one step (not a change of the list per row), and
// what the rows show alike (here the class) is one text that every row shares, not a copy per row.
void tst_conditionlist::listsFillInOneStepSharingTexts()
{
    QFETCH(int, action);
    Fixture f(2);
    frmcondition w(nullptr, f.p.st);
    QTreeWidget *list = action == 0 ? w.lv1 : w.lv2;
    // rowsInserted fires once per insertion, so a count of 1 shows that all the rows came in as a
    // single batch.
    QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
    // initcona(true) refills the condition list and returns true on success.
    if (action == 0)
        QVERIFY(w.initcona(true));
    else if (action == 1)
        w.lv1_ItemClick(w.lv1->topLevelItem(1));
    else
        w.mcon2_Click(4);
    QCOMPARE(inserted.size(), 1);
    // The rows of the class (the fixed row "预排课" has none).
    QList<const QChar *> classTexts;
    // text() returns a QString that shares its data, so equal constData pointers prove that the
    // rows hold one buffer; the "P" row and other classes are skipped.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString banc = list->topLevelItem(i)->text(1);
        if (banc == QStringLiteral("计算机1班")) classTexts << banc.constData();
    }
    QVERIFY(classTexts.size() >= 2);
    for (const QChar *text : std::as_const(classTexts))
        QCOMPARE(text, classTexts.first());
}

void tst_conditionlist::decompose()
{
    Fixture f(0);
    // The lessons are removed first so that the decomposition has to create them.
    f.p.exec("delete from conb1");
    frmcondition w(nullptr, f.p.st);
    f.p.prompter.answerNo();
    // A no to splitQuestion keeps state 0; the yes that follows sets curzt to 1, writes lessons
    // into conb1 and leaves lv2 empty.
    w.mcon_Click(5);
    QCOMPARE(f.p.prompter.last(), dictionary::splitQuestion());
    QCOMPARE(f.p.st.curzt, 0);
    f.p.prompter.answerYes();
    w.mcon_Click(5);
    QCOMPARE(f.p.st.curzt, 1);
    QVERIFY(count(f.p, "select count(*) from conb1") > 0);
    QCOMPARE(w.lv2->topLevelItemCount(), 0);
}

void tst_conditionlist::importConditions()
{
    Fixture f(0);
    const int dest = f.p.st.kbid;
    // A source timetable of 12 weeks with two conditions.
    const int src = f.p.addTimetable(QStringLiteral("上学期"), 4, 4, 0, 12, 0);
    testing::ConditionRow c;
    c.lesson = QStringLiteral("英语");
    c.weeks1 = QStringLiteral("1-12");
    testing::addCondition(f.p, c);
    c.lesson = QStringLiteral("物理");
    testing::addCondition(f.p, c);
    f.p.exec(QStringLiteral("update cona%1 set weeks2='101010101010'").arg(src));
    f.p.st.kbid = dest;
    f.p.st.weeks = 18;

    frmcondition w(nullptr, f.p.st);
    w.pickSource = [] { return 0; };
    // pickSource returning 0 is treated as a cancel: no prompt and no import.
    w.mcon_Click(6); // cancelled: nothing
    QVERIFY(f.p.prompter.texts().isEmpty());

    w.pickSource = [src] { return src; };
    w.mcon_Click(6);
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("共成功引入条件2条。")});
    QCOMPARE(f.p.prompter.lastIcon(), platform::Prompter::Information);
    // Two rows are added to the destination's two, weeks1 and weeks2 are copied as stored, the new
    // ids lie above a2, the list grows to five rows with the newest last, and the source keeps its
    // rows.
    QCOMPARE(count(f.p, "select count(*) from cona1"), 4);
    QCOMPARE(f.p.db.scalar("select weeks2 from cona1 where lesson='物理'").toString(),
             QStringLiteral("101010101010"));
    QCOMPARE(f.p.db.scalar("select weeks1 from cona1 where lesson='英语'").toString(),
             QStringLiteral("1-12"));
    QVERIFY(count(f.p, "select min(conaid) from cona1 where lesson in ('英语','物理')") > f.a2);
    QCOMPARE(keys(w.lv1).size(), 5);
    QCOMPARE(keys(w.lv1).last(), QStringLiteral("A%1").arg(count(f.p, "select max(conaid) from cona1")));
    QCOMPARE(count(f.p, QStringLiteral("select count(*) from cona%1").arg(src)), 2);

    // An empty source counts 0.
    const int empty = f.p.addTimetable(QStringLiteral("空"), 4, 4, 0, 18, 0);
    f.p.st.kbid = dest;
    w.pickSource = [empty] { return empty; };
    w.mcon_Click(6);
    // An empty source still reports success, with a count of 0, and the list is unchanged.
    QCOMPARE(f.p.prompter.last(), QStringLiteral("共成功引入条件0条。"));
    QCOMPARE(keys(w.lv1).size(), 5);
}

void tst_conditionlist::importFailure()
{
    Fixture f(0);
    const int dest = f.p.st.kbid;
    const int src = f.p.addTimetable(QStringLiteral("上学期"), 4, 4, 0, 18, 0);
    testing::ConditionRow c;
    c.lesson = QStringLiteral("英语");
    testing::addCondition(f.p, c);
    c.lesson = QStringLiteral("坏");
    testing::addCondition(f.p, c);
    f.p.st.kbid = dest;
    // The second row cannot be written: the first is not kept either.
    f.p.exec("create trigger nobad before insert on cona1 when new.lesson='坏' "
             "begin select raise(abort, 'bad row'); end");
    frmcondition w(nullptr, f.p.st);
    w.lv1->setCurrentItem(w.lv1->topLevelItem(2));
    w.pickSource = [src] { return src; };
    w.mcon_Click(6);
    QCOMPARE(count(f.p, "select count(*) from cona1"), 2);
    QCOMPARE(f.p.prompter.texts().size(), 1);
    QVERIFY(f.p.prompter.last().contains(QStringLiteral("bad row")));
    QVERIFY(!f.p.prompter.last().contains(QStringLiteral("共成功")));
    // A failed import leaves the list's rows and the current item as they were and reports only
    // the error.
    QCOMPARE(w.lv1->topLevelItemCount(), 3);
    QCOMPARE(w.lv1->currentItem(), w.lv1->topLevelItem(2));

    // A source whose table is missing is a failure too.
    w.pickSource = [] { return 999; };
    w.mcon_Click(6);
    QCOMPARE(f.p.prompter.texts().size(), 2);
    QVERIFY(!f.p.prompter.last().contains(QStringLiteral("共成功")));
}

void tst_conditionlist::print()
{
    Fixture f(1);
    frmcondition w(nullptr, f.p.st);
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    // Widths are in pixels; the existing notes give 15 twips per pixel, so 40 px gives upper
    // columns of 6 cells and 19 px gives lower columns of 4 cells.
    for (int i = 0; i < 12; ++i)
        w.lv1->setColumnWidth(i, 40); // 600 twips: 3 units, 6 cells
    for (int i = 0; i < 11; ++i)
        w.lv2->setColumnWidth(i, 19); // 285 twips: 2 units, 4 cells
    w.curprint();
    QCOMPARE(f.viewer.shown.size(), 1);
    QCOMPARE(f.viewer.titles, QStringList{QStringLiteral("课程条件")});
    const QStringList lines = f.viewer.shown.first().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.at(0), QStringLiteral("分解前："));
    QCOMPARE(lines.at(1), QString(120, QChar(0x2014)));
    // Each column takes its cells plus one space, and a Chinese character here fills two cells: 课型
    // is 4 cells plus 3 spaces, making 7.
    QCOMPARE(lines.at(2).left(10), QStringLiteral("课型   班别   "));
    // The "P" row has text only in column 0 (6 cells); the other 11 columns add 11 × 7 = 77
    // spaces.
    QCOMPARE(lines.at(4), QStringLiteral("预排课") + QString(11 * 7, ' '));
    // Texts are cut to the column: 计算机1班 becomes 计算机 in 6 cells, and 数学 is padded with two spaces.
    QCOMPARE(lines.at(5).left(12), QStringLiteral("讲授课 计算机 数学  "));
    QCOMPARE(lines.at(7), QString());
    QCOMPARE(lines.at(8), QStringLiteral("分解后："));
    QCOMPARE(lines.at(9), QString(110, QChar(0x2014)));
    // In 4-cell lower columns 讲授课 and 计算机1班 are cut to two characters each.
    QCOMPARE(lines.at(12).left(6), QStringLiteral("讲授 计算 "));
    // Eight lines for the conditions (title, rule, header, one more line, three rows, blank), four
    // for the lessons' heading part, three lesson rows and a final empty string.
    QCOMPARE(lines.size(), 8 + 4 + 3 + 1); // the last CR LF leaves an empty string

    Fixture e(0);
    frmcondition we(nullptr, e.p.st);
    // With lv1 cleared, curprint only reports that there is nothing to print, and the viewer gets
    // nothing.
    we.lv1->clear();
    we.curprint();
    QCOMPARE(e.p.prompter.last(), QStringLiteral("没有需要列印的条件！"));
    QVERIFY(e.viewer.shown.isEmpty());
}

void tst_conditionlist::printIsWholeTermWork()
{
    // Every condition and every lesson listed make a print of the whole term: the progress window with its
    // turns from reading the lists to the text in its window, closed before the report shows; 停止 at any
    // turn shows nothing.
    Fixture f(1);
    frmcondition w(nullptr, f.p.st);
    w.lv1_ItemClick(w.lv1->topLevelItem(1));
    QStringList log;
    int stopAt = 0;
    // The factory is called for each print; stopAt is captured by reference, so changing it in the
    // loop below affects the next print.
    w.progressWindow = [&] {
        auto window = std::make_unique<testing::KeptProgress>(&log, true);
        window->stopAt = stopAt;
        return window;
    };
    w.curprint();
    QCOMPARE(f.viewer.shown.size(), 1);
    QVERIFY(log.contains(QStringLiteral("show")));
    QCOMPARE(log.last(), QStringLiteral("close"));
    // Each turn the window yields is logged as "yield"; the count bounds the stop points tried
    // below.
    const qsizetype turns = log.count(QStringLiteral("yield"));
    // A turn a row of each list and of the lines, and more for the text.
    QVERIFY2(turns > 2 * (w.lv1->topLevelItemCount() + w.lv2->topLevelItemCount()),
             qPrintable(log.join(u' ')));
    // Stopping at the first, middle and last turn must each leave the viewer at one report, so a
    // stopped print shows nothing new.
    for (const int at : {1, int(turns) / 2, int(turns)}) {
        stopAt = at;
        w.curprint();
        QCOMPARE(f.viewer.shown.size(), 1);
        QVERIFY(log.contains(QStringLiteral("close")));
    }
}

void tst_conditionlist::splitter()
{
    Fixture f(0);
    frmcondition w(nullptr, f.p.st);
    // 15 twips per pixel; the upper list starts 50 twips from the top, so its height is the drag
    // position minus 50 (61 gives 11).
    w.resize(600, 400); // 9000 x 6000 twips
    QCOMPARE(w.lv1Height(), 4695);
    w.dragSplitterTo(61);
    QCOMPARE(w.lv1Height(), 11);
    // The height is clamped: -300 gives the minimum of 60, and a drag to 3000 gives 2950.
    w.dragSplitterTo(-300);
    QCOMPARE(w.lv1Height(), 60);
    w.dragSplitterTo(3000);
    QCOMPARE(w.lv1Height(), 2950);
    // At the far end the lower list keeps its limit as well.
    w.dragSplitterTo(5990);
    // At 5990 the upper list is cut so that the lower list still gets 60 twips: its top is 50 +
    // height + BarTwips - 1, with 50 kept below it.
    const int top2 = 50 + w.lv1Height() + frmcondition::BarTwips - 1;
    QCOMPARE(6000 - top2 - 50, 60);
    QVERIFY(w.lv2->height() >= 4);
    // A drag by the mouse: the bar follows the pointer, the release sets the upper list's height.
    w.dragSplitterTo(4745); // the layout puts the bar one twip above where the drag ended
    QCOMPARE(w.lv1Height(), 4695);
    QTest::mouseMove(w.Splitter, QPoint(5, 2));
    // Moving the pointer without a pressed button does not drag.
    QVERIFY(w.lv1Height() == 4695);
    QTest::mousePress(w.Splitter, Qt::LeftButton, {}, QPoint(5, 2));
    QTest::mouseMove(w.Splitter, QPoint(5, -20)); // 300 twips up
    QTest::mouseRelease(w.Splitter, Qt::LeftButton, {}, QPoint(5, -20));
    // The drop point is the pointer's y relative to the bar's top, not relative to the press: -20
    // px is 300 twips above 4744, giving 4394.
    QCOMPARE(w.lv1Height(), 4744 - 300 - 50);
    // Another button during a drag ends it where the pointer is.
    QTest::mousePress(w.Splitter, Qt::LeftButton, {}, QPoint(5, 0));
    QTest::mousePress(w.Splitter, Qt::RightButton, {}, QPoint(5, -100));
    // The bar is now at 4443 (4394 + 50 - 1); a second button pressed at -100 px (1500 twips up)
    // ends the drag there, and the later release changes nothing.
    QCOMPARE(w.lv1Height(), 4443 - 1500 - 50);
    QTest::mouseRelease(w.Splitter, Qt::LeftButton, {}, QPoint(5, 50));
    QCOMPARE(w.lv1Height(), 2893);
    // A window too small for the lower list does not fail.
    w.resize(600, 13);
    w.layoutPanes();
    // At a height of 13 px the lower list is given a height of 0 instead of a negative one.
    QCOMPARE(w.lv2->height(), 0);
}

void tst_conditionlist::windowProtocol()
{
    TempProgram p;
    p.addTimetable();
    shell::Services s;
    // The frame builds its children through this registry, so the tool click opens a frmcondition
    // that shares p.st.
    s.children[shell::Child::ConditionList] = [&p](shell::MDIForm1 *f) -> shell::MdiChild * {
        return new frmcondition(f, p.st);
    };
    shell::MDIForm1 frame(p.st, s);
    frame.toolClick(ToolId::WindowConditions);
    QCOMPARE(frame.indicator(), QStringLiteral("当前[分解前条件]"));
    QVERIFY(frame.isOpen(shell::Child::ConditionList));
    for (QAction *a : frame.tb()->actions(ToolId::WindowConditions))
        QVERIFY(a->isVisible() && a->isChecked());
    p.st.curzt = 1;
    // The indicator caption reads st.curzt when it is asked for, so setting the state to 1 changes
    // it without reopening the window.
    QCOMPARE(frame.child(shell::Child::ConditionList)->indicatorCaption(), QStringLiteral("当前[分解条件]"));
    QCOMPARE(frame.child(shell::Child::ConditionList)->windowTitle(), QStringLiteral("课程条件"));
    frame.closeChild(shell::Child::ConditionList);
    QCOMPARE(frame.indicator(), QStringLiteral("当前[无]"));
}

// The class is declared in this .cpp with Q_OBJECT, so the moc output is included here; QTEST_MAIN
// creates the application and runs each private slot.
QTEST_MAIN(tst_conditionlist)
#include "tst_conditionlist.moc"
