/*
 * Registers a factory under shell::Child::Dictionary that builds a frmzd on the frame's state and
 * passes it through shell::shownIfRead.
 */
#include "dictionary/ui/frmzd.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shownifread.h"

namespace dictionary
{

void installDictionary(shell::Services &services)
{
    services.children[shell::Child::Dictionary] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return shell::shownIfRead(new frmzd(frame->state(), frame));
    };
}

} // namespace dictionary
