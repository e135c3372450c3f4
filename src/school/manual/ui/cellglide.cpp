#include "school/manual/ui/cellglide.h"

#include <QLabel>
#include <QTimer>

#include "platform/ui/gridwidget.h"
#include "shell/kcbgrid.h"

namespace school
{

CellGlide::CellGlide(platform::GridWidget *grid) : QObject(grid), m_grid(grid)
{
    const QColor colours[2] = {shell::kcbcolor::picked(), shell::kcbcolor::candidate()};
    for (int i = 0; i < 2; ++i) {
        m_shape[i] = new QLabel(grid->viewport());
        m_shape[i]->setAutoFillBackground(true);
        QPalette pal = m_shape[i]->palette();
        pal.setColor(QPalette::Window, colours[i]);
        m_shape[i]->setPalette(pal);
        m_shape[i]->hide();
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
}

bool CellGlide::running() const
{
    return m_timer->isActive();
}

void CellGlide::start(int srcRow, int srcCol, int dstRow, int dstCol, std::function<void()> done)
{
    finish();
    const QRect a = m_grid->cellRectPixels(srcRow, srcCol);
    const QRect b = m_grid->cellRectPixels(dstRow, dstCol);
    const QString texts[2] = {m_grid->grid().text(srcRow, srcCol), m_grid->grid().text(dstRow, dstCol)};
    const QRect rects[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        m_shape[i]->setText(texts[i]);
        m_shape[i]->setGeometry(rects[i]);
        m_shape[i]->raise();
        m_shape[i]->show();
        m_pos[i] = rects[i].topLeft();
    }
    m_dx = b.left() - a.left();
    m_dy = b.top() - a.top();
    m_step = 0;
    m_done = std::move(done);
    m_timer->start();
}

void CellGlide::showSwap(int ani, int srcRow, int srcCol, int dstRow, int dstCol,
                         const std::function<void()> &endPickUp, std::function<void()> redraw)
{
    // The grid is drawn from the table rather than by exchanging the two texts: a cell may show a lesson
    // that did not move (two lessons of opposite weeks share it), and a lesson of several classes moved for
    // all of them. An option value other than 1 shows the result at once, so the grid never stays behind.
    endPickUp();
    if (ani == 1)
        start(srcRow, srcCol, dstRow, dstCol, std::move(redraw));
    else
        redraw();
}

void CellGlide::tick()
{
    ++m_step;
    m_pos[0] += QPointF(m_dx / 10, m_dy / 10);
    m_pos[1] -= QPointF(m_dx / 10, m_dy / 10);
    for (int i = 0; i < 2; ++i)
        m_shape[i]->move(m_pos[i].toPoint());
    if (m_step >= 10) finish();
}

void CellGlide::finish()
{
    if (!m_timer->isActive() && !m_done) return;
    m_timer->stop();
    for (QLabel *s : m_shape)
        s->hide();
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done) done();
}

} // namespace school
