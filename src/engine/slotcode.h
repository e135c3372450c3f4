// slotcode: the engine reads the week's slot codes, their lists and a time restriction's slots by the
// shell's names (shell/slotcode.h), which the properties of a timetable share.
#pragma once

#include "shell/slotcode.h"

namespace engine
{

using shell::allslots;
using shell::decodeslot;
using shell::slotAt;
using shell::slotcode;
using shell::slotCount;
using shell::slotIn;
using shell::slotJieno;
using shell::slotRemove;
using shell::slotXq;
using shell::timeCandidates;

} // namespace engine
