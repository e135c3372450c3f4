#include "shellinstall.h"

#include "mdiform1.h"
#include "openkcb.h"
#include "services.h"

namespace shell {

void install(Services &services)
{
    services.showOpen = [](MDIForm1 *f, int openmode) {
        openkcb d(f->state(), f);
        d.openmode = openmode;
        d.exec();
    };
}

} // namespace shell
