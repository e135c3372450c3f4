// Installs this part's windows and commands into the main window's services.
#pragma once

namespace shell
{
struct Services;
}

namespace dictionary
{
void install(shell::Services &services);
}
