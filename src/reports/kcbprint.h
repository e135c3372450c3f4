// kcbprint ("课程表" print): the printed timetables of the timetable view: the one shown (curprint, one
// landscape page) and those of the selected entries (printkcb, two to an A4 portrait page).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "gridmodel.h"
#include "reportpage.h"

namespace shell
{
struct AppState;
}

namespace reports
{

// Grid sizes of the printed pictures, twips.
constexpr int CurprintWidth = 14000;
constexpr int CurprintHeight = 8600;
constexpr int PrintkcbWidth = 9500;
constexpr int PrintkcbHeight = 6000;
// Timetables of one printkcb run: the page store holds 200 pages of two.
constexpr int PrintkcbMaxPages = 200;

// The date as printed: "yyyy年mm月dd日".
QString printDate(const QDate &date);
// Left edge of a title centred over a grid of gridWidth twips that starts 4 units in, twips.
int titleLeft(const QString &title, double gridWidth);

// The page of the timetable shown in fgrid. tag is the entry text of the entity shown (may be empty), tab the
// kind of the tab now current. fgrid is laid out for print and given back its size and coloured layout.
platform::ReportDocument curprint(const shell::AppState &st, platform::GridModel &fgrid, const QString &tag,
                                  int tab, const QDate &date);

// The pages of the timetables of entries (entry texts, in list order) of kind tab, filled one after another
// into fgrid. tag receives the name of the last entry printed; fgrid keeps its timetable.
platform::ReportDocument printkcb(const shell::AppState &st, platform::GridModel &fgrid, QString &tag,
                                  int tab, const QStringList &entries, const QDate &date);

} // namespace reports
