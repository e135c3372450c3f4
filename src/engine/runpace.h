// RunPace: the pace of a scheduling run. The event loop gets a turn once the time since its last turn,
// with the time the placements kept meanwhile will take to write, reaches the turn interval; the kept
// placements are written at every turn, and committed at the first turn once the commit interval has
// passed since the last commit. A commit syncs the file and costs more than the writes it keeps, so a run
// commits less often than it turns. The clock is the wall clock or a test's, so that the pace is tested
// without timing the machine. The run and the benchmarks' floor go by it alike.
#pragma once

#include <QtGlobal>

namespace engine
{

class PaceClock
{
  public:
    virtual ~PaceClock() = default;
    // Nanoseconds on a clock that never goes back.
    virtual qint64 nowNs() const = 0;
    // The monotonic wall clock.
    static const PaceClock &wall();
};

class RunPace
{
  public:
    // turnMs 0: a turn at every point the run offers one, and a commit at every turn.
    RunPace(const PaceClock &clock, int turnMs, int commitMs);
    const PaceClock &clock() const { return m_clock; }
    bool atEveryPoint() const { return m_turnNs == 0; }
    // Both intervals start now.
    void start();
    // The event loop's turn is due, counting in writesNs, the writes still to come before it.
    bool turnDue(qint64 writesNs = 0) const;
    void turned();
    // The placements written since the last commit are due to be committed.
    bool commitDue() const;
    void committed();

  private:
    const PaceClock &m_clock;
    qint64 m_turnNs, m_commitNs;
    qint64 m_lastTurn = 0, m_lastCommit = 0;
};

} // namespace engine
