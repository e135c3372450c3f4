// Installs the school program's dictionary window and condition list into the main window's services.
#pragma once

namespace shell
{
struct Services;
}

namespace school
{
void installDictionary(shell::Services &services);
}
