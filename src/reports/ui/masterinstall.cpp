#include "services.h"

namespace reports {

void installMaster(shell::Services &services)
{
    (void)services;
}

} // namespace reports
