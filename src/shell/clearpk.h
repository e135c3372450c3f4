// clearpk: clearing the scheduling of the open timetable (every placed lesson becomes unplaced).
#pragma once

#include <functional>

#include "shell/appstate.h"

namespace shell
{

// Runs the clearing with its questions and messages. True when the scheduling was cleared. cleared, when
// given, is called once the clearing is written and before its end is told: the windows show it behind the
// box.
bool clearpk(AppState &st, const std::function<void()> &cleared = {});

} // namespace shell
