// The school program's main window: its bands, its start-up, and the commands whose dispatch differs from
// the university program's; the period search's output window in both programs.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include "platform/ui/gridwidget.h"
#include "platform/ui/statuspanels.h"
#include "platform/ui/tooltable.h"
#include "platform/ui/windowtextviewer.h"
#include "reports/ui/findks.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/frmreport2.h"
#include "reports/ui/reportsinstall.h"
#include "school/engine/ui/schoolengineinstall.h"
#include "school/manual/ui/schoolfrmman.h"
#include "school/manual/ui/schoolmanualinstall.h"
#include "school/reports/ui/schoolreport2.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "school/shell/ui/schoolcommands.h"
#include "shell/edition.h"
#include "shell/startup.h"
#include "shell/ui/info.h"
#include "shell/ui/mainflow.h"
#include "shell/ui/mdichild.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"
#include "support/clickingprogress.h"
#include "support/fakechild.h"
#include "support/tempprogram.h"

using platform::ToolId;
using shell::Child;
using testing::TempProgram;

namespace
{
// The commands the school program installs, their runs replaced by a line in the log: the test sees
// which command a click reaches and whether the main window let it run.
void recordRuns(shell::Services &s, QStringList *log,
                std::initializer_list<std::pair<ToolId, const char *>> ids)
{
    for (const auto &[id, name] : ids) {
        const shell::Command *c = s.commands.find(id);
        QVERIFY(c);
        shell::Command recorded = *c;
        recorded.run = [log, name = QString::fromUtf8(name)](shell::MDIForm1 *) { log->append(name); };
        s.commands.add(id, recorded);
    }
}

// The school program's commands, with recording stand-ins for the child windows and for the forms that
// would wait for a user.
void installFakes(shell::Services &s, QStringList *log)
{
    shell::install(s);
    school::installShell(s);
    school::installScheduling(s);
    school::installManual(s);
    school::installReports(s);
    recordRuns(s, log,
               {{ToolId::SchoolOptions, "options"},
                {ToolId::SchoolPrepk, "prepk"},
                {ToolId::SchoolTempTk, "temptk"}});
    testing::installFakeChildren(s, log, QStringLiteral("当前[总课简表]"));
}

QList<int> bandTools(shell::MDIForm1 &f, const QString &band)
{
    QList<int> out;
    const int b = f.tb()->bandPosition(band);
    for (int i = 0; QAction *a = f.tb()->tool(b, i); ++i)
        out << a->property("toolId").toInt();
    return out;
}
} // namespace

class tst_schoolmainwindow : public QObject
{
    Q_OBJECT
  private slots:
    void toolsAndBands();
    void noTimetable_data();
    void noTimetable();
    void commandsOfTheSchool();
    void duringASchoolRun_data();
    void duringASchoolRun();
    void printFindAndRefresh();
    void startupFlow_data();
    void startupFlow();
    void propertiesDialogHasNoWeeks();
    void progressWindowSize();
    void periodSearchOutputStays_data();
    void periodSearchOutputStays();
    void guideTellsTheMenus_data();
    void guideTellsTheMenus();
};

void tst_schoolmainwindow::toolsAndBands()
{
    TempProgram p(true, &school::odrixEdition());
    shell::Services s;
    shell::MDIForm1 f(p.st, s);
    QCOMPARE(f.windowTitle(), QStringLiteral("Zorvik(中小学版)"));
    QCOMPARE(bandTools(f, QStringLiteral("Standard")),
             QList<int>({1, 2, 7, 100, 13, 12, 14, 15, 16, 20, 24, 30, 90, 8, 28}));
    QCOMPARE(bandTools(f, QStringLiteral("mnuFile")), QList<int>({1, 2, 3, 4, 5, 6, 7, 100, 8}));
    QCOMPARE(bandTools(f, QStringLiteral("mnuKcb")), QList<int>({114, 13, 12, 14, 15, 115, 16}));
    QCOMPARE(bandTools(f, QStringLiteral("mnuOut")), QList<int>({112, 9, 10, 11}));
    QCOMPARE(f.tb()->def(ToolId(5))->caption, QStringLiteral("选项(&S)..."));
    QCOMPARE(f.tb()->def(ToolId(114))->name, QStringLiteral("tb.prepk"));
    QCOMPARE(f.tb()->def(ToolId(115))->caption, QStringLiteral("临时调课(&T)"));
    QCOMPARE(f.tb()->def(ToolId(30))->tooltip, QStringLiteral("打印"));
    // No menu entry or button opens mnuOut: the indicator and the report tools 9 to 11 are not offered.
    QMenu *out = f.tb()->popup(QStringLiteral("mnuOut"));
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 30, 90, 100})
        for (QAction *a : f.tb()->actions(ToolId(id)))
            QVERIFY(a->menu() != out);
    QCOMPARE(f.indicator(), QStringLiteral("当前[无]"));
}

void tst_schoolmainwindow::noTimetable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    const QString none = QStringLiteral("您还没有打开课表，不能进行此项操作！");
    for (int id : {4, 5, 12, 13, 14, 16, 18, 20, 21, 22, 24, 25, 26, 107, 108, 109, 110, 114})
        QTest::newRow(qPrintable(QString::number(id))) << id << none << QString();
    QTest::newRow("7") << 7 << QStringLiteral("尚没有打开课表，不能查看课表属性！") << QString();
    QTest::newRow("3 silent") << 3 << QString() << QString();
    QTest::newRow("9 nothing") << 9 << QString() << QString();
    QTest::newRow("90 nothing") << 90 << QString() << QString();
    // The find command has no timetable test of its own: the view's find answers.
    QTest::newRow("19 opens the view") << 19 << QString() << QStringLiteral("当前[单元课表] find");
    QTest::newRow("115 own tests") << 115 << QString() << QStringLiteral("temptk");
}

void tst_schoolmainwindow::noTimetable()
{
    QFETCH(int, id);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    TempProgram p(true, &school::odrixEdition());
    QStringList log;
    shell::Services s;
    installFakes(s, &log);
    shell::MDIForm1 f(p.st, s);
    f.toolClick(ToolId(id));
    QCOMPARE(p.prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(log, logged.isEmpty() ? QStringList() : QStringList{logged});
}

void tst_schoolmainwindow::commandsOfTheSchool()
{
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable();
    QStringList log;
    shell::Services s;
    installFakes(s, &log);
    shell::MDIForm1 f(p.st, s);
    for (int id : {5, 114, 115, 9})
        f.toolClick(ToolId(id));
    QCOMPARE(log, QStringList({"options", "prepk", "temptk"}));
    QVERIFY(p.prompter.shown().isEmpty());
}

void tst_schoolmainwindow::duringASchoolRun_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("refused");
    // The school's options (5), pre-scheduling (114) and temporary adjustment (115) wait for the stop
    // like the shared commands that change the timetable.
    for (int id : {1, 2, 3, 4, 5, 6, 12, 14, 114, 115})
        QTest::newRow(qPrintable(QStringLiteral("refused %1").arg(id))) << id << true;
    for (int id : {13, 20, 100})
        QTest::newRow(qPrintable(QStringLiteral("allowed %1").arg(id))) << id << false;
}

void tst_schoolmainwindow::duringASchoolRun()
{
    QFETCH(int, id);
    QFETCH(bool, refused);
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 0, 1);
    for (int i = 1; i <= 4; ++i)
        p.exec(
            QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                           "times,flag,roomid,xq,jieno) values (1,1,':1:','一班',?,'课',1,'王',1,0,'A',"
                           "'<使用本班课室>','C',0,0,0,0)")
                .arg(p.st.conb()),
            {i});
    QStringList log;
    shell::Services s;
    installFakes(s, &log);
    QList<shell::InfoMode> infos;
    s.showInfo = [&](shell::MDIForm1 *, shell::InfoMode m) { infos << m; };
    s.showStatistics = [&](shell::MDIForm1 *, const QString &) { infos << shell::InfoMode::Statistics; };
    s.showOpen = [&](shell::MDIForm1 *, shell::OpenMode) { log << QStringLiteral("open"); };
    shell::MDIForm1 f(p.st, s);
    testing::clickDuringNextRun(s, 3, [&] {
        p.prompter.answerYes(3);
        f.toolClick(ToolId::Stop); // the stop ends the run only once the run has returned
        f.toolClick(ToolId(id));
    });
    f.toolClick(ToolId::Auto);
    const QString refusal = QStringLiteral("正在自动排课，请先停止排课后再进行此项操作！");
    QCOMPARE(p.prompter.texts(), refused ? QStringList{refusal} : QStringList());
    QCOMPARE(log.isEmpty() && f.mdiArea()->subWindowList().isEmpty(), refused);
    QCOMPARE(infos, QList<shell::InfoMode>{shell::InfoMode::Statistics});
    const int placed =
        p.db.scalar(QStringLiteral("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt();
    QVERIFY(placed > 0 && placed < 4);
    QVERIFY(!p.st.runInProgress());
}

void tst_schoolmainwindow::printFindAndRefresh()
{
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable();
    QStringList log;
    shell::Services s;
    installFakes(s, &log);
    shell::MDIForm1 f(p.st, s);

    f.toolClick(ToolId::MasterTeachers);
    QCOMPARE(log.takeLast(), QStringLiteral("当前[总课简表] corner 教师\\星期节次"));
    f.toolClick(ToolId::PrintOut);
    QCOMPARE(log.takeLast(), QStringLiteral("当前[总课简表] print master"));
    f.toolClick(ToolId::Find);
    QCOMPARE(log.takeLast(), QStringLiteral("当前[总课简表] find"));
    f.toolClick(ToolId::Conditions);
    f.toolClick(ToolId::Find); // the condition list is current: nothing
    QVERIFY(log.isEmpty());
    f.toolClick(ToolId::Indicator);
    QCOMPARE(log.takeLast(), QStringLiteral("当前[分解前条件] print"));

    // After a refresh the master timetable comes back when it was current.
    f.openChild(Child::Manual);
    f.openChild(Child::Report2);
    f.refreshTimetableWindows();
    QVERIFY(f.isOpen(Child::Report2));
    QVERIFY(!f.isOpen(Child::Manual));
    QVERIFY(f.isOpen(Child::ConditionList));
}

void tst_schoolmainwindow::startupFlow_data()
{
    QTest::addColumn<int>("timetables");
    QTest::addColumn<QString>("set1005"); // empty: not in the settings store
    QTest::addColumn<int>("chosenState"); // -1: the dialog is cancelled
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("window");
    QTest::newRow("first start, create cancelled") << 0 << "" << -1 << "info0"
                                                   << "";
    QTest::newRow("first start, created") << 0 << "" << 0 << "info0"
                                          << "当前[分解前条件]";
    QTest::newRow("switched off") << 1 << "0" << 0 << ""
                                  << "";
    QTest::newRow("default is on") << 1 << "" << 1 << "open0"
                                   << "当前[分解前条件]";
    QTest::newRow("open cancelled") << 1 << "1" << -1 << "open0"
                                    << "";
    QTest::newRow("open scheduled") << 1 << "1" << 2 << "open0"
                                    << "当前[单元课表]";
}

void tst_schoolmainwindow::startupFlow()
{
    QFETCH(int, timetables);
    QFETCH(QString, set1005);
    QFETCH(int, chosenState);
    QFETCH(QString, dialog);
    QFETCH(QString, window);
    TempProgram p(false, &school::odrixEdition());
    if (timetables) {
        QVERIFY(shell::opendb(p.st, p.folder()));
        p.addTimetable();
        p.db.close();
        p.st.kbid = 0;
    }
    if (!set1005.isEmpty()) p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1005"), set1005);
    QStringList log;
    QString shownDialog;
    shell::Services s;
    installFakes(s, &log);
    auto choose = [&](const QString &name, int mode) {
        shownDialog = name + QString::number(mode);
        if (chosenState >= 0) {
            p.st.kbid = 1;
            p.st.curzt = chosenState;
        }
    };
    s.showInfo = [&](shell::MDIForm1 *, shell::InfoMode mode) { choose(QStringLiteral("info"), int(mode)); };
    s.showOpen = [&](shell::MDIForm1 *, shell::OpenMode mode) { choose(QStringLiteral("open"), int(mode)); };
    auto frame = shell::Main(p.st, s, p.folder());
    QVERIFY(frame);
    QVERIFY(QFile::exists(p.path(QStringLiteral("odrix.dat"))));
    QVERIFY(QFile::exists(p.path(QStringLiteral("odrix.tmp"))));
    QCOMPARE(shownDialog, dialog);
    QVERIFY(frame->windowTitle().startsWith(QStringLiteral("Zorvik(中小学版)")));
    QCOMPARE(frame->indicator(), window.isEmpty() ? QStringLiteral("当前[无]") : window);
    QCOMPARE(frame->mdiArea()->subWindowList().size(), window.isEmpty() ? 0 : 1);
    p.prompter.answerYes();
    frame->close();
}

void tst_schoolmainwindow::propertiesDialogHasNoWeeks()
{
    TempProgram p(true, &school::odrixEdition());
    shell::info d(p.st);
    d.infomode = shell::InfoMode::Create;
    d.load();
    QVERIFY(d.combo1()->isHidden());
    QCOMPARE(d.windowTitle(), QStringLiteral("创建新的课表"));
    d.text1(1)->setText(QStringLiteral("新课表"));
    d.text1(2)->setText(QStringLiteral("3abc"));
    d.okClick();
    QVERIFY(p.st.kbid > 0);
    QCOMPARE(p.st.js1, 3);
    QCOMPARE(p.prompter.last(), QStringLiteral("《新课表》建立成功！"));

    // A scheduled timetable's properties are only shown.
    p.st.curzt = 2;
    shell::info shown(p.st);
    shown.infomode = shell::InfoMode::Statistics;
    shown.load();
    QVERIFY(!shown.cmdOk()->isEnabled());
    QCOMPARE(shown.text1(1)->text(), QStringLiteral("新课表"));
}

void tst_schoolmainwindow::progressWindowSize()
{
    TempProgram p(true, &school::odrixEdition());
    shell::Services s;
    shell::install(s);
    shell::MDIForm1 f(p.st, s);
    std::unique_ptr<shell::Progress> w = s.progressWindow(&f);
    auto *widget = dynamic_cast<QWidget *>(w.get());
    QVERIFY(widget);
    // 6600 x 1395 twips at 15 twips per pixel, whatever it is asked to become.
    widget->resize(100, 100);
    QCOMPARE(widget->size(), QSize(440, 93));
}

void tst_schoolmainwindow::periodSearchOutputStays_data()
{
    QTest::addColumn<bool>("school");
    QTest::newRow("university: the search window is modeless") << false;
    QTest::newRow("school: the search dialog is modal") << true;
}

void tst_schoolmainwindow::periodSearchOutputStays()
{
    // The period search's 输出 shows its list in a text window of its own: closing the search leaves it
    // open, in front of the main window (clicking that does not hide it); it is freed when it is closed
    // itself.
    QFETCH(bool, school);
    TempProgram p(true, school ? &school::odrixEdition() : &shell::ulvixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 16, 2);
    p.exec("insert into zdpart (name) values ('计算机系')");
    p.exec("insert into zdban (name,xbid) values ('乙班',1)");
    platform::WindowTextViewer viewer;
    p.st.textviewer = &viewer;
    shell::Services s;
    shell::install(s);
    reports::install(s);
    if (school) school::installReports(s);
    shell::MDIForm1 f(p.st, s);
    f.show();
    viewer.setOwner(&f);

    QPointer<reports::findks> search;
    auto searchAndOutput = [&] {
        search = qobject_cast<reports::findks *>(school ? QApplication::activeModalWidget()
                                                        : f.findChild<reports::findks *>());
        QVERIFY(search);
        search->Option2[1]->setChecked(true); // 无课: every class on a day without lessons
        search->Option2_Click(1);
        search->periodText->setText(QStringLiteral("1"));
        search->cmd_Click(0);
        QVERIFY(search->lv->topLevelItemCount() > 0);
        search->menuout_Click();
        QVERIFY(viewer.lastWindow());
        search->cmd_Click(1); // 取消 closes the search
    };
    if (school) QTimer::singleShot(0, &f, searchAndOutput);
    f.toolClick(ToolId::PeriodSearch);
    if (!school) searchAndOutput();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!search);

    const QPointer<QWidget> output = viewer.lastWindow();
    QVERIFY(output);
    QVERIFY(output->isVisible());
    QCOMPARE(output->windowTitle(), QStringLiteral("课时查询"));
    QCOMPARE(output->windowHandle()->transientParent(), f.windowHandle());
    output->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!output);
}

void tst_schoolmainwindow::guideTellsTheMenus_data()
{
    QTest::addColumn<bool>("school"); // the school program's guide, else the university's
    QTest::newRow("university") << false;
    QTest::newRow("school") << true;
}

void tst_schoolmainwindow::guideTellsTheMenus()
{
    // What the shipped guide's 操作方法 says of the windows' menus is so: the list menu of the timetable view
    // has each item it names and no output it does not name; a hidden row of a master timetable comes back
    // when the same kind of master timetable is chosen again; 对调课 is an item of the manual-scheduling
    // window's grid menu and of no menu of the timetable view.
    QFETCH(bool, school);
    TempProgram p(true, school ? &school::odrixEdition() : &shell::ulvixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 18, 2);
    p.exec(QStringLiteral("insert into zdban (name) values ('一班')"));
    p.exec(QStringLiteral("insert into zdban (name) values ('二班')"));
    QFile file(TempProgram::builtProgramFolder() + p.st.edition->helpFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(file.readAll());
    auto item = [&guide](const QString &name) {
        const qsizetype at = guide.indexOf(QStringLiteral("<li><b>") + name + QStringLiteral("</b>"));
        if (at < 0) return QString();
        return guide.mid(at, guide.indexOf(QStringLiteral("</li>"), at) - at)
            .remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    };

    // The list menu, as it pops up on each list (one class chosen: every item the class list can offer).
    QScopedPointer<reports::frmReport1> view(school ? school::newSchoolReport1(p.st, nullptr)
                                                    : new reports::frmReport1(p.st));
    view->List[0]->setCurrentRow(0);
    QSet<QString> offered;
    for (int i = 0; i < 3; ++i) {
        view->preparePopup(i);
        for (QAction *a : view->POP1->actions())
            if (!a->isSeparator() && a->isVisible()) offered.insert(a->text().remove(QStringLiteral("...")));
    }
    QString rest = item(QStringLiteral("看一个课表"));
    QVERIFY(!rest.isEmpty());
    for (const QString &caption : std::as_const(offered)) {
        QVERIFY2(rest.contains(caption), qPrintable(caption));
        rest.remove(caption);
    }
    QVERIFY2(!rest.contains(QStringLiteral("输出")), qPrintable(rest));

    // A hidden row of a master timetable, and how it comes back.
    const QString master = item(QStringLiteral("填出总课表"));
    QVERIFY2(master.contains(QStringLiteral("隐藏的行要再显示出来，在表格上单击右键，再选一次同一种总表")),
             qPrintable(master));
    QScopedPointer<reports::frmReport2> zb(school ? new school::schoolReport2(nullptr, p.st)
                                                  : new reports::frmReport2(nullptr, p.st));
    platform::GridModel &g = zb->fgrid->grid();
    zb->MENUZB_Click(0);
    const int rows = g.rows();
    QCOMPARE(rows, 4);
    g.setRow(2);
    zb->hiderec1_Click();
    QCOMPARE(g.rows(), rows - 1);
    zb->MENUZB_Click(0);
    QCOMPARE(g.rows(), rows);

    // 对调课: in the manual-scheduling window of the school, on a class's grid.
    const QString swap = item(QStringLiteral("对调课"));
    for (QAction *a : view->POP1->actions())
        QVERIFY(a->text() != QStringLiteral("对调课"));
    if (!school) {
        QVERIFY(swap.isEmpty());
        return;
    }
    QVERIFY2(swap.contains(QStringLiteral("在手工排课窗口（排课 → 手工排课）左边的树中双击一个班级")),
             qPrintable(swap));
    school::frmman man(nullptr, p.st);
    QStringList grid;
    for (QAction *a : man.POP2->actions())
        grid << a->text();
    QVERIFY(grid.contains(QStringLiteral("对调课")));
}

QTEST_MAIN(tst_schoolmainwindow)
#include "tst_schoolmainwindow.moc"
