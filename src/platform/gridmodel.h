// GridModel: the data of a timetable grid (rows, columns, fixed cells, texts, formats, sizes in twips,
// merging of equal neighbours), kept apart from any widget so that layouts can be tested as data and
// drawn on screen or on a printed page alike.
#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace platform
{

// Typeface of a grid or of one cell: family name as the programs name it ("宋体"), size in points, bold.
struct GridFont {
    QString family = QStringLiteral("宋体");
    double size = 9;
    bool bold = false;
    bool operator==(const GridFont &) const = default;
};

// A cell position; row and col are -1 when there is no cell.
struct GridCellRef {
    int row = -1;
    int col = -1;
    bool valid() const { return row >= 0 && col >= 0; }
    bool operator==(const GridCellRef &) const = default;
};

// How equal neighbouring cells join (the grid's merge mode). Only rows and columns whose merge flag is on
// take part.
//  - Never: nothing joins.
//  - Free, RestrictRows: a flagged row joins equal horizontal neighbours, a flagged column equal vertical
//    neighbours. The windows rely on the cells of a data row joining by themselves (a lesson that fills
//    two periods prints once), so rows are never held back by the row above.
//  - RestrictColumns: rows as above; a column joins two cells only where the cells to their left are
//    joined too (column 0 has nothing to its left and joins freely), so a column groups under the one
//    before it.
//  - RestrictAll: as RestrictColumns, and a row joins two cells only where the cells above them are joined
//    too (row 0 joins freely).
// Horizontal joins are made first; a vertical join takes whole blocks of the same width.
enum class MergeMode { Never = 0, Free = 1, RestrictRows = 2, RestrictColumns = 3, RestrictAll = 4 };

// A colour as the programs write it: 0xBBGGRR, or a system colour 0x800000nn.
QColor vbColour(qint64 code);

class GridModel
{
  public:
    static constexpr int DefaultColWidth = 960;
    static constexpr int DefaultRowHeight = 240;

    // A new grid, like the grid control, has 2 rows, 2 columns, one fixed row and one fixed column, cells
    // 960 x 240 twips in "宋体" 9 pt, and merges nothing.
    GridModel(int rows = 2, int cols = 2);

    // Shape. Shrinking drops the rows or columns beyond the new count; growing adds empty ones of the
    // default size. The fixed counts never exceed the totals.
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    void setRows(int n);
    void setCols(int n);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    bool contains(int row, int col) const { return row >= 0 && col >= 0 && row < m_rows && col < m_cols; }

    // Adds a row at index (at the end when index is -1 or beyond), its cells taken from text split at
    // tabs; removes a row.
    void addItem(const QString &text, int index = -1);
    void removeItem(int row);
    // Empties every cell's text and format; shape, sizes, merge settings and grid-wide formats stay.
    void clear();

    // The size of the grid itself in twips: what the window gives it on screen, and what its picture
    // covers on a page. 0 means "as large as its cells".
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setWidth(int twips) { m_width = twips; }
    void setHeight(int twips) { m_height = twips; }
    int pictureWidth() const { return m_width > 0 ? m_width : contentWidth(); }
    int pictureHeight() const { return m_height > 0 ? m_height : contentHeight(); }

    // Sizes of columns and rows in twips, and positions of cells from the grid's top-left corner.
    int colWidth(int col) const;
    int rowHeight(int row) const;
    void setColWidth(int col, int twips);
    void setRowHeight(int row, int twips);
    int colLeft(int col) const;
    int rowTop(int row) const;
    int contentWidth() const { return colLeft(m_cols); }
    int contentHeight() const { return rowTop(m_rows); }
    QRect cellRect(int row, int col) const; // one cell, twips
    GridCellRef cellAt(int xTwips, int yTwips) const;

    // Room for n written cells in row, for a row about to be written whole (a table built for a page).
    void reserveCells(int row, int n);
    // A copy to keep (the picture on a page): it holds no room beyond its contents, and what it has alike
    // with like (its rows, sizes, flags and looks: a table's headings, the rows a class leaves empty) is
    // like's own rather than held again, so that the pages of a printout drawn from one grid page after
    // page hold what they have in common once. This grid keeps its own room for the next page.
    GridModel kept(const GridModel *like = nullptr) const;

    // Texts. Line breaks ("\n" or "\r\n") are allowed.
    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    QStringList rowTexts(int row) const;

    // Alignment: per column, and per cell over the column's.
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment a);
    Qt::Alignment alignment(int row, int col) const; // the one that applies
    void setAlignment(int row, int col, Qt::Alignment a);
    // The grid's alignment codes 0..8 (left/centre/right by top/centre/bottom, 4 = centre-centre); 9 and
    // anything else: left, vertically centred.
    static Qt::Alignment flexAlignment(int code);

    // Fonts: the grid's, and per cell over the grid's.
    GridFont font() const { return m_font; }
    void setFont(const GridFont &f) { m_font = f; }
    void setFontSize(double points) { m_font.size = points; }
    GridFont cellFont(int row, int col) const; // the one that applies
    void setCellFontName(int row, int col, const QString &family);
    void setCellFontSize(int row, int col, double points);
    void setCellFontBold(int row, int col, bool bold);

    // Colours of the grid: texts, cells, fixed cells, lines, and the area beyond the last cells.
    QColor foreground() const { return m_fore; }
    QColor background() const { return m_back; }
    QColor fixedForeground() const { return m_foreFixed; }
    QColor fixedBackground() const { return m_backFixed; }
    QColor gridColour() const { return m_gridColour; }
    QColor fixedGridColour() const { return m_gridColourFixed; }
    QColor emptyColour() const { return m_empty; }
    void setForeground(const QColor &c) { m_fore = c; }
    void setBackground(const QColor &c) { m_back = c; }
    void setFixedForeground(const QColor &c) { m_foreFixed = c; }
    void setFixedBackground(const QColor &c) { m_backFixed = c; }
    void setGridColour(const QColor &c) { m_gridColour = c; }
    void setFixedGridColour(const QColor &c) { m_gridColourFixed = c; }
    void setEmptyColour(const QColor &c) { m_empty = c; }
    // Per cell over the grid's; an invalid colour returns the cell to the grid's colour. A column's
    // background is that of its cells outside the fixed rows that have none of their own, rows added later
    // included; like the column's alignment it stays when the cells are emptied.
    QColor cellForeground(int row, int col) const;
    QColor cellBackground(int row, int col) const;
    bool hasCellBackground(int row, int col) const;
    QColor colBackground(int col) const; // invalid: none
    void setColBackground(int col, const QColor &c);
    void setCellForeground(int row, int col, const QColor &c);
    void setCellBackground(int row, int col, const QColor &c);

    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }

    // Merging of equal neighbours: cells of equal texts join where their backgrounds are equal too.
    MergeMode mergeCells() const { return m_mergeMode; }
    void setMergeCells(MergeMode m) { m_mergeMode = m; }
    void setMergeCells(int code); // the grid's numbers 0..4; others mean Never
    bool mergeRow(int row) const;
    bool mergeCol(int col) const;
    void setMergeRow(int row, bool on);
    void setMergeCol(int col, bool on);
    // The joined rectangles (x = column, y = row, width = columns, height = rows), each of two cells or
    // more, in order of their top-left cell (row first).
    QList<QRect> spans() const;
    // The rectangle that cell (row, col) shows in: its span, or the cell alone.
    QRect spanAt(int row, int col) const;

    // The current cell, which the windows' commands act on.
    int row() const { return m_row; }
    int col() const { return m_col; }
    void setRow(int r) { m_row = r; }
    void setCol(int c) { m_col = c; }
    void setCurrent(int r, int c)
    {
        m_row = r;
        m_col = c;
    }

  private:
    class SpanBuilder;
    // What a cell was given besides its text. A grid holds each distinct look once and its cells name it:
    // a table's cells mostly look alike, and a printout keeps thousands of grids.
    struct Look {
        Qt::Alignment align = {}; // none set: the column's
        QString fontName;         // empty: the grid's
        double fontSize = 0;      // 0: the grid's
        int bold = -1;            // -1: the grid's
        QColor fore, back;        // invalid: the grid's
        bool operator==(const Look &o) const
        {
            return align == o.align && fontSize == o.fontSize && bold == o.bold && fore == o.fore &&
                   back == o.back && fontName == o.fontName;
        }
    };
    struct Cell {
        explicit Cell(int column) : col(column) {}
        int col;
        int look = 0; // in m_looks; 0: nothing of its own
        QString text;
        bool operator==(const Cell &o) const { return col == o.col && look == o.look && text == o.text; }
    };
    const Look &lookOf(const Cell *c) const { return m_looks.at(c ? c->look : 0); }
    // Gives cell (row, col) the look change makes of its present one; the cell is made only when make is
    // true (as writable()).
    template <class Change> void restyle(int row, int col, bool make, Change change);
    // The cells of one row that were given a text or a format, in column order: a cell never written is
    // empty and takes the grid's formats, so a large grid costs what its written cells hold, not rows
    // times columns.
    using Row = QList<Cell>;
    const Cell *cell(int row, int col) const;
    // The cell to write at (row, col), made when the row has none there yet and make is true (a value an
    // unwritten cell shows anyway needs no cell); null outside the grid.
    Cell *writable(int row, int col, bool make);
    void reshape(int rows, int cols);

    int m_rows = 0, m_cols = 0;
    int m_fixedRows = 1, m_fixedCols = 1;
    QList<Row> m_cells; // one per row
    QList<Look> m_looks{Look()};
    QList<int> m_colWidths, m_rowHeights;
    QList<Qt::Alignment> m_colAlign;
    QList<QColor> m_colBack;
    QList<bool> m_mergeRows, m_mergeCols;
    int m_width = 0, m_height = 0;
    GridFont m_font;
    QColor m_fore = Qt::black, m_back = Qt::white;
    QColor m_foreFixed = Qt::black, m_backFixed = QColor(212, 208, 200);
    QColor m_gridColour = QColor(192, 192, 192), m_gridColourFixed = Qt::black;
    QColor m_empty = Qt::white;
    bool m_wordWrap = false;
    MergeMode m_mergeMode = MergeMode::Never;
    int m_row = 1, m_col = 1;
};

} // namespace platform
