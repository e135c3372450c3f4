// ProgressRecorder: a progress window that records what a long operation reports: every call in order
// (log), and each kind of call on its own.
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

#include "shell/progress.h"

namespace testing
{

struct ProgressRecorder : shell::Progress {
    // "show", "label <text>", "bar <n>", "bar2 <n>", "bar2 shown"/"bar2 hidden", "yield", "quiet yield",
    // "stop offered", "stop refused", "close"
    QStringList log;
    QStringList labels;
    QList<int> bars, bars2;
    QList<bool> bar2Visible;
    int shows = 0, closes = 0, yields = 0;
    // Runs at every yield with the number of yields so far: a command the user gives meanwhile.
    std::function<void(int)> onYield;
    // The clerk asks to stop at this yield (0: never); offerStop() is logged as "stop offered".
    int stopAt = 0;
    int quietYields = 0; // turns before the window showed, which kept the clerk's input waiting

    void show() override;
    void setLabel(const QString &t) override;
    void setBar(int v) override;
    void setBar2(int v) override;
    void setBar2Visible(bool v) override;
    void close() override;
    void letEventLoopRun() override;
    void letEventLoopRunWithoutInput() override;
    void offerStop() override;
    bool stopAsked() const override { return stopAt > 0 && yields >= stopAt; }
    void refuseStop() override;
};

// A recorder whose log outlives it, for a window the work makes and lets go itself: the log is copied into
// *out when the window goes. atEveryPoint: shown at the work's first point and given a turn at every one,
// rather than at the work's pace.
struct KeptProgress : ProgressRecorder {
    explicit KeptProgress(QStringList *out, bool atEveryPoint = false)
        : m_out(out), m_atEveryPoint(atEveryPoint)
    {
    }
    ~KeptProgress() override { *m_out = log; }
    bool yieldAtEveryPoint() const override { return m_atEveryPoint; }

  private:
    QStringList *m_out;
    bool m_atEveryPoint;
};

} // namespace testing
