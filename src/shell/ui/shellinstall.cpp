#include "shellinstall.h"

#include "services.h"

namespace shell {

void install(Services &services)
{
    (void)services;
}

} // namespace shell
