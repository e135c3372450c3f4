/*
 * Registers the school program's factories for its dictionary window and its condition list window
 * in the shared services table. Each factory builds its window for the given frame and returns it
 * through shownIfRead.
 */
#include "school/dictionary/ui/schooldictionaryinstall.h"

#include "dictionary/ui/frmcondition.h"
#include "school/dictionary/schoolconditionlist.h"
#include "school/dictionary/ui/frmzdschool.h"
#include "school/dictionary/ui/schoolfrmdjcon.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shownifread.h"

namespace school
{

void installDictionary(shell::Services &services)
{
    services.children[shell::Child::Dictionary] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return shell::shownIfRead(new school::frmzd(frame->state(), frame));
    };
    services.children[shell::Child::ConditionList] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        // The condition list is the shared window driven by the school variant from
        // conditionList().
        auto *w = new dictionary::frmcondition(frame, frame->state(), nullptr, school::conditionList());
        // The school entry form, not the university one: the school tables have other columns.
        shell::AppState *st = &frame->state();
        // The lambda captures the window and a pointer to the state, not the frame. Each entry
        // form is modal, lives on the stack for one exec, and has the list window as its parent.
        w->openEntry = [w, st](int djmode, int djid, int djfrom) {
            frmdjcon form(*st, djmode, djid, djfrom, w, w);
            form.exec();
        };
        return shell::shownIfRead(w);
    };
}

} // namespace school
