#include "frmcondition.h"
#include "mdiform1.h"
#include "services.h"

namespace dictionary
{

void installConditionList(shell::Services &services)
{
    services.children[shell::Child::ConditionList] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new frmcondition(frame, frame->state());
    };
}

} // namespace dictionary
