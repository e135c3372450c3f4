#include "engineinstall.h"

#include "autopk.h"
#include "frmoption.h"
#include "mdiform1.h"
#include "splitcona.h"

namespace engine
{

void install(shell::Services &services)
{
    requireFittingOptionTable(shell::optionTable());
    installSchedulingCommands(
        services, [](shell::AppState &st, shell::Progress *progress) { splitcona(st, 0, progress); },
        [](shell::AppState &st, const AutopkContext &ctx) { return autopk(st, 0, ctx); });
    services.commands.add(platform::ToolId::Options, optionsCommand([](shell::MDIForm1 *frame, int &ruleid) {
                              frmOption dlg(frame->state(), ruleid, frame);
                              dlg.exec();
                          }));
}

} // namespace engine
