// ulvix: the university program.
#include "edition.h"
#include "mainflow.h"

#include "conditionsinstall.h"
#include "dictionaryinstall.h"
#include "engineinstall.h"
#include "manualinstall.h"
#include "odrixedition.h"
#include "reportsinstall.h"

int main(int argc, char *argv[])
{
    return shell::runProgram(
        argc, argv, shell::ulvixEdition(), school::odrixEdition(),
        {engine::install, conditions::install, dictionary::install, manual::install, reports::install});
}
