#include "manualinstall.h"

#include "frmman.h"
#include "frmprepk.h"
#include "mdiform1.h"
#include "services.h"

namespace manual
{

namespace
{

void prepkDialog(shell::MDIForm1 *frame)
{
    frmprepk dlg(frame->state(), frame);
    dlg.Form_Load();
    dlg.exec();
}

} // namespace

void install(shell::Services &services)
{
    services.children[shell::Child::Manual] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new frmman(frame, frame->state());
    };
    // Fixed lessons are lessons of the open timetable: they wait for a run's stop.
    services.commands.add(platform::ToolId::Prepk,
                          {.run = prepkDialog, .needsTimetable = true, .refusedWhileRunning = true});
}

} // namespace manual
