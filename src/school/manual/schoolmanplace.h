// schoolmanplace: placing a lesson by hand on a class's or special room's grid (chkconb with the school's
// questions about the shown grid) and the candidate marks of a lesson (BeginChk): the shared placement and
// marking with the school's rules.
#pragma once

#include "manual/manualplace.h"
#include "platform/gridmodel.h"
#include "school/manual/schoolgridchoice.h"

namespace shell
{
struct AppState;
}

namespace school
{

// chkconb: tests lesson conbid starting at (xq, jieno) on the chosen grid, asking where the tests say so;
// on acceptance marks the row placed (a special room's id is written too).
manual::PlaceResult manChkconb(shell::AppState &st, const SchoolGridChoice &ch, int conbid, int xq,
                               int jieno);
// BeginChk: paints the candidate colour into the blocks where lesson conbid could start; returns their
// number.
int manBeginChk(const shell::AppState &st, platform::GridModel &g, const SchoolGridChoice &ch, int conbid);

} // namespace school
