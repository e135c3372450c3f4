#include "shell/ui/shellcommands.h"

#include <QApplication>

#include "platform/useraction.h"
#include "shell/appstate.h"
#include "shell/clearpk.h"
#include "shell/edition.h"
#include "shell/ui/mdichild.h"
#include "shell/ui/mdiform1.h"

namespace shell
{

using platform::ToolId;

HourGlass::HourGlass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourGlass::~HourGlass()
{
    QApplication::restoreOverrideCursor();
}

namespace
{

// Shows the help file beside the program in the program's own help window, at once. The desktop's opener is
// not asked: on a desktop without a browser it takes many seconds to say so, and the user would wait for
// nothing. A help window still open is brought forward instead of a second one. Both help commands show the
// guide: it has no search page of its own.
void help(MDIForm1 *f)
{
    const AppState &st = f->state();
    const QString path = st.apppath + st.edition->helpFile;
    if (st.textviewer && st.textviewer->open(path, st.edition->title + QStringLiteral(" 帮助"))) return;
    if (st.prompter)
        st.prompter->say(QStringLiteral("无法打开帮助文件 %1。").arg(path), platform::Prompter::NoIcon);
}

// Prints (or exports) the window the indicator names.
void print(MDIForm1 *f)
{
    MdiChild *c = f->current();
    if (!c) return;
    if (c->kind() == Child::Report2)
        c->popupCommand(PopupCommand::PrintMaster);
    else
        c->curprint();
}

void newTimetable(MDIForm1 *f)
{
    AppState &st = f->state();
    const int before = st.kbid;
    if (f->services().showInfo) f->services().showInfo(f, InfoMode::Create);
    if (st.kbid != before) f->replaceChildren(Child::ConditionList);
}

void openTimetable(MDIForm1 *f)
{
    AppState &st = f->state();
    const int before = st.kbid;
    if (f->services().showOpen) f->services().showOpen(f, OpenMode::Open);
    if (st.kbid != before) f->replaceChildren(st.curzt >= 2 ? Child::Report1 : Child::ConditionList);
}

void importConditions(MDIForm1 *f)
{
    if (f->state().curzt != 0) {
        f->state().warn(
            QStringLiteral("您已经分解了条件，因此不可以再引入条件，只有回到分解条件之前，才可以从"
                           "其他排课中引入条件！"));
        return;
    }
    if (MdiChild *c = f->openChild(Child::ConditionList)) c->popupCommand(PopupCommand::ImportConditions);
}

void properties(MDIForm1 *f)
{
    AppState &st = f->state();
    if (st.kbid < 1) {
        st.warn(QStringLiteral("尚没有打开课表，不能查看课表属性！"));
        return;
    }
    if (f->services().showInfo) f->services().showInfo(f, InfoMode::Properties);
    setstatus(st, QStringLiteral("《") + st.kbtitle + QStringLiteral("》"));
}

// A command that opens a child window (and then does something with it).
Command window(Child kind, std::function<void(MdiChild *)> then = {}, bool needsTimetable = true)
{
    return {.run =
                [kind, then](MDIForm1 *f) {
                    MdiChild *c = f->openChild(kind);
                    if (c && then) then(c);
                },
            .needsTimetable = needsTimetable};
}

} // namespace

void findInCurrentWindow(MDIForm1 *f, bool openViewWhenNone)
{
    const std::optional<Child> kind = f->currentKind();
    MdiChild *view = nullptr;
    if (kind == Child::Report1 || kind == Child::Report2)
        view = f->child(*kind);
    else if (openViewWhenNone)
        view = f->openChild(Child::Report1);
    if (view) view->popupCommand(PopupCommand::Find);
}

Commands shellCommands()
{
    Commands t;
    // Documents. New, open, clearing and import change the open timetable: they wait for a run's stop.
    t.add(ToolId::New, {.run = newTimetable, .refusedWhileRunning = true});
    t.add(ToolId::Open, {.run = openTimetable, .refusedWhileRunning = true});
    t.add(ToolId::Clear, {.run = [](MDIForm1 *f) { clearpk(f->state(), [f] { showWritten(f); }); },
                          .refusedWhileRunning = true});
    t.add(ToolId::Import, {.run = importConditions, .needsTimetable = true, .refusedWhileRunning = true});
    t.add(ToolId::Properties, {properties});
    t.add(ToolId::Exit, {[](MDIForm1 *f) { f->exitCommand(); }});
    // The stop signal of a run: always allowed; the run ends at its next look at it.
    t.add(ToolId::Stop, {[](MDIForm1 *f) { f->state().pkrunning = false; }});

    // Child windows.
    t.add({ToolId::Conditions, ToolId::WindowConditions}, window(Child::ConditionList));
    // The manual window reads every lesson when it opens: it waits until a decomposition has written them.
    Command manual = window(Child::Manual);
    manual.refusedWhileDecomposing = true;
    t.add({ToolId::Manual, ToolId::WindowManual}, manual);
    t.add(ToolId::ViewClasses, window(Child::Report1, [](MdiChild *c) { c->selectTab(0); }));
    t.add(ToolId::ViewTeachers, window(Child::Report1, [](MdiChild *c) { c->selectTab(1); }));
    t.add(ToolId::ViewRooms, window(Child::Report1, [](MdiChild *c) { c->selectTab(2); }));
    t.add(ToolId::WindowView, window(Child::Report1));
    t.add({ToolId::MasterClasses, ToolId::WindowMaster}, window(Child::Report2));
    t.add(ToolId::MasterTeachers,
          window(Child::Report2, [](MdiChild *c) { c->setCornerText(QStringLiteral("教师\\星期节次")); }));
    t.add(ToolId::MasterRooms,
          window(Child::Report2, [](MdiChild *c) { c->setCornerText(QStringLiteral("课室\\星期节次")); }));
    t.add({ToolId::Dictionary, ToolId::WindowDictionary}, window(Child::Dictionary, {}, false));
    t.add(ToolId::Cascade, {[](MDIForm1 *f) { f->arrange(Arrangement::Cascade); }});
    t.add(ToolId::TileHorizontally, {[](MDIForm1 *f) { f->arrange(Arrangement::TileHorizontally); }});
    t.add(ToolId::TileVertically, {[](MDIForm1 *f) { f->arrange(Arrangement::TileVertically); }});

    // The current window.
    t.add({ToolId::PrintOut, ToolId::Indicator}, {print});
    t.add(ToolId::FindView,
          {.run = [](MDIForm1 *f) { findInCurrentWindow(f, true); }, .needsTimetable = true});
    t.add(ToolId::Find, {.run = [](MDIForm1 *f) { findInCurrentWindow(f, false); }, .needsTimetable = true});

    t.add({ToolId::HelpContents, ToolId::HelpSearch}, {help});
    return t;
}

Command decomposeCommand(std::function<void(MDIForm1 *)> split)
{
    return {.run =
                [split](MDIForm1 *f) {
                    AppState &st = f->state();
                    if (st.curzt != 0) {
                        st.warn(QStringLiteral("课程条件已分解，不需要再分解！"));
                        return;
                    }
                    if (!st.ask(QStringLiteral(
                            "分解条件就是把登记的条件分化到每一个节次，分解条件后，不允许对"
                            "现条件进行修改，但仍可以对分解后的条件进行修改，您确定现在就分解吗？")))
                        return;
                    const HourGlass h;
                    split(f);
                },
            .needsTimetable = true,
            .refusedWhileRunning = true};
}

Command autopkCommand(std::function<void(MDIForm1 *)> run)
{
    return {.run = std::move(run), .needsTimetable = true, .refusedWhileRunning = true};
}

void showWritten(MDIForm1 *f)
{
    // Once the command's action has found the file held (and said so), the windows are not closed to be
    // opened again: their reads would fail and say it again, and they would be gone. They draw what was
    // written in a later action.
    if (f->exiting() || platform::UserAction::waitSpent()) return;
    f->refreshTimetableWindows();
    f->followPlacements(true);
}

Command periodSearchCommand(std::function<void(MDIForm1 *)> show)
{
    return {.run =
                [show](MDIForm1 *f) {
                    if (f->state().curzt == 0) {
                        f->state().warn(QStringLiteral("您还没有开始排课！"));
                        return;
                    }
                    show(f);
                },
            .needsTimetable = true};
}

} // namespace shell
