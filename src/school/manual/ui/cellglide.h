// CellGlide: the short glide of a swap: two boxes carrying the texts of two grid cells into each other's
// place in ten steps of 10 ms; at the last step the grid shows the cells as the table now holds them.
#pragma once

#include <QObject>
#include <QPointF>
#include <functional>

class QLabel;
class QTimer;

namespace platform
{
class GridWidget;
}

namespace school
{

class CellGlide : public QObject
{
    Q_OBJECT
  public:
    explicit CellGlide(platform::GridWidget *grid);

    // Starts the glide from cell (srcRow, srcCol) to (dstRow, dstCol); done runs at the tenth tick. A glide
    // still running is finished at once first, so each swap exchanges its own cells.
    void start(int srcRow, int srcCol, int dstRow, int dstCol, std::function<void()> done);
    // After a swap was written: endPickUp ends the pick-up, then the grid shows the swap by redraw, which
    // draws what the table now holds: at the end of a glide from the picked cell (srcRow, srcCol) to the
    // target cell with ani 1, at once with any other value.
    void showSwap(int ani, int srcRow, int srcCol, int dstRow, int dstCol,
                  const std::function<void()> &endPickUp, std::function<void()> redraw);
    bool running() const;
    // Finishes a running glide now.
    void finish();

  private:
    void tick();

    platform::GridWidget *m_grid;
    QLabel *m_shape[2] = {};
    QTimer *m_timer = nullptr;
    int m_step = 0;
    double m_dx = 0, m_dy = 0;
    QPointF m_pos[2];
    std::function<void()> m_done;
};

} // namespace school
