// splitcona: decomposition of registered conditions into single unplaced lessons.
#pragma once

namespace shell {
struct AppState;
class Progress;
} // namespace shell

namespace engine {

// conaid 0: every condition of the open timetable, reporting through progress (shown, first bar moved,
// closed); otherwise only that condition, without progress. All lessons are written in one transaction;
// a timetable in state 0 moves to 1 (also when nothing was decomposed). On a failed write nothing is
// kept, one warning with the database's error text is shown and the result is false.
bool splitcona(shell::AppState &st, int conaid, shell::Progress *progress = nullptr);

} // namespace engine
