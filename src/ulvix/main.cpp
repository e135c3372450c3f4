// ulvix: the university program.
#include "shell/edition.h"
#include "shell/ui/mainflow.h"

#include "conditions/ui/conditionsinstall.h"
#include "dictionary/ui/dictionaryinstall.h"
#include "engine/ui/engineinstall.h"
#include "manual/ui/manualinstall.h"
#include "reports/ui/reportsinstall.h"
#include "school/shell/odrixedition.h"

int main(int argc, char *argv[])
{
    // Runs the program with the university edition and the school edition, and with the install
    // functions of the engine, conditions, dictionary, manual and reports modules.
    return shell::runProgram(
        argc, argv, shell::ulvixEdition(), school::odrixEdition(),
        {engine::install, conditions::install, dictionary::install, manual::install, reports::install});
}
