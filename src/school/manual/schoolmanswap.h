// schoolmanswap: moving a placed one-period lesson of a class inside its grid, into an empty cell or in
// exchange with the one-period lesson there (pick-up with its marks, then the swap).
#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include "engine/checks.h"
#include "platform/db.h"
#include "platform/gridmodel.h"

namespace shell
{
struct AppState;
}

namespace school
{

// The picked lesson, its cell, and the cells it may go to with the lesson each would send back (0 none).
struct SwapPick {
    int srcxq = 0;
    int srcjieno = 0;
    int conbid = 0;
    int banid = 0;                      // the class whose grid it was picked on
    QMap<QPair<int, int>, int> targets; // (weekday, period) -> conbid of the lesson there
};

// StartDt: picks the lesson of class banid at (xq, jieno). A cell without a one-period lesson of the class
// is refused with the warning. Otherwise clears the earlier marks, paints the picked cell and every cell it
// may move to, and returns true. A cell qualifies when its part of the day is open, the picked lesson may
// start there and its teacher and classes are free there, and the one-period lesson the cell holds (if any)
// may start at the picked cell with its teacher and classes free there; the two lessons that change places
// do not count against each other's classes. A read that fails ends the pick-up with its reason shown and
// the grid without marks.
bool manStartDt(const shell::AppState &st, platform::GridModel &g, int banid, int xq, int jieno,
                SwapPick &pick);
// The swap onto (dstxq, dstjieno), one of the pick's targets: the lesson found there at the pick-up takes
// the picked cell, the picked lesson the target cell. Each keeps its special room where that room is free at
// its new period; where it is not, the lesson gives the room up and one line of the message shown after the
// swap names it (roomGivenUp). One transaction; false with the warning shown on failure (a failed read or
// write with its reason), false without a word for a cell that is no target. Refused while a
// scheduling run is in progress. The table is read again first: when the picked lesson has left its cell,
// the cell holds another lesson than at the pick-up, or either move is no longer free,
// swapChangedWarning() is shown, nothing is written and *changed (when given) is set: the pick-up's marks
// are out of date.
bool manSwap(const shell::AppState &st, const SwapPick &pick, int dstxq, int dstjieno,
             bool *changed = nullptr);
QString swapChangedWarning();

// Moves row id of table (id in idColumn) to (xq, jieno), as one step of a swap's guarded write: the row keeps
// its room when keepsRoom says yes, gives it up (roomid 0, room empty) when it says no, and nothing is
// written when keepsRoom could not be worked out (its reason handed back).
platform::DbResult swapMove(const shell::AppState &st, const QString &table, const QString &idColumn,
                            const engine::Answer &keepsRoom, int xq, int jieno, int id);
// free: whether special room roomid is free for lesson, moved to (xq, jieno). Where it is taken, the line
// that tells that the lesson gave the room up (named room, or as the dictionary names it) is added to
// givenUp. Hands back free, or the reason the room's name could not be read: the move is then not written.
engine::Answer roomGivenUp(const shell::AppState &st, const engine::Answer &free, const QString &lesson,
                           int roomid, const QString &room, int xq, int jieno, QStringList &givenUp);
// Shows those lines in one message, after the move was saved (nothing when there are none).
void tellRoomsGivenUp(const shell::AppState &st, const QStringList &lines);

} // namespace school
