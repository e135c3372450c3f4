#include "platform/checkaside.h"

#include <chrono>
#include <sqlite3.h>

#include "platform/sqlitehandle.h"

namespace platform
{

CheckAside::CheckAside(const QString &path, std::function<void(const DbValue &)> done, bool quick)
    : m_done(std::move(done)), m_thread([this, path, quick] { run(path, quick); })
{
}

CheckAside::~CheckAside()
{
    giveUp();
    m_thread.join();
}

void CheckAside::giveUp()
{
    const std::lock_guard lock(m_mutex);
    m_givenUp = true;
    if (m_handle) sqlite3_interrupt(m_handle);
}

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

void CheckAside::run(const QString &path, bool quick)
{
    std::optional<DbValue> findings;
    {
        Db db;
        if (const DbResult opened = db.open(path); !opened) {
            findings.emplace(QVariant(), opened);
        } else {
            // The check reads each page once: SQLite's own cache does, and a cache that holds a large file
            // whole (the program's connections') would only leave its pages with the thread's heap.
            db.exec(QStringLiteral("pragma cache_size=-%1").arg(kCheckCacheKb));
            {
                const std::lock_guard lock(m_mutex);
                m_handle = sqliteOf(db);
            }
            // An interrupt given before the statement runs is dropped by SQLite: the statement looks at the
            // flag itself, from its first steps on.
            sqlite3_progress_handler(sqliteOf(db), kStepsBetweenLooks, &givenUpAt, &m_givenUp);
            findings.emplace(db.checkIntegrity(quick));
            sqlite3_progress_handler(sqliteOf(db), 0, nullptr, nullptr);
            const std::lock_guard lock(m_mutex);
            m_handle = nullptr;
        }
        db.close();
    }
    const bool givenUp = m_givenUp;
    // Posted before the findings are handed to a wait(): whoever waited finds the call to done already in
    // the event queue.
    if (!givenUp && m_done)
        QMetaObject::invokeMethod(
            &m_context, [this, f = *findings] { m_done(f); }, Qt::QueuedConnection);
    {
        const std::lock_guard lock(m_mutex);
        m_findings = std::move(findings);
    }
    m_ended.notify_all();
}

DbValue CheckAside::wait()
{
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_findings.has_value(); });
    return *m_findings;
}

bool CheckAside::waitFor(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_findings.has_value(); });
}

bool CheckAside::finished() const
{
    const std::lock_guard lock(m_mutex);
    return m_findings.has_value();
}

} // namespace platform
