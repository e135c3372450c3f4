// candidatemark: marks the cells of the shown grid where a lesson could start (BeginChk), as advice before
// it is dragged; the drop runs its own checks wherever the lesson goes.
#pragma once

#include <functional>

#include "manual/manstate.h"
#include "manual/manualplace.h"
#include "platform/gridmodel.h"

namespace shell
{
struct AppState;
}

namespace manual
{

// What the editions mark differently.
struct MarkRules {
    // False when the shown grid takes no marks for this lesson at all (its room rule and the grid disagree).
    std::function<bool(const HandLesson &l)> marksGrid;
    // A candidate block colours only its cells that are empty (the university), or all of them.
    bool emptyCellsOnly = true;
};

// What marking says of a lesson whose time restriction times keeps no slot of the week.
QString noSlotLeft(const QString &times);

// Paints the candidate colour into the blocks where lesson conbid may start: every open start whose first
// cell is empty, whose block stays in one part of the day, whose first period is allowed to the lesson (any
// period for lx 3) and where its teacher and classes are free. Earlier marks stay. Returns the number of
// candidate starts. When a read fails the grid loses its marks and the reason is shown (0 returned); a
// lesson whose time restriction keeps no slot of the week marks nothing and says so (noSlotLeft).
int markCandidates(const shell::AppState &st, platform::GridModel &g, int conbid, const MarkRules &rules);

// BeginChk: clears the earlier marks and marks lesson conbid on the chosen room's grid. Warns
// "您尚未选择课室！" when no room or node is chosen. Returns the number of candidate starts.
int BeginChk(const shell::AppState &st, platform::GridModel &g, const ManState &ms, int conbid);

} // namespace manual
