// mainflow: the program's start: names, data file and connection, the main window, and the first dialog
// that leads the user into a timetable.
#pragma once

#include <QString>
#include <memory>

#include "appstate.h"
#include "services.h"

namespace shell {

class MDIForm1;

// Maps the font names used on pages and grids to installed fonts.
void installFontSubstitutions();

// Runs start-up for the program folder folder. Returns the shown main window, or nullptr when the program
// must end (the reason has been shown).
std::unique_ptr<MDIForm1> Main(AppState &st, Services &services, const QString &folder);

} // namespace shell
