// The harness of the tests that try a step by hand while a scheduling run is in progress: the run yields
// to the test as it would to the event loop, the step is tried there, and the run is then stopped so that
// the lessons stay where they were; afterwards the same step is tried again.
#pragma once

#include <QtTest>
#include <functional>

#include "engine/autopk.h"
#include "shell/progress.h"
#include "support/tempprogram.h"

namespace testing
{

inline const QString RunningRefusal = QStringLiteral("正在自动排课，请先停止排课后再进行此项操作！");

// Starts a run through run (the edition's scheduler with the context given) and tries step at its first
// yield, with every question answered Yes so that only the refusal can keep it out. snapshot gives what
// the step could change. Fails the current test unless the step was refused with the one message and
// changed nothing.
inline void refusedDuringRun(TempProgram &p, const std::function<bool(const engine::RunContext &)> &run,
                             const std::function<QString()> &snapshot, const std::function<void()> &step)
{
    struct YieldingProgress : shell::Progress {
        std::function<void()> onYield;
        void letEventLoopRun() override
        {
            if (onYield) onYield();
        }
    } progress;
    bool tried = false, running = false;
    QString before, after;
    QStringList boxes;
    progress.onYield = [&] {
        if (tried) return;
        tried = true;
        running = p.st.runInProgress();
        p.prompter.clear();
        p.prompter.answerYes(5);
        before = snapshot();
        step();
        after = snapshot();
        boxes = p.prompter.texts();
        p.prompter.clear();
        p.st.pkrunning = false;
    };
    engine::RunContext ctx;
    ctx.progress = &progress;
    ctx.yieldIntervalMs = 0;
    QVERIFY(run(ctx));
    QVERIFY(tried);
    QVERIFY(running);
    QCOMPARE(boxes, QStringList{RunningRefusal});
    QCOMPARE(after, before);
    QVERIFY(!p.st.runInProgress());
}

// Tries step again after the run returned, with every question answered Yes: it is not refused and
// changes what snapshot shows.
inline void doneAfterRun(TempProgram &p, const std::function<QString()> &snapshot,
                         const std::function<void()> &step)
{
    p.prompter.answerYes(5);
    const QString stopped = snapshot();
    step();
    QVERIFY(!p.prompter.texts().contains(RunningRefusal));
    QVERIFY(snapshot() != stopped);
}

} // namespace testing
