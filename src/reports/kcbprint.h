// kcbprint ("课程表" print): the printed timetables of the timetable view: the one shown (curprint, one
// landscape page) and those of the selected entries (printkcb, two to a page), in an edition's layout.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/gridmodel.h"
#include "platform/reportpage.h"
#include "reports/kcbtext.h"
#include "shell/dbread.h"

namespace shell
{
struct AppState;
class TermWork;
} // namespace shell

namespace reports
{

// Grid sizes of the printed pictures, twips.
constexpr int CurprintWidth = 14000;
constexpr int CurprintHeight = 8600;
constexpr int PrintkcbWidth = 9500;
constexpr int PrintkcbHeight = 6000;

// What the editions' printed timetables differ in. The default is the university's.
struct KcbPrintLayout {
    bool a4Portrait = true; // printkcb sets A4 portrait paper; otherwise the printer's paper stays
    // The title of each timetable of printkcb, its top (units above the timetable's block) and the width a
    // byte of it is reckoned at when it is centred: titleNum / titleDen units.
    platform::ReportFont title{QStringLiteral("黑体"), 12, true};
    double titleTop = 3;
    int titleNum = 1;
    int titleDen = 2;
    double textSize = 9;  // the other lines of printkcb, 楷体
    double dateLeft = 31; // units
    KcbStyle cells;       // the timetables' cells; a cell font size reaches every lesson cell printed
};

// The date as printed: "yyyy年mm月dd日".
QString printDate(const QDate &date);
// Left edge of a title centred over a grid of gridWidth twips that starts 4 units in, twips.
int titleLeft(const QString &title, double gridWidth, const KcbPrintLayout &layout = {});
// Gives every lesson cell of fgrid (rows 1.., columns 2..) the font size of the layout's cells, if it has
// one.
void applyCellFont(const shell::AppState &st, platform::GridModel &fgrid, const KcbPrintLayout &layout);

// The page of the timetable shown in fgrid. tag is the entry text of the entity shown (may be empty), tab the
// kind of that entity (the current tab when none is shown). fgrid is laid out for print and given back its
// size and coloured layout.
platform::ReportDocument curprint(const shell::AppState &st, platform::GridModel &fgrid, const QString &tag,
                                  int tab, const QDate &date, const KcbPrintLayout &layout = {});

// The pages of the timetables of entries (entry texts, in list order) of kind tab, filled one after another
// into fgrid, two to a page: every entry gets its timetable, however many are selected. The lessons of all
// of them are read at once. tag receives the name of the last entry printed; fgrid keeps its timetable.
// When the timetables cannot be read there is no document, only the reason, and fgrid and tag stay as they
// were. A work stopped by the clerk hands back no document and a result that is stopped() (and not ok()), and
// fgrid and tag may have moved on: the caller drops them with the pages.
shell::Read<platform::ReportDocument> printkcb(const shell::AppState &st, platform::GridModel &fgrid,
                                               QString &tag, int tab, const QStringList &entries,
                                               const QDate &date, const KcbPrintLayout &layout = {},
                                               shell::TermWork *work = nullptr);

// The lead of the message of a timetable that could not be read for print.
inline QString printReadFailed()
{
    return QStringLiteral("读取课表失败，没有打印课表：");
}

} // namespace reports
