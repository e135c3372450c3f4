#include "shell/ui/mainflow.h"
#include "shell/dbread.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/ui/messageboxprompter.h"
#include "platform/ui/windowtextviewer.h"
#include "shell/edition.h"
#include "shell/ui/frmschool.h"

#include "shell/startup.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"

namespace shell
{

void installFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UKai CN")});
    QFont::insertSubstitutions(QStringLiteral("黑体"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UKai CN")});
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"),
                               {QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC")});
}

bool installQtChinese(QCoreApplication &app, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

QStringList interfaceFamilies()
{
    // Noto Sans CJK SC comes with the Debian package the programs depend on; the others are the same
    // kind of face where another system provides it.
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei"),
            QStringLiteral("Droid Sans Fallback")};
}

void setUpAppearance(QApplication &app, const Edition &edition)
{
    installQtChinese(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    installFontSubstitutions();

    // Without a font of its own the application takes fontconfig's choice for each character: a Kai
    // face for the Chinese and another family for Latin digits.
    QFont font = QApplication::font();
    font.setFamilies(interfaceFamilies());
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);

    // Every window without an icon of its own shows the application's: the main window, its child
    // windows, the dialogs and the message boxes.
    const QIcon icon(QStringLiteral(":/icons/%1.svg").arg(edition.programName));
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

NamesAsker namesDialog(const AppState &st)
{
    const QString title = st.title();
    return [title](QString &school, QString &user) {
        frmschool d(title);
        if (d.exec() != QDialog::Accepted) return false;
        school = d.schoolName();
        user = d.userName();
        return true;
    };
}

std::unique_ptr<MDIForm1> Main(AppState &st, Services &services, const QString &folder,
                               const NamesAsker &askNames)
{
    // The data file first: a second program on the same file ends before it asks anything.
    if (!opendb(st, folder)) return nullptr;
    tellUnreadableSettings(st);
    if (askNames && namesMissing(st)) {
        QString school, user;
        if (!askNames(school, user)) school = user = QString();
        storeNames(st, school, user);
    }
    getschool(st);

    auto frame = std::make_unique<MDIForm1>(st, services);
    frame->setWindowTitle(st.title());
    frame->showMaximized();

    // A count that cannot be read is no "none yet": nothing is offered then, but the reason is said.
    const platform::DbValue timetables = st.conn->scalar(QStringLiteral("select count(*) from info"));
    if (!timetables.result()) {
        warnReadFailure(st, QStringLiteral("读取课表的目录失败，没有打开课表："), timetables.result());
    } else if (timetables.toInt() == 0) {
        if (services.showInfo) services.showInfo(frame.get(), InfoMode::Create);
        if (st.kbid > 0) frame->openChild(Child::ConditionList);
    } else if (st.settings && st.settings->get(QStringLiteral("Settings"), QStringLiteral("set1005"),
                                               QStringLiteral("1")) == QLatin1String("1")) {
        if (services.showOpen) services.showOpen(frame.get(), OpenMode::Start);
        if (st.kbid > 0) frame->openChild(st.curzt < 2 ? Child::ConditionList : Child::Report1);
    }
    // The check aside found the file damaged while the first dialog was up: the program ends.
    if (st.dataFileRefused) return nullptr;
    return frame;
}

int runProgram(int argc, char *argv[], const Edition &edition, const Edition &otherEdition,
               std::initializer_list<void (*)(Services &)> installs)
{
    QApplication app(argc, argv);
    setUpAppearance(app, edition);

    platform::MessageBoxPrompter prompter(edition.title);
    platform::Settings settings(edition.title);
    platform::Db db;
    platform::WindowTextViewer textviewer(&settings);

    AppState st;
    st.edition = &edition;
    st.otherEdition = &otherEdition;
    st.conn = &db;
    st.settings = &settings;
    st.prompter = &prompter;
    st.textviewer = &textviewer;

    Services services;
    install(services);
    for (const auto &folder : installs)
        folder(services);

    // A data file the check aside finds damaged ends the program, whatever window is up then.
    st.hooks.endProgram = [] { QCoreApplication::exit(1); };
    auto frame = Main(st, services, QCoreApplication::applicationDirPath(), namesDialog(st));
    if (!frame) return 1;
    textviewer.setOwner(frame.get());
    const int rc = app.exec();
    frame.reset();
    st.fileCheck.reset();
    db.close();
    return rc;
}

} // namespace shell
