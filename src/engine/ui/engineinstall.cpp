#include "engineinstall.h"

#include "services.h"

namespace engine
{

void installScheduling(shell::Services &services); // decomposition and automatic scheduling
void installOptions(shell::Services &services);    // options form and rule editor

void install(shell::Services &services)
{
    installScheduling(services);
    installOptions(services);
}

} // namespace engine
