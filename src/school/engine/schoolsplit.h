// schoolsplit: the school edition's decomposition of registered conditions into single unplaced lessons.
#pragma once

namespace shell
{
struct AppState;
class Progress;
class PaceClock;
} // namespace shell

namespace engine
{
using shell::PaceClock;
} // namespace engine

namespace school
{

// conaid 0: every condition of the open timetable, reporting through progress; otherwise only that
// condition. One lesson per digit of the three period patterns, copied from the condition, unplaced and
// with an empty room name. State 0 moves to 1 when at least one condition was read. All lessons are
// written in one transaction; on a failed read or write nothing is kept, "分解条件失败：" with the
// database's reason is shown and the result is false. With progress, every condition's decomposition gives
// the event loop its turns at a scheduling run's pace, on clock (none: the wall clock).
bool splitcona(shell::AppState &st, int conaid, shell::Progress *progress = nullptr,
               const engine::PaceClock *clock = nullptr);

} // namespace school
