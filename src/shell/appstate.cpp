#include "shell/appstate.h"

#include "shell/edition.h"
#include "shell/options.h"

namespace shell
{

QString AppState::title() const
{
    return edition ? edition->title : QString();
}

QString AppState::tempTable() const
{
    if (!edition) return {};
    for (const TableDef &t : edition->timetableTables)
        if (t.name == tempTablePrefix()) return conc();
    return {};
}

void AppState::warn(const QString &text) const
{
    // A data file refused after the start (the check aside found it damaged, dataFileRefused) is told by the
    // check's own message, and the program ends: a write that failed for it has nothing to add.
    if (dataFileRefused) return;
    if (prompter) prompter->warn(text);
}

void AppState::inform(const QString &text) const
{
    if (prompter) prompter->say(text, platform::Prompter::Information);
}

bool AppState::ask(const QString &text) const
{
    return prompter && prompter->ask(text);
}

void setstatus(AppState &st, const QString &s)
{
    if (st.hooks.statusPanel) st.hooks.statusPanel(1, s);
}

SchedulingRunScope::~SchedulingRunScope()
{
    m_st.runState = m_outer;
    if (m_outer != AppState::RunState::Idle) return;
    m_st.pkrunning = false;
    if (m_st.hooks.runEnded) m_st.hooks.runEnded();
}

void readNearflag(AppState &st)
{
    if (!st.settings || !st.edition || !st.edition->hasColumn(QStringLiteral("info"), QStringLiteral("near")))
        return;
    st.nearflag = nearOption(*st.settings);
}

int computeNdays(const AppState &st)
{
    int n = 0;
    for (int d = 1; d <= 7; ++d)
        if (st.days[d].contains(QLatin1Char('1'))) n = d;
    return n;
}

bool refusedWhileRunning(const AppState &st)
{
    if (!st.runInProgress()) return false;
    // A decomposition cannot be stopped: it is waited for.
    st.warn(st.runState == AppState::RunState::Decomposing
                ? QStringLiteral("正在分解条件，请等分解完成后再进行此项操作！")
                : QStringLiteral("正在自动排课，请先停止排课后再进行此项操作！"));
    return true;
}

} // namespace shell
