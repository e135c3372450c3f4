#include "schoolmanualinstall.h"

#include "mdiform1.h"
#include "schoolfrmman.h"
#include "services.h"

namespace school
{

void installManual(shell::Services &services)
{
    services.children[shell::Child::Manual] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new frmman(frame, frame->state());
    };
}

} // namespace school
