// RunPace: the pace of a scheduling run. The event loop gets a turn once the time since its last turn,
// with the time the placements kept meanwhile will take to write, reaches the turn interval; the kept
// placements are written at every turn, and committed at the first turn once the commit interval has
// passed since the last commit. A commit syncs the file and costs more than the writes it keeps, so a run
// commits less often than it turns. The clock is the wall clock or a test's, so that the pace is tested
// without timing the machine. The run and the benchmarks' floor go by it alike.
#pragma once

#include <QtGlobal>
#include <functional>
#include <utility>

#include "shell/paceclock.h"

namespace engine
{

using shell::PaceClock;

class RunPace
{
  public:
    // turnMs 0: a turn at every point the run offers one, and a commit at every turn. inTwoTurns false:
    // each commit comes at one turn (commitStep).
    RunPace(const PaceClock &clock, int turnMs, int commitMs, bool inTwoTurns = true);
    const PaceClock &clock() const { return m_clock; }
    bool atEveryPoint() const { return m_turnNs == 0; }
    // Both intervals start now.
    void start();
    // The event loop's turn is due, counting in writesNs, the writes still to come before it.
    bool turnDue(qint64 writesNs = 0) const;
    void turned();
    // The placements written since the last commit are due to be committed.
    bool commitDue() const;
    // What a turn does about the commit. A commit comes in two turns where writeAhead allows: the pages of
    // the placements written since the last commit go into the file at the first turn it is due (or, with
    // now, at once), and the commit follows at the next; otherwise the commit comes at once.
    // What the two turns gain, measured with bench_autopk --data on the 120,000-lesson university (--scale 8
    // --write), against the same run with --one-turn-commit, five runs of each taking turns on a quiet
    // machine (load about 2 on 8 cores): the longest commit statement, median 24 ms (23-27) against 46 ms
    // (44-53); the window's longest wait, median 33.7 ms (32.8-34.8, never at a commit) against 46.2 ms
    // (44.9-54.6, always at a commit); the run's time the same (2.63 against 2.64 s). On a machine under a
    // load of about 28 the commit was 129 ms against 221 ms (medians). The split halves the commit the window
    // waits for, which at this size is what would take the wait past 50 ms; it costs one more turn per
    // commit.
    enum class CommitStep { None, WritePages, Commit };
    CommitStep commitStep(bool writeAhead, bool now = false);
    void committed();

  private:
    const PaceClock &m_clock;
    qint64 m_turnNs, m_commitNs;
    bool m_inTwoTurns;
    qint64 m_lastTurn = 0, m_lastCommit = 0;
    bool m_pagesWritten = false; // the pages are in the file; the commit comes at the next step
};

// The turns of a long read: turn, when given, every so many steps, for the caller to give the event loop
// a turn when one is due. It keeps its own copy of turn.
class TurnEvery
{
  public:
    TurnEvery(std::function<void()> turn, int steps) : m_turn(std::move(turn)), m_steps(steps) {}
    void step()
    {
        if (m_turn && ++m_count % m_steps == 0) m_turn();
    }

  private:
    const std::function<void()> m_turn;
    const int m_steps;
    qint64 m_count = 0;
};

} // namespace engine
