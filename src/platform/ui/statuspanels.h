// StatusPanels: a status bar of four panels, the fourth a clock that keeps itself current.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;
class QTimer;

namespace platform
{

class StatusPanels : public QObject
{
    Q_OBJECT
  public:
    explicit StatusPanels(QStatusBar *bar);
    // Panels are numbered 1 to 4 as users see them; the fourth is the clock.
    void setText(int panel, const QString &text);
    QString text(int panel) const;

  private:
    void tick();
    QLabel *m_panels[4];
    QTimer *m_clock;
};

} // namespace platform
