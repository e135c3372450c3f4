// odrix: the school program.
#include "edition.h"
#include "mainflow.h"
#include "services.h"

#include "schoolcommands.h"
#include "schooldictionaryinstall.h"
#include "schoolengineinstall.h"
#include "schoolmanualinstall.h"
#include "schoolreportsinstall.h"
#include "shellinstall.h"

int main(int argc, char *argv[])
{
    // The shared dialogs and windows first; the school's own replace what differs.
    return shell::runProgram(argc, argv, shell::odrixEdition(), [](shell::Services &services) {
        shell::install(services);
        school::installShell(services);
        school::installScheduling(services);
        school::installDictionary(services);
        school::installManual(services);
        school::installReports(services);
    });
}
