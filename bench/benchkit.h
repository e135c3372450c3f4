// benchkit: what the benchmarks share: output, a prepared insert for generators, fresh copies of a data
// file for every timed run, the best of several runs, and the program's progress window with a timer on its
// event loop.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QVariantList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <time.h>
#include <utility>
#include <vector>

#include "engine/autopk.h"
#include "engine/schedulerpolicy.h"
#include "engine/schedulerrun.h"
#include "engine/slotcode.h"
#include "platform/db.h"
#include "platform/filewrite.h"
#include "platform/settings.h"
#include "platform/sqlitehandle.h"
#include "platform/statement.h"
#include "shell/appstate.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbdoc.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "shell/ui/frmmsg.h"

namespace bench
{

inline void say(const QString &s)
{
    std::printf("%s\n", s.toUtf8().constData());
    std::fflush(stdout);
}

[[noreturn]] inline void die(const QString &s)
{
    std::fprintf(stderr, "%s\n", s.toUtf8().constData());
    std::exit(1);
}

// The open-timetable state of a benchmark: an edition, an empty settings store in the temporary folder and a
// connection still to be opened.
struct Program {
    platform::Settings settings;
    platform::Db db;
    shell::AppState st;
    Program(const shell::Edition &edition, const QTemporaryDir &dir)
        : settings(edition.title, dir.filePath(QStringLiteral("empty.ini")))
    {
        st.edition = &edition;
        st.conn = &db;
        st.settings = &settings;
    }
};

inline QString secs(qint64 ns)
{
    return QString::number(double(ns) / 1e9, 'f', 3) + QStringLiteral(" s");
}

inline QString millis(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 1);
}

// A prepared insert of generated rows: its values are numbers and texts.
struct Prepared {
    platform::Db &db;
    platform::Statement q;
    Prepared(platform::Db &db, const QString &sql) : db(db), q(db, sql)
    {
        if (!q.isPrepared()) die(q.result().reason());
    }
    // The id of the row added.
    int run(const QVariantList &binds)
    {
        for (int i = 0; i < binds.size(); ++i) {
            if (binds.at(i).typeId() == QMetaType::Int)
                q.bind(i, binds.at(i).toInt());
            else
                q.bind(i, binds.at(i).toString());
        }
        if (!q.exec()) die(q.result().reason());
        return int(db.lastInsertId());
    }
};

// A fresh data file in folder made like the program makes one: from an empty template with the edition's
// tables.
inline void createData(shell::AppState &st, const QString &folder)
{
    {
        QSqlDatabase t = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("template"));
        t.setDatabaseName(folder + QLatin1Char('/') + st.edition->templateFile);
        if (!t.open() || !t.exec(QStringLiteral("pragma user_version=0")).isActive())
            die(QStringLiteral("template"));
        t.exec(QStringLiteral("create table t(a)"));
        t.exec(QStringLiteral("drop table t"));
        t.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("template"));
    if (!shell::opendb(st, folder)) die(QStringLiteral("cannot create the data file"));
}

// A new timetable from its info row (insertInfo) with its tables; its kbid.
inline int newTimetable(shell::AppState &st, const char *insertInfo)
{
    platform::Db &db = *st.conn;
    if (const platform::DbResult added = db.exec(QString::fromUtf8(insertInfo)); !added) die(added.reason());
    const int kbid = int(db.lastInsertId());
    if (const platform::DbResult made = shell::createkcb(st, kbid); !made) die(made.reason());
    return kbid;
}

// A copy of the open data file as it stands, to start every timed run from the same data.
class Snapshot
{
  public:
    Snapshot(shell::AppState &st, const QString &path) : m_st(st), m_path(path), m_file(st.conn->path())
    {
        if (platform::SaveError failed; !st.conn->copyTo(path, &failed))
            die(platform::saveFailure(path, failed));
    }
    // Puts the copy back in place of the data file and opens the timetable again.
    void restore() const
    {
        platform::Db &db = *m_st.conn;
        db.close();
        QFile::remove(m_file);
        if (!QFile::copy(m_path, m_file)) die(QStringLiteral("cannot copy %1").arg(m_path));
        QFile(m_file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (const platform::DbResult opened = db.open(m_file); !opened) die(opened.reason());
        reopenTimetable();
    }
    // Opens the timetable again on a copy held in memory instead of the data file: what a run does then is
    // its own work and SQLite's, with no disk. The data file is opened and its contents replaced at once,
    // so it is never written.
    void restoreInMemory() const
    {
        if (m_bytes.isEmpty()) {
            QFile f(m_path);
            if (!f.open(QIODevice::ReadOnly)) die(QStringLiteral("cannot read %1").arg(m_path));
            m_bytes = f.readAll();
        }
        platform::Db &db = *m_st.conn;
        if (const platform::DbResult opened = db.open(m_file); !opened) die(opened.reason());
        const qint64 cacheSize = db.scalar(QStringLiteral("pragma cache_size")).toLongLong();
        sqlite3 *h = platform::sqliteOf(db);
        // Room for the data to grow by half as much again, as a file grows a page at a time: without it the
        // first page the run adds would copy the whole database into a buffer twice its size.
        const auto size = sqlite3_int64(m_bytes.size()), room = size + size / 2;
        auto *copy = static_cast<unsigned char *>(h ? sqlite3_malloc64(sqlite3_uint64(room)) : nullptr);
        if (!copy) die(QStringLiteral("no memory for the copy"));
        std::memcpy(copy, m_bytes.constData(), size_t(size));
        if (sqlite3_deserialize(h, "main", copy, size, room,
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
            die(QString::fromUtf8(sqlite3_errmsg(h)));
        // The copy is a database of its own: it takes the page cache the connection gave the data file.
        if (const platform::DbResult set = db.exec(QStringLiteral("pragma cache_size=%1").arg(cacheSize));
            !set)
            die(set.reason());
        reopenTimetable();
    }

  private:
    void reopenTimetable() const
    {
        const int kbid = m_st.kbid;
        shell::openTimetable(m_st, kbid);
        if (m_st.kbid != kbid) die(QStringLiteral("timetable %1 lost").arg(kbid));
    }
    shell::AppState &m_st;
    QString m_path; // the copy
    QString m_file; // the data file
    mutable QByteArray m_bytes;
};

// CPU time of this thread so far: unlike the wall clock it leaves out the waits for the disk, which another
// program's load stretches.
inline qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// CPU time of the whole program so far, every thread of it: the work a window hands to threads of its own
// counts as much as the window's.
inline qint64 processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Wall and CPU time of one timed run.
struct Timing {
    qint64 wall = 0, cpu = 0;
};

inline Timing timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    const qint64 cpu = cpuNs();
    clock.start();
    work();
    return {clock.nsecsElapsed(), cpuNs() - cpu};
}

// The shortest of n runs, each started from a fresh copy (fresh.restore()) and timed by run itself (the
// times it returns); the CPU time is the least of the runs too. best, when given, learns the index of the
// fastest run.
inline Timing bestOf(int n, const Snapshot &fresh, const std::function<Timing(int)> &run, int *best = nullptr)
{
    Timing shortest{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    for (int i = 0; i < n; ++i) {
        fresh.restore();
        const Timing t = run(i);
        if (t.wall < shortest.wall) {
            shortest.wall = t.wall;
            if (best) *best = i;
        }
        shortest.cpu = std::min(shortest.cpu, t.cpu);
    }
    return shortest;
}

// "0.123 s (cpu 0.100 s)"
inline QString secs(const Timing &t)
{
    return secs(t.wall) + QStringLiteral(" (cpu ") + secs(t.cpu) + QLatin1Char(')');
}

// Where a scheduler's run placed a lesson.
struct Placement {
    int roomid = 0;
    QString room;
    int xq = 0, jieno = 0;
    bool operator==(const Placement &o) const
    {
        return roomid == o.roomid && room == o.room && xq == o.xq && jieno == o.jieno;
    }
};
using Placements = QHash<int, Placement>; // by conbid

// The placements of the lessons decomposed from conditions, as a run left them.
inline Placements placementsOf(shell::AppState &st)
{
    Placements out;
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select conbid,roomid,room,xq,jieno from %1 where flag=1 and conaid>0")
                           .arg(st.conb()));
    if (!q.isActive()) die(q.result().reason());
    while (q.next())
        out.insert(q.value(0).toInt(),
                   {q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toInt()});
    return out;
}

// The runs' pace: the program's, or with --one-turn-commit every commit at one turn (pages and all), to
// weigh the two-turn commit against.
inline engine::RunContext &runPace()
{
    static engine::RunContext pace;
    return pace;
}

inline void readPaceOption(const QStringList &args)
{
    if (!args.contains(QStringLiteral("--one-turn-commit"))) return;
    runPace().commitInTwoTurns = false;
    say(QStringLiteral("every commit at one turn"));
}

// The floor's policy: every lesson goes where the scheduler's run placed it, without a question; lessons it
// left unplaced are passed over. written counts the placements.
class ReplayPolicy final : public engine::SchedulerPolicy
{
  public:
    using Read = std::function<platform::DbResult(QVector<engine::SchedLesson> &)>;
    ReplayPolicy(Read read, const Placements &placements, int &written)
        : m_read(std::move(read)), m_placements(placements), m_written(written)
    {
    }
    bool decompose(shell::AppState &, shell::Progress *) override { return false; }
    platform::DbResult readLessons(platform::Db &, const QString &, int, QVector<engine::SchedLesson> &out,
                                   const std::function<void()> &) override
    {
        return m_read(out);
    }
    void readOptions(shell::AppState &) override {}
    platform::DbResult load(platform::Db &, const QString &, const QString &, const shell::WeekShape &,
                            const std::function<void()> &) override
    {
        return {};
    }
    bool roomsFor(const engine::SchedLesson &l, const std::vector<const engine::SchedRoom *> *&out) override
    {
        m_list.clear();
        out = &m_list;
        const auto it = m_placements.constFind(l.conbid);
        if (it == m_placements.constEnd()) return true; // no room fits: not placed
        m_room = {it->roomid, it->room};
        m_list.push_back(&m_room);
        return true;
    }
    void candidates(const engine::SchedLesson &l, QVector<engine::Code> &out) override
    {
        const Placement &at = m_placements.value(l.conbid);
        out = engine::toCodes(engine::slotcode(at.xq, at.jieno));
    }
    void roomBusy(const engine::SchedLesson &, int, engine::BusyMask &) const override {}
    bool accepts(const engine::SchedLesson &, const engine::CandSet &, int, int) const override
    {
        return true;
    }
    void placed(const engine::PlacedLesson &) override { ++m_written; }

  private:
    Read m_read;
    const Placements &m_placements;
    int &m_written;
    engine::SchedRoom m_room;
    std::vector<const engine::SchedRoom *> m_list;
};

// The floor of a scheduler: what every run of it does at the least. It is the run itself (the same lesson
// read through read, writes, pace, commits and end) with a policy that knows every answer: the placements
// of the scheduler's run, made in the order the lessons are read, without a question. Returns the number
// written.
inline int floorRun(shell::AppState &st, const ReplayPolicy::Read &read, const Placements &placements,
                    const engine::RunContext &pace)
{
    int written = 0;
    engine::SchedulerRun::run(st, std::make_unique<ReplayPolicy>(read, placements, written), 0, pace);
    return written;
}

// The commits made on a connection, and the pages they wrote to the file, while this lives; onCommit, when
// given, runs as each commit starts.
class CommitCount
{
  public:
    explicit CommitCount(platform::Db &db, std::function<void()> onCommit = {})
        : m_db(platform::sqliteOf(db)), m_onCommit(std::move(onCommit))
    {
        if (!m_db) die(QStringLiteral("no SQLite connection"));
        sqlite3_commit_hook(m_db, &CommitCount::counted, this);
        sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE, &CommitCount::profiled, this);
        int current = 0, highest = 0;
        sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 1);
    }
    ~CommitCount()
    {
        sqlite3_commit_hook(m_db, nullptr, nullptr);
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }
    CommitCount(const CommitCount &) = delete;
    CommitCount &operator=(const CommitCount &) = delete;
    int commits() const { return m_commits; }
    // The longest a commit took, from its start to its end (its writes and syncs of the file).
    qint64 longestCommitNs() const { return m_longestCommit; }
    int pagesWritten() const
    {
        int current = 0, highest = 0;
        sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 0);
        return current;
    }

  private:
    static int counted(void *self)
    {
        auto *c = static_cast<CommitCount *>(self);
        ++c->m_commits;
        if (c->m_onCommit) c->m_onCommit();
        return 0; // the commit goes on
    }
    static int profiled(unsigned, void *self, void *statement, void *ns)
    {
        auto *c = static_cast<CommitCount *>(self);
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (sql && qstrnicmp(sql, "commit", 6) == 0)
            c->m_longestCommit = std::max(c->m_longestCommit, qint64(*static_cast<sqlite3_int64 *>(ns)));
        return 0;
    }
    sqlite3 *m_db;
    std::function<void()> m_onCommit;
    int m_commits = 0;
    qint64 m_longestCommit = 0;
};

// The program's own progress window with a timer on its event loop: the timer fires at every turn the
// loop gets, and the longest time between two turns, from the start of a run (its read of the lessons
// included) to its return (the end's commit, the window's close and what the run frees included), is the
// longest the window waited. The return is where the event loop gets its next turn: the wait after the last
// turn is kept on its own too. A wait during which a commit started is told apart: its length is mostly the
// disk's, syncing the file. A benchmark needs a QApplication for it.
class WindowWait
{
  public:
    WindowWait()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
    }
    shell::Progress *window() { return &m_window; }
    // The run starts: so does the clock.
    void start()
    {
        m_clock.start();
        m_last = m_longest = m_longestFree = m_lastWait = 0;
        m_count = m_longestAt = 0;
        m_committing = false;
        m_lastCpu = cpuNs();
        m_longestCpu = 0;
        m_timer.start();
    }
    // The run has returned.
    void stop()
    {
        m_timer.stop();
        note();
    }
    // A commit starts during the current wait.
    void commitStarting() { m_committing = true; }
    qint64 longestNs() const { return m_longest; }
    // The longest wait during which no commit started.
    qint64 longestWithoutCommitNs() const { return m_longestFree; }
    // The longest in CPU time of the run's thread: the wait without what another program's load adds.
    qint64 longestCpuNs() const { return m_longestCpu; }
    // From the last turn to the run's return.
    qint64 afterLastTurnNs() const { return m_lastWait; }
    // Which wait was the longest (1 the first, from the start) of how many.
    QString where() const
    {
        return QStringLiteral("wait %1 of %2%3")
            .arg(m_longestAt)
            .arg(m_count)
            .arg(m_longestCommits ? QStringLiteral(", a commit") : QString());
    }

  private:
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed(), cpu = cpuNs();
        ++m_count;
        m_lastWait = now - m_last;
        if (m_lastWait > m_longest) {
            m_longest = m_lastWait;
            m_longestAt = m_count;
            m_longestCommits = m_committing;
        }
        if (!m_committing) m_longestFree = std::max(m_longestFree, m_lastWait);
        m_committing = false;
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }
    shell::frmmsg m_window;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0, m_longestFree = 0, m_lastWait = 0, m_lastCpu = 0, m_longestCpu = 0;
    int m_count = 0, m_longestAt = 0;
    bool m_committing = false, m_longestCommits = false;
};

// One run: its time, and the commits it made and the pages they wrote.
struct RunFigures {
    Timing time;
    int commits = 0, pages = 0;
    qint64 longestCommitNs = 0;
};

// One run on db in the program's progress window: its figures, and the window's waits in wait.
inline RunFigures timedInWindow(WindowWait &wait, platform::Db &db,
                                const std::function<void(const engine::RunContext &)> &run)
{
    // What the last run left to be freed on a thread of the pool is freed first: back to back, the two
    // would share the processor and the allocator, as no user's clicks make them.
    QThreadPool::globalInstance()->waitForDone();
    engine::RunContext ctx = runPace();
    ctx.progress = wait.window();
    RunFigures f;
    const CommitCount counted(db, [&wait] { wait.commitStarting(); });
    wait.start();
    f.time = timed([&] { run(ctx); });
    wait.stop();
    f.commits = counted.commits();
    f.pages = counted.pagesWritten();
    f.longestCommitNs = counted.longestCommitNs();
    return f;
}

// The decomposition (split, in the progress window it is given) as the best of five runs on fresh copies of
// generated, each in the program's progress window from the click to the window's close: prints its time
// and the window's longest wait (of the fastest run, and of all runs), and the wait after the last turn.
inline Timing timeDecomposition(const Snapshot &generated,
                                const std::function<bool(shell::Progress *)> &split)
{
    WindowWait window;
    QList<qint64> gaps, cpuGaps, tails;
    QStringList gapAt;
    int best = 0;
    const Timing t = bestOf(
        5, generated,
        [&](int) {
            window.start();
            const Timing one = timed([&] {
                if (!split(window.window())) die(QStringLiteral("decomposition failed"));
            });
            window.stop();
            gaps.append(window.longestNs());
            cpuGaps.append(window.longestCpuNs());
            tails.append(window.afterLastTurnNs());
            gapAt.append(window.where());
            return one;
        },
        &best);
    const auto most = [](const QList<qint64> &l) { return millis(*std::max_element(l.begin(), l.end())); };
    say(QStringLiteral("decomposition: %1; the window's longest wait, from the click to its close: %2 ms "
                       "(fastest run, %3; all runs %4 ms; in cpu time %5 ms); after the last turn: %6 ms")
            .arg(secs(t), millis(gaps.at(best)), gapAt.at(best), most(gaps), most(cpuGaps), most(tails)));
    return t;
}

// One run of a scheduler (run) on the timetable kbid of the data file file, as it stands, in the program's
// progress window, decomposed first (split) when it is not yet: prints the run's time, its commits and the
// longest, the window's longest wait and the lessons placed. The run writes its placements into file.
inline void runOnData(shell::AppState &st, const QString &file, int kbid, const std::function<bool()> &split,
                      const std::function<void(const engine::RunContext &)> &run)
{
    platform::Db &db = *st.conn;
    if (const platform::DbResult opened = db.open(file); !opened) die(opened.reason());
    shell::openTimetable(st, kbid);
    if (st.kbid != kbid) die(QStringLiteral("no timetable %1 in the file").arg(kbid));
    QElapsedTimer t;
    t.start();
    if (st.curzt == 0 && !split()) die(QStringLiteral("decomposition failed"));
    const qint64 dec = t.nsecsElapsed();
    WindowWait window;
    const RunFigures f = timedInWindow(window, db, run);
    say(QStringLiteral("decomposition: %1").arg(secs(dec)));
    say(QStringLiteral("autopk: %1, %2 commits, the longest %3 ms")
            .arg(secs(f.time))
            .arg(f.commits)
            .arg(millis(f.longestCommitNs)));
    say(QStringLiteral("the window's longest wait, read and end included: %1 ms (%2; in cpu time %3 ms; "
                       "without a commit %4 ms); after the last turn: %5 ms")
            .arg(millis(window.longestNs()), window.where(), millis(window.longestCpuNs()),
                 millis(window.longestWithoutCommitNs()), millis(window.afterLastTurnNs())));
    say(QStringLiteral("lessons placed: %1 of %2")
            .arg(db.scalar(QStringLiteral("select count(*) from %1 where flag=1 and conaid>0").arg(st.conb()))
                     .toInt())
            .arg(db.scalar(QStringLiteral("select count(*) from %1 where conaid>0").arg(st.conb())).toInt()));
}

// The value after the option name in args ("--scale 8"), if the option is there; fallback otherwise.
inline QString optionValue(const QStringList &args, const QString &name, const QString &fallback = QString())
{
    const qsizetype at = args.indexOf(name);
    if (at < 0) return fallback;
    if (at + 1 >= args.size()) die(QStringLiteral("%1 needs a value").arg(name));
    return args.at(at + 1);
}

// Writes the open data file to file, replacing it.
inline void writeDataTo(shell::AppState &st, const QString &file, int kbid)
{
    st.conn->close();
    QFile::remove(file);
    if (!QFile::copy(st.datafile, file)) die(QStringLiteral("cannot write %1").arg(file));
    say(QStringLiteral("written to %1, timetable %2").arg(file).arg(kbid));
}

// The benchmarks draw the progress window off screen unless told otherwise, and print none of the platform's
// notes on what a window off screen cannot do.
inline void offscreenByDefault()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtWarningMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

// Times the scheduler (run, in the program's progress window) and its floor (floorRun: the run's lesson
// read, read, with the placements of the scheduler's first run and the scheduler's pace) as the best
// of five each on fresh copies of decomposed, the two taking turns so that a slow spell of a shared machine
// falls on both, and prints both, the lessons placed, the window's longest wait and, last, the ratios.
inline void compareWithFloor(shell::AppState &st, const Snapshot &decomposed, int lessons,
                             const std::function<void(const engine::RunContext &)> &run,
                             const ReplayPolicy::Read &read)
{
    constexpr int runs = 5;
    const QString placedSql =
        QStringLiteral("select count(*) from %1 where flag=1 and conaid>0").arg(st.conb());
    QList<int> placed;
    QList<qint64> gaps, cpuGaps, freeGaps, tails;
    // Commits and pages written of the fastest run of each.
    int commits = 0, pages = 0, floorCommits = 0, floorPages = 0;
    QStringList gapAt;
    int best = 0;
    Placements placements;
    int written = 0;
    Timing scheduler{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    Timing floor = scheduler;
    auto keepBest = [](Timing &shortest, const Timing &t) {
        const bool faster = t.wall < shortest.wall;
        if (faster) shortest.wall = t.wall;
        shortest.cpu = std::min(shortest.cpu, t.cpu);
        return faster;
    };
    WindowWait window;
    for (int i = 0; i < runs; ++i) {
        decomposed.restore();
        const RunFigures f = timedInWindow(window, *st.conn, run);
        if (keepBest(scheduler, f.time)) {
            best = i;
            commits = f.commits;
            pages = f.pages;
        }
        placed.append(st.conn->scalar(placedSql).toInt());
        gaps.append(window.longestNs());
        cpuGaps.append(window.longestCpuNs());
        freeGaps.append(window.longestWithoutCommitNs());
        tails.append(window.afterLastTurnNs());
        gapAt.append(window.where());
        // The floor writes what the scheduler placed, in the order it reads the lessons.
        if (i == 0) placements = placementsOf(st);
        decomposed.restore();
        const CommitCount counted(*st.conn);
        if (keepBest(floor, timed([&] { written = floorRun(st, read, placements, runPace()); }))) {
            floorCommits = counted.commits();
            floorPages = counted.pagesWritten();
        }
    }
    say(QStringLiteral("floor: %1, %2 placements written").arg(secs(floor)).arg(written));
    say(QStringLiteral("autopk: %1").arg(secs(scheduler)));
    if (std::adjacent_find(placed.begin(), placed.end(), std::not_equal_to<int>()) != placed.end())
        die(QStringLiteral("the runs placed different numbers of lessons"));
    say(QStringLiteral("lessons placed: %1 of %2").arg(placed.at(best)).arg(lessons));
    const auto most = [](const QList<qint64> &l) { return millis(*std::max_element(l.begin(), l.end())); };
    say(QStringLiteral("the window's longest wait, read and end included: %1 ms (fastest run, %2; all runs "
                       "%3 ms; in cpu time %4 ms; without a commit %5 ms); after the last turn: %6 ms")
            .arg(millis(gaps.at(best)), gapAt.at(best), most(gaps), most(cpuGaps), most(freeGaps),
                 most(tails)));
    say(QStringLiteral("autopk/floor cpu ratio: %1")
            .arg(double(scheduler.cpu) / double(floor.cpu), 0, 'f', 2));
    // Both write and commit at the same pace.
    say(QStringLiteral(
            "autopk/floor ratio: %1 (commits: autopk %2, %3 pages written; floor %4, %5 pages written)")
            .arg(double(scheduler.wall) / double(floor.wall), 0, 'f', 2)
            .arg(commits)
            .arg(pages)
            .arg(floorCommits)
            .arg(floorPages));
}

} // namespace bench
