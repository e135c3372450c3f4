#include "shell/ui/shellinstall.h"

#include "shell/edition.h"
#include "shell/services.h"
#include "shell/ui/backupcommand.h"
#include "shell/ui/frmmsg.h"
#include "shell/ui/info.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/openkcb.h"

namespace shell
{

namespace
{
// The properties dialog in infomode, with the statistics text when it has been read already.
void showInfoDialog(MDIForm1 *f, InfoMode infomode, const std::optional<QString> &statistics)
{
    // A run that stops because the program is ending shows no statistics.
    if (f->exiting()) return;
    info d(f->state(), f);
    d.infomode = infomode;
    d.statistics = statistics;
    d.exec();
}
} // namespace

void install(Services &services)
{
    services.showInfo = [](MDIForm1 *f, InfoMode infomode) { showInfoDialog(f, infomode, std::nullopt); };
    services.showStatistics = [](MDIForm1 *f, const QString &statistics) {
        showInfoDialog(f, InfoMode::Statistics, statistics);
    };
    services.showOpen = [](MDIForm1 *f, OpenMode openmode) {
        openkcb d(f->state(), f);
        d.openmode = openmode;
        d.exec();
    };
    services.progressWindow = [](MDIForm1 *f) -> std::unique_ptr<Progress> {
        return std::make_unique<frmmsg>(nullptr, f ? f->state().edition->progressWidth : 6795);
    };
    // Backup and restore: a restore replaces every timetable, so it waits for a run's stop.
    services.commands.add(platform::ToolId::Backup, {.run = backupCommand, .refusedWhileRunning = true});
}

} // namespace shell
