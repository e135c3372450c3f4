#include "schoolmanualinstall.h"

#include <QApplication>

#include "frmprepk.h"
#include "mdiform1.h"
#include "schoolfrmman.h"
#include "schoolprepkform.h"
#include "schooltemptable.h"
#include "services.h"
#include "temptk.h"

namespace school
{

namespace
{

// The temporary adjustment makes its own tests (an open timetable with every lesson placed).
void beginTempTk(shell::MDIForm1 *frame)
{
    shell::AppState &st = frame->state();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ready = beginTempTable(st);
    QApplication::restoreOverrideCursor();
    if (!ready) return;
    TempTk dlg(st, frame);
    dlg.Form_Load();
    dlg.exec();
}

} // namespace

void installManual(shell::Services &services)
{
    services.children[shell::Child::Manual] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new frmman(frame, frame->state());
    };
    // Both change lessons of the open timetable: they wait for a run's stop.
    services.commands.add(platform::ToolId::SchoolPrepk, {[](shell::MDIForm1 *frame) {
                                                              manual::frmprepk dlg(frame->state(), frame);
                                                              schoolPrepkForm(dlg, frame->state());
                                                              dlg.Form_Load();
                                                              dlg.exec();
                                                          },
                                                          true, true});
    services.commands.add(platform::ToolId::SchoolTempTk, {beginTempTk, false, true});
}

} // namespace school
