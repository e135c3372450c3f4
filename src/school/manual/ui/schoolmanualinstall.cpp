#include "schoolmanualinstall.h"

#include "frmprepk.h"
#include "mdiform1.h"
#include "schoolfrmman.h"
#include "schoolprepkform.h"
#include "services.h"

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
}

} // namespace school
