// BusyWait: how the connection waits for a data file another connection holds.
#pragma once

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <iterator>

#include "platform/useraction.h"

namespace platform
{

// SQLite calls wait() while the lock a statement needs is held, and the statement fails when it returns
// false. The wait runs out at most once in an action of the user (UserAction), whichever connection waits:
// after that, every statement of the action that finds the file held fails at once.
class BusyWait
{
  public:
    static int wait(void *self, int count) { return static_cast<BusyWait *>(self)->wait(count) ? 1 : 0; }

    int waitMs = 5000;
    // The waits of every connection of the program.
    static int waits() { return s_waits; }

  private:
    bool wait(int count)
    {
        if (count == 0) {
            if (waitMs <= 0 || UserAction::waitSpent()) return false;
            ++s_waits;
            m_deadline = QDeadlineTimer(waitMs);
        }
        const qint64 left = m_deadline.remainingTime();
        if (left <= 0) {
            UserAction::spendWait();
            return false;
        }
        // Short sleeps first, as SQLite's own wait: a writer in the middle of its commit lets go soon.
        static constexpr int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        const int step = steps[std::min<size_t>(size_t(count), std::size(steps) - 1)];
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(step, left)));
        return true;
    }

    QDeadlineTimer m_deadline;
    static inline thread_local int s_waits = 0;
};

} // namespace platform
