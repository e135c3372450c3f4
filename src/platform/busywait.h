// BusyWait: how the connection waits for a data file another connection holds.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <iterator>

namespace platform
{

// How the connection waits for a file another connection holds: SQLite calls wait() while the lock it needs
// is held, and the connection gives up when it returns false. One wait runs out at most in one action of
// the user; the next press of a key or a mouse button outside what the action opened begins a new one.
class BusyWait : public QObject
{

  public:
    BusyWait()
    {
        if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    static int wait(void *self, int count) { return static_cast<BusyWait *>(self)->wait(count) ? 1 : 0; }
    void beginAction() { m_gaveUp = false; }
    void opened()
    {
        m_gaveUp = false;
        m_waits = 0;
    }

    int waitMs = 5000;
    int waits() const { return m_waits; }

  protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
            // Event loops the action started (its message boxes and dialogs) run inside the one that gave
            // it its event: a press there is still the same action. A wait that ran out before any loop
            // ran (at the start) counts as one of the first loop's.
            if (m_gaveUp && loopLevel() <= std::max(m_gaveUpLevel, 1)) m_gaveUp = false;
            break;
        default:
            break;
        }
        return false;
    }

  private:
    static int loopLevel() { return QThread::currentThread()->loopLevel(); }
    bool wait(int count)
    {
        if (count == 0) {
            if (m_gaveUp) return false;
            ++m_waits;
            m_deadline = QDeadlineTimer(waitMs);
        }
        const qint64 left = m_deadline.remainingTime();
        if (left <= 0) {
            m_gaveUp = true;
            m_gaveUpLevel = loopLevel();
            return false;
        }
        // Short sleeps first, as SQLite's own wait: a writer in the middle of its commit lets go soon.
        static constexpr int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        const int step = steps[std::min<size_t>(size_t(count), std::size(steps) - 1)];
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(step, left)));
        return true;
    }

    QDeadlineTimer m_deadline;
    bool m_gaveUp = false;
    int m_gaveUpLevel = 0;
    int m_waits = 0;
};

} // namespace platform
