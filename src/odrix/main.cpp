// odrix: the school program: the shell's dialogs and windows, with the school's own where they differ.
#include "shell/edition.h"
#include "shell/ui/mainflow.h"

#include "school/dictionary/ui/schooldictionaryinstall.h"
#include "school/engine/ui/schoolengineinstall.h"
#include "school/manual/ui/schoolmanualinstall.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "school/shell/ui/schoolcommands.h"

int main(int argc, char *argv[])
{
    return shell::runProgram(argc, argv, school::odrixEdition(), shell::ulvixEdition(),
                             {school::installShell, school::installScheduling, school::installDictionary,
                              school::installManual, school::installReports});
}
