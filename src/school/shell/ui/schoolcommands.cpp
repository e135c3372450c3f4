#include "schoolcommands.h"

#include "appstate.h"
#include "edition.h"
#include "mdichild.h"
#include "mdiform1.h"
#include "services.h"

namespace school
{

namespace
{

bool needTimetable(shell::AppState &st)
{
    if (st.kbid != 0) return true;
    st.warn(QStringLiteral("您还没有打开课表，不能进行此项操作！"));
    return false;
}

// Find in the current timetable view. Without one, the find command opens the single-timetable view,
// whose own find tells the user when no timetable is open.
void find(shell::MDIForm1 *frame, bool openViewWhenNone)
{
    const QString c = frame->indicator();
    const QString master = QLatin1Char('[') + frame->state().edition->masterIndicator + QLatin1Char(']');
    shell::MdiChild *view = nullptr;
    if (c.contains(QStringLiteral("[单元课表]")))
        view = frame->child(shell::Child::Report1);
    else if (c.contains(master))
        view = frame->child(shell::Child::Report2);
    else if (openViewWhenNone)
        view = frame->openChild(shell::Child::Report1);
    if (view) view->popupCommand(4);
}

} // namespace

bool schoolToolClick(shell::MDIForm1 *frame, int id)
{
    shell::AppState &st = frame->state();
    shell::Services &services = frame->services();
    switch (id) {
    case 5:
        if (needTimetable(st) && services.showOptions) services.showOptions(frame);
        return true;
    case 9: // the task book is not part of the school program
        return true;
    case 19:
        find(frame, true);
        return true;
    case 90:
        find(frame, false);
        return true;
    case 114:
        if (needTimetable(st) && services.showPrepk) services.showPrepk(frame);
        return true;
    case 115:
        // The temporary adjustment makes its own tests.
        if (services.beginTempTk) services.beginTempTk(frame);
        return true;
    default:
        return false;
    }
}

void installShell(shell::Services &services)
{
    services.editionTool = &schoolToolClick;
}

} // namespace school
