// StopWhileTheDiskWaits: the clerk clicks 停止 while a slow disk keeps a work waiting on one of its last
// steps (the bytes of a copy, a folder's new entry), as a backup, a restore or an export meets it.
#pragma once

#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>

#include "shell/termwork.h"
#include "support/progressrecorder.h"

namespace testing
{

class StopWhileTheDiskWaits
{
  public:
    // The slow disk's step (from a DiskSteps step, on whatever thread): waits for the clerk's click, at
    // most 10 s so that a fault ends the test, and then goes on for a while, as a disk busy with the file's
    // last bytes does. Only a click made while it waits counts.
    void wait()
    {
        m_waiting = true;
        for (int i = 0; i < 10000 && !m_clicked; ++i)
            QThread::msleep(1);
        m_waiting = false;
        QThread::msleep(kBusyAfterClickMs);
        m_answered = true;
    }
    // The disk has not answered yet: asked as the work comes back, true when a stop did not wait for it.
    bool diskStillBusy() const { return !m_answered; }

    // The work's window: shown at once, it clicks 停止 at its first turn while the disk waits; its log is
    // kept in seen() when the work lets it go.
    shell::TermWork::MakeWindow window()
    {
        return [this]() -> std::unique_ptr<shell::Progress> {
            auto rec = std::make_unique<KeptProgress>(&m_seen, true);
            rec->onYield = [this, r = rec.get()](int n) {
                if (m_waiting && !m_clicked) {
                    r->stopAt = n;
                    m_clicked = true;
                }
            };
            return rec;
        };
    }

    // The click came while the disk waited: the window had its turns then.
    bool clicked() const { return m_clicked; }
    const QStringList &seen() const { return m_seen; }
    bool refused() const { return m_seen.contains(QStringLiteral("stop refused")); }
    // Right after the turn that took the click, the window said that the work is stopping.
    bool toldStopping() const
    {
        const qsizetype at = m_seen.indexOf(QStringLiteral("label ") + shell::TermWork::stoppingLabel());
        return at >= 1 && m_seen.at(at - 1) == QStringLiteral("yield");
    }
    // 停止 was greyed, and at once the window said that the work is finishing.
    bool toldFinishing() const
    {
        const qsizetype at = m_seen.indexOf(QStringLiteral("stop refused"));
        return at >= 0 && at + 1 < m_seen.size() &&
               m_seen.at(at + 1) == QStringLiteral("label ") + shell::TermWork::finishingLabel();
    }

  private:
    static constexpr int kBusyAfterClickMs = 400;
    std::atomic<bool> m_waiting = false, m_clicked = false, m_answered = false;
    QStringList m_seen;
};

} // namespace testing
