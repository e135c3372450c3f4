#include "shellinstall.h"

#include "backupcommand.h"
#include "edition.h"
#include "frmmsg.h"
#include "info.h"
#include "mdiform1.h"
#include "openkcb.h"
#include "services.h"

namespace shell
{

void install(Services &services)
{
    services.showInfo = [](MDIForm1 *f, int infomode) {
        info d(f->state(), f);
        d.infomode = infomode;
        d.exec();
    };
    services.showOpen = [](MDIForm1 *f, int openmode) {
        openkcb d(f->state(), f);
        d.openmode = openmode;
        d.exec();
    };
    services.backdata = backupCommand;
    services.progressWindow = [](MDIForm1 *f) -> std::unique_ptr<Progress> {
        return std::make_unique<frmmsg>(nullptr, f ? f->state().edition->progressWidth : 6795);
    };
}

} // namespace shell
