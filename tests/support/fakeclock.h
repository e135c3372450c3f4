// FakeClock: the clock of a scheduling run's pace in a test. Time moves by step at every reading, so that a
// run that reads the clock as it works finds it moved on as it works, and by whatever the test adds to now:
// the pace is tested without timing the machine.
#pragma once

#include "engine/runpace.h"

namespace testing
{

struct FakeClock : engine::PaceClock {
    explicit FakeClock(qint64 stepNs = 0) : step(stepNs) {}
    qint64 nowNs() const override { return now += step; }
    mutable qint64 now = 0;
    qint64 step;
};

inline constexpr qint64 kMs = 1000000; // nanoseconds

} // namespace testing
