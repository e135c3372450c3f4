// kcbgrid: the weekly timetable layout of a grid (setkcbgrid) and the grid colours of timetable cells.
#pragma once

#include <QColor>

#include "platform/gridmodel.h"
#include "shell/appstate.h"
#include "shell/weekshape.h"

namespace shell
{

// kcbcolor: background colours of timetable cells.
struct kcbcolor {
    static QColor afternoon() { return QColor(255, 255, 192); }
    static QColor evening() { return QColor(224, 224, 224); }
    // A slot the week does not have (its day or part of the day switched off): a dark grey that no band,
    // mark or printed cell has, so that it cannot be taken for a slot to use, an evening that is switched on
    // least of all.
    static QColor closed() { return QColor(128, 128, 128); }
    // The morning band.
    static QColor morning() { return QColor(255, 255, 255); }
    static QColor candidate() { return QColor(150, 250, 150); }
    static QColor picked() { return QColor(250, 150, 150); }
    // The plain cell colour a printed picture is taken on.
    static QColor plain() { return platform::vbColour(0x80000009LL); }
};

// The band colour of the cell of weekday xq and period p: the morning, afternoon or evening band of the
// period's part, closed() for a slot the week does not have. Every grid that shows the week asks it.
QColor bandColour(const WeekShape &week, int xq, int p);
// The colour of that cell in a grid without part-of-day bands (a printed grid, the master tables): closed()
// for a slot the week does not have, none (an invalid colour) for the others.
QColor closedColour(const WeekShape &week, int xq, int p);

// setkcbgrid: lays fgrid out as the weekly timetable of the open timetable for the grid's present width
// and height: a header row, one row per period (st.js1 + st.js2 + st.js3), a part-of-day column, a period
// column and st.ndays weekday columns. colour 0 paints every period cell plain (before a printed picture)
// but the slots the week does not have, which are closed() on paper too; any other value tints the afternoon
// and evening rows, paints the slots the week does not have closed() and leaves the other morning cells as
// they are (a morning cell painted closed() turns back to the morning band). The texts of the weekday cells,
// the fixed counts and the fonts are left alone. A weekday column is never narrower than its caption needs
// (KcbDayMin): a grid too narrow for them all scrolls sideways.
void setkcbgrid(platform::GridModel &fgrid, const AppState &st, int colour);

// The narrowest weekday column of a weekly grid, twips: its caption (星期一) shows whole.
constexpr int KcbDayMin = 750;
// The width a weekly grid of the open timetable needs to show every column whole, twips.
int kcbgridMinWidth(const AppState &st);
// The narrowest a list beside a weekly grid becomes (unless it was made narrower), twips.
constexpr int KcbListMin = 900;
// The width of the list beside a weekly grid, twips: the width the user gave it (wanted) as far as room,
// the window's width less the grid's minimum and the rest of the window, allows; below that it yields down
// to KcbListMin and the grid takes what is left.
int kcbListWidth(int wanted, int room);

} // namespace shell
