// taskprint: the teaching-task book on report pages (printrws): the two layouts of the work grid fgrid1
// (setfgrid1head) and one A4 portrait page per class.
#pragma once

#include <QColor>
#include <QString>

#include "platform/gridmodel.h"
#include "platform/reportpage.h"
#include "shell/dbread.h"

namespace shell
{
struct AppState;
class TermWork;
} // namespace shell

namespace reports
{

// Width the task book gives fgrid1 before its first layout, twips.
constexpr int TaskGridWidth = 10000;

// Lays fgrid1 out for its present width: mode 1 the course-plan table, any other mode the weekly timetable
// (two rows a weekday: lessons and rooms). fixedBack is the background of the timetable's fixed cells.
void setfgrid1head(platform::GridModel &fgrid1, const shell::AppState &st, int mode,
                   const QColor &fixedBack = platform::vbColour(0x8000000FLL));

struct TaskBook;

// Draws the task book of class banid on page (course table and timetable laid out in fgrid1). A book that
// cannot be read is not drawn: the reason is handed back.
platform::DbResult drawTaskPage(const shell::AppState &st, platform::GridModel &fgrid1, int banid,
                                platform::ReportPage &page);
// Draws a book read before on page.
void drawTaskPage(const shell::AppState &st, platform::GridModel &fgrid1, const TaskBook &book,
                  platform::ReportPage &page);

// The task books of the classes of keys (":12:15:"), one page each, for every class of the list, read at
// once; no document when they cannot be read. A work stopped by the clerk hands back no document either, and
// a result that is stopped() (and not ok()).
shell::Read<platform::ReportDocument> printrws(const shell::AppState &st, platform::GridModel &fgrid1,
                                               const QString &keys, shell::TermWork *work = nullptr);

} // namespace reports
