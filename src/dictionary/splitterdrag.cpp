/*
 * A left press records the pointer coordinate in splitpos, each later move and the release add the
 * pointer's offset to barPos, and firstPaneSize clamps the final bar position into a pane size.
 */
#include "dictionary/splitterdrag.h"

namespace dictionary
{

SplitterDrag::Result SplitterDrag::down(bool leftButton, int coord, int &barPos)
{
    if (!leftButton) {
        Result r = Nothing;
        if (dragging()) r = up(coord, barPos);
        splitpos = NoDrag;
        return r;
    }
    splitpos = coord;
    return Started;
}

SplitterDrag::Result SplitterDrag::move(int coord, int &barPos)
{
    if (!dragging() || coord == splitpos) return Nothing;
    barPos += coord;
    splitpos = coord;
    return Moved;
}

SplitterDrag::Result SplitterDrag::up(int coord, int &barPos)
{
    if (!dragging()) return Nothing;
    if (coord != splitpos) barPos += coord;
    splitpos = NoDrag;
    return Ended;
}

// E.g. extent 600, firstPos 50: p 300 gives 250, p 40 gives 60, p 580 gives 540; a maxSize of 200
// then caps 250 at 200.
int SplitterDrag::firstPaneSize(int p, int firstPos, int extent, int maxSize)
{
    int size;
    if (p > PaneLimit && p < extent - PaneLimit)
        size = p - firstPos;
    else if (p <= PaneLimit)
        size = PaneLimit;
    else
        size = extent - PaneLimit;
    if (maxSize >= 0 && size > maxSize)
        size = maxSize > PaneLimit ? maxSize : (size < PaneLimit ? size : PaneLimit);
    return size;
}

} // namespace dictionary
