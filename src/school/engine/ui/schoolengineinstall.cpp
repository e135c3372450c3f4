/*
 * Registers the school decomposition, scheduler and options dialog with the shared scheduling
 * commands.
 */
#include "school/engine/ui/schoolengineinstall.h"

#include "engine/ui/engineinstall.h"
#include "school/engine/schoolautopk.h"
#include "school/engine/schoolsplit.h"
#include "school/engine/ui/schoolfrmoption.h"
#include "shell/ui/mdiform1.h"

namespace school
{

void installScheduling(shell::Services &services)
{
    // conaid 0 decomposes every condition, with progress reporting. The decomposition's true/false
    // result is discarded here.
    engine::installSchedulingCommands(
        services, [](shell::AppState &st, shell::Progress *progress) { splitcona(st, 0, progress); },
        [](shell::AppState &st, const engine::RunContext &ctx) { return autopk(st, ctx); });
    services.commands.add(platform::ToolId::SchoolOptions,
                          engine::optionsCommand([](shell::MDIForm1 *frame, int &ruleid) {
                              frmOption dlg(frame->state(), ruleid, frame);
                              dlg.exec();
                          }));
}

} // namespace school
