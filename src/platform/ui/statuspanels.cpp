/*
 * Fills a status bar with four sunken labels and keeps the fourth showing the time, HH:mm,
 * refreshed by a one-second timer.
 */
#include "platform/ui/statuspanels.h"

#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace platform
{

StatusPanels::StatusPanels(QStatusBar *bar) : QObject(bar)
{
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(m_panels[i], i == 0 ? 3 : (i == 1 ? 2 : 0));
    }
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &StatusPanels::tick);
    m_clock->start(1000);
    // Shows the time at once, not only after the first second.
    tick();
}

void StatusPanels::setText(int panel, const QString &text)
{
    // Panel 4 belongs to the clock, so only 1 to 3 take text; other numbers are ignored.
    if (panel >= 1 && panel <= 3) m_panels[panel - 1]->setText(text);
}

QString StatusPanels::text(int panel) const
{
    return panel >= 1 && panel <= 4 ? m_panels[panel - 1]->text() : QString();
}

void StatusPanels::tick()
{
    m_panels[3]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

} // namespace platform
