// WordDocument: a word-processor document built from code (paragraphs and tables with 1-based cells) and
// written as an OpenDocument text file, which any office suite opens. The file is written here, not by Qt's
// writer, which turns each paragraph of a table cell into a cell of its own and leaves out the places that
// merged cells cover, so that a row with a line break in a cell, or below a merged cell, gets wider than its
// table and its later cells slip under the wrong headings.
#pragma once

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <memory>

#include "platform/filewrite.h"

class QTextDocument;
class QTextTable;

namespace platform
{

class WordDocument
{
  public:
    WordDocument();
    ~WordDocument();
    WordDocument(const WordDocument &) = delete;
    WordDocument &operator=(const WordDocument &) = delete;

    // A paragraph at the end of the document. Line breaks ("\r\n" or "\n") start new paragraphs.
    void addParagraph(const QString &text, const QString &family = QStringLiteral("宋体"), double size = 12,
                      bool bold = false, Qt::Alignment align = Qt::AlignLeft);
    // A table at the end of the document with visible borders; column widths in per cent of the page width
    // (none: equal). Returns its number, counted from 1.
    int addTable(int rows, int cols, const QList<double> &widthsPercent = {}, double fontSize = 9);

    int tableCount() const { return int(m_tables.size()); }
    int rowCount(int table) const;
    int colCount(int table) const;
    // Cells are counted from 1. A cell's text has "\n" between its paragraphs. Missing cells read "".
    QString cellText(int table, int row, int col) const;
    // Replaces a cell's text ("\r\n" and "\n" start new paragraphs in the cell); false for a missing cell.
    bool setCellText(int table, int row, int col, const QString &text);
    // A new empty row above row (the row after the last appends); false for a missing table or row.
    bool insertRowBefore(int table, int row);
    // Joins the cells of a rectangle into one (the texts of the other cells are appended to the first).
    bool mergeCells(int table, int row, int col, int numRows, int numCols);
    // Rows and columns a cell spans (0 x 0 for a missing cell).
    QSize cellSpan(int table, int row, int col) const;

    // The whole text, paragraphs and cells separated by line breaks.
    QString plainText() const;
    QTextDocument &document() { return *m_doc; }

    // The document as an OpenDocument text package (the bytes of an .odt file), its entries dated when: one
    // document at one time gives the same bytes.
    QByteArray odfPackage(const QDateTime &when) const;
    // Writes the document as OpenDocument text dated when, replacing the file, off the window's thread in the
    // program's window of long work (saveAside); false with the reason in error, or error->stopped when the
    // clerk stopped it.
    bool save(const QString &path, const QDateTime &when, SaveError *error = nullptr) const;

  private:
    QTextTable *table(int n) const;
    std::unique_ptr<QTextDocument> m_doc;
    QList<QTextTable *> m_tables;
};

} // namespace platform
