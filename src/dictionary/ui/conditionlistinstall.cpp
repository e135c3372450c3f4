/*
 * Registers the condition list window's factory: each open builds a frmcondition on the frame's
 * state and hands it to shownIfRead.
 */
#include "dictionary/ui/frmcondition.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shownifread.h"

namespace dictionary
{

void installConditionList(shell::Services &services)
{
    services.children[shell::Child::ConditionList] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return shell::shownIfRead(new frmcondition(frame, frame->state()));
    };
}

} // namespace dictionary
