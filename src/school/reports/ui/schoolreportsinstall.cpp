#include "school/reports/ui/schoolreportsinstall.h"

#include <QDate>
#include <QListWidget>
#include <QRadioButton>
#include <memory>

#include "reports/ui/findks.h"
#include "reports/ui/frmreport1.h"
#include "school/reports/schoolkcb.h"
#include "school/reports/schoolkcbprint.h"
#include "school/reports/schoolks.h"
#include "school/reports/ui/schoolfindkcb.h"
#include "school/reports/ui/schoolreport2.h"
#include "shell/appstate.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellcommands.h"

namespace school
{

reports::frmReport1 *newSchoolReport1(shell::AppState &st, shell::MDIForm1 *frame)
{
    auto *w = new reports::frmReport1(st, frame);
    shell::AppState *s = &st;
    w->variant.entries = [s](int lb) { return schoolRefreshdw(*s, lb); };
    w->variant.timetable = [s](platform::GridModel &g, int lb, int id) { schoolViewkcb(*s, g, lb, id); };
    w->variant.printShown = [s](platform::GridModel &g, const QString &tag, int tab) {
        return schoolCurprint(*s, g, tag, tab, QDate::currentDate());
    };
    w->variant.printSelected = [s](platform::GridModel &g, QString &tag, int tab,
                                   const QStringList &entries) {
        return schoolPrintkcb(*s, g, tag, tab, entries, QDate::currentDate());
    };
    w->variant.roomOutputOnly = true;
    w->findDialog = [s, w](int &lb) { return reports::findkcb::ask(*s, lb, schoolFind(), w); };
    w->VIEW1[8]->setVisible(false);
    // The window filled its lists the university's way while it was built; fill them again.
    for (int lb = 0; lb < 3; ++lb)
        w->List[lb]->clear();
    if (st.kbid >= 1 && st.curzt >= 1)
        for (int lb = 0; lb < 3; ++lb)
            w->refreshdw(lb);
    return w;
}

reports::findks *newSchoolFindks(shell::AppState &st, QWidget *parent)
{
    auto *w = new reports::findks(st, parent);
    shell::AppState *s = &st;
    w->variant.filter = [s](int kslx) { return schoolFindNodes(*s, kslx); };
    w->variant.columns = [](int kslx) { return QList<reports::KsColumn>{schoolKsColumn(kslx)}; };
    w->variant.search = [s](const reports::KsSlots &ask, int kslx, int ksmode, const QVariant &filter) {
        return schoolSearchks(*s, ask, kslx, ksmode, filter.toString());
    };
    // The dialog set itself up for classes the university's way while it was built; again the school's.
    w->Option1[0]->setChecked(true);
    w->Option1_Click(0);
    return w;
}

void installReports(shell::Services &services)
{
    services.children[shell::Child::Report1] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return newSchoolReport1(frame->state(), frame);
    };
    services.children[shell::Child::Report2] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new schoolReport2(frame, frame->state());
    };
    // The period search is modal in the school program.
    services.commands.add(platform::ToolId::PeriodSearch,
                          shell::periodSearchCommand([](shell::MDIForm1 *frame) {
                              std::unique_ptr<reports::findks> dlg(newSchoolFindks(frame->state(), frame));
                              // It holds the main window; the text window of its 输出, a window of its
                              // own, stays free to read, copy and save while the search is open.
                              dlg->setWindowModality(Qt::WindowModal);
                              dlg->exec();
                          }));
}

} // namespace school
