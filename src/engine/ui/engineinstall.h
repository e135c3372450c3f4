// Installs this part's windows and commands into the main window's services, and the forms of its
// commands that the school program builds its own from.
#pragma once

#include <functional>

#include "shell/services.h"

namespace engine
{

struct RunContext;

void install(shell::Services &services);

// An edition's decomposition of every condition, and its scheduler of every unplaced lesson.
using Decomposition = std::function<void(shell::AppState &, shell::Progress *)>;
using Scheduler = std::function<bool(shell::AppState &, const RunContext &)>;

// Decompose (tool 12) and automatic scheduling (tool 14) over split and run: both show the progress
// window; the run ends on the statistics page of the properties dialog.
void installSchedulingCommands(shell::Services &services, Decomposition split, Scheduler run);

// The options command: show(frame, ruleid) shows an edition's options form modally. ruleid, the rule the
// rule editor changes, keeps its value for the whole run of the program.
shell::Command optionsCommand(std::function<void(shell::MDIForm1 *, int &ruleid)> show);

} // namespace engine
