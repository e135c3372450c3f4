#include "reports/ui/reportsinstall.h"

#include "shell/services.h"

namespace reports
{

void installViews(shell::Services &services);  // timetable view, statistics, task book
void installMaster(shell::Services &services); // master timetables, period search

void install(shell::Services &services)
{
    installViews(services);
    installMaster(services);
}

} // namespace reports
