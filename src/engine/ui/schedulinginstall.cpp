#include <memory>

#include "appstate.h"
#include "autopk.h"
#include "mdiform1.h"
#include "progress.h"
#include "services.h"
#include "splitcona.h"

namespace engine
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
        AutopkContext ctx;
        ctx.progress = progress.get();
        ctx.showStatistics = [frame] {
            if (frame->services().showInfo) frame->services().showInfo(frame, 2);
        };
        return autopk(frame->state(), 0, ctx);
    };
}

} // namespace engine
