// PaceClock: the clock long work paces its turns of the event loop by: the monotonic wall clock in the
// programs, a test's clock in tests, so that a pace is tested without timing the machine.
#pragma once

#include <QtGlobal>

namespace shell
{

// The pace of every long work's turns of the event loop, a scheduling run's and a whole-term work's
// (TermWork) alike: a turn at most every TurnMs of work, so that a click waits no longer than that.
inline constexpr int TurnMs = 8;

class PaceClock
{
  public:
    virtual ~PaceClock() = default;
    // Nanoseconds on a clock that never goes back.
    virtual qint64 nowNs() const = 0;
    // The monotonic wall clock.
    static const PaceClock &wall();
};

} // namespace shell
