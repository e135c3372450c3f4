// schoolcommands: the school program's own main-window commands where they differ from the shared ones
// and belong to no other school folder: the find commands, which make no timetable test of their own.
#pragma once

namespace shell
{
struct Services;
} // namespace shell

namespace school
{

void installShell(shell::Services &services);

} // namespace school
