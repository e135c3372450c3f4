#include "platform/checkaside.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sqlite3.h>

#include "platform/diskstep.h"
#include "platform/sqlitehandle.h"

namespace platform
{

struct CheckAside::State {
    std::function<void(const DbValue &)> done;
    QObject *context = nullptr;
    mutable std::mutex mutex;
    std::condition_variable ended;
    std::optional<DbValue> findings;
    sqlite3 *handle = nullptr; // the check's connection while it runs, for an interrupt
    // Read by the check's statement between its steps (a progress handler): SQLite drops an interrupt given
    // before a statement runs, so the flag is what stops a check given up before its statement started.
    std::atomic<bool> givenUp{false};
    // Its object went while the check still ran: its end is a call left running (diskstep.h).
    bool left = false;

    void run(const QString &path, bool quick);
};

namespace
{
// The check's statement looks at whether it was given up at every jump of SQLite's virtual machine past
// this many steps: SQLite asks only at its jumps (the first comes before the check proper starts, the rest
// close the loops over rows), so looking at each costs next to nothing. The check proper (one step, pages
// read in SQLite's own loop) ends by the interrupt, which reaches it once it runs.
constexpr int kStepsBetweenLooks = 1;

// SQLite's own page cache, in KiB.
constexpr int kCheckCacheKb = 2000;

int givenUpAt(void *flag)
{
    return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0;
}
} // namespace

CheckAside::CheckAside(const QString &path, std::function<void(const DbValue &)> done, bool quick)
    : m_state(std::make_shared<State>())
{
    m_state->done = std::move(done);
    m_state->context = &m_context;
    m_thread = std::thread([state = m_state, path, quick] { state->run(path, quick); });
}

CheckAside::~CheckAside()
{
    giveUp();
    {
        const std::lock_guard lock(m_state->mutex);
        if (!m_state->findings) {
            m_state->left = true;
            callLeftRunning();
            m_thread.detach();
            return;
        }
    }
    m_thread.join();
}

void CheckAside::giveUp()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->givenUp = true;
    if (m_state->handle) sqlite3_interrupt(m_state->handle);
}

void CheckAside::State::run(const QString &path, bool quick)
{
    std::optional<DbValue> found;
    {
        Db db;
        if (const DbResult opened = db.open(path); !opened) {
            found.emplace(QVariant(), opened);
        } else {
            // The check reads each page once: SQLite's own cache does, and a cache that holds a large file
            // whole (the program's connections') would only leave its pages with the thread's heap.
            db.exec(QStringLiteral("pragma cache_size=-%1").arg(kCheckCacheKb));
            {
                const std::lock_guard lock(mutex);
                handle = sqliteOf(db);
            }
            // An interrupt given before the statement runs is dropped by SQLite: the statement looks at the
            // flag itself, from its first steps on.
            sqlite3_progress_handler(sqliteOf(db), kStepsBetweenLooks, &givenUpAt, &givenUp);
            found.emplace(db.checkIntegrity(quick));
            sqlite3_progress_handler(sqliteOf(db), 0, nullptr, nullptr);
            const std::lock_guard lock(mutex);
            handle = nullptr;
        }
        db.close();
    }
    const std::lock_guard lock(mutex);
    // Posted before the findings are handed to a wait(): whoever waited finds the call to done already in
    // the event queue. Its object, once given up, may be gone.
    if (!givenUp && done)
        QMetaObject::invokeMethod(
            context, [done = done, f = *found] { done(f); }, Qt::QueuedConnection);
    findings = std::move(found);
    ended.notify_all();
    if (left) callLeftEnded();
}

DbValue CheckAside::wait()
{
    std::unique_lock lock(m_state->mutex);
    m_state->ended.wait(lock, [this] { return m_state->findings.has_value(); });
    return *m_state->findings;
}

bool CheckAside::waitFor(int ms)
{
    std::unique_lock lock(m_state->mutex);
    return m_state->ended.wait_for(lock, std::chrono::milliseconds(ms),
                                   [this] { return m_state->findings.has_value(); });
}

bool CheckAside::finished() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->findings.has_value();
}

} // namespace platform
