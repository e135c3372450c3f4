// candidatemark: marks the cells of the shown room grid where a lesson could start (BeginChk), as advice
// before it is dragged; the drop runs its own checks wherever the lesson goes.
#pragma once

#include "gridmodel.h"
#include "manstate.h"

namespace shell
{
struct AppState;
}

namespace manual
{

// BeginChk: clears the earlier marks and paints the candidate colour into the empty cells of every block
// where lesson conbid may start. Warns "您尚未选择课室！" when no room or node is chosen. Returns the number
// of candidate starts.
int BeginChk(const shell::AppState &st, platform::GridModel &g, const ManState &ms, int conbid);

} // namespace manual
