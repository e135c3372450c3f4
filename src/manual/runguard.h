// runguard: changes by hand to the lessons of the open timetable wait while a scheduling run is in progress.
// The run keeps the occupancy of the timetable in memory from its start and would not see them, so it could
// place a lesson where a hand placement, take-out or swap has just changed the picture.
#pragma once

namespace shell
{
struct AppState;
}

namespace manual
{

// Shows "正在自动排课，请先停止排课后再进行此项操作！" and returns true while a scheduling run is in
// progress; false (nothing shown) otherwise.
bool refusedWhileRunning(const shell::AppState &st);

} // namespace manual
