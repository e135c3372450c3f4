#include "dictionaryinstall.h"

#include "services.h"

namespace dictionary {

void install(shell::Services &services)
{
    (void)services;
}

} // namespace dictionary
