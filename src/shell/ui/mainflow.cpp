#include "shell/ui/mainflow.h"
#include "shell/dbread.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

#include "platform/allocator.h"
#include "platform/longwork.h"
#include "platform/ui/messageboxprompter.h"
#include "platform/ui/windowtextviewer.h"
#include "shell/edition.h"
#include "shell/ui/frmmsg.h"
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

namespace
{
// The texts of Qt's file dialogs that its Chinese translation lacks: the type column of the file list.
class FileTypesChinese : public QTranslator
{
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const char *const texts[][2] = {{"Folder", "文件夹"},
                                               {"File", "文件"},
                                               {"%1 File", "%1 文件"},
                                               {"Drive", "驱动器"},
                                               {"Unknown", "未知"}};
        for (const auto &t : texts)
            if (qstrcmp(source, t[0]) == 0) return QString::fromUtf8(t[1]);
        return {};
    }
};
} // namespace

bool installQtChinese(QCoreApplication &app, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(new FileTypesChinese(&app));
    return true;
}

void useChineseDates()
{
    // Qt's system locale reads the categories from the environment when the application starts: LC_ALL
    // before LC_TIME before LANG.
    const QByteArray all = qgetenv("LC_ALL");
    const QByteArray time = !all.isEmpty() ? all : qgetenv("LC_TIME");
    const QByteArray named = !time.isEmpty() ? time : qgetenv("LANG");
    if (named.startsWith("zh")) return;
    if (!all.isEmpty()) {
        // Every other category keeps the locale LC_ALL named.
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
}

void keepCLibraryLocale()
{
    // The C library may have no Chinese locale: then the application's setlocale(LC_ALL, "") has set
    // nothing at all. Every category but the time takes the environment's locale as it would have.
    for (const int category : {LC_CTYPE, LC_NUMERIC, LC_COLLATE, LC_MONETARY, LC_MESSAGES})
        std::setlocale(category, "");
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
    return [&st](QString &school, QString &user) {
        frmschool d(st, frmschool::Occasion::FirstStart);
        if (d.exec() != QDialog::Accepted) return false;
        school = d.schoolName();
        user = d.userName();
        return true;
    };
}

std::unique_ptr<MDIForm1> Main(AppState &st, Services &services, const QString &folder,
                               const NamesAsker &askNames)
{
    // The start's own progress window, as the main window cannot show before its waits for the disk: those
    // of the data file and the save of the names asked at a first start.
    if (!st.hooks.progressWindow)
        st.hooks.progressWindow = [width = st.edition->progressWidth]() -> std::unique_ptr<Progress> {
            return std::make_unique<frmmsg>(nullptr, width);
        };
    // The data file first: a second program on the same file ends before it asks anything.
    if (!opendb(st, folder)) return nullptr;
    tellUnreadableSettings(st);
    // Cancelled, the question stores nothing and comes again at the next start.
    if (QString school, user; askNames && namesMissing(st) && askNames(school, user)) {
        // Their save waits for the disk as every save does, in the start's window: the main window, whose
        // window it would be, is not there yet.
        platform::setProgramLongWork(&st, termLongWork(st.hooks.progressWindow));
        storeNames(st, school, user);
        platform::clearProgramLongWork(&st);
    }
    getschool(st);

    auto frame = std::make_unique<MDIForm1>(st, services);
    frame->setWindowTitle(st.title());
    frame->showMaximized();

    // A count that cannot be read is no "none yet": nothing is offered then, but the reason is said.
    const platform::DbValue timetables = st.conn->scalar(QStringLiteral("select count(*) from info"));
    if (!timetables.result()) {
        warnFailure(st, QStringLiteral("读取课表的目录失败，没有打开课表："), timetables.result());
    } else if (timetables.toInt() == 0) {
        if (services.showInfo) services.showInfo(frame.get(), InfoMode::Create);
        if (st.kbid > 0) frame->openChild(Child::ConditionList);
    } else if (st.settings && st.settings->get(QStringLiteral("Settings"), QStringLiteral("set1005"),
                                               QStringLiteral("1")) == QLatin1String("1")) {
        if (services.showOpen) services.showOpen(frame.get(), OpenMode::Start);
        if (st.kbid > 0) frame->openChild(st.curzt < 2 ? Child::ConditionList : Child::Report1);
    }
    // The check aside found the file damaged while the first dialog was up: the program ends, its findings
    // told first (a write the dialog made may have been refused for them before their call came).
    if (st.dataFileRefused) {
        QCoreApplication::sendPostedEvents();
        return nullptr;
    }
    return frame;
}

int runProgram(int argc, char *argv[], const Edition &edition, const Edition &otherEdition,
               std::initializer_list<void (*)(Services &)> installs)
{
    platform::setUpAllocator();
    useChineseDates();
    QApplication app(argc, argv);
    keepCLibraryLocale();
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
    // 退出 let the data file go already; a program ended otherwise (a data file found damaged) lets it go
    // before what remains is torn down.
    st.fileCheck.reset();
    db.unlock();
    return rc;
}

} // namespace shell
