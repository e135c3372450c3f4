#include "school/shell/ui/schoolcommands.h"

#include "shell/services.h"
#include "shell/ui/shellcommands.h"

namespace school
{

void installShell(shell::Services &services)
{
    // Without an open timetable, find opens the single timetable view, whose own find says so.
    services.commands.add(platform::ToolId::FindView,
                          {[](shell::MDIForm1 *frame) { shell::findInCurrentWindow(frame, true); }});
    services.commands.add(platform::ToolId::Find,
                          {[](shell::MDIForm1 *frame) { shell::findInCurrentWindow(frame, false); }});
}

} // namespace school
