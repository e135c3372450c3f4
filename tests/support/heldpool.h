// HeldPool: every thread of the program's pool held busy until released, so that what is handed to the pool
// meanwhile waits there: a test sees what the thread that handed it did not do itself.
#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace testing
{

class HeldPool
{
  public:
    HeldPool() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_holding.release();
                m_go.acquire();
            });
        m_holding.acquire(m_threads);
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    // The pool goes on, and everything handed to it is done when this returns.
    void release()
    {
        if (m_released) return;
        m_released = true;
        m_go.release(m_threads);
        QThreadPool::globalInstance()->waitForDone();
    }

  private:
    const int m_threads;
    QSemaphore m_holding, m_go;
    bool m_released = false;
};

} // namespace testing
