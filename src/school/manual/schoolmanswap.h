// schoolmanswap: moving a placed one-period lesson of a class inside its grid, into an empty cell or in
// exchange with the one-period lesson there (pick-up with its marks, then the swap).
#pragma once

#include <QList>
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
// its new period; where it is not, the user is asked first whether to swap without it (movesWithoutRooms):
// No leaves both lessons where they are. One transaction; false with the warning shown on failure (a failed
// read or write with its reason), false without a word for a cell that is no target or a No. Refused while
// a scheduling run is in progress. The table is read again first: when the picked lesson has left its cell,
// the cell holds another lesson than at the pick-up, or either move is no longer free,
// swapChangedWarning() is shown, nothing is written and *changed (when given) is set: the pick-up's marks
// are out of date. The pick is taken by value: the window may end its pick-up while the question is open.
bool manSwap(const shell::AppState &st, SwapPick pick, int dstxq, int dstjieno, bool *changed = nullptr);
QString swapChangedWarning();

// Moves row id of table (id in idColumn) to (xq, jieno), as one step of a swap's guarded write: the row keeps
// its room when keepsRoom, and gives it up (roomid 0, room empty) otherwise.
platform::DbResult swapMove(const shell::AppState &st, const QString &table, const QString &idColumn,
                            bool keepsRoom, int xq, int jieno, int id);
// A lesson of a swap or temporary adjustment that would have to give up its special room: the room is
// taken at the period the lesson moves to.
struct RoomGivenUp {
    QString lesson;
    int roomid = 0;
    QString room; // as the lesson's row names it; empty: as the dictionary names it
    int xq = 0, jieno = 0;
};
// Before a swap or temporary adjustment is written: when lessons would give up their special room, asks
// whether to move them without it, one line naming each lesson, its new day and period and the room. Yes
// when there is nothing to ask or the user answered Yes, no for No, or the reason a room's name could not
// be read (nothing is asked then).
engine::Answer movesWithoutRooms(const shell::AppState &st, const QList<RoomGivenUp> &rooms);

} // namespace school
