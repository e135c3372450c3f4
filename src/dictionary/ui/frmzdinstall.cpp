#include "frmzd.h"
#include "mdiform1.h"
#include "services.h"

namespace dictionary
{

void installDictionary(shell::Services &services)
{
    services.children[shell::Child::Dictionary] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new frmzd(frame->state(), frame);
    };
}

} // namespace dictionary
