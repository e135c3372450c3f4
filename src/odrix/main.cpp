// odrix: the school program: the shell's dialogs and windows, with the school's own where they differ.
#include "edition.h"
#include "mainflow.h"

#include "odrixedition.h"
#include "schoolcommands.h"
#include "schooldictionaryinstall.h"
#include "schoolengineinstall.h"
#include "schoolmanualinstall.h"
#include "schoolreportsinstall.h"

int main(int argc, char *argv[])
{
    return shell::runProgram(argc, argv, school::odrixEdition(), shell::ulvixEdition(),
                             {school::installShell, school::installScheduling, school::installDictionary,
                              school::installManual, school::installReports});
}
