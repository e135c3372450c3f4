// schoolzbprint ("总表" print of the school): the school's printed master tables: the full one (the week in
// two halves stacked on a landscape page and Sunday in a third table when it is taught, a chosen number of
// entities a page, merging and the cell font size by option) and the simplified one (a marker in every busy
// period, 20 entities a page), each with the school's title, footer and page line. The printing itself is the
// university's.
#pragma once

#include <QDate>

#include "platform/gridmodel.h"
#include "platform/reportpage.h"

namespace shell
{
struct AppState;
class TermWork;
} // namespace shell

namespace school
{

// The full master table of fgrid into doc, built half by half in fgrid1. Returns false after the message
// "没有需要输出的课表！" when fgrid has no data rows, and without a word when the clerk stopped work. A
// rows-a-page option below 5 or no number prints 5 a page.
bool schoolPrintzb(const platform::GridModel &fgrid, platform::GridModel &fgrid1, const shell::AppState &st,
                   int zblx, const QDate &today, platform::ReportDocument &doc,
                   shell::TermWork *work = nullptr);

// The simplified master table of fgrid into doc, built page by page in fgrid1 (laid out for the whole week
// of kind zblx). Returns false after the message "没有需要输出的课表！" when fgrid has no data rows, and
// without a word when the clerk stopped work.
bool schoolPrintjb(const platform::GridModel &fgrid, platform::GridModel &fgrid1, shell::AppState &st,
                   int zblx, const QDate &today, platform::ReportDocument &doc,
                   shell::TermWork *work = nullptr);

} // namespace school
