// odrix: the school program.
#include <QApplication>

#include "appstate.h"
#include "db.h"
#include "desktoptextviewer.h"
#include "edition.h"
#include "mainflow.h"
#include "mdiform1.h"
#include "messageboxprompter.h"
#include "services.h"
#include "settings.h"

#include "schoolcommands.h"
#include "schooldictionaryinstall.h"
#include "schoolengineinstall.h"
#include "schoolmanualinstall.h"
#include "schoolreportsinstall.h"
#include "shellinstall.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    shell::installFontSubstitutions();

    const shell::Edition &edition = shell::odrixEdition();
    platform::MessageBoxPrompter prompter(edition.title);
    platform::Settings settings(edition.title);
    platform::Db db;
    platform::DesktopTextViewer textviewer;

    shell::AppState st;
    st.edition = &edition;
    st.conn = &db;
    st.settings = &settings;
    st.prompter = &prompter;
    st.textviewer = &textviewer;

    // The shared dialogs and windows first; the school's own replace what differs.
    shell::Services services;
    shell::install(services);
    school::installShell(services);
    school::installScheduling(services);
    school::installDictionary(services);
    school::installManual(services);
    school::installReports(services);

    auto frame = shell::Main(st, services, QCoreApplication::applicationDirPath());
    if (!frame) return 1;
    const int rc = app.exec();
    db.close();
    return rc;
}
