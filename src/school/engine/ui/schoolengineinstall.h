// Installs the school edition's decomposition, automatic scheduling and options form into the main
// window's services.
#pragma once

namespace shell
{
struct Services;
}

namespace school
{
// services.decompose and services.autopk run the school decomposition and scheduler; services.showOptions
// shows the school options form.
void installScheduling(shell::Services &services);
} // namespace school
