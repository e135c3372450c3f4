// schooltemptable: the start of a temporary adjustment: the checks that the timetable is completely
// scheduled and the temporary table conc<kbid> (one row per period) filled from the placed lessons.
#pragma once

namespace shell
{
struct AppState;
}

namespace school
{

// BeginTempTk without its window: warns and returns false when no timetable is open, it is not scheduled,
// or a lesson is still unplaced; otherwise empties conc<kbid> when TempSavTem is 0, fills it when it is
// empty, and returns true (false with the warning shown when a write failed).
bool beginTempTable(const shell::AppState &st);

} // namespace school
