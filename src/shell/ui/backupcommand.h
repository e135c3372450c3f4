// backupcommand: the main window's backup and restore command ("数据备份"): the folder picker, backdata,
// and after a restore the closing of every window that still shows data of the old file.
#pragma once

#include <QString>
#include <functional>

namespace shell
{

class MDIForm1;

// Runs the command for the main window f.
void backupCommand(MDIForm1 *f);
// The same with the folder chosen by chooseFolder ("" = cancelled) in place of the folder picker.
void backupOrRestore(MDIForm1 *f, const std::function<QString()> &chooseFolder);

// Closes every window of f that shows data of the data file: the child windows and the modeless dialogs
// (the period search of the university program).
void closeDataWindows(MDIForm1 *f);

} // namespace shell
