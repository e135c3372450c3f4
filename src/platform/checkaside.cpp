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
    {
        const std::lock_guard lock(m_mutex);
        m_givenUp = true;
        if (m_handle) sqlite3_interrupt(m_handle);
    }
    m_thread.join();
}

void CheckAside::run(const QString &path, bool quick)
{
    std::optional<DbValue> findings;
    {
        Db db;
        if (const DbResult opened = db.open(path); !opened) {
            findings.emplace(QVariant(), opened);
        } else {
            {
                const std::lock_guard lock(m_mutex);
                m_handle = sqliteOf(db);
                if (m_givenUp) sqlite3_interrupt(m_handle);
            }
            findings.emplace(db.checkIntegrity(quick));
            const std::lock_guard lock(m_mutex);
            m_handle = nullptr;
        }
        db.close();
    }
    bool givenUp = false;
    {
        const std::lock_guard lock(m_mutex);
        givenUp = m_givenUp;
    }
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
