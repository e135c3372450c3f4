/*
 * Refuses a change by hand while a scheduling run is in progress, with one warning per refusal.
 */
#include "runguard.h"

#include "appstate.h"

namespace manual
{

bool refusedWhileRunning(const shell::AppState &st)
{
    if (!st.runInProgress()) return false;
    st.warn(QStringLiteral("正在自动排课，请先停止排课后再进行此项操作！"));
    return true;
}

} // namespace manual
