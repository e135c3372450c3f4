// School changes by hand while a scheduling run is in progress: the manual scheduling window (drop,
// take-out, swap, list menu), the fixing of lessons and the temporary adjustment are tried from inside a
// running scheduler, are refused with one message and write nothing; once the run has returned, the same
// step goes through.
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

#include "manual/prepkstore.h"
#include "platform/ui/gridwidget.h"
#include "school/engine/schoolautopk.h"
#include "school/manual/schoolprepk.h"
#include "school/manual/schooltemptable.h"
#include "school/manual/schooltemptk.h"
#include "school/manual/ui/schoolfrmman.h"
#include "school/manual/ui/temptk.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"
#include "support/handduringrun.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// The hand steps tried during a run: dropping, taking out, swapping and deleting in the manual
// window, fixing a lesson, and moving in the temporary timetable.
enum Op { Drop, TakeOut, Swap, Fix, TempMove, Delete };

// Test fixture: a scheduled timetable (state 2) with one class, a grade group holding it, and a
// course in the dictionary. It has two placed lessons and one waiting lesson. The manual window is
// opened on the class and the temporary-adjustment window on its first class.
struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    int ban = 0, monday = 0, tuesday = 0, unplaced = 0;
    std::unique_ptr<school::frmman> w;
    std::unique_ptr<school::TempTk> temp;
    Fixture()
    {
        p.addTimetable("课表", 4, 3, 0, 0, 2);
        p.exec("insert into zdban (name) values ('一班')");
        ban = p.db.scalar("select max(banid) from zdban").toInt();
        p.exec("insert into zdpart (name, member) values ('初一', ?)", {QString(":%1:").arg(ban)});
        p.exec("insert into zdlesson (name) values ('数学')");
        shell::setOption(*p.settings, "ManAni", "0");
        // Monday period 1 (course 7) and Tuesday period 1 (course 8), both placed.
        monday = lesson(7, "语文", true, 1, 1);
        tuesday = lesson(8, "英语", true, 2, 1);
        // The temporary table is taken while everything is placed; then a new lesson waits for the run.
        QVERIFY(school::beginTempTable(p.st));
        unplaced = lesson(9, "数学", false, 0, 0);

        w = std::make_unique<school::frmman>(nullptr, p.st);
        w->resize(1200, 700);
        w->fgrid->resize(800, 600);
        // openEntry is replaced with a no-op, so the steps below never open a second window.
        w->openEntry = [](int, int) {};
        QVERIFY(w->chooseNodeByKey(QString("B%1").arg(ban)));
        temp = std::make_unique<school::TempTk>(p.st);
        temp->Form_Load();
        temp->List1->setCurrentItem(temp->List1->item(0));
        temp->List1->item(0)->setSelected(true);
        QCOMPARE(temp->curbanid, ban);
    }
    // Writes one lesson of the class, placed or not. The largest conbid is the row just written.
    int lesson(int kid, const QString &name, bool flag, int xq, int jieno)
    {
        p.exec(QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                       "flag,roomid,room,xq,jieno) values (1,1,?,'一班',?,?,0,'',1,0,'A','','C',?,0,'',?,?)")
                   .arg(p.st.conb()),
               {QString(":%1:").arg(ban), kid, name, flag ? 1 : 0, xq, jieno});
        // The returned id is used as the key F<id> of the waiting lesson in the list.
        return p.db.scalar("select max(conbid) from " + p.st.conb()).toInt();
    }
    QString dump(const QString &table, const QString &id)
    {
        return rowsOf(p,
                      QString("select %1, lx, flag, xq, jieno, roomid from %2 order by %1").arg(id, table));
    }
    // What the hand steps could change: the lesson table and the temporary table.
    QString snapshot() { return dump(p.st.conb(), "conbid") + " | " + dump(p.st.conc(), "concid"); }
    int value(const QString &column, int conbid)
    {
        return p.db.scalar("select " + column + " from " + p.st.conb() + " where conbid=?", {conbid}).toInt();
    }
    // Steps that start before the one tried: a pick-up writes nothing.
    void prepare(int op)
    {
        if (op == Swap) {
            // Swap first picks up cell (1,2) through the menu. The window is then in dtmode, so
            // the click in act() is the second half of the swap.
            w->setCurrentCell(1, 2);
            w->MCON1_Click(2);
            QVERIFY(w->dtmode);
        }
        if (op == TempMove) {
            // TempMove first picks up Monday period 1 in the temporary grid, so the later click
            // drops it.
            temp->fgrid_Click(1, 2);
            QVERIFY(temp->dtmode);
        }
    }
    void act(int op)
    {
        switch (op) {
        case Drop:
            w->lv->selectKey(QString("F%1").arg(unplaced));
            w->fgrid_DragDrop(3, 2); // Monday, period 3
            break;
        case TakeOut:
            w->fgrid_DblClick(1, 3);
            break;
        case Swap:
            w->fgrid_Click(1, 3); // Tuesday's lesson and Monday's change places
            break;
        case Fix: {
            // The fixing step chooses the class and course 9, then clicks weekday 4, period 1 with
            // the school's fixing rules.
            manual::PrepkChoice c;
            c.classes = {manual::IdName{ban, "一班"}};
            c.current = c.classes.first();
            c.courseChosen = true;
            c.kid = 9;
            c.lesson = "数学";
            QString cell;
            manual::prepkClick(p.st, c, 4, 1, cell, school::schoolPrepkRules());
            break;
        }
        case TempMove:
            temp->fgrid_Click(2, 2); // Monday period 1 of the temporary timetable to period 2
            break;
        case Delete:
            w->lv->selectKey(QString("F%1").arg(unplaced));
            w->MCON_Click(3);
            break;
        }
    }
};

} // namespace

class tst_schoolhandduringrun : public QObject
{
    Q_OBJECT
  private slots:
    void waitsForTheRun_data()
    {
        QTest::addColumn<int>("op");
        QTest::newRow("drop from the list") << int(Drop);
        QTest::newRow("take out by double click") << int(TakeOut);
        QTest::newRow("swap in the grid") << int(Swap);
        QTest::newRow("fix a lesson") << int(Fix);
        QTest::newRow("temporary move") << int(TempMove);
        QTest::newRow("delete from the list") << int(Delete);
    }

    void waitsForTheRun()
    {
        QFETCH(int, op);
        Fixture f;
        f.prepare(op);
        auto snapshot = [&f] { return f.snapshot(); };
        auto step = [&f, op] { f.act(op); };
        // The step is tried inside a running school scheduler and must leave the snapshot
        // unchanged. The helper reports any failure through QTest.
        refusedDuringRun(
            f.p, [&f](const engine::RunContext &ctx) { return school::autopk(f.p.st, ctx); }, snapshot, step);
        // A failed helper has already reported; the checks below would only add noise.
        if (QTest::currentTestFailed()) return;
        // When the refused run has returned, the waiting lesson is still unplaced, so the Drop and
        // Delete steps after the run find it by the same key.
        QCOMPARE(f.value("flag", f.unplaced), 0);
        // The same step is repeated with no run in progress, and this time it must change the
        // snapshot.
        doneAfterRun(f.p, snapshot, step);
        if (QTest::currentTestFailed()) return;
        switch (op) {
        case Drop:
            QCOMPARE(f.value("flag", f.unplaced), 1);
            // The drop at grid cell (3,2) places the waiting lesson at period 3.
            QCOMPARE(f.value("jieno", f.unplaced), 3);
            break;
        case TakeOut:
            QCOMPARE(f.value("flag", f.tuesday), 0);
            break;
        case Swap:
            QCOMPARE(f.value("xq", f.monday), 2);
            QCOMPARE(f.value("xq", f.tuesday), 1);
            // The completed swap ends the picked-up mode.
            QVERIFY(!f.w->dtmode);
            break;
        case Fix:
            QCOMPARE(
                f.p.db.scalar("select count(*) from " + f.p.st.conb() + " where lx=3 and xq=4 and jieno=1")
                    .toInt(),
                1);
            break;
        case TempMove:
            QCOMPARE(f.p.db.scalar("select jieno from " + f.p.st.conc() + " where xq=1").toInt(), 2);
            QCOMPARE(f.value("jieno", f.monday), 1); // the lesson table keeps its place
            break;
        case Delete:
            // Deleting from the list removes the waiting lesson's row entirely.
            QCOMPARE(f.p.db.scalar("select count(*) from " + f.p.st.conb() + " where conbid=?", {f.unplaced})
                         .toInt(),
                     0);
            break;
        }
    }
};

QTEST_MAIN(tst_schoolhandduringrun)
#include "tst_schoolhandduringrun.moc"
