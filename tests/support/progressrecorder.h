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
    QStringList
        log; // "show", "label <text>", "bar <n>", "bar2 <n>", "bar2 shown"/"bar2 hidden", "yield", "close"
    QStringList labels;
    QList<int> bars, bars2;
    QList<bool> bar2Visible;
    int shows = 0, closes = 0, yields = 0;
    // Runs at every yield with the number of yields so far: a command the user gives meanwhile.
    std::function<void(int)> onYield;

    void show() override;
    void setLabel(const QString &t) override;
    void setBar(int v) override;
    void setBar2(int v) override;
    void setBar2Visible(bool v) override;
    void close() override;
    void letEventLoopRun() override;
};

} // namespace testing
