#include "services.h"

namespace dictionary {

void installConditionList(shell::Services &services)
{
    (void)services;
}

} // namespace dictionary
