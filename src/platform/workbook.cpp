/*
 * Keeps a sparse grid of cell texts and writes it as an .xlsx workbook through libxlsxwriter when
 * the build has it. setCell and cell work on a map keyed by (row, col) and track the used extent.
 * save runs its work through saveFileAside: writeDraft builds the workbook in a DraftFolder, and
 * only a draft that was fully written is copied onto the user's path. Without the library,
 * available reports false and every save fails with a fixed message.
 */
#include "platform/workbook.h"

#include <QFile>

#include "platform/saveaside.h"
#include "platform/unfinished.h"

#ifdef ZORVIK_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace platform
{

bool Workbook::available()
{
#ifdef ZORVIK_HAVE_XLSXWRITER
    return true;
#else
    return false;
#endif
}

void Workbook::setCell(int row, int col, const QString &text)
{
    // Negative coordinates are ignored without any sign, and the extent does not change.
    if (row < 0 || col < 0) return;
    m_cells.insert({row, col}, text);
    // The extent only grows, even for empty text: setting (4, 2) on an empty workbook gives
    // rowCount 5 and colCount 3.
    m_rows = std::max(m_rows, row + 1);
    m_cols = std::max(m_cols, col + 1);
}

QString Workbook::cell(int row, int col) const
{
    // A cell that was never set reads as an empty QString.
    return m_cells.value({row, col});
}

#ifdef ZORVIK_HAVE_XLSXWRITER
namespace
{
// The spreadsheet writer's failure in the user's words.
QString writerReason(lxw_error e)
{
    // Unlisted codes still tell the user the numeric code, so an unexpected failure can be told
    // apart.
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("无法建立或读取临时文件");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("压缩工作簿时出错");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("单元格的文字太长");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("表格超出了工作表的行数或列数");
    default:
        return QStringLiteral("生成工作簿时出错（错误代码 %1）").arg(int(e));
    }
}
} // namespace
#endif

bool Workbook::save(const QString &path, SaveError *error) const
{
    return saveFileAside(
        QStringLiteral("正在保存工作簿，请稍候..."),
        [&](const SaveWaits &waits, SaveError *failed) {
            // The writer makes the workbook in a temporary folder; the user's file is then a checked copy of
            // it, so that a file that cannot be written is told apart from a writer that failed, and a
            // failure leaves an older file as it was.
            const DraftFolder temp;
            // file is false because nothing of the user's has been touched yet.
            if (!temp.isValid()) {
                *failed = SaveError{false, QStringLiteral("无法建立临时文件夹")};
                return false;
            }
            const QString made = temp.filePath(QStringLiteral("workbook.xlsx"));
            // The && means the user's file is copied only after the draft was written without an
            // error.
            return writeDraft(made, failed) &&
                   copyWholeFile(made, path, failed, waits.whileWaiting, waits.lastStep);
        },
        error);
}

bool Workbook::writeDraft(const QString &path, SaveError *error) const
{
    // Returns false so that each failure path can end with return fail(...). The error is filled
    // only when the caller passed one.
    auto fail = [error](const QString &why) {
        if (error) *error = SaveError{false, why};
        return false;
    };
#ifdef ZORVIK_HAVE_XLSXWRITER
    // Converts the path to the file system's encoding for the C library.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) return fail(QStringLiteral("无法建立工作簿"));
    // A null name gives the library's default worksheet name.
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *wrap = workbook_add_format(wb);
    format_set_text_wrap(wrap);
    lxw_error err = LXW_NO_ERROR;
    // QMap walks its keys in order, row by row. The loop stops at the first write error.
    for (auto it = m_cells.cbegin(); it != m_cells.cend() && err == LXW_NO_ERROR; ++it) {
        // Empty texts are skipped, so those cells stay blank in the file.
        if (it.value().isEmpty()) continue;
        QString text = it.value();
        // CRLF becomes one break, so a cell does not show a stray character.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray utf8 = text.toUtf8();
        err = worksheet_write_string(ws, lxw_row_t(it.key().first), lxw_col_t(it.key().second),
                                     utf8.constData(), text.contains(u'\n') ? wrap : nullptr);
    }
    // Close is called even after a write error, so the workbook's memory is freed. An earlier
    // write error is reported in preference to the close error.
    const lxw_error closed = workbook_close(wb);
    if (err != LXW_NO_ERROR) return fail(writerReason(err));
    if (closed != LXW_NO_ERROR) return fail(writerReason(closed));
    return true;
#else
    (void)path;
    return fail(QStringLiteral("本程序没有带写入Excel工作簿的组件"));
#endif
}

} // namespace platform
