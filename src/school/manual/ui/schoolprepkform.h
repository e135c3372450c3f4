// schoolprepkform: turns the shared pre-scheduling dialog, made with the school's rules (schoolPrepkRules:
// fixed lessons of type 3), into the school's: class groups and their members, no room picker.
#pragma once

namespace shell
{
struct AppState;
}
namespace manual
{
class frmprepk;
}

namespace school
{

// To be called before the dialog's Form_Load.
void schoolPrepkForm(manual::frmprepk &dlg, shell::AppState &st);

} // namespace school
