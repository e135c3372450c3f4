#include <QPointer>
#include <memory>

#include "findks.h"
#include "frmreport2.h"
#include "mdiform1.h"
#include "services.h"
#include "shellcommands.h"

namespace reports
{

void installMaster(shell::Services &services)
{
    services.children[shell::Child::Report2] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new frmReport2(frame, frame->state());
    };
    // The period search is modeless: one window, brought to the front when it is shown again.
    auto window = std::make_shared<QPointer<findks>>();
    services.commands.add(platform::ToolId::PeriodSearch,
                          shell::periodSearchCommand([window](shell::MDIForm1 *frame) {
                              if (!*window) {
                                  *window = new findks(frame->state(), frame);
                                  (*window)->setAttribute(Qt::WA_DeleteOnClose);
                              }
                              (*window)->show();
                              (*window)->raise();
                              (*window)->activateWindow();
                          }));
}

} // namespace reports
