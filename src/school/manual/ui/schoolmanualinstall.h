// installManual: wires the school manual scheduling window into the program's services.
#pragma once

namespace shell
{
struct Services;
}

namespace school
{

void installManual(shell::Services &services);

} // namespace school
