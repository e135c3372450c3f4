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

void installManual(shell::Services &services)
{
    services.children[shell::Child::Manual] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new frmman(frame, frame->state());
    };
    services.showPrepk = [](shell::MDIForm1 *frame) {
        manual::frmprepk dlg(frame->state(), frame);
        schoolPrepkForm(dlg, frame->state());
        dlg.Form_Load();
        dlg.exec();
    };
    services.beginTempTk = [](shell::MDIForm1 *frame) {
        shell::AppState &st = frame->state();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ready = beginTempTable(st);
        QApplication::restoreOverrideCursor();
        if (!ready) return;
        TempTk dlg(st, frame);
        dlg.Form_Load();
        dlg.exec();
    };
}

} // namespace school
