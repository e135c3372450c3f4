#include "services.h"

namespace engine {

void installScheduling(shell::Services &services)
{
    (void)services;
}

} // namespace engine
