// clearpk: clearing the scheduling of the open timetable (every placed lesson becomes unplaced).
#pragma once

#include "shell/appstate.h"

namespace shell
{

// Runs the clearing with its questions and messages. True when the scheduling was cleared (the caller then
// refreshes the timetable windows).
bool clearpk(AppState &st);

} // namespace shell
