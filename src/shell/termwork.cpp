#include "shell/termwork.h"

namespace shell
{

namespace
{
constexpr qint64 Ms = 1000000; // nanoseconds
}

TermWork::TermWork(const MakeWindow &make, const QString &label, const PaceClock &clock)
    : m_window(make ? make() : nullptr), m_clock(clock), m_label(label)
{
    m_startNs = m_lastTurnNs = m_clock.nowNs();
    if (m_window) m_window->offerStop();
}

TermWork::~TermWork()
{
    finish();
}

bool TermWork::step(qint64 done, qint64 total)
{
    if (!m_window) return !m_stopped;
    if (m_stopped) {
        // A stopped work may still wait for what cannot be broken off (the disk taking a copy): its window
        // keeps its turns meanwhile, so that the greyed 停止 and the clock are drawn rather than frozen.
        if (m_shown && m_clock.nowNs() - m_lastTurnNs >= TurnMs * Ms) {
            m_window->yield();
            m_lastTurnNs = m_clock.nowNs();
        }
        return false;
    }
    if (total > 0) {
        const int bar = int(qBound(qint64(0), done * 100 / total, qint64(100)));
        if (bar != m_bar) {
            m_bar = bar;
            m_window->setBar(bar);
        }
    }
    const qint64 now = m_clock.nowNs();
    const bool atEveryPoint = m_window->yieldAtEveryPoint();
    if (!atEveryPoint && now - m_lastTurnNs < TurnMs * Ms) return true;
    if (!m_shown && (atEveryPoint || now - m_startNs >= ShowAfterMs * Ms)) {
        m_shown = true;
        m_window->setLabel(m_label);
        if (m_bar >= 0) m_window->setBar(m_bar);
        m_window->show();
    }
    if (m_shown)
        m_window->yield();
    else
        m_window->yieldWithoutInput();
    m_lastTurnNs = m_clock.nowNs();
    // Past the last undoable step a click can no longer stop the work (the button is greyed).
    if (!m_committed && m_window->stopAsked()) stopNow();
    return !m_stopped;
}

void TermWork::stopNow()
{
    m_stopped = true;
    // The work may still wait for what cannot be broken off (the disk): the window says at once that the
    // click was heard (停止 greyed itself when clicked).
    setLabel(stoppingLabel());
}

bool TermWork::commit()
{
    if (m_committed) return true;
    // A click in the last turn counts: the window may have taken it since the last step asked.
    if (m_window && !m_stopped && m_window->stopAsked()) stopNow();
    if (m_stopped) return false;
    pastStop(finishingLabel());
    return true;
}

void TermWork::pastStop(const QString &label)
{
    if (m_stopped) return;
    m_committed = true;
    if (m_window) m_window->refuseStop();
    setLabel(label);
}

QString TermWork::finishingLabel()
{
    return QStringLiteral("正在完成，不能停止...");
}

QString TermWork::stoppingLabel()
{
    return QStringLiteral("正在停止，请稍候...");
}

namespace
{
class TermLongWork : public platform::LongWork
{
  public:
    TermLongWork(const TermWork::MakeWindow &make, const QString &label) : m_work(make, label) {}
    bool step(qint64 done, qint64 total) override { return m_work.step(done, total); }
    void pastStop(const QString &label) override { m_work.pastStop(label); }
    bool commit() override { return m_work.commit(); }
    void finish() override { m_work.finish(); }

  private:
    TermWork m_work;
};
} // namespace

platform::LongWorkMaker termLongWork(const TermWork::MakeWindow &make)
{
    return [make](const QString &label) -> std::unique_ptr<platform::LongWork> {
        return std::make_unique<TermLongWork>(make, label);
    };
}

void TermWork::setLabel(const QString &label)
{
    m_label = label;
    if (m_shown) m_window->setLabel(label);
}

void TermWork::finish()
{
    if (!m_window) return;
    if (m_shown) m_window->close();
    m_window.reset();
}

} // namespace shell
