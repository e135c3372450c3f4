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
    // The slow disk's step (from a DiskSteps step, on whatever thread): waits for the clerk's click, and then
    // stays busy, as a disk with the file's last bytes does: until the work has come back (diskStillBusy),
    // however slowly a loaded machine runs it, or, where the work refused the stop and so waits for the
    // disk, a while longer. Each wait is at most 10 s, so that a fault ends the test. Only a click made while
    // it waits counts.
    void wait()
    {
        m_waiting = true;
        for (int i = 0; i < kLongestMs && !m_clicked; ++i)
            QThread::msleep(1);
        m_waiting = false;
        for (int i = 0; i < kLongestMs && !m_workBack && !m_stopRefused; ++i)
            QThread::msleep(1);
        if (!m_workBack) QThread::msleep(kBusyAfterRefusalMs);
        m_answered = true;
    }
    // The disk has not answered yet: asked as the work comes back, true when a stop did not wait for it. The
    // disk may answer from then on.
    bool diskStillBusy()
    {
        const bool busy = !m_answered;
        m_workBack = true;
        return busy;
    }

    // The work's window: shown at once, it clicks 停止 at its first turn while the disk waits; its log is
    // kept in seen() when the work lets it go.
    shell::TermWork::MakeWindow window()
    {
        // The window tells the disk at once that the stop was refused (its log is the test's only later).
        struct Window : KeptProgress {
            Window(QStringList *out, std::atomic<bool> *refused) : KeptProgress(out, true), refused(refused)
            {
            }
            void refuseStop() override
            {
                *refused = true;
                KeptProgress::refuseStop();
            }
            std::atomic<bool> *refused;
        };
        return [this]() -> std::unique_ptr<shell::Progress> {
            auto rec = std::make_unique<Window>(&m_seen, &m_stopRefused);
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
    static constexpr int kLongestMs = 10000;
    static constexpr int kBusyAfterRefusalMs = 400;
    std::atomic<bool> m_waiting = false, m_clicked = false, m_answered = false, m_workBack = false,
                      m_stopRefused = false;
    QStringList m_seen;
};

} // namespace testing
