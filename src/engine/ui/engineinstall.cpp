/*
 * Registers the engine's commands with the shell services: decomposition and automatic scheduling,
 * each bound to its engine routine with a second argument of 0, and the options command, which
 * opens frmOption modally.
 */
#include "engine/ui/engineinstall.h"

#include "engine/autopk.h"
#include "engine/splitcona.h"
#include "engine/ui/frmoption.h"
#include "shell/ui/mdiform1.h"

namespace engine
{

void install(shell::Services &services)
{
    installSchedulingCommands(
        services, [](shell::AppState &st, shell::Progress *progress) { splitcona(st, 0, progress); },
        [](shell::AppState &st, const RunContext &ctx) { return autopk(st, 0, ctx); });
    services.commands.add(platform::ToolId::Options, optionsCommand([](shell::MDIForm1 *frame, int &ruleid) {
                              frmOption dlg(frame->state(), ruleid, frame);
                              dlg.exec();
                          }));
}

} // namespace engine
