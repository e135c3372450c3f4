#include "services.h"

namespace engine {

void installOptions(shell::Services &services)
{
    (void)services;
}

} // namespace engine
