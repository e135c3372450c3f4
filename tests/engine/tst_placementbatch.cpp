// PlacementBatch and RunPace: the placements of a run between two turns of the event loop, written in the
// order of their rows, with the time their writes will take counted into the pace of turns; commits at a
// pace of their own. On a test's clock, whatever the machine's speed.
#include <QtTest>

#include "engine/placementbatch.h"
#include "engine/runpace.h"
#include "support/builders.h"
#include "support/fakeclock.h"
#include "support/tempprogram.h"

using namespace testing;

class tst_placementbatch : public QObject
{
    Q_OBJECT
  private slots:
    void writesCountTowardsThePace()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        LessonRow r;
        r.bans = ":1:";
        QList<int> ids;
        {
            platform::Transaction tx(p.db);
            for (int i = 0; i < 4000; ++i)
                ids << addLesson(p, r);
            QVERIFY(tx.commit());
        }
        FakeClock clock;
        engine::RunPace pace(clock, 12, 100);
        engine::PlacementBatch batch(clock);
        QVERIFY(batch.prepare(p.db, p.st.conb(), true));
        pace.start();
        QVERIFY(!pace.turnDue(batch.writesNs()));
        // Kept in reverse: written in the order of the rows all the same.
        for (int i = 2999; i >= 0; --i)
            batch.keep({ids.at(i), i % 2 ? 7 : 0, 1 + i % 5, 1 + i % 8, i % 2 == 1, QString("R%1").arg(i)});
        // No time has passed, but three thousand writes still to come take 24 ms at the pace assumed
        // before any was measured (8 µs each): the turn is due, and would not be at 25 ms.
        QCOMPARE(batch.writesNs(), 24 * kMs);
        QVERIFY(pace.turnDue(batch.writesNs()));
        QVERIFY(!engine::RunPace(clock, 25, 100).turnDue(batch.writesNs()));
        // The writes take 30 ms on the clock: 10 µs each, the pace of the writes to come.
        clock.step = 30 * kMs; // between the batch's readings at the start and at the end of its writes
        int written = 0;
        {
            platform::Transaction tx(p.db);
            QVERIFY(batch.write(written));
            QVERIFY(tx.commit());
        }
        clock.step = 0;
        QCOMPARE(written, 3000);
        QVERIFY(batch.isEmpty());
        QCOMPARE(batch.writesNs(), 0);
        for (int i = 3000; i < 4000; ++i)
            batch.keep({ids.at(i), 7, 1, 1, true, QString("R%1").arg(i)});
        QCOMPARE(batch.writesNs(), 10 * kMs);
        pace.turned();
        QVERIFY(!pace.turnDue(batch.writesNs()));
        clock.now += 2 * kMs;
        QVERIFY(pace.turnDue(batch.writesNs()));

        QCOMPARE(rowsOf(p, QString("select roomid,room,xq,jieno from %1 where conbid=%2")
                               .arg(p.st.conb())
                               .arg(ids.at(1))),
                 QString("7:R1:2:2"));
        QCOMPARE(rowsOf(p, QString("select roomid,room,xq,jieno from %1 where conbid=%2")
                               .arg(p.st.conb())
                               .arg(ids.at(2))),
                 QString("0:R2:3:3"));
        QCOMPARE(p.db.scalar(QString("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt(), 3000);
    }

    // Turns come at their interval from the last turn, commits at theirs from the last commit; an interval
    // of 0 turns and commits at every point.
    void turnsAndCommitsAtTheirOwnPace()
    {
        FakeClock clock;
        engine::RunPace pace(clock, 12, 100);
        pace.start();
        for (int turn = 1; turn <= 20; ++turn) {
            clock.now += 11 * kMs;
            QVERIFY(!pace.turnDue());
            QVERIFY(pace.turnDue(1 * kMs)); // with a millisecond of writes to come
            clock.now += 1 * kMs;
            QVERIFY(pace.turnDue());
            pace.turned();
            // 12, 24, ... 96 ms: no commit yet; at 108 ms the first, then 100 ms after it (at 216 ms).
            QCOMPARE(pace.commitDue(), turn == 9 || turn == 18);
            if (pace.commitDue()) pace.committed();
        }
        engine::RunPace everyPoint(clock, 0, 100);
        everyPoint.start();
        QVERIFY(everyPoint.atEveryPoint());
        QVERIFY(everyPoint.turnDue());
        QVERIFY(everyPoint.commitDue());
    }

    // A commit comes in two turns, the pages first, where the batch allows it (a transaction is open) and
    // the pace does; in one where the pace is told so, or at every point. At the end (now) the same.
    void commitInOneOrTwoTurns_data()
    {
        QTest::addColumn<int>("turnMs");
        QTest::addColumn<bool>("inTwoTurns");
        QTest::addColumn<bool>("writeAhead");
        QTest::addColumn<bool>("pagesFirst");
        QTest::newRow("two turns") << 8 << true << true << true;
        QTest::newRow("nothing to write ahead") << 8 << true << false << false;
        QTest::newRow("one turn") << 8 << false << true << false;
        QTest::newRow("at every point") << 0 << true << true << false;
    }
    void commitInOneOrTwoTurns()
    {
        QFETCH(int, turnMs);
        QFETCH(bool, inTwoTurns);
        QFETCH(bool, writeAhead);
        QFETCH(bool, pagesFirst);
        using Step = engine::RunPace::CommitStep;
        FakeClock clock;
        engine::RunPace pace(clock, turnMs, 50, inTwoTurns);
        pace.start();
        clock.now += 49 * kMs;
        if (turnMs > 0) QCOMPARE(pace.commitStep(writeAhead), Step::None);
        clock.now += 1 * kMs;
        for (const bool now : {false, true}) {
            if (pagesFirst) QCOMPARE(pace.commitStep(writeAhead, now), Step::WritePages);
            QCOMPARE(pace.commitStep(writeAhead, now), Step::Commit);
            pace.committed();
            if (turnMs > 0) QCOMPARE(pace.commitStep(writeAhead), Step::None);
        }
    }

    // The turns of a long read keep their own copy of what a turn does: a lambda given to them lives on.
    void turnEveryKeepsItsTurn()
    {
        int turns = 0;
        engine::TurnEvery every([&turns] { ++turns; }, 3);
        for (int i = 0; i < 7; ++i)
            every.step();
        QCOMPARE(turns, 2);
        engine::TurnEvery none({}, 3);
        none.step();
    }
};

QTEST_GUILESS_MAIN(tst_placementbatch)
#include "tst_placementbatch.moc"
