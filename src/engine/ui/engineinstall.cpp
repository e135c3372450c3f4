#include "engineinstall.h"

#include "services.h"

namespace engine {

void install(shell::Services &services)
{
    (void)services;
}

} // namespace engine
