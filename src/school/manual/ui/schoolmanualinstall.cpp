#include "school/manual/ui/schoolmanualinstall.h"

#include "manual/ui/frmman.h"
#include "manual/ui/frmprepk.h"
#include "school/manual/schoolprepk.h"
#include "school/manual/schooltemptable.h"
#include "school/manual/ui/schoolfrmman.h"
#include "school/manual/ui/schoolprepkform.h"
#include "school/manual/ui/temptk.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellcommands.h"
#include "shell/ui/shownifread.h"

namespace school
{

namespace
{

// Pre-scheduling: the shared dialog with the school's classes and fixed lessons.
void prepkDialog(shell::MDIForm1 *frame)
{
    manual::frmprepk dlg(frame->state(), schoolPrepkRules(), frame);
    schoolPrepkForm(dlg, frame->state());
    if (dlg.Form_Load()) dlg.exec();
}

// The temporary adjustment makes its own tests (an open timetable with every lesson placed).
void beginTempTk(shell::MDIForm1 *frame)
{
    shell::AppState &st = frame->state();
    bool ready = false;
    {
        const shell::HourGlass h;
        ready = beginTempTable(st);
    }
    if (!ready) return;
    TempTk dlg(st, frame);
    if (dlg.Form_Load()) dlg.exec();
}

} // namespace

void installManual(shell::Services &services)
{
    services.children[shell::Child::Manual] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return shell::shownIfRead(new frmman(frame, frame->state()));
    };
    // Both change lessons of the open timetable: they wait for a run's stop.
    services.commands.add(platform::ToolId::SchoolPrepk,
                          {.run = prepkDialog, .needsTimetable = true, .refusedWhileRunning = true});
    services.commands.add(platform::ToolId::SchoolTempTk, {.run = beginTempTk, .refusedWhileRunning = true});
}

} // namespace school
