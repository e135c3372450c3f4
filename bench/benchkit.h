// benchkit: what the benchmarks share: output, a prepared insert for generators, fresh copies of a data
// file for every timed run, the best of several runs, and a progress stand-in that times the scheduler's
// yields.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <time.h>

#include "appstate.h"
#include "db.h"
#include "kcbdoc.h"
#include "progress.h"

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

inline QString secs(qint64 ns)
{
    return QString::number(double(ns) / 1e9, 'f', 3) + QStringLiteral(" s");
}

inline QString millis(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 1);
}

struct Prepared {
    QSqlQuery q;
    Prepared(platform::Db &db, const QString &sql) : q(db.handle())
    {
        if (!q.prepare(sql)) die(q.lastError().text());
    }
    int run(const QVariantList &binds)
    {
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds.at(i));
        if (!q.exec()) die(q.lastError().text());
        return q.lastInsertId().toInt();
    }
};

// A copy of the open data file as it stands, to start every timed run from the same data.
class Snapshot
{
  public:
    Snapshot(shell::AppState &st, const QString &path) : m_st(st), m_path(path)
    {
        if (!st.conn->backupTo(path)) die(st.conn->lastError());
    }
    // Puts the copy back in place of the data file and opens the timetable again.
    void restore() const
    {
        platform::Db &db = *m_st.conn;
        const QString file = db.path();
        const int kbid = m_st.kbid;
        db.close();
        QFile::remove(file);
        if (!QFile::copy(m_path, file)) die(QStringLiteral("cannot copy %1").arg(m_path));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (!db.open(file)) die(db.lastError());
        shell::openTimetable(m_st, kbid);
        if (m_st.kbid != kbid) die(QStringLiteral("timetable %1 lost").arg(kbid));
    }

  private:
    shell::AppState &m_st;
    QString m_path;
};

// CPU time of this thread so far: unlike the wall clock it leaves out the waits for the disk, which another
// program's load stretches.
inline qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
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

// A progress window that notes when the event loop would get its turn: when the window shows, at every
// yield and when it closes. The longest interval between two of them is the longest the window froze.
class YieldClock : public shell::Progress
{
  public:
    void show() override
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
    }
    void yield() override { note(); }
    void close() override { note(); }
    qint64 longestNs() const { return m_longest; }

  private:
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0;
};

} // namespace bench
