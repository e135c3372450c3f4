// LoopWatch: measures how long the event loop stays away while it lives. A timer ticks every 10 ms; the
// longest time between two ticks is how long the window stood frozen.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace testing
{

class LoopWatch
{
  public:
    LoopWatch()
    {
        m_since.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_timer.start();
    }
    LoopWatch(const LoopWatch &) = delete;
    LoopWatch &operator=(const LoopWatch &) = delete;

    // The longest pause of the event loop so far, in milliseconds (the time up to now included).
    qint64 longestPause() const { return std::max(m_longest, m_since.elapsed()); }

  private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

} // namespace testing
