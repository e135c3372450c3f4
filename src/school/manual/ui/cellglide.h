// CellGlide: the short glide of a swap: two boxes carrying the texts of two grid cells into each other's
// place in ten steps of 10 ms; at the last step the cell texts change places.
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
    // After a swap was written: the texts of the picked cell (srcRow, srcCol) and the target cell change
    // places, along a glide with ani 1 or at once with ani 0; endPickUp runs first in both cases. Any other
    // ani exchanges nothing and leaves the pick-up as it is.
    void exchangeTexts(int ani, int srcRow, int srcCol, int dstRow, int dstCol,
                       const std::function<void()> &endPickUp);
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
