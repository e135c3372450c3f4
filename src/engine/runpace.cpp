/*
 * Turns the interval settings into nanosecond deadlines and answers, against the clock, whether a
 * turn or commit is due. start and committed reset the commit interval, turned resets the turn
 * interval, and commitStep, once a commit is due, returns WritePages before Commit when a commit
 * is split over two turns.
 */
#include "engine/runpace.h"

namespace engine
{

RunPace::RunPace(const PaceClock &clock, int turnMs, int commitMs, bool inTwoTurns)
    : m_clock(clock), m_turnNs(qint64(qMax(0, turnMs)) * 1000000),
      m_commitNs(qint64(qMax(0, commitMs)) * 1000000), m_inTwoTurns(inTwoTurns)
{
}

void RunPace::start()
{
    m_lastTurn = m_lastCommit = m_clock.nowNs();
    m_pagesWritten = false;
}

bool RunPace::turnDue(qint64 writesNs) const
{
    // For example, with a 50 ms turn, 30 ms since the last turn and 2,500 kept writes at 8,000 ns
    // each (20 ms), the turn is due.
    return m_turnNs == 0 || m_clock.nowNs() - m_lastTurn + writesNs >= m_turnNs;
}

void RunPace::turned()
{
    m_lastTurn = m_clock.nowNs();
}

bool RunPace::commitDue() const
{
    return m_turnNs == 0 || m_clock.nowNs() - m_lastCommit >= m_commitNs;
}

RunPace::CommitStep RunPace::commitStep(bool writeAhead, bool now)
{
    if (!now && !commitDue()) return CommitStep::None;
    // The flag makes the next due call return Commit; committed clears it for the following
    // commit.
    if (writeAhead && m_inTwoTurns && !atEveryPoint() && !m_pagesWritten) {
        m_pagesWritten = true;
        return CommitStep::WritePages;
    }
    return CommitStep::Commit;
}

void RunPace::committed()
{
    m_lastCommit = m_clock.nowNs();
    m_pagesWritten = false;
}

} // namespace engine
