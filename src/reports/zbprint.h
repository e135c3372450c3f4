// zbprint: the two printouts of the master timetable as report pages: the simplified table with a marker
// in every occupied period (printjb) and the full table in blocks of entities, Monday to Wednesday above
// Thursday to Saturday and a third table for Sunday when the timetable is taught on Sunday (printzb, with
// the header of one table setprinthead), each in an edition's layout.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "platform/gridmodel.h"
#include "platform/reportpage.h"
#include "reports/zbpaper.h"

namespace shell
{
struct AppState;
class TermWork;
} // namespace shell

namespace reports
{

// Entities a page of the full print for the stored rows-a-page text: its whole number; one below 5, or no
// number, gives def, as the options form takes nothing outside 5 to 20.
int zbRecs(const QString &stored, int def);

// "制表日期：" and the date as yyyy年MM月dd日.
QString zbDateLine(const QDate &today);
// Left edge in twips of text t centred over a band of u units that starts at unit a (a when t is wider than
// fits units; by default the band).
int centredLeft(double a, int u, const QString &t);
int centredLeft(double a, int u, const QString &t, double fits);
// Left edge in twips of text t right-aligned in a band of u units that starts at unit a.
int rightLeft(double a, int u, const QString &t);

// Where an edition puts the texts around the tables of a master-table page: the title, then in 楷体 of
// textSize the "制表：" line, the kind line, the date line and the page line. The lefts are twips for a text.
struct ZbPageTexts {
    platform::ReportFont title{QStringLiteral("楷体_GB2312"), 12, true};
    double textSize = 10;
    std::function<int(const QString &)> titleLeft;
    std::function<int(const QString &)> makerLeft;
    std::function<int(const QString &)> pageLeft;
    double dateLeft = 0; // units
    int pageTop = -1;    // twips; -1: pageGap twips under the tables
    int pageGap = 0;
};

// What an edition's simplified print differs in besides its texts.
struct ZbjbLayout {
    ZbPageTexts texts;
    bool a4 = true; // A4 paper; otherwise only the orientation is set
    // The period columns share the width by the shown table's columns; otherwise by the print grid's.
    bool widthsByShownTable = true;
};

// What an edition's full print differs in besides its texts.
struct ZbzbLayout {
    ZbPageTexts texts;
    std::optional<platform::ReportFont> leadFont; // set on each page before its tables
    int width = 0;                                // twips of the print grid
    int recs = 0;                                 // entities a page; no page when 0 or less
    double rowHeight = 0;                         // twips of an entity row
    // Twips the entity rows of a page's two tables take together at most; 0: recs rows of rowHeight each.
    double rowsRoom = 0;
    bool rowsChosen = false; // rowHeight is the user's choice, not fitted to the page
    bool merge = true;       // equal neighbours of an entity row join
    double cellSize = 9;     // points of the entity rows' cells
};

// The university's texts: of the simplified print, and of the full print for a grid of u units.
ZbPageTexts jbTexts();
ZbPageTexts zbTexts(int u);

// printjb: the simplified master table of fgrid, built page by page in fgrid1 (laid out again for kind
// zblx), into doc (landscape): every row, as many pages as it takes. Returns false after the message
// "没有需要输出的课表！" when fgrid has no data rows, and without a word when the clerk stopped work (a
// page at a time): doc is then no whole print and is not to be shown.
bool printjb(const platform::GridModel &fgrid, platform::GridModel &fgrid1, shell::AppState &st, int zblx,
             const QDate &today, platform::ReportDocument &doc, shell::TermWork *work = nullptr);
bool printjb(const platform::GridModel &fgrid, platform::GridModel &fgrid1, shell::AppState &st, int zblx,
             const QDate &today, platform::ReportDocument &doc, const ZbjbLayout &layout,
             shell::TermWork *work = nullptr);

// setprinthead: lays fgd out as the header of one table of the full print: fx 1 Monday to Wednesday, 3
// Sunday alone, any other value Thursday to Saturday.
void setprinthead(platform::GridModel &fgd, const shell::AppState &st, int zblx, int fx);

// printzb: the full master table of fgrid on paper (the kept paper setup) into doc, built in fgrid1: every
// row, as many pages as it takes, each page holding as many rows as fit on it. Each page shows its rows in
// a table for Monday to Wednesday and one for Thursday to Saturday; when the open timetable is taught on
// Sunday, in a third one for Sunday under them, the rows of the three sharing the room of two. Returns
// false after the message "没有需要输出的课表！" when fgrid has no data rows, and without a word when the
// clerk stopped work (a page at a time): doc is then no whole print and is not to be shown.
bool printzb(const platform::GridModel &fgrid, platform::GridModel &fgrid1, const shell::AppState &st,
             int zblx, const ZbPaper &paper, const QDate &today, platform::ReportDocument &doc,
             shell::TermWork *work = nullptr);
// The pages of the full print in layout into doc, whose paper is set; fgrid must have data rows. False when
// the clerk stopped work.
bool printzbPages(const platform::GridModel &fgrid, platform::GridModel &fgrid1, const shell::AppState &st,
                  int zblx, const ZbzbLayout &layout, const QDate &today, platform::ReportDocument &doc,
                  shell::TermWork *work = nullptr);

// False after the message "没有需要输出的课表！" when fgrid has no data rows.
bool hasZbRows(const platform::GridModel &fgrid, const shell::AppState &st);

} // namespace reports
