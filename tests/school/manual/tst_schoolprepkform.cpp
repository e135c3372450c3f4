// The school pre-scheduling dialog: its group and member pickers, no room picker, the class grid, and a
// click fixing a lesson of type 3; a group without members keeps the grid as it was.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include "manual/ui/frmprepk.h"
#include "platform/ui/gridwidget.h"
#include "school/manual/schoolprepk.h"
#include "school/manual/ui/schoolprepkform.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"
#include "support/clashaudit.h"
#include "support/tempprogram.h"

using namespace testing;

// Drives the school pre-scheduling dialog end to end, through its widgets and grid clicks, against
// a temporary program database. Each test builds the dialog with the school rules, applies
// schoolPrepkForm to it, and only then calls Form_Load. It selects a class in List1 and a course
// in Combo2, then clicks the grid. It checks the prompter's messages, the grid text and the rows
// written to the lesson table. The clicked cells show how the grid maps to the table: row r is
// period jieno r, and column c is day xq c-1. For example, click (4,6) writes xq=5, jieno=4.
class tst_schoolprepkform : public QObject
{
    Q_OBJECT
  private slots:
    void dialog()
    {
        TempProgram p{true, &school::odrixEdition()};
        p.addTimetable("课表", 4, 3, 0, 0, 1);
        p.exec("insert into zdban (name) values ('一班')");
        p.exec("insert into zdpart (name, member) values ('初一', ':1:')");
        p.exec("insert into zdpart (name, member) values ('高一', '')");
        p.exec("insert into zdlesson (name) values ('语文')");
        // The rules given to the constructor are the same ones the manual-level tests pass to
        // prepkClick, so the dialog and the direct calls are judged alike.
        manual::frmprepk dlg(p.st, school::schoolPrepkRules());
        school::schoolPrepkForm(dlg, p.st);
        dlg.Form_Load();
        // These two checks show what schoolPrepkForm changed: Combo1's label reads as a class
        // group, and the room picker Combo4 stays hidden after loading.
        QCOMPARE(dlg.Label1[0]->text(), QString("班别组："));
        QVERIFY(dlg.Combo4->isHidden());
        // Before any group is picked, the list already holds the one class; picking 初一, whose
        // members are ':1:', keeps that same single class.
        QCOMPARE(dlg.List1->count(), 1);
        dlg.Combo1->setCurrentIndex(1); // 初一
        QCOMPARE(dlg.List1->count(), 1);
        dlg.List1->item(0)->setSelected(true);
        dlg.List1->setCurrentItem(dlg.List1->item(0));
        dlg.Combo2->setCurrentIndex(0);
        // Row 2, column 3 is Tuesday's second period, which is why the query below looks for xq=2
        // and jieno=2.
        dlg.fgrid_Click(2, 3);
        QCOMPARE(p.db.scalar("select count(*) from " + p.st.conb() +
                             " where lx=3 and bans=':1:' and xq=2 and jieno=2 and lesson='语文'")
                     .toInt(),
                 1);
        QCOMPARE(dlg.fgrid->grid().text(2, 3), QString("语文"));
        // 高一's member string is empty, so the list empties, but the grid still shows the lesson it
        // had for 一班.
        dlg.Combo1->setCurrentIndex(2); // 高一: no members
        QCOMPARE(dlg.List1->count(), 0);
        QCOMPARE(dlg.fgrid->grid().text(2, 3), QString("语文"));
    }

    // 一班 selected, 二班 focused but not selected (a ctrl-click took it off again): the grid shows 二班,
    // and a replacement there writes for 二班, whose ordinary lesson holds the cell.
    void focusedClassNotSelected()
    {
        TempProgram p{true, &school::odrixEdition()};
        p.addTimetable("课表", 4, 3, 0, 0, 1);
        p.exec("insert into zdban (name) values ('一班')");
        p.exec("insert into zdban (name) values ('二班')");
        p.exec("insert into zdlesson (name) values ('数学')");
        const QString row = "insert into " + p.st.conb() +
                            " (conaid,lx,bans,kid,lesson,teacher,jsid,js,w12,flag,xq,jieno) values "
                            "(?,?,?,?,?,'',0,1,0,1,1,1)";
        // 一班 has a fixed lesson (lx 3) and 二班 an ordinary one (lx 1), both at Monday's first
        // period.
        p.exec(row, {0, 3, ":1:", 1, "数学"});
        p.exec(row, {1, 1, ":2:", 2, "英语"});
        manual::frmprepk dlg(p.st, school::schoolPrepkRules());
        school::schoolPrepkForm(dlg, p.st);
        dlg.Form_Load();
        dlg.Timer1->stop();
        QListWidgetItem *one = dlg.List1->findItems("一班", Qt::MatchExactly).first();
        QListWidgetItem *two = dlg.List1->findItems("二班", Qt::MatchExactly).first();
        // The three calls select 一班, add 二班, then take 二班 off again. This leaves 二班 as the current
        // item without it being selected, which the next check confirms.
        dlg.List1->setCurrentItem(one, QItemSelectionModel::ClearAndSelect);
        dlg.List1->setCurrentItem(two, QItemSelectionModel::Select);
        dlg.List1->setCurrentItem(two, QItemSelectionModel::Deselect);
        QCOMPARE(dlg.List1->selectedItems(), QList<QListWidgetItem *>{one});
        // Cell (1,2) is xq=1, jieno=1. It shows 二班's 英语, not 一班's fixed 数学, so the grid follows
        // the current item.
        QCOMPARE(dlg.fgrid->grid().text(1, 2), QString("英语"));
        dlg.Combo2->setCurrentIndex(dlg.Combo2->findText("数学"));
        p.prompter.answerYes();
        dlg.fgrid_Click(1, 2);
        // Only the refusal appears, although a yes answer was queued, so no replace question was
        // asked before the click was turned down.
        QCOMPARE(p.prompter.texts(), QStringList{"此位置上已有课，不允许再在此位置上预排！"});
        // An empty audit means the refused click left no two lessons of a class on one cell.
        QCOMPARE(clashTexts(auditClashes(p.db, p.st.conb(), AuditTable::SchoolLessons)), QStringList());
    }

    // Friday without its afternoon: a click on a cell of it, painted closed, fixes nothing there and says
    // so as placing by hand does; the morning beside it takes the lesson.
    void closedCellRefused()
    {
        TempProgram p{true, &school::odrixEdition()};
        p.addTimetable("课表", 4, 3, 0, 0, 1);
        shell::WeekShape week = shell::WeekShape::of(p.st);
        week.days[5] = "100";
        week.applyTo(p.st);
        p.exec("insert into zdban (name) values ('一班')");
        p.exec("insert into zdlesson (name) values ('语文')");
        manual::frmprepk dlg(p.st, school::schoolPrepkRules());
        school::schoolPrepkForm(dlg, p.st);
        dlg.Form_Load();
        dlg.Timer1->stop();
        platform::GridModel &g = dlg.fgrid->grid();
        // Cell (6,6) is Friday's sixth period, which lies in the closed afternoon, and it is
        // painted in the closed colour.
        QCOMPARE(g.cellBackground(6, 6), shell::kcbcolor::closed());
        dlg.List1->item(0)->setSelected(true);
        dlg.List1->setCurrentItem(dlg.List1->item(0));
        dlg.Combo2->setCurrentIndex(0);
        dlg.fgrid_Click(6, 6);
        QCOMPARE(p.prompter.texts(), QStringList{"此时间位置不存在！"});
        // The refused click leaves the cell text empty and writes no row.
        QCOMPARE(g.text(6, 6), QString());
        QCOMPARE(p.db.scalar("select count(*) from " + p.st.conb()).toInt(), 0);
        // Column 6 is still Friday, but row 4 is a morning period, so the same class and course
        // are fixed there.
        dlg.fgrid_Click(4, 6);
        QCOMPARE(g.text(4, 6), QString("语文"));
        QCOMPARE(
            p.db.scalar("select count(*) from " + p.st.conb() + " where lx=3 and xq=5 and jieno=4").toInt(),
            1);
    }

    // A fixed lesson left in a period the week has lost since (Friday's afternoon closed): the click with its
    // own course takes it away, which puts nothing there; any other course is refused as before.
    void fixedInClosedCell_data()
    {
        QTest::addColumn<int>("curzt");
        QTest::addColumn<QString>("course");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<int>("left"); // fixed lessons left in the table
        QTest::newRow("its own course removes it") << 1 << "语文" << QStringList() << 0;
        QTest::newRow("its own course, after scheduling") << 2 << "语文" << QStringList() << 0;
        QTest::newRow("another course is refused") << 1 << "数学" << QStringList{"此时间位置不存在！"} << 1;
        QTest::newRow("another course, after scheduling")
            << 2 << "数学" << QStringList{"此时间位置不存在！"} << 1;
    }
    void fixedInClosedCell()
    {
        QFETCH(int, curzt);
        QFETCH(QString, course);
        QFETCH(QStringList, said);
        QFETCH(int, left);
        TempProgram p{true, &school::odrixEdition()};
        // The last argument is the one the test's data calls curzt. Every case runs once with 1
        // and once with 2, so removing and refusing are checked both before and after scheduling.
        p.addTimetable("课表", 4, 3, 0, 0, curzt);
        p.exec("insert into zdban (name) values ('一班')");
        p.exec("insert into zdlesson (name) values ('语文')");
        p.exec("insert into zdlesson (name) values ('数学')");
        // The fixed row sits at xq=5, jieno=6 before the week shape is changed, so once the week
        // is applied it lies in a cell that is now closed.
        p.exec("insert into " + p.st.conb() +
               " (conaid,lx,bans,banc,kid,lesson,teacher,jsid,js,w12,rooms,roomc,times,flag,xq,jieno) values "
               "(0,3,':1:','一班',1,'语文','',0,1,0,'A','<本班课室>','AL6',1,5,6)");
        shell::WeekShape week = shell::WeekShape::of(p.st);
        week.days[5] = "100";
        week.applyTo(p.st);
        manual::frmprepk dlg(p.st, school::schoolPrepkRules());
        school::schoolPrepkForm(dlg, p.st);
        dlg.Form_Load();
        dlg.Timer1->stop();
        // Clearing here drops any messages from loading, so the comparison below holds only what
        // the click said.
        p.prompter.clear();
        platform::GridModel &g = dlg.fgrid->grid();
        dlg.List1->item(0)->setSelected(true);
        dlg.List1->setCurrentItem(dlg.List1->item(0));
        QCOMPARE(g.text(6, 6), QString("语文"));
        QCOMPARE(g.cellBackground(6, 6), shell::kcbcolor::closed());
        dlg.Combo2->setCurrentIndex(dlg.Combo2->findText(course));
        // A yes answer is queued in case a question is asked. Each case's expected texts show
        // whether one was.
        p.prompter.answerYes();
        dlg.fgrid_Click(6, 6);
        QCOMPARE(p.prompter.texts(), said);
        QCOMPARE(g.text(6, 6), left ? QString("语文") : QString());
        QCOMPARE(p.db.scalar("select count(*) from " + p.st.conb() + " where lx=3 and lesson='语文'").toInt(),
                 left);
        // The total count matches the fixed count, so removing the lesson leaves no other row
        // behind, and a refused click adds none.
        QCOMPARE(p.db.scalar("select count(*) from " + p.st.conb()).toInt(), left);
    }
};

QTEST_MAIN(tst_schoolprepkform)
#include "tst_schoolprepkform.moc"
