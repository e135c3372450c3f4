// WeekShape: the week's shape belongs to the open timetable's state (shell/weekshape.h); the engine takes it
// under its own name.
#pragma once

#include "shell/weekshape.h"

namespace engine
{
using shell::WeekShape;
} // namespace engine
