// Workbook: a spreadsheet filled cell by cell and written as an .xlsx file (which the export then opens with
// the desktop's program); the stand-in for driving a spreadsheet program.
#pragma once

#include <QMap>
#include <QPair>
#include <QString>

#include "platform/filewrite.h"

namespace platform
{

class Workbook
{
  public:
    // True when this build can write .xlsx files.
    static bool available();

    // Text of a cell of the first worksheet; row and col count from 0 (A1 is 0, 0). Line breaks stay line
    // breaks inside the cell.
    void setCell(int row, int col, const QString &text);
    QString cell(int row, int col) const;
    int rowCount() const { return m_rows; }
    int colCount() const { return m_cols; }

    // Writes the workbook to path, replacing the file, off the window's thread in the program's window of
    // long work (saveAside). False with the reason in error: error->file when the file itself could not be
    // written, error->stopped when the clerk stopped it, otherwise the spreadsheet writer failed (or this
    // build has none).
    bool save(const QString &path, SaveError *error = nullptr) const;
    // Writes the workbook straight into path, a file of the program's own (in a temporary folder): not
    // written beside and forced onto the disk as a file of the user's is. False with the writer's reason.
    bool writeDraft(const QString &path, SaveError *error = nullptr) const;

  private:
    QMap<QPair<int, int>, QString> m_cells;
    int m_rows = 0, m_cols = 0;
};

} // namespace platform
