// Installs the school edition's decomposition and automatic scheduling into the main window's services.
#pragma once

namespace shell {
struct Services;
}

namespace school {
// services.decompose and services.autopk run the school decomposition and scheduler.
void installScheduling(shell::Services &services);
} // namespace school
