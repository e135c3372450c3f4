#include "schoolengineinstall.h"

#include "engineinstall.h"
#include "mdiform1.h"
#include "schoolautopk.h"
#include "schoolfrmoption.h"
#include "schoolsplit.h"

namespace school
{

void installScheduling(shell::Services &services)
{
    engine::requireFittingOptionTable(schoolOptionTable());
    engine::installSchedulingCommands(
        services, [](shell::AppState &st, shell::Progress *progress) { splitcona(st, 0, progress); },
        [](shell::AppState &st, const engine::AutopkContext &ctx) { return autopk(st, ctx); });
    services.commands.add(platform::ToolId::SchoolOptions,
                          engine::optionsCommand([](shell::MDIForm1 *frame, int &ruleid) {
                              frmOption dlg(frame->state(), ruleid, frame);
                              dlg.exec();
                          }));
}

} // namespace school
