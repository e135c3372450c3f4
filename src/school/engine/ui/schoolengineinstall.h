// Installs the school edition's decomposition, automatic scheduling and options form into the main
// window's services.
#pragma once

namespace shell
{
struct Services;
}

namespace school
{
// Decompose (tool 12) and automatic scheduling (tool 14) with the school decomposition and scheduler;
// the options (tool 5) with the school options form.
void installScheduling(shell::Services &services);
} // namespace school
