#include "conditionsinstall.h"

#include "services.h"

namespace conditions
{

void install(shell::Services &services)
{
    (void)services;
}

} // namespace conditions
