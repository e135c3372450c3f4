/*
 * Registers the Report1 child window and three commands: the task book for the class selected in
 * that window, and the workload and room-use statistics, each run under an hourglass. The task
 * book opens or fetches the Report1 child and reads the selected class id from the entry text. It
 * builds the report document under an hourglass and shows it modally, or warns with the read's
 * result when the read failed.
 */
#include "platform/ui/rpttemplate.h"
#include "reports/taskbook.h"
#include "reports/taskprint.h"
#include "reports/ui/frmreport1.h"
#include "reports/workload.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellcommands.h"
#include "shell/ui/shownifread.h"

namespace reports
{

namespace
{

// The teaching-task book of the class selected in the timetable view. Before decomposition, or without a
// timetable, it does nothing and says nothing.
void taskBook(shell::MDIForm1 *frame)
{
    shell::AppState &st = frame->state();
    if (st.kbid == 0 || st.curzt == 0) return;
    shell::MdiChild *v = frame->openChild(shell::Child::Report1);
    if (!v || v->listCount(0) < 1) return;
    // The id is the entry text from position 119 on; a zero or negative value means there is no
    // usable class, and the command stops quietly.
    const int sel = shell::ValInt(v->selectedEntryText(0).mid(119));
    if (sel <= 0) return;
    platform::GridModel fgrid1;
    shell::Read<platform::ReportDocument> doc;
    {
        // The hourglass is scoped to the read alone, so it is gone before the warning or the modal
        // preview appears.
        const shell::HourGlass h;
        doc = printrws(st, fgrid1, shell::IdList::framed(sel));
    }
    if (!doc.ok()) {
        // The warning carries the read's own result as its reason, and no preview follows.
        shell::warnFailure(st, taskBookReadFailed(), doc.result());
        return;
    }
    platform::rpttemplate::showModal(std::move(doc).value(), frame, st.prompter);
}

} // namespace

void installViews(shell::Services &services)
{
    services.children[shell::Child::Report1] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return shell::shownIfRead(new frmReport1(frame->state(), frame));
    };
    services.commands.add(platform::ToolId::TaskBook, {taskBook});
    // The bool that outgzl and outlyl return is dropped; a failed read is already reported to the
    // user inside them.
    services.commands.add(platform::ToolId::Workload, {[](shell::MDIForm1 *frame) {
                              const shell::HourGlass h;
                              outgzl(frame->state());
                          }});
    services.commands.add(platform::ToolId::RoomUse, {[](shell::MDIForm1 *frame) {
                              const shell::HourGlass h;
                              outlyl(frame->state());
                          }});
}

} // namespace reports
