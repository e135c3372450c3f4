// zbexport: the master table written cell by cell into a spreadsheet file where the user chooses, then
// opened with the desktop's spreadsheet program (command "输出总表至Excel").
#pragma once

#include <QString>

#include "platform/exportfile.h"
#include "platform/gridmodel.h"
#include "shell/termwork.h"

namespace shell
{
struct AppState;
} // namespace shell

namespace platform
{
class Workbook;
}

namespace reports
{

// Every cell of fgrid, header rows and label column included, into the workbook (cell (i, j) of the grid
// is row i + 1, column j + 1 of the sheet). False when the clerk stopped work (a row at a time).
bool fillWorkbook(const platform::GridModel &fgrid, platform::Workbook &wb, shell::TermWork *work = nullptr);

// The file name the save dialog offers.
QString zbWorkbookName();

// The export: "没有需要输出的总表数据！" when there is no data row; otherwise asks where to save, writes the
// workbook there and opens it. A file that cannot be written gives "无法写入文件 <path>：" and the reason,
// a spreadsheet writer that failed the critical message of the export with the reason; a file no program
// opens, a notice of where it is. Returns the outcome (Cancelled also for no data row). Once the file is
// chosen the work is a TermWork of window (none: no window, no stop) on clock: it turns the event loop to
// the file written; stopped (Stopped) until the rename over the chosen file, it leaves a file there as it
// was; past that rename 停止 is greyed and the end is told.
platform::ExportOutcome outExcel(const platform::GridModel &fgrid, const shell::AppState &st,
                                 const platform::ExportDesk &desk,
                                 const shell::TermWork::MakeWindow &window = {},
                                 const shell::PaceClock &clock = shell::PaceClock::wall());

} // namespace reports
