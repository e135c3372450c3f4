/*
 * Registers the master-table parts of the reports with the shell: a factory for the Report2 child
 * window and the period-search command. The command's lambda holds a shared slot for one findks
 * window across all its calls, so each later call reuses the window while it lives.
 */
#include <QPointer>
#include <memory>

#include "reports/ui/findks.h"
#include "reports/ui/frmreport2.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellcommands.h"
#include "shell/ui/shownifread.h"

namespace reports
{

void installMaster(shell::Services &services)
{
    // Each call builds a new frmReport2 on the frame's own state.
    services.children[shell::Child::Report2] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new frmReport2(frame, frame->state());
    };
    // The period search is modeless: one window, brought to the front when it is shown again.
    auto window = std::make_shared<QPointer<findks>>();
    // The lambda keeps its own copy of the shared pointer, so the remembered window slot lives on
    // after installMaster returns.
    services.commands.add(platform::ToolId::PeriodSearch,
                          shell::periodSearchCommand([window](shell::MDIForm1 *frame) {
                              // A QPointer turns null once its window is deleted, which
                              // WA_DeleteOnClose does on close, so a closed window is built anew
                              // here.
                              if (!*window) {
                                  *window = shell::shownIfRead(new findks(frame->state(), frame));
                                  // With no window back, nothing is shown or kept, and the next
                                  // call tries again.
                                  if (!*window) return;
                                  (*window)->setAttribute(Qt::WA_DeleteOnClose);
                              }
                              (*window)->show();
                              (*window)->raise();
                              (*window)->activateWindow();
                          }));
}

} // namespace reports
