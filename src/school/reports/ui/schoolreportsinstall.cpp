/*
 * Wires the school's report windows and period search into the shell. installReports registers
 * factories for the two report children and a modal period-search command. The two builders fill
 * the university window's and dialog's variants with lambdas that call the school routines against
 * the shared AppState. The lambdas keep a pointer to that AppState, so it must outlive every
 * window and dialog they build.
 */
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
#include "shell/ui/shownifread.h"

namespace school
{

reports::frmReport1 *newSchoolReport1(shell::AppState &st, shell::MDIForm1 *frame)
{
    shell::AppState *s = &st;
    reports::frmReport1::Variant v;
    v.entries = [s](int lb) { return schoolRefreshdw(*s, lb); };
    v.timetable = [s](platform::GridModel &g, int lb, int id) { return schoolViewkcb(*s, g, lb, id); };
    v.printShown = [s](platform::GridModel &g, const QString &tag, int tab) {
        // Prints carry the date of the day they run, read at each call.
        return schoolCurprint(*s, g, tag, tab, QDate::currentDate());
    };
    v.printSelected = [s](platform::GridModel &g, QString &tag, int tab, const QStringList &entries,
                          shell::TermWork *work) {
        return schoolPrintkcb(*s, g, tag, tab, entries, QDate::currentDate(), work);
    };
    v.roomOutputOnly = true;
    auto *w = new reports::frmReport1(st, v, frame);
    // Set after construction because the lambda needs w as the dialog's parent; the chosen lb
    // comes back through the reference.
    w->findDialog = [s, w](int &lb) { return reports::findkcb::ask(*s, lb, schoolFind(), w); };
    // The ninth entry of VIEW1 is hidden in this edition.
    w->VIEW1[8]->setVisible(false);
    return w;
}

reports::findks *newSchoolFindks(shell::AppState &st, QWidget *parent)
{
    shell::AppState *s = &st;
    reports::findks::Variant v;
    v.filter = [s](int kslx) { return schoolFindNodes(*s, kslx); };
    // Every kind gets exactly one result column.
    v.columns = [](int kslx) { return QList<reports::KsColumn>{schoolKsColumn(kslx)}; };
    v.search = [s](const reports::KsSlots &ask, int kslx, int ksmode, const QVariant &filter) {
        return schoolSearchks(*s, ask, kslx, ksmode, filter.toString());
    };
    return new reports::findks(st, v, parent);
}

void installReports(shell::Services &services)
{
    services.children[shell::Child::Report1] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        // shownIfRead can give null, as the dialog check below shows; the factory then passes that
        // null on.
        return shell::shownIfRead(newSchoolReport1(frame->state(), frame));
    };
    services.children[shell::Child::Report2] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new schoolReport2(frame, frame->state());
    };
    // The period search is modal in the school program.
    services.commands.add(
        platform::ToolId::PeriodSearch, shell::periodSearchCommand([](shell::MDIForm1 *frame) {
            // The unique_ptr owns the dialog, so it is deleted once exec returns and the command
            // ends.
            std::unique_ptr<reports::findks> dlg(shell::shownIfRead(newSchoolFindks(frame->state(), frame)));
            if (!dlg) return;
            // It holds the main window; the text window of its 输出, a window of its
            // own, stays free to read, copy and save while the search is open.
            dlg->setWindowModality(Qt::WindowModal);
            dlg->exec();
        }));
}

} // namespace school
