#include "workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (row < 0 || col < 0) return;
    m_cells.insert({row, col}, text);
    m_rows = std::max(m_rows, row + 1);
    m_cols = std::max(m_cols, col + 1);
}

QString Workbook::cell(int row, int col) const
{
    return m_cells.value({row, col});
}

bool Workbook::save(const QString &path, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
#ifdef ZORVIK_HAVE_XLSXWRITER
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) return fail(QStringLiteral("cannot create folder %1").arg(dir));
    // The writer builds the file in place; remove an old one first so a failure leaves no stale copy.
    if (QFile::exists(path) && !QFile::remove(path))
        return fail(QStringLiteral("cannot replace %1").arg(path));
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) return fail(QStringLiteral("cannot create %1").arg(path));
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *wrap = workbook_add_format(wb);
    format_set_text_wrap(wrap);
    lxw_error err = LXW_NO_ERROR;
    for (auto it = m_cells.cbegin(); it != m_cells.cend() && err == LXW_NO_ERROR; ++it) {
        if (it.value().isEmpty()) continue;
        QString text = it.value();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray utf8 = text.toUtf8();
        err = worksheet_write_string(ws, lxw_row_t(it.key().first), lxw_col_t(it.key().second),
                                     utf8.constData(), text.contains(u'\n') ? wrap : nullptr);
    }
    const lxw_error closed = workbook_close(wb);
    if (err != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(err)));
    if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));
    return true;
#else
    (void)path;
    return fail(QStringLiteral("this build cannot write spreadsheet files"));
#endif
}

} // namespace platform
