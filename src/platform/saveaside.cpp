#include "platform/saveaside.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/longwork.h"

namespace platform
{

namespace
{

// One save on its thread and the window's thread that waits for it: the save asks the window about its last
// step, the window tells the save that the clerk stopped it.
class Aside
{
  public:
    SaveWaits waits()
    {
        return {[this] { return !m_stopped.load(); }, [this] { return lastStep(); }};
    }

    // On the save's thread, once it is back.
    void done(bool ok)
    {
        const std::lock_guard held(m_lock);
        m_ok = ok;
        m_done = true;
        m_changed.notify_all();
    }

    // On the window's thread: the work's turns until the save is back, and the answer to its last step.
    void turnUntilDone(LongWork &work)
    {
        std::unique_lock held(m_lock);
        for (;;) {
            m_changed.wait_for(held, std::chrono::milliseconds(2), [this] { return m_done || asked(); });
            if (m_done) return;
            const bool answering = asked();
            held.unlock();
            // The work paces its turns: most of these calls give none.
            const bool goOn = answering ? work.commit() : work.step(0, 0);
            held.lock();
            if (answering && goOn) m_answer = true;
            if (!goOn) m_stopped = true;
            m_changed.notify_all();
        }
    }

    bool ok() const { return m_ok; }
    bool stopped() const { return m_stopped; }

  private:
    bool asked() const { return m_asked && !m_answer && !m_stopped; }

    // On the save's thread: waits for the window's answer, which may take a turn of the event loop.
    bool lastStep()
    {
        std::unique_lock held(m_lock);
        if (m_stopped) return false;
        m_asked = true;
        m_changed.notify_all();
        m_changed.wait(held, [this] { return m_answer || m_stopped; });
        return m_answer && !m_stopped;
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::atomic<bool> m_stopped = false; // read without the lock by the save's waits
    bool m_asked = false;
    bool m_answer = false;
    bool m_done = false;
    bool m_ok = false;
};

} // namespace

bool saveAside(const QString &label, const std::function<bool(const SaveWaits &waits)> &save, bool *stopped)
{
    if (stopped) *stopped = false;
    const LongWorkMaker &make = programLongWork();
    const std::unique_ptr<LongWork> work = make ? make(label) : nullptr;
    if (!work) return save({});
    Aside aside;
    std::thread saving([&aside, &save] { aside.done(save(aside.waits())); });
    aside.turnUntilDone(*work);
    saving.join();
    // What follows (a message, the notice of the file) is not to be under the progress window.
    work->finish();
    if (stopped) *stopped = aside.stopped() && !aside.ok();
    return aside.ok();
}

bool saveFileAside(const QString &label,
                   const std::function<bool(const SaveWaits &waits, SaveError *error)> &save,
                   SaveError *error)
{
    SaveError failed;
    bool stopped = false;
    const bool saved = saveAside(
        label, [&](const SaveWaits &waits) { return save(waits, &failed); }, &stopped);
    if (stopped) failed.stopped = true;
    if (error) *error = failed;
    return saved;
}

bool writeWholeFileAside(const QString &path, const QByteArray &bytes, SaveError *error, const QString &label)
{
    return saveFileAside(
        label,
        [&](const SaveWaits &waits, SaveError *failed) {
            return writeWholeFile(path, bytes, failed, waits.whileWaiting, waits.lastStep);
        },
        error);
}

} // namespace platform
