/*
 * Installs nothing; the services are taken and left unused.
 */
#include "conditions/ui/conditionsinstall.h"

#include "shell/services.h"

namespace conditions
{

void install(shell::Services &services)
{
    (void)services;
}

} // namespace conditions
