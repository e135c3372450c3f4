#include "dictionary/ui/dictionaryinstall.h"

#include "shell/services.h"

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
