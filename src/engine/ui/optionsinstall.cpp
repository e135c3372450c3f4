#include <memory>

#include "frmoption.h"
#include "mdiform1.h"
#include "services.h"

namespace engine
{

void installOptions(shell::Services &services)
{
    // The rule editor's rule to change keeps its value for the whole run of the program.
    auto ruleid = std::make_shared<int>(0);
    services.showOptions = [ruleid](shell::MDIForm1 *frame) {
        frmOption dlg(frame->state(), *ruleid, frame);
        dlg.exec();
    };
}

} // namespace engine
