// schooltempnotice: the swap notices ("临 时 调 课 单") of a temporary adjustment: the temporary timetable
// of one class or teacher with its moved periods marked, two notices to a page.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/gridmodel.h"
#include "platform/reportpage.h"
#include "school/manual/temptklog.h"
#include "shell/dbread.h"

namespace shell
{
struct AppState;
}

namespace school
{

// viewkcb: writes the temporary timetable of class (lb 0) or teacher (lb 1) id into the emptied grid,
// moved rows in red (TemDanRed) and unmoved ones left out with TemDanAll 1; name gets the class names or
// teacher of the last row read. A read that fails hands back its reason (the grid then holds none of it).
platform::DbResult tempViewkcb(const shell::AppState &st, platform::GridModel &g, int lb, int id,
                               const TempTkLog &log, QString &name);
// PrintTkd: the notices of the classes (kind 0) or teachers (kind 1) ids, in their order; no notices when a
// timetable of one cannot be read, only the reason.
shell::Read<platform::ReportDocument> tempNotices(const shell::AppState &st, int kind, const QList<int> &ids,
                                                  const TempTkLog &log, const QDate &date);
// What the window says before the reason when the notices could not be read.
QString noticesReadFailed();

} // namespace school
