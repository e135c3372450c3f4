// Changes by hand while a scheduling run is in progress: the manual scheduling window and the fixing of
// lessons are tried from inside a running autopk (the run yields to the caller), are refused with one
// message and write nothing; once the run has returned, the same step goes through.
#include <QTreeWidget>
#include <QtTest>

#include "manual/prepkstore.h"
#include "manual/ui/frmman.h"
#include "platform/ui/gridwidget.h"
#include "support/builders.h"
#include "support/handduringrun.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

enum Op { Drop, TakeOut, Fix, Delete, Change, ScheduleOne };

struct Fixture {
    TempProgram p;
    int room = 0, c1 = 0, c2 = 0, unplaced = 0, placed = 0;
    std::unique_ptr<manual::frmman> w;
    QList<QPair<int, int>> entries;
    Fixture()
    {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 1);
        const int area = addArea(p, QStringLiteral("东区"));
        room = addRoom(p, QStringLiteral("R1"), 60, area, addRoomType(p, QStringLiteral("课室")));
        c1 = addClass(p, QStringLiteral("一班"));
        c2 = addClass(p, QStringLiteral("二班"));
        addCourse(p, QStringLiteral("数学"));
        LessonRow r;
        r.lesson = QStringLiteral("数学");
        r.banc = QStringLiteral("一班");
        r.bans = QStringLiteral(":%1:").arg(c1);
        r.kid = 1;
        r.qyid = area;
        r.js = 1;
        unplaced = addLesson(p, r); // the lesson the run is about to place
        // The same row is reused, so area, period count and the other fields set above carry over
        // into the second lesson; only the fields changed below differ.
        r.lesson = QStringLiteral("物理");
        r.banc = QStringLiteral("二班");
        r.bans = QStringLiteral(":%1:").arg(c2);
        r.kid = 2;
        r.flag = true;
        r.roomid = room;
        r.room = QStringLiteral("R1");
        r.xq = 1;
        r.jieno = 1;
        placed = addLesson(p, r); // Monday period 1 in R1
        // The window is built after both lessons exist, so its list and grid read them on opening.
        w = std::make_unique<manual::frmman>(nullptr, p.st);
        w->resize(1200, 700);
        w->fgrid->resize(800, 600);
        // Forms are recorded as (mode, id) pairs instead of being opened; snapshot counts them, so
        // a form opened during the run shows up as a difference.
        w->openEntry = [this](int mode, int id) { entries << qMakePair(mode, id); };
        // Choosing room R1's node puts that room's timetable in the grid, so drops and double
        // clicks below act on R1's cells.
        QVERIFY(w->chooseNodeByKey(QStringLiteral("B%1").arg(room)));
    }
    // What the hand steps could change: every lesson row, and the forms opened.
    QString snapshot()
    {
        // Each lesson row's placement fields, ordered by conbid, plus the number of forms opened;
        // a refused step must leave this string exactly as it was.
        return rowsOf(p, QStringLiteral("select conbid, conaid, flag, xq, jieno, roomid from ") +
                             p.st.conb() + QStringLiteral(" order by conbid")) +
               QStringLiteral(" forms %1").arg(entries.size());
    }
    // Reads one lesson's flag; the checks after the run treat 1 as placed or fixed and 0 as not.
    int flag(int conbid)
    {
        return p.db
            .scalar(QStringLiteral("select flag from ") + p.st.conb() + QStringLiteral(" where conbid=?"),
                    {conbid})
            .toInt();
    }
    // List items are keyed "F" followed by the conbid, so this selects the lesson that has not
    // been placed yet.
    void selectUnplaced() { w->lv->selectKey(QStringLiteral("F%1").arg(unplaced)); }
    void act(int op)
    {
        switch (op) {
        case Drop:
            selectUnplaced();
            w->fgrid_DragDrop(2, 3); // Tuesday, period 2
            break;
        case TakeOut:
            // After the run this double click is expected to take out the placed lesson: its flag
            // drops to 0 and it comes back into the list.
            w->fgrid_DblClick(1, 2);
            break;
        // Fixing bypasses the window and calls prepkClick directly for class 一班 and course 1 at
        // (3, 1); the success check counts rows with conaid 0 at xq 3, jieno 1.
        case Fix: {
            manual::PrepkChoice c;
            c.classes = {manual::IdName{c1, QStringLiteral("一班")}};
            c.current = c.classes.first();
            c.courseChosen = true;
            c.kid = 1;
            c.lesson = QStringLiteral("数学");
            QString cell;
            manual::prepkClick(p.st, c, 3, 1, cell, manual::PrepkRules::university());
            break;
        }
        case Delete:
            selectUnplaced();
            w->mcon_Click(3);
            break;
        case Change:
            selectUnplaced();
            w->mcon_Click(2);
            break;
        case ScheduleOne:
            selectUnplaced();
            w->mcon_Click(10);
            break;
        }
    }
};

} // namespace

class tst_handduringrun : public QObject
{
    Q_OBJECT
  private slots:
    void waitsForTheRun_data();
    void waitsForTheRun();
};

void tst_handduringrun::waitsForTheRun_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("drop from the list") << int(Drop);
    QTest::newRow("take out by double click") << int(TakeOut);
    QTest::newRow("fix a lesson") << int(Fix);
    QTest::newRow("delete from the list") << int(Delete);
    QTest::newRow("change from the list") << int(Change);
    QTest::newRow("schedule one lesson") << int(ScheduleOne);
}

void tst_handduringrun::waitsForTheRun()
{
    QFETCH(int, op);
    Fixture f;
    auto snapshot = [&f] { return f.snapshot(); };
    auto step = [&f, op] { f.act(op); };
    // The step is called from inside autopk while the run yields, and the snapshot must not
    // change.
    refusedDuringRun(
        f.p, [&f](const engine::RunContext &ctx) { return engine::autopk(f.p.st, 0, ctx); }, snapshot, step);
    // Returns at once so that a refusal failure is not buried under failures of the checks after
    // the run.
    if (QTest::currentTestFailed()) return;
    // The run itself leaves the unplaced lesson unplaced, so any placement seen below comes from
    // the hand step.
    QCOMPARE(f.flag(f.unplaced), 0);
    // The same step is repeated once the run has returned, and this time it must go through.
    doneAfterRun(f.p, snapshot, step);
    if (QTest::currentTestFailed()) return;
    switch (op) {
    case Drop:
    case ScheduleOne:
        QCOMPARE(f.flag(f.unplaced), 1);
        // A placed lesson leaves the list; rowOfKey returns a negative row when the key is absent.
        QVERIFY(f.w->lv->rowOfKey(QStringLiteral("F%1").arg(f.unplaced)) < 0);
        break;
    case TakeOut:
        QCOMPARE(f.flag(f.placed), 0);
        QVERIFY(f.w->lv->rowOfKey(QStringLiteral("F%1").arg(f.placed)) >= 0);
        break;
    case Fix:
        QCOMPARE(f.p.db
                     .scalar(QStringLiteral("select count(*) from ") + f.p.st.conb() +
                             QStringLiteral(" where conaid=0 and xq=3 and jieno=1"))
                     .toInt(),
                 1);
        break;
    case Delete:
        QVERIFY(f.w->lv->rowOfKey(QStringLiteral("F%1").arg(f.unplaced)) < 0);
        break;
    case Change:
        // Exactly one form was asked for, in mode 3, for the unplaced lesson.
        QCOMPARE(f.entries, (QList<QPair<int, int>>{{3, f.unplaced}}));
        break;
    }
}

QTEST_MAIN(tst_handduringrun)
#include "tst_handduringrun.moc"
