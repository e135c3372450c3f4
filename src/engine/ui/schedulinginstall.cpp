#include <memory>

#include "engine/autopk.h"
#include "engine/ui/engineinstall.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/progress.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellcommands.h"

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

void installSchedulingCommands(shell::Services &services, Decomposition split, Scheduler run)
{
    services.commands.add(platform::ToolId::Decompose,
                          shell::decomposeCommand([split](shell::MDIForm1 *frame) {
                              const std::unique_ptr<shell::Progress> progress = progressOf(frame);
                              split(frame->state(), progress.get());
                          }));
    services.commands.add(platform::ToolId::Auto, shell::autopkCommand([run](shell::MDIForm1 *frame) {
                              const std::unique_ptr<shell::Progress> progress = progressOf(frame);
                              RunContext ctx;
                              ctx.progress = progress.get();
                              if (progress && progress->yieldAtEveryPoint()) ctx.yieldIntervalMs = 0;
                              // A run that got to its lessons, even one that failed half-way, leaves what
                              // it placed, scheduled: the windows show it behind the box and the
                              // statistics that tell the end, whatever the run answers. A run with nothing
                              // to place (or declined) changed nothing, and the windows stay as they are.
                              ctx.written = [frame] { shell::showWritten(frame); };
                              ctx.showStatistics = [frame](const shell::Read<QString> &statistics) {
                                  if (statistics.ok() && frame->services().showStatistics &&
                                      !frame->exiting())
                                      frame->services().showStatistics(frame, statistics.value());
                              };
                              run(frame->state(), ctx);
                          }));
}

shell::Command optionsCommand(std::function<void(shell::MDIForm1 *, int &ruleid)> show)
{
    auto ruleid = std::make_shared<int>(0);
    // The options and rules are read by a run at its start: they wait for its stop too.
    return {.run = [show, ruleid](shell::MDIForm1 *frame) { show(frame, *ruleid); },
            .needsTimetable = true,
            .refusedWhileRunning = true};
}

} // namespace engine
