#include "manual/ui/manualinstall.h"

#include "manual/ui/frmman.h"
#include "manual/ui/frmprepk.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shownifread.h"

namespace manual
{

namespace
{

void prepkDialog(shell::MDIForm1 *frame)
{
    frmprepk dlg(frame->state(), PrepkRules::university(), frame);
    if (dlg.Form_Load()) dlg.exec();
}

} // namespace

void install(shell::Services &services)
{
    services.children[shell::Child::Manual] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return shell::shownIfRead(new frmman(frame, frame->state()));
    };
    // Fixed lessons are lessons of the open timetable: they wait for a run's stop.
    services.commands.add(platform::ToolId::Prepk,
                          {.run = prepkDialog, .needsTimetable = true, .refusedWhileRunning = true});
}

} // namespace manual
