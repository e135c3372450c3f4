// ulvix: the university program.
#include "edition.h"
#include "mainflow.h"
#include "services.h"

#include "conditionsinstall.h"
#include "dictionaryinstall.h"
#include "engineinstall.h"
#include "manualinstall.h"
#include "reportsinstall.h"
#include "shellinstall.h"

int main(int argc, char *argv[])
{
    return shell::runProgram(argc, argv, shell::ulvixEdition(), [](shell::Services &services) {
        shell::install(services);
        engine::install(services);
        conditions::install(services);
        dictionary::install(services);
        manual::install(services);
        reports::install(services);
    });
}
