// The grid model: joining of equal neighbours under each merge mode, shape changes, sizes and hit tests.
#include <QtTest>

#include "platform/gridmodel.h"

using platform::GridModel;
using platform::MergeMode;

namespace
{
// Rows separated by "|", cells by ",".
GridModel gridOf(const QString &cells)
{
    // The column count comes from the first row alone, so "a,b|c" gives a 2x2 grid in which cell
    // 1,1 is never written.
    const QStringList rows = cells.split(QLatin1Char('|'));
    GridModel g(int(rows.size()), int(rows.first().split(QLatin1Char(',')).size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cs = rows.at(r).split(QLatin1Char(','));
        // Each listed cell is written even when its text is empty, so "a,a,a,," writes empty
        // strings into columns 3 and 4.
        for (int c = 0; c < cs.size(); ++c)
            g.setText(r, c, cs.at(c));
    }
    return g;
}

// Empty parts are skipped, so "" yields an empty list and no row or column gets flagged; a
// non-numeric part becomes 0 through toInt.
QList<int> numbers(const QString &s)
{
    QList<int> out;
    for (const QString &p : s.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << p.toInt();
    return out;
}

// Everything a grid tells of itself, cell by cell.
QStringList readOf(const GridModel &g)
{
    // The result holds one header line, then one line per row, per column and per cell, so
    // comparing two such lists compares all these properties of two grids in one QCOMPARE.
    QStringList out;
    out << QStringLiteral("%1x%2 fixed %3,%4 merge %5")
               .arg(g.rows())
               .arg(g.cols())
               .arg(g.fixedRows())
               .arg(g.fixedCols())
               .arg(int(g.mergeCells()));
    for (int r = 0; r < g.rows(); ++r)
        out << QStringLiteral("row %1 %2 %3").arg(r).arg(g.rowHeight(r)).arg(g.mergeRow(r));
    for (int c = 0; c < g.cols(); ++c)
        out << QStringLiteral("col %1 %2 %3 %4 %5")
                   .arg(c)
                   .arg(g.colWidth(c))
                   .arg(g.mergeCol(c))
                   .arg(int(g.colAlignment(c)))
                   .arg(g.colBackground(c).name());
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) {
            const platform::GridFont f = g.cellFont(r, c);
            // The text sits in brackets so that an empty text still shows as "[]" and stays apart
            // from the fields after it.
            out << QStringLiteral("%1,%2 [%3] %4 %5 %6 %7 %8 %9")
                       .arg(r)
                       .arg(c)
                       .arg(g.text(r, c))
                       .arg(int(g.alignment(r, c)))
                       .arg(f.family)
                       .arg(f.size)
                       .arg(f.bold)
                       .arg(g.cellForeground(r, c).name())
                       .arg(g.cellBackground(r, c).name());
        }
    return out;
}

// QRect's x is the column and y the row, so a 2-wide span starting at row 0, column 0 gives
// "0,0,2,1"; no spans give "".
QString spansText(const QList<QRect> &spans)
{
    QStringList out;
    for (const QRect &q : spans)
        out << QStringLiteral("%1,%2,%3,%4").arg(q.x()).arg(q.y()).arg(q.width()).arg(q.height());
    return out.join(QLatin1Char(';'));
}
} // namespace

// QTest runs each private slot as a test, and each _data slot feeds its rows to the slot of the
// same name without the suffix.
class tst_gridmodel : public QObject
{
    Q_OBJECT
  private slots:
    void spans_data();
    void spans();
    void spanAt();
    void shapeKeepsCells();
    void cellsStayWhereWritten();
    void sizesAndHitTest();
    void formatsFallBackToTheGrid();
    void spansKeepBackgroundsApart();
    void codes();
    void keptCopies_data();
    void keptCopies();
};

// Each row gives the merge mode as an int, the cells in gridOf notation, the flagged rows and
// columns in numbers notation, and the expected spans in spansText notation.
void tst_gridmodel::spans_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("mergeRows");
    QTest::addColumn<QString>("mergeCols");
    QTest::addColumn<QString>("expected"); // col,row,width,height;...

    // Mode 0 gives no spans even though the row and every column are flagged.
    QTest::newRow("never") << 0 << "a,a,b"
                           << "0"
                           << "0,1,2"
                           << "";
    QTest::newRow("row flagged") << 1 << "a,a,b"
                                 << "0"
                                 << ""
                                 << "0,0,2,1";
    // In mode 1, flagging columns does not join a row's run: only the row flag does.
    QTest::newRow("row not flagged") << 1 << "a,a,b"
                                     << ""
                                     << "0,1,2"
                                     << "";
    // Runs end at the first differing text: three "a" make a 3-wide span, and the two trailing
    // empty cells also join into their own 2-wide span, so empty texts count as equal.
    QTest::newRow("three equal, empty cells too") << 1 << "a,a,a,,"
                                                  << "0"
                                                  << ""
                                                  << "0,0,3,1;3,0,2,1";
    // In mode 3, column 0 joins with no condition: a above a gives a 1x2 span at column 0, row 0,
    // and the b below ends it.
    QTest::newRow("column 0 joins freely in mode 3") << 3 << "a|a|b"
                                                     << ""
                                                     << "0"
                                                     << "0,0,1,2";
    // In mode 3 a column joins only where the cells to its left are joined: column 0 holds x above
    // y, so column 1's a above a stays apart.
    QTest::newRow("mode 3: left cells differ") << 3 << "x,a|y,a"
                                               << ""
                                               << "0,1"
                                               << "";
    // Under mode 1 the same grid joins column 1 whatever column 0 holds.
    QTest::newRow("free: left cells do not matter") << 1 << "x,a|y,a"
                                                    << ""
                                                    << "0,1"
                                                    << "1,0,1,2";
    // Here x above x joins column 0 first, and that lets column 1 join as well.
    QTest::newRow("mode 3: left cells joined") << 3 << "x,a|x,a"
                                               << ""
                                               << "0,1"
                                               << "0,0,1,2;1,0,1,2";
    // Column 0 is not flagged, so its equal x cells stay apart, and mode 3 therefore keeps column
    // 1 apart too.
    QTest::newRow("mode 3: left equal but not joinable") << 3 << "x,a|x,a"
                                                         << ""
                                                         << "1"
                                                         << "";
    // Row 0's two equal cells join, and column 0 joins its two equal cells in rows 1 and 2; column
    // 1 holds 1, 2, 3, so nothing joins there.
    QTest::newRow("weekly grid header and labels") << 3 << "课程,课程,星期一|上,1,|上,2,|下,3,"
                                                   << "0"
                                                   << "0,1"
                                                   << "0,0,2,1;0,1,1,2";
    // A 2x2 block of equal cells, whose rows' runs have the same width, becomes one 2x2 span
    // instead of two row spans.
    QTest::newRow("blocks of one width join") << 1 << "a,a|a,a"
                                              << "0,1"
                                              << "0,1"
                                              << "0,0,2,2";
    // The runs differ in width, so only row 0's run stays, and column 0's two a cells are not
    // added as a column span.
    QTest::newRow("blocks of other widths stay") << 1 << "a,a|a,b"
                                                 << "0,1"
                                                 << "0,1"
                                                 << "0,0,2,1";
    // Mode 2 joins row 1's x,x even though the cells above it, 1 and 2, are not joined.
    QTest::newRow("mode 2: a row joins under unjoined cells") << 2 << "1,2|x,x"
                                                              << "0,1"
                                                              << ""
                                                              << "0,1,2,1";
    // Mode 4 needs the cells above to be joined, so the same grid gives no spans.
    QTest::newRow("mode 4: a row joins only under joined cells") << 4 << "1,2|x,x"
                                                                 << "0,1"
                                                                 << ""
                                                                 << "";
    // Once row 0's y,y is joined, row 1's x,x may join under it.
    QTest::newRow("mode 4: under joined cells") << 4 << "y,y|x,x"
                                                << "0,1"
                                                << ""
                                                << "0,0,2,1;0,1,2,1";
    // Columns 1 and 2 join their empty rows 0 and 1 because column 0's A above A is joined; row 2
    // stays apart because A and B to its left differ.
    QTest::newRow("master table: free periods under one name") << 3 << "A,,|A,,|B,,"
                                                               << ""
                                                               << "0,1,2"
                                                               << "0,0,1,2;1,0,1,2;2,0,1,2";
    // Column 1 is not flagged and holds l1 above empty, so column 2 has no joined cells to its
    // left; only column 0's A,A joins.
    QTest::newRow("master table: a lesson cuts the column") << 3 << "A,l1,|A,,|B,,"
                                                            << ""
                                                            << "0,2"
                                                            << "0,0,1,2";
}

// The spans are compared as text, in the order spans() returns them, so a failure prints readable
// rectangles.
void tst_gridmodel::spans()
{
    QFETCH(int, mode);
    QFETCH(QString, cells);
    QFETCH(QString, mergeRows);
    QFETCH(QString, mergeCols);
    QFETCH(QString, expected);
    GridModel g = gridOf(cells);
    g.setMergeCells(mode);
    for (int r : numbers(mergeRows))
        g.setMergeRow(r, true);
    for (int c : numbers(mergeCols))
        g.setMergeCol(c, true);
    QCOMPARE(spansText(g.spans()), expected);
}

// Both cells of row 0's a,a report the span 0,0,2,1; an unjoined cell reports its own 1x1 rect; a
// cell outside the 2x3 grid reports a null rect.
void tst_gridmodel::spanAt()
{
    GridModel g = gridOf(QStringLiteral("a,a,b|c,d,e"));
    g.setMergeCells(MergeMode::Free);
    g.setMergeRow(0, true);
    QCOMPARE(g.spanAt(0, 1), QRect(0, 0, 2, 1));
    QCOMPARE(g.spanAt(1, 1), QRect(1, 1, 1, 1));
    QVERIFY(g.spanAt(5, 5).isNull());
}

// When the grid grows, cells keep their positions, and the new cells and columns get empty text
// and the default width.
void tst_gridmodel::shapeKeepsCells()
{
    GridModel g = gridOf(QStringLiteral("a,b|c,d"));
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setCols(3);
    g.setRows(3);
    QCOMPARE(g.rowTexts(0), QStringList({"a", "b", ""}));
    QCOMPARE(g.text(1, 1), QStringLiteral("d"));
    QCOMPARE(g.colWidth(2), GridModel::DefaultColWidth);

    // The tab splits "x\ty" into columns 0 and 1, column 2 stays empty, and the old row 1 moves
    // down to row 2; removeItem moves it back.
    g.addItem(QStringLiteral("x\ty"), 1);
    QCOMPARE(g.rows(), 4);
    QCOMPARE(g.rowTexts(1), QStringList({"x", "y", ""}));
    QCOMPARE(g.text(2, 0), QStringLiteral("c"));
    g.removeItem(1);
    QCOMPARE(g.text(1, 0), QStringLiteral("c"));

    // Shrinking to zero rows also lowers fixedRows to 0, and reading any cell then gives an empty
    // string.
    g.setRows(0);
    QCOMPARE(g.fixedRows(), 0); // a fixed count never exceeds the rows
    QCOMPARE(g.text(0, 0), QString());
    g.setText(7, 7, QStringLiteral("outside")); // ignored, as the grid refuses it
    QVERIFY(g.spans().isEmpty());

    // clear drops texts and cell backgrounds but keeps row merge flags.
    GridModel h = gridOf(QStringLiteral("a,b"));
    h.setCellBackground(0, 0, Qt::red);
    h.setMergeRow(0, true);
    h.clear();
    QCOMPARE(h.text(0, 0), QString());
    QVERIFY(!h.hasCellBackground(0, 0));
    QVERIFY(h.mergeRow(0)); // merge settings survive a clear
}

void tst_gridmodel::cellsStayWhereWritten()
{
    // Cells written in any order, in a grid far larger than what is written: each keeps its text and
    // format through row inserts and removals, a narrower grid drops them and a wider one brings back empty
    // cells.
    GridModel g(2000, 61);
    g.setText(1500, 40, QStringLiteral("c"));
    g.setText(1500, 3, QStringLiteral("a"));
    g.setText(1500, 20, QStringLiteral("b"));
    g.setCellFontSize(1500, 20, 11);
    g.setAlignment(1500, 3, Qt::AlignRight | Qt::AlignTop);
    g.setCellForeground(1999, 60, Qt::red);
    QCOMPARE(g.text(1500, 3) + g.text(1500, 20) + g.text(1500, 40), QStringLiteral("abc"));
    QCOMPARE(g.text(1500, 4), QString());
    QCOMPARE(g.cellFont(1500, 20).size, 11.0);
    // Cells with no font size or alignment of their own read size 9 and left, vertically centred
    // alignment.
    QCOMPARE(g.cellFont(1500, 3).size, 9.0);
    QCOMPARE(g.alignment(1500, 3), Qt::AlignRight | Qt::AlignTop);
    QCOMPARE(g.alignment(1500, 20), Qt::AlignLeft | Qt::AlignVCenter);

    // "x\t\ty" fills row 10 with x, empty, y; every row from 10 on moves down one, so 1500 becomes
    // 1501 and 1999 becomes 2000.
    g.addItem(QStringLiteral("x\t\ty"), 10);
    QCOMPARE(g.rows(), 2001);
    QCOMPARE(g.rowTexts(10).mid(0, 4), QStringList({"x", "", "y", ""}));
    QCOMPARE(g.text(1501, 20), QStringLiteral("b"));
    QCOMPARE(g.cellFont(1501, 20).size, 11.0);
    QCOMPARE(g.cellForeground(2000, 60), QColor(Qt::red));
    // Removing row 0 moves everything up one, so the written cells are back at 1500 and the
    // inserted row is now row 9.
    g.removeItem(0);
    QCOMPARE(g.text(1500, 40), QStringLiteral("c"));
    QCOMPARE(g.text(9, 0), QStringLiteral("x"));

    // Writing a value an unwritten cell shows anyway changes nothing that can be read.
    g.setText(7, 7, QString());
    g.setCellForeground(7, 7, QColor());
    QCOMPARE(g.text(7, 7), QString());
    QCOMPARE(g.cellForeground(7, 7), g.foreground());

    // Cutting to 21 columns keeps column 20 and drops 40 and 60, so widening again brings them
    // back empty and with the grid's foreground.
    g.setCols(21);
    QCOMPARE(g.text(1500, 20), QStringLiteral("b"));
    g.setCols(61);
    QCOMPARE(g.text(1500, 40), QString());
    QCOMPARE(g.cellForeground(1999, 60), g.foreground());
    // Rows behave the same way: cutting to 1500 rows drops row 1500 with its text and alignment.
    g.setRows(1500);
    g.setRows(2000);
    QCOMPARE(g.text(1500, 3), QString());
    QCOMPARE(g.alignment(1500, 3), Qt::AlignLeft | Qt::AlignVCenter);
}

// The content width is 270+270+1000=1540 and the height is 300+500+500=1300; cell 2,2 starts at
// the sums of the earlier sizes, 540 and 800.
void tst_gridmodel::sizesAndHitTest()
{
    GridModel g(3, 3);
    g.setColWidth(0, 270);
    g.setColWidth(1, 270);
    g.setColWidth(2, 1000);
    g.setRowHeight(0, 300);
    g.setRowHeight(1, 500);
    g.setRowHeight(2, 500);
    QCOMPARE(g.contentWidth(), 1540);
    QCOMPARE(g.contentHeight(), 1300);
    QCOMPARE(g.cellRect(2, 2), QRect(540, 800, 1000, 500));
    // 539,799 is the last point inside cell 1,1 and 540,800 the first inside 2,2, so a boundary
    // belongs to the later cell; a point at 1540 or at -1 misses every cell.
    QCOMPARE(g.cellAt(539, 799), (platform::GridCellRef{1, 1}));
    QCOMPARE(g.cellAt(540, 800), (platform::GridCellRef{2, 2}));
    QVERIFY(!g.cellAt(1540, 10).valid());
    QVERIFY(!g.cellAt(-1, 10).valid());
    QCOMPARE(g.pictureWidth(), 1540); // no size set: as large as the cells
    g.setWidth(9000);
    QCOMPARE(g.pictureWidth(), 9000);
}

void tst_gridmodel::formatsFallBackToTheGrid()
{
    GridModel g(2, 2);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setColAlignment(1, Qt::AlignCenter);
    g.setAlignment(1, 1, Qt::AlignRight | Qt::AlignBottom);
    // Row 0 has no alignment of its own, so it reads column 1's centre; cell 1,1 keeps its own
    // alignment.
    QCOMPARE(g.alignment(0, 1), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(g.alignment(1, 1), Qt::AlignRight | Qt::AlignBottom);

    // A cell whose only own font setting is bold reads the grid's family and its size of 12.
    g.setFontSize(12);
    g.setCellFontBold(1, 0, true);
    QCOMPARE(g.cellFont(1, 0), (platform::GridFont{QStringLiteral("宋体"), 12, true}));

    // A cell in a fixed row reads fixedBackground and any other cell reads background; an invalid
    // QColor removes a cell's own background.
    QCOMPARE(g.cellBackground(0, 0), g.fixedBackground());
    QCOMPARE(g.cellBackground(1, 0), g.background());
    g.setCellBackground(1, 0, QColor(255, 255, 192));
    QCOMPARE(g.cellBackground(1, 0), QColor(255, 255, 192));
    g.setCellBackground(1, 0, QColor());
    QCOMPARE(g.cellBackground(1, 0), g.background());

    // A column's background: its cells outside the fixed rows, rows added later too, under their own.
    const QColor grey(128, 128, 128);
    g.setColBackground(1, grey);
    QCOMPARE(g.cellBackground(0, 1), g.fixedBackground());
    QCOMPARE(g.cellBackground(1, 1), grey);
    g.setRows(4);
    QCOMPARE(g.cellBackground(3, 1), grey);
    QCOMPARE(g.cellBackground(3, 0), g.background());
    g.setCellBackground(3, 1, Qt::red);
    QCOMPARE(g.cellBackground(3, 1), QColor(Qt::red));
    // clear removes cell 3,1's own red, but the column's grey is kept.
    g.clear();
    QCOMPARE(g.cellBackground(3, 1), grey);
    g.setColBackground(1, QColor());
    QCOMPARE(g.cellBackground(3, 1), g.background());
    g.setRows(2);

    // A copy is a snapshot: later changes stay out of it.
    const GridModel snap = g;
    g.setText(1, 1, QStringLiteral("later"));
    QCOMPARE(snap.text(1, 1), QString());
}

// Equal texts join only where the cells' backgrounds are equal too: a column painted apart stays apart in a
// row's run and in a column's.
void tst_gridmodel::spansKeepBackgroundsApart()
{
    // Every cell is empty, so all texts are equal; the grey column 2 ends each row's run after
    // column 1 and leaves columns 2 and 3 apart.
    GridModel g(3, 4);
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setMergeCells(platform::MergeMode::Free);
    for (int r = 0; r < 3; ++r)
        g.setMergeRow(r, true);
    g.setColBackground(2, QColor(128, 128, 128));
    QCOMPARE(g.spans(), (QList<QRect>{QRect(0, 0, 2, 1), QRect(0, 1, 2, 1), QRect(0, 2, 2, 1)}));
    g.setColBackground(2, QColor());
    for (int r = 0; r < 3; ++r)
        g.setMergeRow(r, false);
    // Column 1's three empty cells would join, but the yellow cell in row 1 leaves only single
    // cells, so there are no spans until the colour is removed.
    g.setMergeCol(1, true);
    g.setCellBackground(1, 1, Qt::yellow);
    QCOMPARE(g.spans(), QList<QRect>());
    g.setCellBackground(1, 1, QColor());
    QCOMPARE(g.spans(), (QList<QRect>{QRect(1, 0, 1, 3)}));
}

void tst_gridmodel::codes()
{
    // Codes 0, 4 and 8 give top-left, centre and bottom-right, and 9 gives left with vertical
    // centring.
    QCOMPARE(GridModel::flexAlignment(4), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(GridModel::flexAlignment(0), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(GridModel::flexAlignment(8), Qt::AlignRight | Qt::AlignBottom);
    QCOMPARE(GridModel::flexAlignment(9), Qt::AlignLeft | Qt::AlignVCenter);
    // The low byte is red: 0xC0FFFF gives red 255, green 255 and blue 0xC0, which is 192.
    QCOMPARE(platform::vbColour(0xC0FFFF), QColor(255, 255, 192)); // blue in the high byte
    QCOMPARE(platform::vbColour(0x80000009LL), QColor(Qt::white));
}

void tst_gridmodel::keptCopies_data()
{
    QTest::addColumn<int>("like"); // 0 none, 1 a table with the same headings, 2 one whose looks are others
    QTest::newRow("alone") << 0;
    QTest::newRow("beside a table with the same headings") << 1;
    QTest::newRow("beside a table whose looks are others") << 2;
}

void tst_gridmodel::keptCopies()
{
    // A copy kept for a page reads as the grid it was taken from, beside whatever other table it shares its
    // like parts with; and the grid goes on to the next page without either of them changing.
    QFETCH(int, like);
    // Each call builds a grid with the same shape, widths, alignments and merges; only the look of
    // cell 0,0 and the body text differ.
    auto table = [](const QString &body, bool bold) {
        GridModel g(3, 3);
        g.setMergeCells(MergeMode::Free);
        g.setMergeRow(0, true);
        g.setColAlignment(1, Qt::AlignCenter);
        g.setColWidth(2, 500);
        // The first look given is bold or a larger size: the same cells, numbered alike, look otherwise, and
        // each copy reads its cells with its own looks.
        if (bold)
            g.setCellFontBold(0, 0, true);
        else
            g.setCellFontSize(0, 0, 11);
        g.setCellForeground(2, 2, Qt::red);
        for (int c = 0; c < 3; ++c)
            g.setText(0, c, QStringLiteral("标题"));
        g.setText(1, 0, body);
        g.setText(2, 2, body);
        return g;
    };
    GridModel g = table(QStringLiteral("数学"), true);
    const QStringList read = readOf(g);
    // For like 0 the other grid is a default GridModel and no pointer is passed; otherwise it is
    // itself a kept copy of a table that is bold (like 1) or size 11 (like 2).
    const GridModel other = like == 0 ? GridModel() : table(QStringLiteral("语文"), like == 1).kept();
    const QStringList otherRead = readOf(other);
    // Whichever other copy is passed, the kept grid must read line for line like g and give the
    // same spans.
    const GridModel k = g.kept(like == 0 ? nullptr : &other);
    QCOMPARE(readOf(k), read);
    QCOMPARE(spansText(k.spans()), spansText(g.spans()));
    // Clearing and restyling g afterwards must leave both kept copies reading as they did before.
    g.clear();
    g.setText(0, 0, QStringLiteral("下一页"));
    g.setCellFontBold(1, 1, true);
    g.setColWidth(2, 700);
    QCOMPARE(readOf(k), read);
    QCOMPARE(readOf(other), otherRead);
}

// The tests run under a QCoreApplication with no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_gridmodel)
#include "tst_gridmodel.moc"
