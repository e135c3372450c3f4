// schoolcommands: the school program's own part of the main window's command dispatch: the tools whose
// command differs from the university program's (options, pre-scheduling, temporary adjustment, find).
#pragma once

namespace shell
{
class MDIForm1;
struct Services;
} // namespace shell

namespace school
{

// Runs the school command of tool id and returns true; returns false for a tool the main window's shared
// dispatch handles.
bool schoolToolClick(shell::MDIForm1 *frame, int id);

// services.editionTool := schoolToolClick.
void installShell(shell::Services &services);

} // namespace school
