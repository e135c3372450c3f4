// zbexport: the master table written cell by cell into a spreadsheet file, then opened with the desktop's
// spreadsheet program (command "输出总表至Excel").
#pragma once

#include <QString>
#include <functional>

#include "gridmodel.h"

namespace shell
{
struct AppState;
}

namespace platform
{
class Workbook;
}

namespace reports
{

// Every cell of fgrid, header rows and label column included, into the workbook (cell (i, j) of the grid
// is row i + 1, column j + 1 of the sheet).
void fillWorkbook(const platform::GridModel &fgrid, platform::Workbook &wb);

// Where the export writes its file: "课程总表.xlsx" in the program's per-user data folder.
QString zbWorkbookPath();

// The export: "没有需要输出的总表数据！" when there is no data row; otherwise writes path and opens it
// with open. A file that cannot be written or opened gives the critical message of the export. Returns
// whether the file was written and opened.
bool outExcel(const platform::GridModel &fgrid, const shell::AppState &st, const QString &path,
              const std::function<bool(const QString &)> &open);

} // namespace reports
