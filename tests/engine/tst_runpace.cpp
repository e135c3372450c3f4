// The pace of a scheduling run of both programs, on a test's clock that moves on at every reading: the event
// loop gets its turns while the lessons are read and the placed ones loaded, then at every interval of the
// run; the placements are written at every turn and committed at a pace of their own, as another connection
// to the file sees.
#include <QThreadPool>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

#include "engine/autopk.h"
#include "engine/occupancy.h"
#include "engine/schedulerrun.h"
#include "engine/slotcode.h"
#include "platform/sqlitehandle.h"
#include "school/engine/schoolautopk.h"
#include "school/engine/schooloccupancy.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/fakeclock.h"
#include "support/progressrecorder.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// Lessons of one period, ten courses for each of the classes, no teacher and no room: each one fits at the
// first slot it tries. Placed ones hold a slot of their own.
const int kClasses = 150, kCourses = 10;

void addLessons(TempProgram &p, bool school, int classes, bool placed)
{
    platform::Transaction tx(p.db);
    for (int c = 1; c <= classes; ++c)
        for (int k = 1; k <= kCourses; ++k)
            p.exec(
                QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                        "times,flag,roomid,room,xq,jieno) values (1,1,?,?,?,?,0,'',1,0,?,'','C',?,0,'',?,?)")
                    .arg(p.st.conb()),
                {QString(":%1:").arg(c), QString("班%1").arg(c), k, QString("课%1").arg(k),
                 school ? "A" : "D", placed ? 1 : 0, placed ? 1 + (k - 1) % 5 : 0,
                 placed ? 1 + (k - 1) / 5 : 0});
    QVERIFY(tx.commit());
}

engine::RunContext paced(shell::Progress &window, const FakeClock &clock)
{
    engine::RunContext ctx;
    ctx.progress = &window;
    ctx.clock = &clock;
    return ctx;
}

// A policy that places every lesson at the first period of Monday without a question, and tells on which
// thread it is freed.
class EveryLessonAtMonday final : public engine::SchedulerPolicy
{
  public:
    explicit EveryLessonAtMonday(QThread *&freedOn) : m_freedOn(freedOn) {}
    ~EveryLessonAtMonday() override { m_freedOn = QThread::currentThread(); }
    bool decompose(shell::AppState &, shell::Progress *) override { return false; }
    platform::DbResult readLessons(platform::Db &db, const QString &conb, int conbid,
                                   QVector<engine::SchedLesson> &out,
                                   const std::function<void()> &turn) override
    {
        return engine::readLessonsToPlace(db, conb, conbid, out, turn);
    }
    void readOptions(shell::AppState &) override {}
    platform::DbResult load(platform::Db &, const QString &, const QString &, const shell::WeekShape &,
                            const std::function<void()> &) override
    {
        return {};
    }
    bool roomsFor(const engine::SchedLesson &, const std::vector<const engine::SchedRoom *> *&out) override
    {
        out = nullptr;
        return false;
    }
    void candidates(const engine::SchedLesson &, QVector<engine::Code> &out) override
    {
        out = engine::toCodes(engine::slotcode(1, 1));
    }
    void roomBusy(const engine::SchedLesson &, int, engine::BusyMask &) const override {}
    bool accepts(const engine::SchedLesson &, const engine::CandSet &, int, int) const override
    {
        return true;
    }
    void placed(const engine::PlacedLesson &) override {}

  private:
    QThread *&m_freedOn;
};

// What a turn finds: the time on the run's clock, the placements in the file as the run's connection sees
// them (written) and as another connection does (committed; as at the turn before when the run holds the
// file), whether the run held the file (its pages written ahead of their commit), and whether the file's
// journal is there.
struct Turn {
    qint64 at;
    int written, committed;
    bool held, journal;
};

} // namespace

class tst_runpace : public QObject
{
    Q_OBJECT
  private slots:
    void turnsBeforeTheWindowShows_data()
    {
        QTest::addColumn<bool>("school");
        QTest::addColumn<bool>("placedBefore"); // the lessons are placed but one: the load reads them
        for (const bool school : {false, true}) {
            const char *who = school ? "school" : "university";
            QTest::addRow("%s, lessons to read and sort", who) << school << false;
            QTest::addRow("%s, placed lessons to load", who) << school << true;
        }
    }
    void turnsBeforeTheWindowShows()
    {
        QFETCH(bool, school);
        QFETCH(bool, placedBefore);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable("节奏", 4, 4, 2, 18, 1);
        addLessons(p, school, kClasses, placedBefore);
        if (placedBefore) {
            p.exec(QString("update %1 set bans=':151:',banc='班151' where conbid=1").arg(p.st.conb()));
            p.exec(QString("update %1 set flag=0,xq=0,jieno=0 where conbid=1").arg(p.st.conb()));
        }
        FakeClock clock(1 * kMs);
        ProgressRecorder rec;
        QVERIFY(school ? school::autopk(p.st, paced(rec, clock))
                       : engine::autopk(p.st, 0, paced(rec, clock)));
        QCOMPARE(p.db.scalar(QString("select count(*) from %1 where flag=0").arg(p.st.conb())).toInt(), 0);
        // The event loop gets its turns while the run reads, before the window shows.
        QVERIFY(rec.log.indexOf("show") > 0);
        QCOMPARE(rec.log.first(), QString("yield"));
    }

    // A read that takes longer than a moment shows the window while it still reads, before the first
    // lesson's line: the clerk sees the run begin, and the read's turns follow in the window.
    void windowShowsWhileReading_data()
    {
        QTest::addColumn<bool>("school");
        QTest::newRow("university") << false;
        QTest::newRow("school") << true;
    }
    void windowShowsWhileReading()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable("节奏", 4, 4, 2, 18, 1);
        addLessons(p, school, kClasses, false);
        FakeClock clock(20 * kMs);
        ProgressRecorder rec;
        QVERIFY(school ? school::autopk(p.st, paced(rec, clock))
                       : engine::autopk(p.st, 0, paced(rec, clock)));
        const qsizetype shown = rec.log.indexOf("show");
        const auto lesson = std::find_if(rec.log.cbegin(), rec.log.cend(),
                                         [](const QString &e) { return e.startsWith("label 班"); });
        QVERIFY(shown > 0);
        QVERIFY(lesson != rec.log.cend());
        const qsizetype firstLesson = lesson - rec.log.cbegin();
        QVERIFY2(firstLesson > shown, qPrintable(rec.log.mid(0, 12).join(", ")));
        QCOMPARE(rec.log.at(shown - 1), QString("label 正在读取排课条件，请稍候..."));
        QVERIFY(rec.log.mid(shown, firstLesson - shown).count("yield") >= 2);
        QCOMPARE(rec.shows, 1);
        QCOMPARE(rec.closes, 1);
    }

    // The first turn comes before the run has read the lesson table through: on a connection that has
    // not read it yet (the file just opened), every page read is one the connection's cache has to get,
    // and a read of all of them before the first turn (a count of the rows) keeps the window waiting.
    void firstTurnBeforeTheTableIsRead_data()
    {
        QTest::addColumn<bool>("school");
        QTest::newRow("university") << false;
        QTest::newRow("school") << true;
    }
    void firstTurnBeforeTheTableIsRead()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable("节奏", 4, 4, 2, 18, 1);
        addLessons(p, school, 1000, false); // ten thousand lessons, some hundred pages
        const QString file = p.db.path();
        p.db.close();
        QVERIFY(p.db.open(file));
        const auto pagesRead = [&p] {
            int now = 0, highest = 0;
            sqlite3_db_status(platform::sqliteOf(p.db), SQLITE_DBSTATUS_CACHE_MISS, &now, &highest, 0);
            return now;
        };
        const int tablePages =
            p.db.scalar(QString("select count(*) from dbstat where name='%1'").arg(p.st.conb())).toInt();
        QVERIFY2(tablePages > 100, qPrintable(QString::number(tablePages)));
        p.db.close();
        QVERIFY(p.db.open(file));
        const int before = pagesRead();

        int atFirstTurn = -1;
        FakeClock clock(1 * kMs);
        ProgressRecorder rec;
        rec.onYield = [&](int yields) {
            if (yields == 1) atFirstTurn = pagesRead();
        };
        school ? school::autopk(p.st, paced(rec, clock)) : engine::autopk(p.st, 0, paced(rec, clock));
        QVERIFY(atFirstTurn >= 0);
        QVERIFY2(atFirstTurn - before < tablePages / 4,
                 qPrintable(QString("%1 of %2 pages read before the first turn")
                                .arg(atFirstTurn - before)
                                .arg(tablePages)));
    }

    // 停止排课 (or an exit) at a turn while the lessons are still being read: the run places nothing.
    void stopWhileReading_data()
    {
        QTest::addColumn<bool>("school");
        QTest::newRow("university") << false;
        QTest::newRow("school") << true;
    }
    void stopWhileReading()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable("节奏", 4, 4, 2, 18, 1);
        addLessons(p, school, kClasses, false);
        FakeClock clock(1 * kMs);
        ProgressRecorder rec;
        rec.onYield = [&](int yields) {
            if (yields == 1) {
                QCOMPARE(rec.shows, 0); // still reading
                p.st.pkrunning = false;
            }
        };
        school ? school::autopk(p.st, paced(rec, clock)) : engine::autopk(p.st, 0, paced(rec, clock));
        QVERIFY(rec.yields >= 1);
        QCOMPARE(p.db.scalar(QString("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt(), 0);
    }

    // The placed lessons are loaded with turns of the event loop however few of the table's lessons are
    // placed: the read gives one every few thousand rows of the table.
    void turnsWhileFewArePlaced_data()
    {
        QTest::addColumn<bool>("school");
        QTest::newRow("university") << false;
        QTest::newRow("school") << true;
    }
    void turnsWhileFewArePlaced()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable("节奏", 4, 4, 2, 18, 1);
        addLessons(p, school, 1000, false); // ten thousand lessons
        p.exec(QString("update %1 set flag=1,xq=1,jieno=1 where conbid=5000").arg(p.st.conb()));
        int turns = 0;
        const std::function<void()> turn = [&turns] { ++turns; };
        engine::OccupancyAsks asks;
        asks.spread = false;
        engine::Occupancy occ;
        school::SchoolOccupancy schoolOcc;
        QVERIFY(school ? schoolOcc.load(p.db, p.st.cona(), p.st.conb(), false, false, turn)
                       : occ.load(p.db, p.st.conb(), false, asks, turn));
        QVERIFY2(turns >= 2, qPrintable(QString::number(turns)));
    }

    void writesAtTurnsCommitsAtItsPace_data()
    {
        QTest::addColumn<bool>("school");
        QTest::newRow("university") << false;
        QTest::newRow("school") << true;
    }
    void writesAtTurnsCommitsAtItsPace()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable("节奏", 4, 4, 2, 18, 1);
        addLessons(p, school, kClasses, false);
        platform::Db other;
        QVERIFY(other.open(p.db.path()));
        other.setBusyWait(0);
        const QString placedSql = QString("select count(*) from %1 where flag=1").arg(p.st.conb());

        FakeClock clock(1 * kMs);
        ProgressRecorder rec;
        QList<Turn> turns;
        const QString journal = p.db.path() + QStringLiteral("-journal");
        rec.onYield = [&](int) {
            const platform::DbValue committed = other.scalar(placedSql);
            const bool held = committed.result().busy();
            QVERIFY2(held || committed.result(), qPrintable(committed.result().reason()));
            turns.append({clock.now, p.db.scalar(placedSql).toInt(),
                          held && !turns.isEmpty() ? turns.last().committed : committed.toInt(), held,
                          QFile::exists(journal)});
        };
        const engine::RunContext ctx = paced(rec, clock);
        QCOMPARE(ctx.yieldIntervalMs, 8);
        QCOMPARE(ctx.commitIntervalMs, 50);
        QVERIFY(school ? school::autopk(p.st, ctx) : engine::autopk(p.st, 0, ctx));
        QCOMPARE(other.scalar(placedSql).toInt(), kClasses * kCourses);

        // The event loop gets a turn at every interval: no wait much longer than one (a few readings of the
        // clock), the writes of a batch counted in.
        qint64 longest = 0;
        for (qsizetype i = 1; i < turns.size(); ++i)
            longest = std::max(longest, turns.at(i).at - turns.at(i - 1).at);
        QVERIFY2(longest <= 16 * kMs, qPrintable(QString::number(longest)));
        // The placements are written at the turns, and committed no oftener than every 50 ms.
        QList<qint64> commits;
        int writes = 0;
        for (qsizetype i = 1; i < turns.size(); ++i) {
            if (turns.at(i).written > turns.at(i - 1).written) ++writes;
            if (turns.at(i).committed > turns.at(i - 1).committed) commits.append(turns.at(i).at);
        }
        QVERIFY2(commits.size() >= 2, qPrintable(QString::number(commits.size())));
        QVERIFY2(writes > 2 * commits.size(), qPrintable(QString("%1 %2").arg(writes).arg(commits.size())));
        for (qsizetype i = 1; i < commits.size(); ++i)
            QVERIFY2(commits.at(i) - commits.at(i - 1) >= 50 * kMs,
                     qPrintable(QString::number(commits.at(i) - commits.at(i - 1))));
        // A commit comes in two turns: the batch's pages are written into the file (which the run holds
        // then) at the turn before it. The journal file is kept from one commit to the next, not made and
        // deleted at each, and is gone once the run is over.
        for (qsizetype i = 1; i < turns.size(); ++i)
            if (turns.at(i).committed > turns.at(i - 1).committed) {
                QVERIFY2(turns.at(i - 1).held, qPrintable(QString::number(i)));
                QVERIFY2(turns.at(i).journal, qPrintable(QString::number(i)));
            }
        QVERIFY(!QFile::exists(journal));
        QCOMPARE(p.db.scalar("pragma journal_mode").toString(), QString("delete"));

        // The end keeps the pace: its last writes, the pages, the commit and the journal file's removal are
        // apart by a turn each, and the window closes at once after them.
        const int all = kClasses * kCourses;
        // The end's turns: those after the turn that showed the last lesson, and before the close.
        const qsizetype closedAt = rec.log.indexOf("close");
        QCOMPARE(rec.log.count("close"), 1);
        const qsizetype lastShown = rec.log.lastIndexOf(QRegularExpression("(label |bar2? \\d).*"), closedAt);
        QVERIFY(lastShown > 0);
        const qsizetype endTurns = rec.log.mid(lastShown, closedAt - lastShown).count("yield") - 1;
        QCOMPARE(rec.log.mid(closedAt).count("yield"), 0);
        QVERIFY2(endTurns >= 3, qPrintable(rec.log.mid(lastShown).join(", ")));
        const QList<Turn> end = turns.mid(turns.size() - endTurns);
        // The last writes are in before a turn, and the pages in the file (the run holding it) before the
        // next; the commit is followed by a turn while the journal file is still there; the journal file's
        // removal is the last step before the close.
        QCOMPARE(end.first().written, all);
        QVERIFY(std::any_of(end.begin(), end.end(), [](const Turn &t) { return t.held; }));
        QVERIFY(!end.last().held);
        QCOMPARE(end.last().committed, all);
        QVERIFY(end.last().journal);
    }

    // What a run built (its lessons, and the policy with its occupancy) is freed on another thread once
    // the window has closed: at the largest sizes that takes longer than the window may wait.
    void whatTheRunBuiltIsFreedElsewhere()
    {
        TempProgram p(true);
        p.addTimetable("节奏", 4, 4, 2, 18, 1);
        addLessons(p, false, kClasses, false);
        QThread *freedOn = nullptr;
        FakeClock clock(1 * kMs);
        ProgressRecorder rec;
        const engine::RunOutcome out = engine::SchedulerRun::run(
            p.st, std::make_unique<EveryLessonAtMonday>(freedOn), 0, paced(rec, clock));
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(out.reachedLessons && !out.failed);
        QCOMPARE(
            p.db.scalar(QString("select count(*) from %1 where flag=1 and xq=1 and jieno=1").arg(p.st.conb()))
                .toInt(),
            kClasses * kCourses);
        QVERIFY(freedOn);
        QVERIFY(freedOn != QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(tst_runpace)
#include "tst_runpace.moc"
