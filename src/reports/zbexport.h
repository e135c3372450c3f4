// zbexport: the master table written cell by cell into a spreadsheet file where the user chooses, then
// opened with the desktop's spreadsheet program (command "输出总表至Excel").
#pragma once

#include <QString>

#include "platform/exportfile.h"
#include "platform/gridmodel.h"

namespace shell
{
struct AppState;
class TermWork;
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
// opens, a notice of where it is. Returns the outcome (Cancelled also for no data row). The work turns the
// event loop from the path's choice to the file written; stopped (Stopped), it writes no file and leaves
// one there as it was.
platform::ExportOutcome outExcel(const platform::GridModel &fgrid, const shell::AppState &st,
                                 const platform::ExportDesk &desk, shell::TermWork *work = nullptr);

} // namespace reports
