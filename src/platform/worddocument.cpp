/*
 * Builds a word-processor document in memory, as a QTextDocument of paragraphs and numbered
 * tables, and writes it out as an OpenDocument text package. addParagraph and addTable always
 * append at the document's end, and the cell methods address table n, row and column from 1.
 * odfPackage walks the document with OdfText, which writes the body of content.xml first while it
 * collects the paragraph, text and table styles the body uses, then puts those styles in front of
 * it. styles.xml and the manifest are fixed, and zipStored packs the four entries that save hands
 * to writeWholeFileAside.
 */
#include "platform/worddocument.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QXmlStreamWriter>

#include "platform/saveaside.h"
#include "platform/zipstore.h"

namespace platform
{

namespace
{

// Turns CR LF and a lone CR into LF, CR LF first, so that "a\r\nb\rc" becomes "a\nb\nc" and not
// "a\n\nb\nc"; QTextCursor::insertText then makes each LF a block break, so every line is a
// paragraph.
QString paragraphs(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// The text area of the page the document is laid out on: A4 less margins of 2 cm.
constexpr double PageTextWidthCm = 17.0;

// Shared by the root elements of content.xml and styles.xml; it begins with a blank because it is
// pasted straight after the element's name.
const char *const OdfNamespaces = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                                  " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                                  " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                                  " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                                  " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                                  " office:version=\"1.2\"";

// Three decimals, then trailing zeros and a bare dot stripped: 17 gives "17.000" and then "17",
// 6.375 stays "6.375", 10.5 gives "10.5", 0 gives "0".
QString number(double v)
{
    return QString::number(v, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// The body of content.xml and the automatic styles it uses, written from the document's own structure: a
// table cell is one table:table-cell whatever it holds (its paragraphs stay paragraphs of the cell), a place
// that a merged cell covers is a table:covered-table-cell, so that every row has as many places as its
// table has columns.
class OdfText
{
  public:
    // Keeps a reference to doc, which must outlive this object; the style lists grow with each
    // walk, so content is meant to be called once.
    explicit OdfText(const QTextDocument &doc) : m_doc(doc) {}

    // The body is written before the styles because walking it is what fills m_paragraphs, m_texts
    // and m_tables; the XML declaration is written by hand, since m_w never starts a document and
    // so writes none into the body.
    QByteArray content()
    {
        QByteArray body;
        {
            // The inner scope ends the buffer before body is read, and the writer is detached from
            // it first so that it never points at a buffer that is gone.
            QBuffer buf(&body);
            buf.open(QIODevice::WriteOnly);
            m_w.setDevice(&buf);
            m_w.writeStartElement(QStringLiteral("office:body"));
            m_w.writeStartElement(QStringLiteral("office:text"));
            frame(m_doc.rootFrame());
            m_w.writeEndElement();
            m_w.writeEndElement();
            m_w.setDevice(nullptr);
        }
        QByteArray out =
            QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content");
        out += OdfNamespaces;
        out += '>';
        out += automaticStyles();
        out += body;
        out += QByteArrayLiteral("</office:document-content>\n");
        return out;
    }

  private:
    // A run's font as the document gives it; empty family, no size and not bold is plain and gets
    // no span. Equality is what lets indexOf reuse one style for equal runs.
    struct TextStyle {
        QString family;
        double size = 0;
        bool bold = false;
        bool isPlain() const { return family.isEmpty() && size <= 0 && !bold; }
        bool operator==(const TextStyle &o) const = default;
    };
    // One automatic style P<n> is written for each distinct pair of alignment and font.
    struct ParagraphStyle {
        QString align; // text-align
        TextStyle font;
        bool operator==(const ParagraphStyle &o) const = default;
    };
    // Filled by table with values that sum to 100.
    struct TableStyle {
        QList<double> percent; // of every column
    };

    void frame(const QTextFrame *f) { items(f->begin()); }

    // The paragraphs, tables and frames from it on, in order; false when there are none.
    bool items(QTextFrame::iterator it)
    {
        bool any = false;
        for (; !it.atEnd(); ++it) {
            any = true;
            if (const QTextFrame *child = it.currentFrame()) {
                if (const auto *t = qobject_cast<const QTextTable *>(child))
                    table(t);
                else
                    frame(child);
            } else {
                block(it.currentBlock());
            }
        }
        return any;
    }

    void table(const QTextTable *t)
    {
        // The table's number counts the tables met so far in the walk, which matches the index
        // automaticStyles uses for Table<n> and its column styles.
        const int n = int(m_tables.size()) + 1;
        const QString name = QStringLiteral("Table%1").arg(n);
        TableStyle ts;
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
        double sum = 0;
        // A column without a percentage constraint counts 0; the percentages are then scaled to
        // 100: constraints 30, 30 and 20 give 37.5, 37.5 and 25, and none at all over 4 columns
        // gives 25 each.
        for (int c = 0; c < t->columns(); ++c) {
            const double p = c < widths.size() && widths.at(c).type() == QTextLength::PercentageLength
                                 ? widths.at(c).rawValue()
                                 : 0;
            ts.percent << p;
            sum += p;
        }
        for (double &p : ts.percent)
            p = sum > 0 ? p * 100 / sum : 100.0 / t->columns();
        m_tables << ts;

        m_w.writeStartElement(QStringLiteral("table:table"));
        m_w.writeAttribute(QStringLiteral("table:name"), name);
        m_w.writeAttribute(QStringLiteral("table:style-name"), name);
        // Each column refers to its own style, "Table1.C1", "Table1.C2" and so on.
        for (int c = 0; c < t->columns(); ++c) {
            m_w.writeEmptyElement(QStringLiteral("table:table-column"));
            m_w.writeAttribute(QStringLiteral("table:style-name"),
                               QStringLiteral("%1.C%2").arg(name).arg(c + 1));
        }
        for (int r = 0; r < t->rows(); ++r) {
            m_w.writeStartElement(QStringLiteral("table:table-row"));
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // cellAt gives the merged cell for every place it covers, with the row and column
                // of its top-left place: a 2 by 2 merge at (0,0) makes (0,1), (1,0) and (1,1)
                // covered places.
                if (cell.row() != r || cell.column() != c) {
                    m_w.writeEmptyElement(QStringLiteral("table:covered-table-cell"));
                    continue;
                }
                m_w.writeStartElement(QStringLiteral("table:table-cell"));
                // The first row and first column get the styles that also draw a top or left line.
                m_w.writeAttribute(QStringLiteral("table:style-name"), cellStyle(r == 0, c == 0));
                if (cell.columnSpan() > 1)
                    m_w.writeAttribute(QStringLiteral("table:number-columns-spanned"),
                                       QString::number(cell.columnSpan()));
                if (cell.rowSpan() > 1)
                    m_w.writeAttribute(QStringLiteral("table:number-rows-spanned"),
                                       QString::number(cell.rowSpan()));
                m_w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
                // An empty cell gets an empty paragraph of its own.
                if (!items(cell.begin())) m_w.writeEmptyElement(QStringLiteral("text:p"));
                m_w.writeEndElement();
            }
            m_w.writeEndElement();
        }
        m_w.writeEndElement();
    }

    // The paragraph's style comes from the block's alignment and the block's own char format; each
    // fragment with a font of its own is wrapped in a span of its text style.
    void block(const QTextBlock &b)
    {
        m_w.writeStartElement(QStringLiteral("text:p"));
        m_w.writeAttribute(QStringLiteral("text:style-name"),
                           paragraphStyle(b.blockFormat().alignment(), textOf(b.charFormat())));
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Invalid fragments are passed over.
            if (!f.isValid()) continue;
            const QString style = textStyle(f.charFormat());
            if (!style.isEmpty()) {
                m_w.writeStartElement(QStringLiteral("text:span"));
                m_w.writeAttribute(QStringLiteral("text:style-name"), style);
            }
            runs(f.text());
            if (!style.isEmpty()) m_w.writeEndElement();
        }
        m_w.writeEndElement();
    }

    // Text as the format keeps it: a word processor drops blanks at the start of a paragraph and folds
    // a run of them into one, so only a single blank between two other characters stays a blank.
    void runs(const QString &s)
    {
        QString plain;
        auto flush = [&] {
            if (!plain.isEmpty()) m_w.writeCharacters(plain);
            plain.clear();
        };
        for (qsizetype i = 0; i < s.size();) {
            const QChar ch = s.at(i);
            // A run of blanks: "a b" keeps its blank as text, "a  b" becomes "a", a text:s with
            // text:c of 2, and "b", and a blank at the start or end of the text is always a
            // text:s.
            if (ch == u' ') {
                qsizetype n = 1;
                while (i + n < s.size() && s.at(i + n) == u' ')
                    ++n;
                if (n == 1 && i > 0 && i + 1 < s.size() && !s.at(i - 1).isSpace() && !s.at(i + 1).isSpace()) {
                    plain += ch;
                } else {
                    flush();
                    m_w.writeEmptyElement(QStringLiteral("text:s"));
                    if (n > 1) m_w.writeAttribute(QStringLiteral("text:c"), QString::number(n));
                }
                i += n;
                continue;
            }
            // Tab and line breaks become their elements; other characters below 0x20, the object
            // replacement character, U+FFFE and U+FFFF are dropped.
            if (ch == u'\t') {
                flush();
                m_w.writeEmptyElement(QStringLiteral("text:tab"));
            } else if (ch == QChar::LineSeparator || ch == u'\n' || ch == u'\r') {
                flush();
                m_w.writeEmptyElement(QStringLiteral("text:line-break"));
            } else if (ch.unicode() >= 0x20 && ch != QChar::ObjectReplacementCharacter &&
                       ch.unicode() < 0xFFFE) {
                plain += ch;
            }
            ++i;
        }
        flush();
    }

    // One of four names, "Cell", "CellT", "CellL" or "CellTL"; automaticStyles writes all four.
    static QString cellStyle(bool firstRow, bool firstColumn)
    {
        return QStringLiteral("Cell") + (firstRow ? QStringLiteral("T") : QString()) +
               (firstColumn ? QStringLiteral("L") : QString());
    }

    // A paragraph's style holds its alignment and the paragraph's own font, so that a paragraph without
    // text (an empty table cell) keeps its size instead of the document's default.
    QString paragraphStyle(Qt::Alignment a, const TextStyle &font)
    {
        // AlignHCenter is tested first; Qt::AlignCenter contains it, so table cells, set to
        // AlignCenter in addTable, come out as "center". No horizontal flag gives "start".
        ParagraphStyle p;
        p.align = a & Qt::AlignHCenter   ? QStringLiteral("center")
                  : a & Qt::AlignRight   ? QStringLiteral("end")
                  : a & Qt::AlignJustify ? QStringLiteral("justify")
                                         : QStringLiteral("start");
        p.font = font;
        // Styles are numbered from 1 in the order first met; an equal pair reuses its number.
        qsizetype i = m_paragraphs.indexOf(p);
        if (i < 0) {
            m_paragraphs << p;
            i = m_paragraphs.size() - 1;
        }
        return QStringLiteral("P%1").arg(i + 1);
    }

    static TextStyle textOf(const QTextCharFormat &f)
    {
        TextStyle t;
        // Only the first family counts; no family leaves it empty, and a format without a point
        // size gives 0, which isPlain takes as no size.
        t.family = f.fontFamilies().toStringList().value(0);
        t.size = f.fontPointSize();
        t.bold = f.fontWeight() >= QFont::Bold;
        return t;
    }

    // Empty for a plain run, which tells block to write no span.
    QString textStyle(const QTextCharFormat &f)
    {
        const TextStyle t = textOf(f);
        if (t.isPlain()) return {};
        qsizetype i = m_texts.indexOf(t);
        if (i < 0) {
            m_texts << t;
            i = m_texts.size() - 1;
        }
        return QStringLiteral("T%1").arg(i + 1);
    }

    // Chinese text takes the "asian" properties, Latin text the plain ones: all are given. Nothing for a
    // plain font, which the paragraph or the document's default decides.
    static void textProperties(QXmlStreamWriter &w, const TextStyle &t)
    {
        // The weight is written even when not bold, so a normal span inside a bold paragraph is
        // shown normal.
        if (t.isPlain()) return;
        w.writeEmptyElement(QStringLiteral("style:text-properties"));
        if (!t.family.isEmpty()) {
            const QString family = QStringLiteral("'%1'").arg(t.family);
            w.writeAttribute(QStringLiteral("fo:font-family"), family);
            w.writeAttribute(QStringLiteral("style:font-family-asian"), family);
            w.writeAttribute(QStringLiteral("style:font-family-complex"), family);
        }
        if (t.size > 0) {
            const QString size = number(t.size) + QStringLiteral("pt");
            w.writeAttribute(QStringLiteral("fo:font-size"), size);
            w.writeAttribute(QStringLiteral("style:font-size-asian"), size);
            w.writeAttribute(QStringLiteral("style:font-size-complex"), size);
        }
        const QString weight = t.bold ? QStringLiteral("bold") : QStringLiteral("normal");
        w.writeAttribute(QStringLiteral("fo:font-weight"), weight);
        w.writeAttribute(QStringLiteral("style:font-weight-asian"), weight);
        w.writeAttribute(QStringLiteral("style:font-weight-complex"), weight);
    }

    // Written after the walk, from what it collected: paragraph styles, text styles, table and
    // column styles, then the four cell styles.
    QByteArray automaticStyles() const
    {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        QXmlStreamWriter w(&buf);
        w.writeStartElement(QStringLiteral("office:automatic-styles"));
        for (qsizetype i = 0; i < m_paragraphs.size(); ++i) {
            w.writeStartElement(QStringLiteral("style:style"));
            w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("P%1").arg(i + 1));
            w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
            w.writeAttribute(QStringLiteral("style:parent-style-name"), QStringLiteral("Standard"));
            w.writeEmptyElement(QStringLiteral("style:paragraph-properties"));
            w.writeAttribute(QStringLiteral("fo:text-align"), m_paragraphs.at(i).align);
            textProperties(w, m_paragraphs.at(i).font);
            w.writeEndElement();
        }
        for (qsizetype i = 0; i < m_texts.size(); ++i) {
            w.writeStartElement(QStringLiteral("style:style"));
            w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("T%1").arg(i + 1));
            w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("text"));
            textProperties(w, m_texts.at(i));
            w.writeEndElement();
        }
        for (qsizetype n = 0; n < m_tables.size(); ++n) {
            const QString name = QStringLiteral("Table%1").arg(n + 1);
            w.writeStartElement(QStringLiteral("style:style"));
            w.writeAttribute(QStringLiteral("style:name"), name);
            w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table"));
            w.writeEmptyElement(QStringLiteral("style:table-properties"));
            // Every table spans the full 17 cm text width between the margins.
            w.writeAttribute(QStringLiteral("style:width"), number(PageTextWidthCm) + QStringLiteral("cm"));
            w.writeAttribute(QStringLiteral("table:align"), QStringLiteral("margins"));
            w.writeEndElement();
            const QList<double> &percent = m_tables.at(n).percent;
            for (qsizetype c = 0; c < percent.size(); ++c) {
                w.writeStartElement(QStringLiteral("style:style"));
                w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("%1.C%2").arg(name).arg(c + 1));
                w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-column"));
                w.writeEmptyElement(QStringLiteral("style:table-column-properties"));
                // Absolute and relative widths from the same percentage: 37.5 gives 6.375cm and
                // "3750*".
                w.writeAttribute(QStringLiteral("style:column-width"),
                                 number(PageTextWidthCm * percent.at(c) / 100) + QStringLiteral("cm"));
                w.writeAttribute(QStringLiteral("style:rel-column-width"),
                                 QString::number(qRound(percent.at(c) * 100)) + QLatin1Char('*'));
                w.writeEndElement();
            }
        }
        // Each cell draws its right and bottom line, the first row and column their top and left line too,
        // so that neighbouring cells do not draw one line twice.
        const QString line = QStringLiteral("0.5pt solid #000000");
        // The two loops run top and left through 0 and 1, giving the four combinations cellStyle
        // names.
        for (int top = 0; top < 2; ++top)
            for (int left = 0; left < 2; ++left) {
                w.writeStartElement(QStringLiteral("style:style"));
                w.writeAttribute(QStringLiteral("style:name"), cellStyle(top, left));
                w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
                w.writeEmptyElement(QStringLiteral("style:table-cell-properties"));
                w.writeAttribute(QStringLiteral("fo:padding"), QStringLiteral("0.05cm"));
                w.writeAttribute(QStringLiteral("fo:border-top"), top ? line : QStringLiteral("none"));
                w.writeAttribute(QStringLiteral("fo:border-left"), left ? line : QStringLiteral("none"));
                w.writeAttribute(QStringLiteral("fo:border-right"), line);
                w.writeAttribute(QStringLiteral("fo:border-bottom"), line);
                w.writeAttribute(QStringLiteral("style:vertical-align"), QStringLiteral("middle"));
                w.writeEndElement();
            }
        w.writeEndElement();
        return out;
    }

    const QTextDocument &m_doc;
    QXmlStreamWriter m_w;
    QList<ParagraphStyle> m_paragraphs; // P1, P2, ...
    QList<TextStyle> m_texts;           // T1, T2, ...
    QList<TableStyle> m_tables;
};

// The page (A4, margins of 2 cm) and the defaults of every paragraph: 宋体 12 pt, Chinese text.
QByteArray odfStyles()
{
    QByteArray out = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles");
    out += OdfNamespaces;
    out += QByteArrayLiteral(
        "><office:styles>"
        "<style:default-style style:family=\"paragraph\">"
        "<style:paragraph-properties fo:margin-top=\"0cm\" fo:margin-bottom=\"0cm\"/>"
        "<style:text-properties fo:font-family=\"'宋体'\" style:font-family-asian=\"'宋体'\""
        " style:font-family-complex=\"'宋体'\" fo:font-size=\"12pt\" style:font-size-asian=\"12pt\""
        " style:font-size-complex=\"12pt\" fo:language=\"zh\" fo:country=\"CN\" style:language-asian=\"zh\""
        " style:country-asian=\"CN\"/>"
        "</style:default-style>"
        "<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\"/>"
        "</office:styles>"
        "<office:automatic-styles><style:page-layout style:name=\"A4\">"
        "<style:page-layout-properties fo:page-width=\"21cm\" fo:page-height=\"29.7cm\""
        " style:print-orientation=\"portrait\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\""
        " fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/>"
        "</style:page-layout></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"A4\"/>"
        "</office:master-styles></office:document-styles>\n");
    return out;
}

QByteArray odfManifest()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
        " manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>\n");
}

} // namespace

// Starts with an empty document that the add methods fill.
WordDocument::WordDocument() : m_doc(std::make_unique<QTextDocument>()) {}

WordDocument::~WordDocument() = default;

// The first paragraph of an empty document uses the block the document starts with; any later one,
// or one after a table, begins a new block at the end.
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
    // The block's char format carries the paragraph's font too, which OdfText reads for the
    // paragraph style, so a paragraph without text keeps its size.
    c.setBlockCharFormat(cf);
    c.insertText(paragraphs(text), cf);
}

// Appends a table whose cells are centred and carry fontSize but no family, and returns its
// number, 1 for the first table; widthsPercent, when given, becomes the columns' percentage
// constraints that OdfText scales to 100.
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

// Tables are numbered from 1; 0, a negative number or one past the count gives null.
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

// Rows and columns count from 1; a place that a merge covers gives the merged cell's text, and the
// paragraphs of a cell come back joined by LF. Empty when out of range.
QString WordDocument::cellText(int n, int row, int col) const
{
    const QTextTable *t = table(n);
    if (!t || row < 1 || col < 1 || row > t->rows() || col > t->columns()) return {};
    const QTextTableCell cell = t->cellAt(row - 1, col - 1);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Replaces the cell's whole content while keeping the char format of its first block, so text set
// in a table's cell keeps the table's font size. False when out of range.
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

// row may be one past the last row: in a table of 3 rows, 4 adds a row at the end.
bool WordDocument::insertRowBefore(int n, int row)
{
    QTextTable *t = table(n);
    if (!t || row < 1 || row > t->rows() + 1) return false;
    t->insertRows(row - 1, 1);
    return true;
}

// The region must lie inside the table: in a table of 3 rows, row 2 with numRows 2 reaches row 3
// and is accepted, numRows 3 is not.
bool WordDocument::mergeCells(int n, int row, int col, int numRows, int numCols)
{
    QTextTable *t = table(n);
    if (!t || row < 1 || col < 1 || numRows < 1 || numCols < 1 || row + numRows - 1 > t->rows() ||
        col + numCols - 1 > t->columns())
        return false;
    t->mergeCells(row - 1, col - 1, numRows, numCols);
    return true;
}

// Width is the columns spanned and height the rows, {1, 1} for an unmerged cell and {0, 0} when
// out of range.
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

// when is passed to zipStored for the entries of the package; the mimetype entry is listed first.
QByteArray WordDocument::odfPackage(const QDateTime &when) const
{
    OdfText odf(*m_doc);
    return zipStored(
        {{QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text")},
         {QStringLiteral("content.xml"), odf.content()},
         {QStringLiteral("styles.xml"), odfStyles()},
         {QStringLiteral("META-INF/manifest.xml"), odfManifest()}},
        when);
}

// The whole package is built in memory before anything is written, then handed to
// writeWholeFileAside with the message shown while it works.
bool WordDocument::save(const QString &path, const QDateTime &when, SaveError *error) const
{
    return writeWholeFileAside(path, odfPackage(when), error, QStringLiteral("正在保存文档，请稍候..."));
}

} // namespace platform
