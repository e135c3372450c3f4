#include "platform/ui/gridwidget.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "platform/gridpainter.h"

namespace platform
{

// GridItemModel: what a GridModel shows through the item view.
class GridItemModel : public QAbstractTableModel
{
  public:
    GridItemModel(const GridModel &grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid) {}
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_grid.rows();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_grid.cols();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const int r = index.row(), c = index.column();
        switch (role) {
        case Qt::DisplayRole: {
            QString t = m_grid.text(r, c);
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            return t;
        }
        case Qt::ToolTipRole: {
            // A cell keeps the row height its layout gives it, which may show only the first line of what it
            // holds: its whole text shows when the pointer rests on it.
            if (m_grid.isFixed(r, c)) return {};
            QString t = m_grid.text(r, c).trimmed();
            if (t.isEmpty()) return {};
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            return t;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(m_grid.alignment(r, c));
        case Qt::FontRole: {
            const GridFont gf = m_grid.cellFont(r, c);
            QFont f(gf.family);
            f.setPointSizeF(gf.size);
            f.setBold(gf.bold);
            return f;
        }
        case Qt::ForegroundRole:
            return m_grid.cellForeground(r, c);
        case Qt::BackgroundRole:
            return m_grid.cellBackground(r, c);
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid()
                   ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                   : Qt::ItemIsDropEnabled;
    }

  private:
    const GridModel &m_grid;
};

// GridCellDelegate: draws a cell's text as the printed grid does: a line (a word, when cells wrap) wider
// than the cell shows its start and ends in "…", instead of being centred and cut at both ends; a cell lower
// than its lines shows those at its top that fit, the last one ending in "…".
class GridCellDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text of index as it is drawn in the option of the view, lines separated by "\n".
    QString shown(QStyleOptionViewItem option, const QModelIndex &index) const
    {
        initStyleOption(&option, index);
        return shownText(option).text;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const Shown s = shownText(opt);
        // The cell without its text as the style draws it (background, focus frame), then the text.
        opt.text.clear();
        const QWidget *w = opt.widget;
        const QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        if (s.text.isEmpty()) return;
        const QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setClipRect(opt.rect, Qt::IntersectClip);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        int flags = int(opt.displayAlignment);
        if (s.wrap) flags |= Qt::TextWordWrap;
        painter->drawText(s.box, flags, s.text);
        painter->restore();
    }

  private:
    struct Shown {
        QRect box;
        QString text;
        bool wrap = false;
    };
    static Shown shownText(const QStyleOptionViewItem &option)
    {
        Shown s;
        if (option.text.isEmpty() || option.rect.width() <= 0) return s;
        const QWidget *w = option.widget;
        const QStyle *style = w ? w->style() : QApplication::style();
        // Inside the style's text rectangle less the focus frame's margin on each side, as the style puts it.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        // Where the style puts a text does not depend on its length, while the style measures all of it
        // first: the place is asked for a text of one character (a cell may hold hundreds of lines).
        QStyleOptionViewItem place = option;
        place.text = QStringLiteral("X");
        s.box = style->subElementRect(QStyle::SE_ItemViewItemText, &place, w).adjusted(margin, 0, -margin, 0);
        s.wrap = option.features & QStyleOptionViewItem::WrapText;
        // The item's lines come separated by line separators.
        QString text = option.text;
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        s.text = GridPainter::elideLines(text, option.font, s.box.width(), s.wrap, nullptr, s.box.height());
        // The margins give way before a text is cut: what fits the cell itself is drawn whole (the
        // part-of-day caption, one character a line in a column about 18 pixels wide).
        if (s.text != text && option.rect.width() > s.box.width()) {
            const QString whole = GridPainter::elideLines(text, option.font, option.rect.width(), s.wrap,
                                                          nullptr, s.box.height());
            if (whole == text) {
                s.box.setLeft(option.rect.left());
                s.box.setRight(option.rect.right());
                s.text = whole;
            }
        }
        return s;
    }
};

// Sizes the first n sections of a header. A header that draws itself finds a resized section's place at
// once, and that place is counted anew after each resize: over the rows of a whole term that is quadratic.
// With its updates off the header only records each size, and the view places its rows once, after.
template <class Size> static void sizeSections(QHeaderView *h, int n, const Size &size)
{
    const bool updates = h->updatesEnabled();
    h->setUpdatesEnabled(false);
    for (int i = 0; i < n; ++i)
        h->resizeSection(i, size(i));
    h->setUpdatesEnabled(updates);
}

// A table view showing the grid's cells as the grid control does: no headers, the sizes the model gives,
// texts drawn by the cell delegate, not edited; the current cell shows by its focus frame only, so that cell
// colours (bands, candidate marks) stay visible under it.
static void showCells(QTableView &view, QAbstractItemModel *items, QAbstractItemDelegate *cells)
{
    view.setModel(items);
    view.setItemDelegate(cells);
    for (QHeaderView *h : {view.horizontalHeader(), view.verticalHeader()}) {
        h->hide();
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    view.setTextElideMode(Qt::ElideNone);
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// GridFixedPane: a view of the grid's cells laid over a part of its viewport, drawing the fixed rows or
// columns where they stay while the rest scrolls under them. It lets every mouse event through to the grid,
// which knows what each of its points shows.
class GridFixedPane : public QTableView
{
  public:
    GridFixedPane(QAbstractItemModel *items, QAbstractItemDelegate *cells, QWidget *parent)
        : QTableView(parent)
    {
        showCells(*this, items, cells);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    // Takes the grid's joined cells, sizes, wrapping and colours.
    void follow(const QTableView &grid, const QList<QRect> &spans)
    {
        clearSpans();
        for (const QRect &s : spans)
            setSpan(s.top(), s.left(), s.height(), s.width());
        sizeSections(horizontalHeader(), model()->columnCount(),
                     [&grid](int c) { return grid.columnWidth(c); });
        sizeSections(verticalHeader(), model()->rowCount(), [&grid](int r) { return grid.rowHeight(r); });
        setWordWrap(grid.wordWrap());
        setPalette(grid.palette());
        setFont(grid.font());
    }
    // Covers area of its parent (nothing when empty), scrolled to x, y, above the grid's viewport.
    void place(const QRect &area, int x, int y)
    {
        setVisible(!area.isEmpty());
        if (area.isEmpty()) return;
        setGeometry(area);
        updateGeometries();
        horizontalScrollBar()->setValue(x);
        verticalScrollBar()->setValue(y);
        raise();
    }
};

QString GridWidget::cellMimeType()
{
    return QStringLiteral("application/x-zorvik-gridcell");
}

QMimeData *GridWidget::cellMimeData(int row, int col)
{
    auto *data = new QMimeData;
    data->setData(cellMimeType(), QStringLiteral("%1,%2").arg(row).arg(col).toLatin1());
    return data;
}

GridWidget::GridWidget(QWidget *parent)
    : QTableView(parent), m_items(new GridItemModel(m_grid, this)), m_cells(new GridCellDelegate(this)),
      m_fixedTop(new GridFixedPane(m_items, m_cells, this)),
      m_fixedLeft(new GridFixedPane(m_items, m_cells, this)),
      m_fixedCorner(new GridFixedPane(m_items, m_cells, this))
{
    showCells(*this, m_items, m_cells);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setShowGrid(true);
    // Scrolled by pixels, the cells slide under the fixed rows and columns as far as they need.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_fixedTop,
            [this](int x) { m_fixedTop->horizontalScrollBar()->setValue(x); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_fixedLeft,
            [this](int y) { m_fixedLeft->verticalScrollBar()->setValue(y); });
    refresh();
}

GridWidget::~GridWidget() = default;

void GridWidget::setGrid(const GridModel &grid)
{
    m_grid = grid;
    if (isVisible()) syncSize();
    refresh();
}

void GridWidget::refresh()
{
    // A refresh redraws the same grid with new contents: the view stays where the user scrolled it, and
    // moving the current cell does not scroll it either (the label columns would slide out of sight).
    const int hpos = horizontalScrollBar()->value();
    const int vpos = verticalScrollBar()->value();
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    m_items->reset();
    clearSpans();
    m_spans = m_grid.spans();
    for (const QRect &s : m_spans)
        setSpan(s.top(), s.left(), s.height(), s.width());
    const double perPixel = TwipsPerPixel;
    sizeSections(horizontalHeader(), m_grid.cols(),
                 [this, perPixel](int c) { return qRound(m_grid.colWidth(c) / perPixel); });
    sizeSections(verticalHeader(), m_grid.rows(),
                 [this, perPixel](int r) { return qRound(m_grid.rowHeight(r) / perPixel); });
    setWordWrap(m_grid.wordWrap());
    QPalette p = palette();
    p.setColor(QPalette::Base, m_grid.emptyColour());
    setPalette(p);
    if (m_grid.contains(m_grid.row(), m_grid.col()))
        selectionModel()->setCurrentIndex(m_items->index(m_grid.row(), m_grid.col()),
                                          QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
    horizontalScrollBar()->setValue(hpos);
    verticalScrollBar()->setValue(vpos);
    for (GridFixedPane *pane : {m_fixedTop, m_fixedLeft, m_fixedCorner})
        pane->follow(*this, m_spans);
    placeFixedPanes();
}

int GridWidget::fixedWidthPixels() const
{
    const int n = m_grid.fixedCols();
    if (n <= 0 || n >= m_grid.cols()) return 0;
    return horizontalHeader()->sectionPosition(n);
}

int GridWidget::fixedHeightPixels() const
{
    const int n = m_grid.fixedRows();
    if (n <= 0 || n >= m_grid.rows()) return 0;
    return verticalHeader()->sectionPosition(n);
}

void GridWidget::placeFixedPanes()
{
    const QRect port = viewport()->geometry();
    const int w = std::min(fixedWidthPixels(), port.width());
    const int h = std::min(fixedHeightPixels(), port.height());
    const int x = horizontalScrollBar()->value(), y = verticalScrollBar()->value();
    m_fixedLeft->place(w > 0 ? QRect(port.topLeft(), QSize(w, port.height())) : QRect(), 0, y);
    m_fixedTop->place(h > 0 ? QRect(port.topLeft(), QSize(port.width(), h)) : QRect(), x, 0);
    m_fixedCorner->place(w > 0 && h > 0 ? QRect(port.topLeft(), QSize(w, h)) : QRect(), 0, 0);
}

void GridWidget::updateGeometries()
{
    QTableView::updateGeometries();
    placeFixedPanes();
}

GridHit GridWidget::hitAt(const QPoint &pos) const
{
    // The point of the whole grid in pixels: a fixed column does not move sideways, a fixed row not up or
    // down, so a point over one of them stands where it is; any other point stands as far on as the view
    // has scrolled.
    const int x = pos.x() + (pos.x() >= 0 && pos.x() < fixedWidthPixels() ? 0 : horizontalOffset());
    const int y = pos.y() + (pos.y() >= 0 && pos.y() < fixedHeightPixels() ? 0 : verticalOffset());
    const QHeaderView *across = horizontalHeader(), *down = verticalHeader();
    const int c = x < 0 ? -1 : across->logicalIndexAt(x - across->offset());
    const int r = y < 0 ? -1 : down->logicalIndexAt(y - down->offset());
    GridHit hit;
    if (r >= 0 && c >= 0) hit.cell = GridCellRef{r, c};
    // Twips: from the start of the column or row under the point; outside them, before or beyond the grid.
    const int tw = TwipsPerPixel;
    hit.twips.setX(c >= 0  ? m_grid.colLeft(c) + (x - across->sectionPosition(c)) * tw
                   : x < 0 ? x * tw
                           : m_grid.contentWidth() + std::max(1, x - across->length()) * tw);
    hit.twips.setY(r >= 0  ? m_grid.rowTop(r) + (y - down->sectionPosition(r)) * tw
                   : y < 0 ? y * tw
                           : m_grid.contentHeight() + std::max(1, y - down->length()) * tw);
    return hit;
}

QPoint GridWidget::fixedShift(int row, int col) const
{
    // Where a fixed cell is drawn, against where the scrolled grid would have it.
    return QPoint(col < m_grid.fixedCols() && fixedWidthPixels() > 0 ? horizontalOffset() : 0,
                  row < m_grid.fixedRows() && fixedHeightPixels() > 0 ? verticalOffset() : 0);
}

QModelIndex GridWidget::indexAt(const QPoint &pos) const
{
    const GridCellRef cell = hitAt(pos).cell;
    if (!cell.valid()) return {};
    for (const QRect &span : m_spans)
        if (span.contains(cell.col, cell.row)) return m_items->index(span.top(), span.left());
    return m_items->index(cell.row, cell.col);
}

QRect GridWidget::visualRect(const QModelIndex &index) const
{
    const QRect r = QTableView::visualRect(index);
    return index.isValid() ? r.translated(fixedShift(index.row(), index.column())) : r;
}

void GridWidget::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // A fixed cell is always in sight: the view stays where it is along a fixed row or column. A cell that
    // scrolls comes out from under the fixed ones.
    const int x = horizontalScrollBar()->value(), y = verticalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid()) return;
    const bool fixedCol = index.column() < m_grid.fixedCols(), fixedRow = index.row() < m_grid.fixedRows();
    if (fixedCol) horizontalScrollBar()->setValue(x);
    if (fixedRow) verticalScrollBar()->setValue(y);
    const QRect r = QTableView::visualRect(index);
    if (!fixedCol && r.left() < fixedWidthPixels())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fixedWidthPixels() - r.left()));
    if (!fixedRow && r.top() < fixedHeightPixels())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (fixedHeightPixels() - r.top()));
}

void GridWidget::syncSize()
{
    m_grid.setWidth(width() * TwipsPerPixel);
    m_grid.setHeight(height() * TwipsPerPixel);
}

QString GridWidget::shownText(int row, int col) const
{
    if (!m_grid.contains(row, col)) return {};
    const QModelIndex index = m_items->index(row, col);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return m_cells->shown(option, index);
}

QRect GridWidget::cellRectPixels(int row, int col) const
{
    if (!m_grid.contains(row, col)) return {};
    const QRect r(columnViewportPosition(col), rowViewportPosition(row), columnWidth(col), rowHeight(row));
    return r.translated(fixedShift(row, col));
}

void GridWidget::setCellDragEnabled(bool on)
{
    setDragEnabled(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::DropOnly);
}

void GridWidget::mousePressEvent(QMouseEvent *e)
{
    const GridCellRef cell = cellAt(e->position().toPoint());
    m_pressed = cell;
    QTableView::mousePressEvent(e);
    if (!cell.valid()) return;
    m_grid.setCurrent(cell.row, cell.col);
    if (e->button() == Qt::RightButton)
        emit cellRightClicked(cell.row, cell.col, e->globalPosition().toPoint());
    else if (e->button() == Qt::LeftButton)
        emit cellClicked(cell.row, cell.col);
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent *e)
{
    const GridCellRef cell = cellAt(e->position().toPoint());
    QTableView::mouseDoubleClickEvent(e);
    if (!cell.valid() || e->button() != Qt::LeftButton) return;
    m_grid.setCurrent(cell.row, cell.col);
    emit cellDoubleClicked(cell.row, cell.col);
}

void GridWidget::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    syncSize();
    emit resized();
}

void GridWidget::startDrag(Qt::DropActions supportedActions)
{
    if (!m_pressed.valid()) return;
    auto *drag = new QDrag(this);
    drag->setMimeData(cellMimeData(m_pressed.row, m_pressed.col));
    drag->exec(supportedActions & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
}

void GridWidget::dragEnterEvent(QDragEnterEvent *e)
{
    e->acceptProposedAction();
}

void GridWidget::dragMoveEvent(QDragMoveEvent *e)
{
    if (cellAt(e->position().toPoint()).valid())
        e->acceptProposedAction();
    else
        e->ignore();
}

void GridWidget::dropEvent(QDropEvent *e)
{
    if (handleDrop(e->mimeData(), e->position().toPoint(), e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

bool GridWidget::handleDrop(const QMimeData *data, const QPoint &pos, QObject *source)
{
    const GridCellRef to = cellAt(pos);
    if (!to.valid() || !data) return false;
    if (source == this && data->hasFormat(cellMimeType())) {
        const QList<QByteArray> parts = data->data(cellMimeType()).split(',');
        if (parts.size() == 2) {
            emit cellDropped(parts.at(0).toInt(), parts.at(1).toInt(), to.row, to.col);
            return true;
        }
    }
    emit dropped(to.row, to.col, data);
    return true;
}

} // namespace platform
