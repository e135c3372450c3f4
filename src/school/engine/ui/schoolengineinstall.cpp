#include "schoolengineinstall.h"

#include <memory>

#include "appstate.h"
#include "mdiform1.h"
#include "progress.h"
#include "schoolautopk.h"
#include "schoolfrmoption.h"
#include "schoolsplit.h"
#include "services.h"

namespace school
{

namespace
{
std::unique_ptr<shell::Progress> progressOf(shell::MDIForm1 *frame)
{
    const auto &make = frame->services().progressWindow;
    return make ? make(frame) : nullptr;
}
} // namespace

void installScheduling(shell::Services &services)
{
    services.decompose = [](shell::MDIForm1 *frame) {
        const std::unique_ptr<shell::Progress> progress = progressOf(frame);
        splitcona(frame->state(), 0, progress.get());
    };
    services.autopk = [](shell::MDIForm1 *frame) {
        const std::unique_ptr<shell::Progress> progress = progressOf(frame);
        engine::AutopkContext ctx;
        ctx.progress = progress.get();
        ctx.showStatistics = [frame] {
            if (frame->services().showInfo) frame->services().showInfo(frame, 2);
        };
        return autopk(frame->state(), ctx);
    };
    // The rule editor's rule to change keeps its value for the whole run of the program.
    auto ruleid = std::make_shared<int>(0);
    services.showOptions = [ruleid](shell::MDIForm1 *frame) {
        frmOption dlg(frame->state(), *ruleid, frame);
        dlg.exec();
    };
}

} // namespace school
