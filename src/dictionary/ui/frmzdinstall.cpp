#include "services.h"

namespace dictionary {

void installDictionary(shell::Services &services)
{
    (void)services;
}

} // namespace dictionary
