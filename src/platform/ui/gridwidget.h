// GridWidget: a timetable grid on screen, showing a GridModel (texts, formats, joined cells, sizes at 15
// twips a pixel, the whole text of a cell as its tooltip), with hit testing, click signals and drops of
// cells or of dragged list items. Its fixed rows and columns stay in place while the rest scrolls under
// them, as the grid control's do: panes laid over the view draw them, and every point of the view (clicks,
// drops, tooltips) means the cell drawn there.
#pragma once

#include <QTableView>

#include "platform/gridmodel.h"

class QMimeData;

namespace platform
{

// What a point of a grid on screen shows (GridWidget::hitAt).
struct GridHit {
    GridCellRef cell;
    QPoint twips;
};

class GridCellDelegate;
class GridFixedPane;
class GridItemModel;

class GridWidget : public QTableView
{
    Q_OBJECT
  public:
    static constexpr int TwipsPerPixel = 15;
    // The mime type of a cell dragged out of a grid: "row,col" as text.
    static QString cellMimeType();
    static QMimeData *cellMimeData(int row, int col);

    explicit GridWidget(QWidget *parent = nullptr);
    ~GridWidget() override;

    // The model shown. After changing it through grid(), call refresh() to show the change; setGrid
    // copies a model in and refreshes. The model's width and height follow the widget's size.
    GridModel &grid() { return m_grid; }
    const GridModel &grid() const { return m_grid; }
    void setGrid(const GridModel &grid);
    void refresh();

    // What a point of the viewport shows, the one answer every click, menu, drag, drop and tooltip of the
    // grid asks for: the cell drawn there (a fixed cell where it stays while the rest scrolls under it; the
    // cell itself, also inside a joined block; invalid outside the cells) and the point of the whole grid,
    // twips from its top-left corner, that it stands for (past the last column or row, beyond the grid's
    // width or height).
    GridHit hitAt(const QPoint &viewportPos) const;
    // The cell of hitAt.
    GridCellRef cellAt(const QPoint &viewportPos) const { return hitAt(viewportPos).cell; }
    // The rectangle of a cell in viewport pixels, where it is drawn (a fixed cell where it stays).
    QRect cellRectPixels(int row, int col) const;
    // The widths of the fixed columns and the heights of the fixed rows that stay in place, pixels (0 when
    // every column, or every row, is fixed: then nothing is left to scroll under them).
    int fixedWidthPixels() const;
    int fixedHeightPixels() const;

    // The item of hitAt's cell (a joined block is one item, named by its first cell).
    QModelIndex indexAt(const QPoint &viewportPos) const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The text a cell draws: a line wider than the cell cut at its right end with "…".
    QString shownText(int row, int col) const;

    // Cells may be dragged out of the grid (off by default).
    void setCellDragEnabled(bool on);

    // Handles a drop at a viewport point: a cell of a grid gives cellDropped (when it comes from this
    // grid) and anything else dropped (the caller reads the source itself). Returns whether a cell was hit.
    bool handleDrop(const QMimeData *data, const QPoint &viewportPos, QObject *source);

  signals:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void cellRightClicked(int row, int col, const QPoint &globalPos);
    void cellDropped(int fromRow, int fromCol, int toRow, int toCol);
    void dropped(int row, int col, const QMimeData *data);
    // The widget's size changed; the model already has its new width and height.
    void resized();

  protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void updateGeometries() override;

  private:
    void syncSize();
    // How far a cell is drawn from its place in the scrolled grid: a fixed one stays in place.
    QPoint fixedShift(int row, int col) const;
    // Lays the fixed panes over the viewport and scrolls them with it.
    void placeFixedPanes();
    GridModel m_grid;
    QList<QRect> m_spans; // the joined blocks shown, as the last refresh gave them to the view
    GridItemModel *m_items;
    GridCellDelegate *m_cells;
    GridFixedPane *m_fixedTop;    // the fixed rows: scroll sideways only
    GridFixedPane *m_fixedLeft;   // the fixed columns: scroll up and down only
    GridFixedPane *m_fixedCorner; // where both meet: never scrolls
    GridCellRef m_pressed;
};

} // namespace platform
