// schooltemptk: the temporary adjustment on the temporary table conc<kbid>: a class's cells, the pick-up
// of one period with its marks, and the drop that moves the picked row and the class's row at the target.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "platform/db.h"
#include "platform/gridmodel.h"
#include "school/manual/temptklog.h"

namespace shell
{
struct AppState;
}

namespace school
{

struct TempCell {
    int xq = 0;
    int jieno = 0;
    QString text; // course, and a break and the teacher when it has one
};
// The placed rows of class banid in table order (a later row in a cell overwrites an earlier one); a failed
// read hands back its reason (out then holds nothing).
platform::DbResult tempClassCells(const shell::AppState &st, int banid, QList<TempCell> &out);
// Writes the class's cells into the emptied grid. False when they could not be read: the grid stays empty
// and the reason is shown.
bool tempShowClass(const shell::AppState &st, platform::GridModel &g, int banid);

struct TempPick {
    int srcxq = 0, srcjieno = 0;
    int concid = 0; // 0 when the cell holds no row of the class
    int jsid = 0;
    QMap<QPair<int, int>, int> targets; // (weekday, period) -> concid of the class's row there, 0 none
};
// StartDt at (xq, jieno) of class banid: refuses a fixed lesson with a message when TempPrePk is 1;
// otherwise paints the source cell and every cell it may go to. True when the pick-up started. A cell
// qualifies when its part of the day is open, the picked teacher has no row there, the class's row there (if
// any) may take the source (its part of the day open, its teacher without a row there), and every class of
// either row is free where it goes (the two rows that change places apart, the week parity rule applied).
// A read that fails is shown with its reason and starts no pick-up.
bool tempStartDt(const shell::AppState &st, platform::GridModel &g, int banid, int xq, int jieno,
                 TempPick &pick);
// Paints a pick-up onto the grid: its source cell and every cell it may go to.
void tempPaintPick(platform::GridModel &g, const TempPick &pick);
// The drop on (dstxq, dstjieno), one of the pick's targets: the class's row found there at the pick-up goes
// to the source cell, the picked row to the target; each keeps its special room where that room is free at
// its new period; where it is not, the user is asked first whether to move without it (movesWithoutRooms
// of schoolmanswap.h): No leaves both rows where they are. Both moves are logged. One transaction; false
// with the warning shown when a read or write failed (nothing is logged then), false without a word for a
// cell that is no target or a No. Refused while a scheduling run is in progress. The pick is taken by
// value: the window may end its pick-up while the question is open.
bool tempDrop(const shell::AppState &st, int banid, TempPick pick, int dstxq, int dstjieno, TempTkLog &log);

} // namespace school
