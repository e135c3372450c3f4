// schoolmanswap: moving a placed one-period lesson of a class inside its grid, into an empty cell or in
// exchange with the one-period lesson there (pick-up with its marks, then the swap).
#pragma once

#include "gridmodel.h"

namespace shell
{
struct AppState;
}

namespace school
{

// The picked lesson and its cell.
struct SwapPick {
    int srcxq = 0;
    int srcjieno = 0;
    int conbid = 0;
};

// StartDt: picks the lesson of class banid at (xq, jieno). A cell without a one-period lesson of the class
// is refused with the warning. Otherwise paints the picked cell and every cell it may move to; returns
// whether a pick-up started.
bool manStartDt(const shell::AppState &st, platform::GridModel &g, int banid, int xq, int jieno,
                SwapPick &pick);
// The swap: the first one-period lesson of the class at (dstxq, dstjieno) takes the picked cell, the picked
// lesson the target cell; both lose their room. One transaction; false with the warning shown on failure.
// Refused while a scheduling run is in progress.
bool manSwap(const shell::AppState &st, int banid, const SwapPick &pick, int dstxq, int dstjieno);

} // namespace school
