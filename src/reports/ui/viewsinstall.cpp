#include "services.h"

namespace reports {

void installViews(shell::Services &services)
{
    (void)services;
}

} // namespace reports
