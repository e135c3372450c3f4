#include "schooldictionaryinstall.h"

#include "frmzdschool.h"
#include "mdiform1.h"
#include "services.h"

namespace school
{

void installDictionary(shell::Services &services)
{
    services.children[shell::Child::Dictionary] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new school::frmzd(frame->state(), frame);
    };
}

} // namespace school
