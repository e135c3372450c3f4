#include "worddocument.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

namespace platform
{

namespace
{

QString paragraphs(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

WordDocument::WordDocument() : m_doc(std::make_unique<QTextDocument>()) {}

WordDocument::~WordDocument() = default;

void WordDocument::addParagraph(const QString &text, const QString &family, double size, bool bold,
                                Qt::Alignment align)
{
    QTextCursor c(m_doc.get());
    c.movePosition(QTextCursor::End);
    if (!m_doc->isEmpty() || !m_tables.isEmpty()) c.insertBlock();
    QTextBlockFormat bf;
    bf.setAlignment(align);
    c.setBlockFormat(bf);
    QTextCharFormat cf;
    cf.setFontFamilies({family});
    cf.setFontPointSize(size);
    cf.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    c.setBlockCharFormat(cf);
    c.insertText(paragraphs(text), cf);
}

int WordDocument::addTable(int rows, int cols, const QList<double> &widthsPercent, double fontSize)
{
    QTextCursor c(m_doc.get());
    c.movePosition(QTextCursor::End);
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    if (!widthsPercent.isEmpty()) {
        QList<QTextLength> widths;
        for (double p : widthsPercent)
            widths << QTextLength(QTextLength::PercentageLength, p);
        tf.setColumnWidthConstraints(widths);
    }
    QTextTable *t = c.insertTable(rows, cols, tf);
    QTextCharFormat cf;
    cf.setFontPointSize(fontSize);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            QTextCursor cc = t->cellAt(r, k).firstCursorPosition();
            QTextBlockFormat bf;
            bf.setAlignment(Qt::AlignCenter);
            cc.setBlockFormat(bf);
            cc.setBlockCharFormat(cf);
        }
    m_tables.append(t);
    return int(m_tables.size());
}

QTextTable *WordDocument::table(int n) const
{
    return n >= 1 && n <= m_tables.size() ? m_tables.at(n - 1) : nullptr;
}

int WordDocument::rowCount(int n) const
{
    const QTextTable *t = table(n);
    return t ? t->rows() : 0;
}

int WordDocument::colCount(int n) const
{
    const QTextTable *t = table(n);
    return t ? t->columns() : 0;
}

QString WordDocument::cellText(int n, int row, int col) const
{
    const QTextTable *t = table(n);
    if (!t || row < 1 || col < 1 || row > t->rows() || col > t->columns()) return {};
    const QTextTableCell cell = t->cellAt(row - 1, col - 1);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

bool WordDocument::setCellText(int n, int row, int col, const QString &text)
{
    QTextTable *t = table(n);
    if (!t || row < 1 || col < 1 || row > t->rows() || col > t->columns()) return false;
    const QTextTableCell cell = t->cellAt(row - 1, col - 1);
    QTextCursor c = cell.firstCursorPosition();
    const QTextCharFormat cf = c.blockCharFormat();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.insertText(paragraphs(text), cf);
    return true;
}

bool WordDocument::insertRowBefore(int n, int row)
{
    QTextTable *t = table(n);
    if (!t || row < 1 || row > t->rows() + 1) return false;
    t->insertRows(row - 1, 1);
    return true;
}

bool WordDocument::mergeCells(int n, int row, int col, int numRows, int numCols)
{
    QTextTable *t = table(n);
    if (!t || row < 1 || col < 1 || numRows < 1 || numCols < 1 || row + numRows - 1 > t->rows() ||
        col + numCols - 1 > t->columns())
        return false;
    t->mergeCells(row - 1, col - 1, numRows, numCols);
    return true;
}

QSize WordDocument::cellSpan(int n, int row, int col) const
{
    const QTextTable *t = table(n);
    if (!t || row < 1 || col < 1 || row > t->rows() || col > t->columns()) return {0, 0};
    const QTextTableCell cell = t->cellAt(row - 1, col - 1);
    return {cell.columnSpan(), cell.rowSpan()};
}

QString WordDocument::plainText() const
{
    return m_doc->toPlainText();
}

bool WordDocument::save(const QString &path, QString *error) const
{
    QTextDocumentWriter w(path, QByteArrayLiteral("odf"));
    if (w.write(m_doc.get())) return true;
    if (error) *error = w.device() ? w.device()->errorString() : QStringLiteral("cannot write %1").arg(path);
    return false;
}

} // namespace platform
