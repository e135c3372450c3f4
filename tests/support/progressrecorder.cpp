/*
 * Records each call the progress display receives twice: in a counter or list of its kind, and as
 * a word in one ordered log, so a test checks both how often and in what order.
 */
#include "support/progressrecorder.h"

namespace testing
{

void ProgressRecorder::show()
{
    ++shows;
    log << QStringLiteral("show");
}

void ProgressRecorder::setLabel(const QString &t)
{
    labels << t;
    log << QStringLiteral("label ") + t;
}

void ProgressRecorder::setBar(int v)
{
    bars << v;
    log << QStringLiteral("bar %1").arg(v);
}

void ProgressRecorder::setBar2(int v)
{
    bars2 << v;
    log << QStringLiteral("bar2 %1").arg(v);
}

void ProgressRecorder::setBar2Visible(bool v)
{
    bar2Visible << v;
    log << (v ? QStringLiteral("bar2 shown") : QStringLiteral("bar2 hidden"));
}

void ProgressRecorder::close()
{
    ++closes;
    log << QStringLiteral("close");
}

void ProgressRecorder::letEventLoopRun()
{
    ++yields;
    log << QStringLiteral("yield");
    // onYield gets the running count of both kinds of yield, so a test can act at the n-th yield.
    if (onYield) onYield(yields);
}

void ProgressRecorder::letEventLoopRunWithoutInput()
{
    // A quiet yield also counts among all yields.
    ++quietYields;
    ++yields;
    log << QStringLiteral("quiet yield");
    if (onYield) onYield(yields);
}

void ProgressRecorder::offerStop()
{
    log << QStringLiteral("stop offered");
}

void ProgressRecorder::withdrawStop()
{
    log << QStringLiteral("stop withdrawn");
}

} // namespace testing
