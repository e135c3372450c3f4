#include "manualinstall.h"

#include "services.h"

namespace manual {

void install(shell::Services &services)
{
    (void)services;
}

} // namespace manual
