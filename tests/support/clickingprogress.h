// ClickingProgress: the progress window of a scheduling run that acts at one of the points where the run
// gives the event loop a turn, as a user's click arrives while the run works.
#pragma once

#include <functional>
#include <memory>

#include "shell/progress.h"
#include "shell/services.h"

namespace testing
{

class ClickingProgress : public shell::Progress
{
  public:
    // click runs at the at-th turn (0: never); done runs when the progress window goes, which is when the
    // run has returned.
    ClickingProgress(int at, std::function<void()> click, std::function<void()> done)
        : m_at(at), m_click(std::move(click)), m_done(std::move(done))
    {
    }
    ~ClickingProgress() override
    {
        if (m_done) m_done();
    }
    void letEventLoopRun() override
    {
        if (++m_yields == m_at && m_click) m_click();
    }
    bool yieldAtEveryPoint() const override { return true; }

  private:
    int m_at;
    int m_yields = 0;
    std::function<void()> m_click;
    std::function<void()> m_done;
};

// The next run's progress window performs click at its at-th turn of the event loop and done once the run
// has returned; later runs' windows do nothing.
inline void clickDuringNextRun(shell::Services &s, int at, std::function<void()> click,
                               std::function<void()> done = {})
{
    auto used = std::make_shared<bool>(false);
    s.progressWindow = [=](shell::MDIForm1 *) -> std::unique_ptr<shell::Progress> {
        if (*used) return std::make_unique<ClickingProgress>(0, nullptr, nullptr);
        *used = true;
        return std::make_unique<ClickingProgress>(at, click, done);
    };
}

} // namespace testing
