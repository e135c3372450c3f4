// zbprint: the two printouts of the master timetable as report pages: the simplified table with a marker
// in every occupied period (printjb) and the full table in blocks of entities, Monday to Wednesday above
// Thursday to Saturday (printzb, with the half-week header setprinthead).
#pragma once

#include <QDate>
#include <QString>

#include "gridmodel.h"
#include "reportpage.h"
#include "zbpaper.h"

namespace shell
{
struct AppState;
}

namespace reports
{

// Pages a master-table printout produces at most.
constexpr int ZbPageStore = 300;

// "制表日期：" and the date as yyyy年MM月dd日.
QString zbDateLine(const QDate &today);
// Left edge in twips of text t centred over a band of u units that starts at unit a (a when t is wider).
int centredLeft(double a, int u, const QString &t);
// Left edge in twips of text t right-aligned in a band of u units that starts at unit a.
int rightLeft(double a, int u, const QString &t);

// printjb: the simplified master table of fgrid, built page by page in fgrid1 (laid out again for kind
// zblx), into doc (A4 landscape). Returns false after the message "没有需要输出的课表！" when fgrid has
// no data rows.
bool printjb(const platform::GridModel &fgrid, platform::GridModel &fgrid1, shell::AppState &st, int zblx,
             const QDate &today, platform::ReportDocument &doc);

// setprinthead: lays fgd out as the header of one half-week table of the full print: fx 1 Monday to
// Wednesday, any other value Thursday to Saturday.
void setprinthead(platform::GridModel &fgd, const shell::AppState &st, int zblx, int fx);

// printzb: the full master table of fgrid on paper (the kept paper setup) into doc, built in fgrid1.
// Returns false after the message "没有需要输出的课表！" when fgrid has no data rows.
bool printzb(const platform::GridModel &fgrid, platform::GridModel &fgrid1, const shell::AppState &st,
             int zblx, const ZbPaper &paper, const QDate &today, platform::ReportDocument &doc);

} // namespace reports
