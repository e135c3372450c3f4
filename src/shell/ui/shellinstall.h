// Installs the shell's own dialogs (properties, open, progress window) and the backup command into the
// main window's services.
#pragma once

namespace shell
{
struct Services;
void install(Services &services);
} // namespace shell
