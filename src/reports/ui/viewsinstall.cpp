#include <QApplication>

#include "frmreport1.h"
#include "mdiform1.h"
#include "rpttemplate.h"
#include "services.h"
#include "taskprint.h"
#include "workload.h"

namespace reports
{

void installViews(shell::Services &services)
{
    services.children[shell::Child::Report1] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new frmReport1(frame->state(), frame);
    };
    services.printrws = [](shell::MDIForm1 *frame, const QString &keys) {
        platform::GridModel fgrid1;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const platform::ReportDocument doc = printrws(frame->state(), fgrid1, keys);
        QApplication::restoreOverrideCursor();
        platform::rpttemplate w(doc, frame);
        w.exec();
    };
    services.outgzl = [](shell::MDIForm1 *frame) { outgzl(frame->state()); };
    services.outlyl = [](shell::MDIForm1 *frame) { outlyl(frame->state()); };
}

} // namespace reports
