// zbgrid: the layout of a master-timetable grid (setkcbhead), its kind labels, and what a right click on
// the master table does (which kind is ticked, which popup shows, the row the hide command acts on).
#pragma once

#include <QString>

#include "platform/gridmodel.h"
#include "reports/dwitem.h"

namespace shell
{
struct AppState;
}

namespace reports
{

// The corner text of a master table: the label followed by "\星期节次".
QString cornerText(int zblx);

// The period code of period k of a day: "1".."9", "A".."G"; empty beyond 16.
QString periodCode(int k);

// setkcbhead: lays fgd out as an empty master table (two header rows, the label column, one column per
// period of every weekday shown, st.ndays as WeekShape::applyTo set it) for kind zblx.
void setkcbhead(platform::GridModel &fgd, const shell::AppState &st, int zblx);

// Writes the corner text of kind zblx into cells (0, 0) and (1, 0).
void setCorner(platform::GridModel &fgd, int zblx);

// zbpopup: what a right click at (x, y) twips of the table does. kindItem is the kind item to tick (from the
// corner text). menu says which popup shows. A click on a data row's label makes that row current, so the
// hide command acts on it.
struct ZbPopup {
    enum Menu { None, Hide, Commands };
    int kindItem = 0;
    Menu menu = Commands;
};
ZbPopup zbMouseDown(platform::GridModel &fgd, int xTwips, int yTwips);

// hiderec: removes the current row when it is a data row. Returns whether a row went.
bool hideCurrentRow(platform::GridModel &fgd);

} // namespace reports
