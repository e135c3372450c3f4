// roomprint: the printed timetable of the room shown in manual scheduling: one landscape page with the
// timetable's title, the room, the date, the framed picture of the grid and the school's name.
#pragma once

#include <QDate>
#include <QString>

#include "platform/gridmodel.h"
#include "platform/reportpage.h"
#include "shell/kcbcomm.h"

namespace shell
{
struct AppState;
}

namespace manual
{

// Width and height of the grid's picture on the page, twips.
constexpr int PrintGridWidth = 14000;
constexpr int PrintGridHeight = 8600;

// The page drawn from a copy of grid laid out at the picture's size on the plain background (no bands, no
// candidate marks; the texts as they stand). curnode is the chosen node's text; the printout is named title
// and curnode.
platform::ReportDocument roomTimetable(const shell::AppState &st, const platform::GridModel &grid,
                                       const QString &curnode, const QDate &date,
                                       const QString &title = shell::timetableTitle(2));

} // namespace manual
