#include "reportsinstall.h"

#include "services.h"

namespace reports {

void install(shell::Services &services)
{
    (void)services;
}

} // namespace reports
