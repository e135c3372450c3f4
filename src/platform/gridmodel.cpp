#include "platform/gridmodel.h"

#include <algorithm>

namespace platform
{

QColor vbColour(qint64 code)
{
    if (code & 0x80000000LL) {
        switch (code & 0xFF) {
        case 0x05: // window background
        case 0x09: // text of an active title bar
        case 0x0E: // highlighted text
            return Qt::white;
        case 0x08: // window text
        case 0x12: // button text
            return Qt::black;
        case 0x0F: // button face
            return QColor(212, 208, 200);
        case 0x10: // button shadow
            return QColor(128, 128, 128);
        case 0x0D: // highlight
            return QColor(10, 36, 106);
        default:
            return QColor(192, 192, 192);
        }
    }
    return QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
}

GridModel::GridModel(int rows, int cols)
{
    reshape(std::max(rows, 0), std::max(cols, 0));
    m_fixedRows = std::min(m_fixedRows, m_rows);
    m_fixedCols = std::min(m_fixedCols, m_cols);
}

namespace
{
// The first cell of a row at column col or beyond.
template <typename Row> auto firstFrom(Row &row, int col)
{
    return std::lower_bound(row.begin(), row.end(), col, [](const auto &c, int at) { return c.col < at; });
}
} // namespace

void GridModel::reshape(int rows, int cols)
{
    m_cells.resize(rows);
    if (cols < m_cols) {
        for (Row &row : m_cells)
            if (!row.isEmpty() && row.constLast().col >= cols) row.erase(firstFrom(row, cols), row.end());
    }
    m_colWidths.resize(cols, DefaultColWidth);
    m_colAlign.resize(cols, Qt::AlignLeft | Qt::AlignVCenter);
    m_colBack.resize(cols);
    m_mergeCols.resize(cols, false);
    m_rowHeights.resize(rows, DefaultRowHeight);
    m_mergeRows.resize(rows, false);
    m_rows = rows;
    m_cols = cols;
}

void GridModel::setRows(int n)
{
    reshape(std::max(n, 0), m_cols);
    m_fixedRows = std::min(m_fixedRows, m_rows);
}

void GridModel::setCols(int n)
{
    reshape(m_rows, std::max(n, 0));
    m_fixedCols = std::min(m_fixedCols, m_cols);
}

void GridModel::setFixedRows(int n)
{
    m_fixedRows = std::clamp(n, 0, m_rows);
}
void GridModel::setFixedCols(int n)
{
    m_fixedCols = std::clamp(n, 0, m_cols);
}

void GridModel::addItem(const QString &text, int index)
{
    if (index < 0 || index > m_rows) index = m_rows;
    m_cells.insert(index, Row());
    m_rowHeights.insert(index, DefaultRowHeight);
    m_mergeRows.insert(index, false);
    ++m_rows;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int c = 0; c < m_cols && c < parts.size(); ++c)
        setText(index, c, parts.at(c));
}

void GridModel::removeItem(int row)
{
    if (row < 0 || row >= m_rows) return;
    m_cells.remove(row);
    m_rowHeights.remove(row);
    m_mergeRows.remove(row);
    --m_rows;
    m_fixedRows = std::min(m_fixedRows, m_rows);
}

void GridModel::clear()
{
    // A row still shared with a copy (a page drawn from this grid keeps one) is let go rather than emptied:
    // emptying a shared list makes a new one of the same room, a page's worth of cells every time.
    for (Row &row : m_cells)
        if (row.isDetached())
            row.clear();
        else
            row = Row();
    m_looks = {Look()};
}

int GridModel::colWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_colWidths.at(col) : 0;
}
int GridModel::rowHeight(int row) const
{
    return row >= 0 && row < m_rows ? m_rowHeights.at(row) : 0;
}

void GridModel::setColWidth(int col, int twips)
{
    if (col >= 0 && col < m_cols) m_colWidths[col] = std::max(twips, 0);
}

void GridModel::setRowHeight(int row, int twips)
{
    if (row >= 0 && row < m_rows) m_rowHeights[row] = std::max(twips, 0);
}

int GridModel::colLeft(int col) const
{
    int x = 0;
    for (int c = 0; c < col && c < m_cols; ++c)
        x += m_colWidths.at(c);
    return x;
}

int GridModel::rowTop(int row) const
{
    int y = 0;
    for (int r = 0; r < row && r < m_rows; ++r)
        y += m_rowHeights.at(r);
    return y;
}

QRect GridModel::cellRect(int row, int col) const
{
    if (!contains(row, col)) return {};
    return QRect(colLeft(col), rowTop(row), colWidth(col), rowHeight(row));
}

GridCellRef GridModel::cellAt(int xTwips, int yTwips) const
{
    GridCellRef ref;
    if (xTwips < 0 || yTwips < 0) return ref;
    int x = 0;
    for (int c = 0; c < m_cols; ++c) {
        x += m_colWidths.at(c);
        if (xTwips < x) {
            ref.col = c;
            break;
        }
    }
    int y = 0;
    for (int r = 0; r < m_rows; ++r) {
        y += m_rowHeights.at(r);
        if (yTwips < y) {
            ref.row = r;
            break;
        }
    }
    if (!ref.valid()) return {};
    return ref;
}

const GridModel::Cell *GridModel::cell(int row, int col) const
{
    if (!contains(row, col)) return nullptr;
    const Row &cells = m_cells.at(row);
    const auto at = firstFrom(cells, col);
    return at != cells.end() && at->col == col ? &*at : nullptr;
}

GridModel::Cell *GridModel::writable(int row, int col, bool make)
{
    if (!contains(row, col)) return nullptr;
    if (!make) {
        // Nothing to write where no cell is yet: the value is what an unwritten cell shows.
        const Cell *present = cell(row, col);
        if (!present) return nullptr;
    }
    Row &cells = m_cells[row];
    // Cells are mostly written left to right: a new last one is appended without a search.
    if (cells.isEmpty() || cells.constLast().col < col) {
        cells.append(Cell(col));
        return &cells.last();
    }
    auto at = firstFrom(cells, col);
    if (at->col != col) at = cells.insert(at, Cell(col));
    return &*at;
}

template <class Change> void GridModel::restyle(int row, int col, bool make, Change change)
{
    Cell *c = writable(row, col, make);
    if (!c) return;
    Look look = m_looks.at(c->look);
    change(look);
    // The looks of a grid are few (a table's headings, its colours): a search finds one at once.
    const qsizetype at = m_looks.indexOf(look);
    if (at >= 0) {
        c->look = int(at);
    } else {
        m_looks.append(look);
        c->look = int(m_looks.size() - 1);
    }
}

namespace
{
// list is like's when they are equal, otherwise made to hold no more room than its contents.
template <class List> void keepLike(List &list, const List *like)
{
    if (like && *like == list)
        list = *like;
    else
        list.squeeze();
}
} // namespace

GridModel GridModel::kept(const GridModel *like) const
{
    GridModel k = *this;
    // A row is values (a cell names its look by its place in k's own looks): an equal row may be like's.
    keepLike(k.m_looks, like ? &like->m_looks : nullptr);
    for (int r = 0; r < m_rows; ++r)
        keepLike(k.m_cells[r], like && r < like->m_rows ? &like->m_cells.at(r) : nullptr);
    k.m_cells.squeeze();
    keepLike(k.m_colWidths, like ? &like->m_colWidths : nullptr);
    keepLike(k.m_rowHeights, like ? &like->m_rowHeights : nullptr);
    keepLike(k.m_colAlign, like ? &like->m_colAlign : nullptr);
    keepLike(k.m_colBack, like ? &like->m_colBack : nullptr);
    keepLike(k.m_mergeRows, like ? &like->m_mergeRows : nullptr);
    keepLike(k.m_mergeCols, like ? &like->m_mergeCols : nullptr);
    return k;
}

void GridModel::reserveCells(int row, int n)
{
    if (row >= 0 && row < m_rows) m_cells[row].reserve(std::min(n, m_cols));
}

QString GridModel::text(int row, int col) const
{
    const Cell *c = cell(row, col);
    return c ? c->text : QString();
}

void GridModel::setText(int row, int col, const QString &text)
{
    if (Cell *c = writable(row, col, !text.isEmpty())) c->text = text;
}

QStringList GridModel::rowTexts(int row) const
{
    QStringList out;
    for (int c = 0; c < m_cols; ++c)
        out << text(row, c);
    return out;
}

Qt::Alignment GridModel::colAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_colAlign.at(col) : Qt::AlignLeft | Qt::AlignVCenter;
}

void GridModel::setColAlignment(int col, Qt::Alignment a)
{
    if (col >= 0 && col < m_cols) m_colAlign[col] = a;
}

Qt::Alignment GridModel::alignment(int row, int col) const
{
    const Qt::Alignment own = lookOf(cell(row, col)).align;
    return own ? own : colAlignment(col);
}

void GridModel::setAlignment(int row, int col, Qt::Alignment a)
{
    restyle(row, col, a != Qt::Alignment(), [a](Look &l) { l.align = a; });
}

Qt::Alignment GridModel::flexAlignment(int code)
{
    if (code < 0 || code > 8) return Qt::AlignLeft | Qt::AlignVCenter;
    static const Qt::Alignment h[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment v[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return h[code / 3] | v[code % 3];
}

GridFont GridModel::cellFont(int row, int col) const
{
    GridFont f = m_font;
    const Look &l = lookOf(cell(row, col));
    if (!l.fontName.isEmpty()) f.family = l.fontName;
    if (l.fontSize > 0) f.size = l.fontSize;
    if (l.bold >= 0) f.bold = l.bold == 1;
    return f;
}

void GridModel::setCellFontName(int row, int col, const QString &family)
{
    restyle(row, col, !family.isEmpty(), [&family](Look &l) { l.fontName = family; });
}

void GridModel::setCellFontSize(int row, int col, double points)
{
    restyle(row, col, points > 0, [points](Look &l) { l.fontSize = points; });
}

void GridModel::setCellFontBold(int row, int col, bool bold)
{
    restyle(row, col, true, [bold](Look &l) { l.bold = bold ? 1 : 0; });
}

QColor GridModel::cellForeground(int row, int col) const
{
    const QColor &own = lookOf(cell(row, col)).fore;
    if (own.isValid()) return own;
    return isFixed(row, col) ? m_foreFixed : m_fore;
}

QColor GridModel::cellBackground(int row, int col) const
{
    const QColor &own = lookOf(cell(row, col)).back;
    if (own.isValid()) return own;
    if (isFixed(row, col)) return m_backFixed;
    if (col >= 0 && col < m_cols && m_colBack.at(col).isValid()) return m_colBack.at(col);
    return m_back;
}

QColor GridModel::colBackground(int col) const
{
    return col >= 0 && col < m_cols ? m_colBack.at(col) : QColor();
}

void GridModel::setColBackground(int col, const QColor &colour)
{
    if (col >= 0 && col < m_cols) m_colBack[col] = colour;
}

bool GridModel::hasCellBackground(int row, int col) const
{
    return lookOf(cell(row, col)).back.isValid();
}

void GridModel::setCellForeground(int row, int col, const QColor &colour)
{
    restyle(row, col, colour.isValid(), [&colour](Look &l) { l.fore = colour; });
}

void GridModel::setCellBackground(int row, int col, const QColor &colour)
{
    restyle(row, col, colour.isValid(), [&colour](Look &l) { l.back = colour; });
}

void GridModel::setMergeCells(int code)
{
    m_mergeMode = code >= 0 && code <= 4 ? MergeMode(code) : MergeMode::Never;
}

bool GridModel::mergeRow(int row) const
{
    return row >= 0 && row < m_rows && m_mergeRows.at(row);
}
bool GridModel::mergeCol(int col) const
{
    return col >= 0 && col < m_cols && m_mergeCols.at(col);
}

void GridModel::setMergeRow(int row, bool on)
{
    if (row >= 0 && row < m_rows) m_mergeRows[row] = on;
}

void GridModel::setMergeCol(int col, bool on)
{
    if (col >= 0 && col < m_cols) m_mergeCols[col] = on;
}

// The joined rectangles of one call of spans(), built pass by pass: the horizontal runs of the flagged rows,
// then the vertical runs of the blocks that start in each column, which may take the place of horizontal
// runs; the result leaves the replaced ones out.
class GridModel::SpanBuilder
{
  public:
    explicit SpanBuilder(const GridModel &g);
    void joinRows();
    void joinColumns();
    QList<QRect> result() const;

  private:
    // The span id of cell (r, c), -1 for none.
    int &owner(int r, int c) { return m_owner[qsizetype(r) * m_g.m_cols + c]; }
    int owner(int r, int c) const { return m_owner.at(qsizetype(r) * m_g.m_cols + c); }
    // Two cells lie in one span.
    bool joined(int r1, int c1, int r2, int c2) const
    {
        return owner(r1, c1) >= 0 && owner(r1, c1) == owner(r2, c2);
    }
    // The background given to a cell, its own or its column's; invalid where it has the grid's.
    QColor painted(int r, int c) const;
    // The text of cell (r, c) of a flagged column.
    const QString &columnText(int r, int c) const
    {
        return *m_columnTexts.at(qsizetype(m_flaggedAt.at(c)) * m_g.m_rows + r);
    }
    // The width of the block that starts at cell (r, c): 1 for a cell in no span, its run's width where a
    // run starts, 0 where the block starts further left.
    int blockWidth(int r, int c) const;
    // Every column of c .. c + w - 1 is flagged.
    bool flagged(int c, int w) const;
    // The last column of the horizontal run in row r from column c.
    int rowRunEnd(int r, int c) const;
    // The last row of the vertical run of blocks w wide in column c from row r.
    int columnRunEnd(int r, int c, int w) const;
    // Records the span rect over its cells; cells of the spans it covers leave those (dropped) spans.
    void add(const QRect &rect);

    const GridModel &m_g;
    const bool m_restrictCols, m_restrictRows;
    QList<QRect> m_rects; // index = span id; null rect = dropped
    QList<int> m_owner;   // span id of each cell
    // The texts of the flagged columns, column by column, gathered in one pass over the rows: the vertical
    // runs compare each of their cells with the one below it.
    const QString m_none;
    QList<int> m_flaggedAt; // index of a flagged column among them, -1 for the others
    QList<const QString *> m_columnTexts;
};

GridModel::SpanBuilder::SpanBuilder(const GridModel &g)
    : m_g(g),
      m_restrictCols(g.m_mergeMode == MergeMode::RestrictColumns || g.m_mergeMode == MergeMode::RestrictAll),
      m_restrictRows(g.m_mergeMode == MergeMode::RestrictAll), m_owner(qsizetype(g.m_rows) * g.m_cols, -1),
      m_flaggedAt(g.m_cols, -1)
{
    int flaggedCols = 0;
    for (int c = 0; c < g.m_cols; ++c)
        if (g.m_mergeCols.at(c)) m_flaggedAt[c] = flaggedCols++;
    m_columnTexts = QList<const QString *>(qsizetype(flaggedCols) * g.m_rows, &m_none);
    for (int r = 0; r < g.m_rows && flaggedCols > 0; ++r)
        for (const Cell &cell : g.m_cells.at(r))
            if (m_flaggedAt.at(cell.col) >= 0)
                m_columnTexts[qsizetype(m_flaggedAt.at(cell.col)) * g.m_rows + r] = &cell.text;
}

QColor GridModel::SpanBuilder::painted(int r, int c) const
{
    if (m_g.hasCellBackground(r, c)) return m_g.cellBackground(r, c);
    return m_g.isFixed(r, c) ? QColor() : m_g.colBackground(c);
}

int GridModel::SpanBuilder::blockWidth(int r, int c) const
{
    const int id = owner(r, c);
    if (id < 0) return 1;
    return m_rects.at(id).left() == c ? m_rects.at(id).width() : 0;
}

bool GridModel::SpanBuilder::flagged(int c, int w) const
{
    for (int k = c; k < c + w; ++k)
        if (!m_g.m_mergeCols.at(k)) return false;
    return true;
}

void GridModel::SpanBuilder::add(const QRect &rect)
{
    const int id = int(m_rects.size());
    m_rects.append(rect);
    for (int r = rect.top(); r <= rect.bottom(); ++r)
        for (int c = rect.left(); c <= rect.right(); ++c) {
            if (const int was = owner(r, c); was >= 0) m_rects[was] = QRect();
            owner(r, c) = id;
        }
}

int GridModel::SpanBuilder::rowRunEnd(int r, int c) const
{
    int e = c;
    const QString first = m_g.text(r, c);
    const QColor back = painted(r, c);
    while (e + 1 < m_g.m_cols && m_g.text(r, e + 1) == first && painted(r, e + 1) == back &&
           (!m_restrictRows || r == 0 || joined(r - 1, e, r - 1, e + 1)))
        ++e;
    return e;
}

// Horizontal runs of equal texts in flagged rows, top to bottom so that a restricted row can look at the
// runs of the row above.
void GridModel::SpanBuilder::joinRows()
{
    for (int r = 0; r < m_g.m_rows; ++r) {
        if (!m_g.m_mergeRows.at(r)) continue;
        for (int c = 0; c < m_g.m_cols;) {
            const int e = rowRunEnd(r, c);
            if (e > c) add(QRect(c, r, e - c + 1, 1));
            c = e + 1;
        }
    }
}

int GridModel::SpanBuilder::columnRunEnd(int r, int c, int w) const
{
    int e = r;
    const QString &first = columnText(r, c);
    const QColor back = painted(r, c);
    while (e + 1 < m_g.m_rows && blockWidth(e + 1, c) == w && columnText(e + 1, c) == first &&
           painted(e + 1, c) == back && (!m_restrictCols || c == 0 || joined(e, c - 1, e + 1, c - 1)))
        ++e;
    return e;
}

// Vertical runs, column by column from the left, of blocks that start in that column: a single cell, or a
// horizontal run of the same width in every row of the run, which the vertical run replaces.
void GridModel::SpanBuilder::joinColumns()
{
    for (int c = 0; c < m_g.m_cols; ++c) {
        for (int r = 0; r < m_g.m_rows;) {
            const int w = blockWidth(r, c);
            if (w == 0 || !flagged(c, w)) {
                ++r;
                continue;
            }
            const int e = columnRunEnd(r, c, w);
            if (e > r) add(QRect(c, r, w, e - r + 1));
            r = e + 1;
        }
    }
}

QList<QRect> GridModel::SpanBuilder::result() const
{
    QList<QRect> out;
    for (const QRect &q : m_rects)
        if (!q.isNull()) out.append(q);
    std::sort(out.begin(), out.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return out;
}

QList<QRect> GridModel::spans() const
{
    if (m_mergeMode == MergeMode::Never || m_rows == 0 || m_cols == 0) return {};
    SpanBuilder b(*this);
    b.joinRows();
    b.joinColumns();
    return b.result();
}

QRect GridModel::spanAt(int row, int col) const
{
    for (const QRect &q : spans())
        if (q.contains(col, row)) return q;
    return contains(row, col) ? QRect(col, row, 1, 1) : QRect();
}

} // namespace platform
