#include "dictionaryinstall.h"

#include "services.h"

namespace dictionary
{

void installConditionList(shell::Services &services); // condition and lesson lists
void installDictionary(shell::Services &services);    // dictionary window

void install(shell::Services &services)
{
    installConditionList(services);
    installDictionary(services);
}

} // namespace dictionary
