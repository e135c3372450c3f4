#include "schooldictionaryinstall.h"

#include "frmcondition.h"
#include "frmzdschool.h"
#include "mdiform1.h"
#include "schoolconditionlist.h"
#include "services.h"

namespace school
{

void installDictionary(shell::Services &services)
{
    services.children[shell::Child::Dictionary] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new school::frmzd(frame->state(), frame);
    };
    services.children[shell::Child::ConditionList] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        auto *w = new dictionary::frmcondition(frame, frame->state(), nullptr, school::conditionList());
        // SCHOOL CONDITION ENTRY: the school entry form is not built yet; until it is, the list opens no
        // entry form rather than the university one, whose columns the school tables do not have.
        w->openEntry = nullptr;
        return w;
    };
}

} // namespace school
