// PaceClock: the clock long work paces its turns of the event loop by: the monotonic wall clock in the
// programs, a test's clock in tests, so that a pace is tested without timing the machine.
#pragma once

#include <QtGlobal>

namespace shell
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

} // namespace shell
