#include "cellglide.h"

#include <QLabel>
#include <QTimer>

#include "gridwidget.h"
#include "kcbgrid.h"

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

void CellGlide::exchangeTexts(int ani, int srcRow, int srcCol, int dstRow, int dstCol,
                              const std::function<void()> &endPickUp)
{
    // The exchange keeps the cells of this swap, whatever is picked up while the glide runs.
    platform::GridWidget *grid = m_grid;
    auto exchange = [grid, srcRow, srcCol, dstRow, dstCol] {
        platform::GridModel &m = grid->grid();
        const QString target = m.text(dstRow, dstCol).trimmed();
        m.setText(dstRow, dstCol, m.text(srcRow, srcCol));
        m.setText(srcRow, srcCol, target);
        grid->refresh();
    };
    if (ani != 0 && ani != 1) return;
    endPickUp();
    if (ani == 1)
        start(srcRow, srcCol, dstRow, dstCol, exchange);
    else
        exchange();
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
