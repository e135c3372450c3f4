// mainflow: the program's start: names, data file and connection, the main window, and the first dialog
// that leads the user into a timetable.
#pragma once

#include <QString>
#include <initializer_list>
#include <memory>

#include "appstate.h"
#include "services.h"

namespace shell
{

class MDIForm1;

// Maps the font names used on pages and grids to installed fonts.
void installFontSubstitutions();

// Asks for the school name and the user name; false when the user cancels.
using NamesAsker = std::function<bool(QString &school, QString &user)>;

// The first-start question of the programs: the dialog frmschool, titled with the application title.
NamesAsker namesDialog(const AppState &st);

// Runs start-up for the program folder folder. Returns the shown main window, or nullptr when the program
// must end (the reason has been shown). On the first start (no school name stored yet) askNames is asked
// once and its answer stored (the defaults when cancelled); without it the defaults stand.
std::unique_ptr<MDIForm1> Main(AppState &st, Services &services, const QString &folder,
                               const NamesAsker &askNames = {});

struct Edition;

// The whole program: the platform's services for edition, the shell's dialogs and commands and those each
// of installs puts into the services (in order: a later one replaces what an earlier one registered),
// start-up in the program's folder and the event loop. Returns the exit code.
int runProgram(int argc, char *argv[], const Edition &edition,
               std::initializer_list<void (*)(Services &)> installs);

} // namespace shell
