// The main window: tool table, status panels, indicator and window protocol, exit question, start-up flow,
// the dispatcher's preconditions, and what the program allows during and after a real scheduling run.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>
#include <optional>
#include <unistd.h>

#include "dictionary/conditionrows.h"
#include "dictionary/ui/frmcondition.h"
#include "engine/autopk.h"
#include "engine/ui/engineinstall.h"
#include "manual/ui/frmman.h"
#include "manual/ui/lessonlist.h"
#include "manual/ui/manualinstall.h"
#include "platform/datafilelock.h"
#include "platform/diskstep.h"
#include "platform/exportfile.h"
#include "platform/ui/gridwidget.h"
#include "platform/ui/messageboxprompter.h"
#include "platform/ui/statuspanels.h"
#include "platform/ui/textwindow.h"
#include "platform/ui/tooltable.h"
#include "platform/ui/windowtextviewer.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/reportsinstall.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/startup.h"
#include "shell/ui/frmmsg.h"
#include "shell/ui/info.h"
#include "shell/ui/mainflow.h"
#include "shell/ui/mdichild.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"
#include "support/builders.h"
#include "support/clickingprogress.h"
#include "support/fakechild.h"
#include "support/fakeopener.h"
#include "support/olderstore.h"
#include "support/recordingviewer.h"
#include "support/smalldisk.h"
#include "support/tempprogram.h"

using platform::ToolId;
using shell::Child;
using testing::clickDuringNextRun;
using testing::TempProgram;

namespace
{
// The university program's commands as its main() installs them, with recording stand-ins for the child
// windows and the two timetable dialogs (which would wait for a user).
struct University {
    shell::Services s;
    QStringList log;              // commands the stand-in windows received
    QList<shell::InfoMode> infos; // properties dialogs shown
    QList<shell::OpenMode> opens; // open dialogs shown
    University()
    {
        shell::install(s);
        engine::install(s);
        manual::install(s);
        reports::install(s);
        testing::installFakeChildren(s, &log, QStringLiteral("当前[总课表]"));
        s.showInfo = [this](shell::MDIForm1 *, shell::InfoMode m) { infos << m; };
        s.showStatistics = [this](shell::MDIForm1 *, const QString &) {
            infos << shell::InfoMode::Statistics;
        };
        s.showOpen = [this](shell::MDIForm1 *, shell::OpenMode m) { opens << m; };
    }
};

// A decomposed timetable of eight two-period lessons of two classes and two teachers, and a room for all.
int smallTimetable(TempProgram &p)
{
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
    testing::addRoom(p, QStringLiteral("A101"), 60);
    int n = 0;
    for (int c = 1; c <= 2; ++c)
        for (int i = 0; i < 4; ++i) {
            testing::LessonRow l;
            l.conaid = c;
            l.bans = QStringLiteral(":%1:").arg(c);
            l.banc = QStringLiteral("班%1").arg(c);
            l.kid = i + 1;
            l.lesson = QStringLiteral("课%1").arg(i + 1);
            l.jsid = c;
            l.teacher = QStringLiteral("师%1").arg(c);
            testing::addLesson(p, l);
            ++n;
        }
    return n;
}

int placed(TempProgram &p)
{
    return p.db.scalar(QStringLiteral("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt();
}

// The exit tool told every event loop to end; the application's loop starts and ends once so that later
// tests' loops run again.
void letEventLoopsRunAgain()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

const QString kRefusal = QStringLiteral("正在自动排课，请先停止排课后再进行此项操作！");

QStringList visibleWindowEntries(shell::MDIForm1 &f)
{
    QStringList out;
    const int band = f.tb()->bandPosition(QStringLiteral("PopupWindow"));
    for (int i = 0; i < 9; ++i)
        if (QAction *a = f.tb()->tool(band, i); a && a->isVisible()) out << a->text();
    return out;
}

// A frame of 1000 x 800 pixels on screen with three stand-in windows open, the master timetables in front.
struct ThreeWindows {
    TempProgram p;
    QStringList log;
    shell::Services s;
    std::unique_ptr<shell::MDIForm1> f;
    ThreeWindows()
    {
        p.addTimetable();
        testing::installFakeChildren(s, &log, QStringLiteral("当前[总课表]"));
        f = std::make_unique<shell::MDIForm1>(p.st, s);
        f->resize(1000, 800);
        f->show();
        for (Child k : {Child::ConditionList, Child::Report1, Child::Report2})
            f->openChild(k);
    }
    ~ThreeWindows()
    {
        p.prompter.answerYes();
        f->close();
    }
};

QStringList checkedWindowEntries(shell::MDIForm1 &f)
{
    QStringList out;
    const int band = f.tb()->bandPosition(QStringLiteral("PopupWindow"));
    for (int i = 0; i < 9; ++i)
        if (QAction *a = f.tb()->tool(band, i); a && a->isChecked()) out << a->text();
    return out;
}
} // namespace

class tst_mainwindow : public QObject
{
    Q_OBJECT
  private slots:
    void toolTable_data();
    void toolTable();
    void toolbarShowsImagesAndChineseTips_data();
    void toolbarShowsImagesAndChineseTips();
    void bandsInOrder();
    void loadingAndPanels();
    void windowProtocol();
    void exitQuestion();
    void exitSavesWhatWasSet_data();
    void exitSavesWhatWasSet();
    void exitLetsTheDataFileGoFirst_data();
    void exitLetsTheDataFileGoFirst();
    void dispatcherNeedsATimetable_data();
    void dispatcherNeedsATimetable();
    void printFindAndRefreshFollowTheIndicator();
    void freeAfterARun_data();
    void freeAfterARun();
    void frontWindowShowsTheEndBehindItsBox_data();
    void frontWindowShowsTheEndBehindItsBox();
    void refreshOnlyAfterARunThatGotToItsLessons_data();
    void refreshOnlyAfterARunThatGotToItsLessons();
    void duringARun_data();
    void duringARun();
    void propertiesAreOnlyShownDuringAndAfterARun();
    void exitDuringARun_data();
    void exitDuringARun();
    void exitDuringARunStartedElsewhere();
    void duringADecomposition_data();
    void duringADecomposition();
    void exitDuringADecomposition();
    void manualWindowWaitsForADecomposition();
    void refusalStandsInFrontOfTheProgressWindow();
    void stopDuringTheRunsDecomposition();
    void listClosedDuringItsDecomposition();
    void heldFileDuringARunIsWaitedForOnce();
    void tiling_data();
    void tiling();
    void cascade();
    void tiledViewKeepsItsWeek();
    void tickFollowsTheWindowInFront();
    void installWiresTheShellDialogs();
    void startupFlow_data();
    void startupFlow();
    void help_data();
    void help();
    void shippedHelp_data();
    void shippedHelp();
};

void tst_mainwindow::toolTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("barCaption");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("1") << 1 << "tb.new"
                       << "新建课表(&N)"
                       << "&New"
                       << "新建课表";
    QTest::newRow("2") << 2 << "tb.open"
                       << "打开课表(&O)"
                       << "&Open"
                       << "打开课表";
    QTest::newRow("3") << 3 << "tb.clear"
                       << "清除排课(&C)"
                       << ""
                       << "";
    QTest::newRow("7") << 7 << "tb.properties"
                       << "课表属性(&A)"
                       << "课表属性(&A)"
                       << "课表属性";
    QTest::newRow("8") << 8 << "tb.exit"
                       << "退出(&E)"
                       << "退出(&E)"
                       << "退出";
    QTest::newRow("12") << 12 << "tb.jxjh"
                        << "分解条件"
                        << "分解条件"
                        << "分解条件";
    QTest::newRow("13") << 13 << "tb.djcon"
                        << "登记条件(&C)"
                        << "登记条件(&C)"
                        << "登记条件";
    QTest::newRow("14") << 14 << "tb.auto"
                        << "自动排课"
                        << "自动排课"
                        << "自动排课";
    QTest::newRow("15") << 15 << "tb.stop"
                        << "停止排课(&S)"
                        << "停止排课(&S)"
                        << "暂停";
    QTest::newRow("16") << 16 << "tb.mankb"
                        << "手工排课(&M)"
                        << "手工排课(&M)"
                        << "手工排课";
    QTest::newRow("18") << 18 << "tb.FIND2"
                        << "课时查询(&k)"
                        << ""
                        << "";
    QTest::newRow("20") << 20 << "tb.kba1"
                        << "班级课表"
                        << "班级课表"
                        << "单元课表";
    QTest::newRow("24") << 24 << "tb.kbb1"
                        << "班级总课表"
                        << "班级总课表"
                        << "总课程表";
    QTest::newRow("28") << 28 << "tb.miHSearch"
                        << "教学演示(&S)"
                        << "教学演示(&S)"
                        << "帮助";
    QTest::newRow("30") << 30 << "tb.printout"
                        << ""
                        << "Print..."
                        << "导出";
    QTest::newRow("90") << 90 << "tb.bfind"
                        << ""
                        << "&Find"
                        << "查询";
    QTest::newRow("100") << 100 << "tb.ZD"
                         << "字典维护"
                         << "字典维护"
                         << "字典维护";
    QTest::newRow("106") << 106 << "tb.W2"
                         << "教学计划"
                         << ""
                         << "";
    QTest::newRow("111") << 111 << "tb.CLASSROOM"
                         << ""
                         << "课室"
                         << "";
    QTest::newRow("114") << 114 << ""
                         << "选项..."
                         << ""
                         << "";
    QTest::newRow("115") << 115 << ""
                         << "手工预排"
                         << ""
                         << "";
}

void tst_mainwindow::toolTable()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, barCaption);
    QFETCH(QString, tooltip);
    TempProgram p;
    shell::Services s;
    shell::MDIForm1 f(p.st, s);
    const platform::ToolDef *d = f.tb()->def(ToolId(id));
    QVERIFY(d);
    QCOMPARE(d->name, name);
    QCOMPARE(d->caption, caption);
    QCOMPARE(d->barCaption, barCaption);
    QCOMPARE(d->tooltip, tooltip);
    // Every placement of a tool carries its ID, and a click reaches the one handler with that ID.
    QSignalSpy spy(f.tb(), &platform::ToolTable::toolClick);
    const QList<QAction *> placed = f.tb()->actions(ToolId(id));
    QVERIFY(!placed.isEmpty());
    placed.first()->trigger();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().value<ToolId>(), ToolId(id));
    // On the toolbar a tool is named by its tooltip, the kept toolbar caption only where it has none.
    for (QAction *a : placed)
        if (qobject_cast<QToolBar *>(a->parent()))
            QCOMPARE(a->text(), tooltip.isEmpty() ? barCaption : tooltip);
}

void tst_mainwindow::toolbarShowsImagesAndChineseTips_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<int>("buttons");
    QTest::newRow("university") << false << 16;
    QTest::newRow("school") << true << 15;
}

void tst_mainwindow::toolbarShowsImagesAndChineseTips()
{
    // Every toolbar tool shows an image and no text, and names itself by a Chinese tooltip: no English word
    // ("&New", "Print...") is left on the toolbar, in its overflow menu or in its title.
    QFETCH(bool, school);
    QFETCH(int, buttons);
    TempProgram p(true, school ? &school::odrixEdition() : &shell::ulvixEdition());
    shell::Services s;
    shell::MDIForm1 f(p.st, s);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QList<QToolBar *> bars = f.findChildren<QToolBar *>();
    QCOMPARE(bars.size(), 1);
    QToolBar *bar = bars.first();
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression chinese(QStringLiteral("^[\\x{4e00}-\\x{9fff}]+$"));
    QVERIFY2(!bar->windowTitle().contains(latin), qPrintable(bar->windowTitle()));
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    int seen = 0;
    for (QAction *a : bar->actions()) {
        auto *btn = qobject_cast<QToolButton *>(bar->widgetForAction(a));
        QVERIFY(btn);
        ++seen;
        const QString what = QString::number(int(platform::ToolTable::idOf(a)));
        QCOMPARE(btn->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QVERIFY2(!btn->icon().isNull(), qPrintable(what));
        QVERIFY2(!btn->icon().pixmap(16, 16).isNull(), qPrintable(what));
        QVERIFY2(chinese.match(btn->toolTip()).hasMatch(), qPrintable(what + u' ' + btn->toolTip()));
        QVERIFY2(!a->text().contains(latin), qPrintable(what + u' ' + a->text()));
    }
    QCOMPARE(seen, buttons);
    // The buttons' images differ, so that one tool cannot be taken for another.
    QList<QImage> images;
    for (QAction *a : bar->actions()) {
        const QImage image = a->icon().pixmap(16, 16).toImage();
        QVERIFY2(!images.contains(image), qPrintable(QString::number(int(platform::ToolTable::idOf(a)))));
        images << image;
    }
    // Qt has no printer among its standard images: where the icon theme has none either, the print tool
    // shows the program's own printer, not another tool's image such as a disk to save on.
    if (!QIcon::hasThemeIcon(QStringLiteral("document-print"))) {
        const QList<QAction *> print = f.tb()->actions(platform::ToolId::PrintOut);
        QVERIFY(!print.isEmpty());
        const QImage shown = print.first()->icon().pixmap(16, 16).toImage();
        QCOMPARE(shown, QIcon(QStringLiteral(":/tools/printer.svg")).pixmap(16, 16).toImage());
        QVERIFY(shown != f.style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16, 16).toImage());
    }
}

void tst_mainwindow::bandsInOrder()
{
    TempProgram p;
    shell::Services s;
    shell::MDIForm1 f(p.st, s);
    const QStringList names = {"Standard", "mnuFile", "mnuKcb", "mnuFind",    "mnuReport",
                               "mnuMain",  "mnuHelp", "mnuOut", "PopupWindow"};
    QCOMPARE(f.tb()->bandCount(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(f.tb()->band(i).name, names.at(i));
    QList<int> standard;
    for (int i = 0; QAction *a = f.tb()->tool(0, i); ++i)
        standard << a->property("toolId").toInt();
    QCOMPARE(standard, QList<int>({1, 2, 7, 13, 20, 24, 100, 12, 14, 15, 16, 30, 90, 111, 8, 28}));
    QStringList menuBar;
    for (QAction *a : f.menuBar()->actions())
        menuBar << a->text();
    QCOMPARE(menuBar, QStringList({"文件(&F)", "排课(&K)", "查询(&F)", "报表(&R)", "窗口(&W)", "帮助(&H)"}));
    // The indicator is the first tool of mnuOut; band mnuOut opens under tool 5 and tool 30.
    QCOMPARE(f.tb()->tool(7, 0)->property("toolId").toInt(), 112);
    QCOMPARE(f.tb()->tool(1, 4)->menu(), f.tb()->popup(QStringLiteral("mnuOut")));
    QCOMPARE(f.tb()->tool(0, 11)->menu(), f.tb()->popup(QStringLiteral("mnuOut")));
}

void tst_mainwindow::loadingAndPanels()
{
    TempProgram p;
    shell::Services s;
    shell::MDIForm1 f(p.st, s);
    QCOMPARE(f.windowTitle(), QStringLiteral("Zorvik(大学版)"));
    QCOMPARE(f.indicator(), QStringLiteral("当前[无]"));
    QCOMPARE(visibleWindowEntries(f), QStringList({"叠层(&C)", "横向平铺(&H)", "纵向平铺(&V)"}));
    QCOMPARE(f.statusPanels()->text(3), QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    QVERIFY(!f.statusPanels()->text(4).isEmpty());
    shell::setstatus(p.st, QStringLiteral("《春季》"));
    QCOMPARE(f.statusPanels()->text(1), QStringLiteral("《春季》"));
}

void tst_mainwindow::windowProtocol()
{
    TempProgram p;
    QStringList log;
    shell::Services s;
    testing::installFakeChildren(s, &log, QStringLiteral("当前[总课表]"));
    shell::MDIForm1 f(p.st, s);
    f.openChild(Child::ConditionList);
    f.openChild(Child::Report1);
    QCOMPARE(visibleWindowEntries(f),
             QStringList({"叠层(&C)", "横向平铺(&H)", "纵向平铺(&V)", "登记条件", "课程报表"}));
    QCOMPARE(checkedWindowEntries(f), QStringList({"课程报表"}));
    QCOMPARE(f.indicator(), QStringLiteral("当前[单元课表]"));
    f.closeChild(Child::Report1);
    QCOMPARE(visibleWindowEntries(f), QStringList({"叠层(&C)", "横向平铺(&H)", "纵向平铺(&V)", "登记条件"}));
    QCOMPARE(f.indicator(), QStringLiteral("当前[无]"));
    QVERIFY(f.isOpen(Child::ConditionList));

    f.openChild(Child::Dictionary);
    QCOMPARE(f.indicator(), QStringLiteral("当前[字典项]"));
    f.closeChild(Child::Dictionary);
    QCOMPARE(f.indicator(), QStringLiteral("当前[字典项]"));
    QVERIFY(!visibleWindowEntries(f).contains(QStringLiteral("字典维护")));
    QVERIFY(!visibleWindowEntries(f).contains(QStringLiteral("教学计划")));
}

void tst_mainwindow::exitQuestion()
{
    TempProgram p;
    shell::Services s;
    auto *f = new shell::MDIForm1(p.st, s);
    f->show();
    p.prompter.answerNo();
    QVERIFY(!f->close());
    QCOMPARE(p.prompter.last(), QStringLiteral("您确定要退出系统吗？"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Question);
    QVERIFY(p.db.isOpen());
    QVERIFY(f->isVisible());
    p.prompter.answerYes();
    QVERIFY(f->close());
    QVERIFY(!p.db.isOpen());
    QVERIFY(f->exitConfirmed());
    delete f;
}

void tst_mainwindow::exitSavesWhatWasSet_data()
{
    QTest::addColumn<bool>("closeBox"); // the window's close box, else 退出
    QTest::addColumn<int>("left");      // free bytes on the settings' disk
    QTest::newRow("退出, 8 KiB left: room for the store and its lock") << false << 8192;
    QTest::newRow("退出, nothing left") << false << 0;
    QTest::newRow("close box, nothing left") << true << 0;
}

void tst_mainwindow::exitSavesWhatWasSet()
{
    // An export remembers its folder; the store is saved when the program ends. Where the disk has no room
    // the older store stays byte for byte, and the failure is told once, before the program ends.
    QFETCH(bool, closeBox);
    QFETCH(int, left);
    testing::SmallDisk disk(256 * 1024);
    SMALLDISK_OR_SKIP(disk);
    TempProgram p;
    const QString file = disk.path(QStringLiteral("ulvix.ini"));
    testing::OlderStore older(file, {{QStringLiteral("Settings/set1001"), QStringLiteral("第一中学")}});
    QVERIFY(older.saved());
    p.st.settings = &older.store;
    QVERIFY(disk.fill(left));
    platform::rememberExportFolder(&older.store, QStringLiteral("/home/教务处/课表/课程总表.xlsx"));

    shell::Services s;
    auto *f = new shell::MDIForm1(p.st, s);
    f->show();
    p.prompter.answerYes();
    if (closeBox)
        QVERIFY(f->close());
    else
        f->toolClick(ToolId::Exit);
    QVERIFY(f->exitConfirmed());
    QStringList told{QStringLiteral("您确定要退出系统吗？")};
    if (left == 0)
        told << QStringLiteral("保存选项失败：无法写入文件 %1：磁盘空间不足（%2）")
                    .arg(QDir::toNativeSeparators(file), qt_error_string(ENOSPC));
    QCOMPARE(p.prompter.texts(), told);
    delete f;
    if (left == 0) {
        QVERIFY(older.unchanged());
    } else {
        platform::Settings reread(QStringLiteral("ulvix"), file);
        QCOMPARE(reread.get(QStringLiteral("Settings"), QStringLiteral("ExportFolder"), QString()),
                 QStringLiteral("/home/教务处/课表"));
        QCOMPARE(reread.get(QStringLiteral("Settings"), QStringLiteral("set1001"), QString()),
                 QStringLiteral("第一中学"));
    }
}

void tst_mainwindow::exitLetsTheDataFileGoFirst_data()
{
    QTest::addColumn<bool>("closeBox"); // the window's close box, else 退出
    QTest::newRow("退出") << false;
    QTest::newRow("close box") << true;
}

// The exit saves the settings store, on a disk that may take seconds to confirm it: a start the clerk makes
// meanwhile finds the data file let go, its lock file gone and the file itself free.
void tst_mainwindow::exitLetsTheDataFileGoFirst()
{
    QFETCH(bool, closeBox);
    TempProgram p;
    const QString store = p.path(QStringLiteral("settings.ini"));
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1001"), QStringLiteral("第一中学"));
    std::optional<platform::DataFileLock::Result> startMeanwhile;
    platform::DiskSteps steps;
    steps.fsync = [&](int fd) {
        if (!startMeanwhile &&
            QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).startsWith(store)) {
            platform::DataFileLock start;
            startMeanwhile = start.lock(p.st.datafile);
        }
        return ::fsync(fd);
    };
    shell::Services s;
    auto *f = new shell::MDIForm1(p.st, s);
    f->show();
    p.prompter.answerYes();
    const platform::DiskSteps usual = platform::useDiskSteps(steps);
    if (closeBox)
        QVERIFY(f->close());
    else
        f->toolClick(ToolId::Exit);
    platform::useDiskSteps(usual);
    delete f;
    QVERIFY2(startMeanwhile, "the settings store was not saved");
    QCOMPARE(*startMeanwhile, platform::DataFileLock::Result::Locked);
}

void tst_mainwindow::dispatcherNeedsATimetable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("message");
    const QString none = QStringLiteral("您还没有打开课表，不能进行此项操作！");
    for (int id : {4, 12, 13, 14, 16, 18, 19, 20, 21, 22, 24, 25, 26, 90, 107, 108, 109, 110, 114, 115})
        QTest::newRow(qPrintable(QString::number(id))) << id << none;
    QTest::newRow("7") << 7 << QStringLiteral("尚没有打开课表，不能查看课表属性！");
    QTest::newRow("3 silent") << 3 << QString();
    QTest::newRow("9 silent") << 9 << QString();
}

void tst_mainwindow::dispatcherNeedsATimetable()
{
    QFETCH(int, id);
    QFETCH(QString, message);
    TempProgram p;
    University u;
    shell::MDIForm1 f(p.st, u.s);
    f.toolClick(ToolId(id));
    QCOMPARE(p.prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(f.mdiArea()->subWindowList().isEmpty());
    QVERIFY(u.log.isEmpty());
    QVERIFY(u.infos.isEmpty());
}

void tst_mainwindow::printFindAndRefreshFollowTheIndicator()
{
    TempProgram p;
    p.addTimetable();
    QStringList log;
    shell::Services s;
    testing::installFakeChildren(s, &log, QStringLiteral("当前[总课表]"));
    shell::MDIForm1 f(p.st, s);

    f.toolClick(ToolId::PrintOut); // indicator "[无]": nothing
    QVERIFY(log.isEmpty());
    f.toolClick(ToolId::Conditions);
    f.toolClick(ToolId::Indicator);
    QCOMPARE(log.takeLast(), QStringLiteral("当前[分解前条件] print"));
    f.toolClick(ToolId::Find); // find with the condition list current does nothing
    QVERIFY(log.isEmpty());
    f.toolClick(ToolId::FindView); // opens the timetable view and its search
    QCOMPARE(log, QStringList({"当前[单元课表] find"}));
    log.clear();
    f.toolClick(ToolId::MasterRooms);
    QCOMPARE(log, QStringList({"当前[总课表] corner 课室\\星期节次"}));
    log.clear();
    f.toolClick(ToolId::PrintOut);
    QCOMPARE(log, QStringList({"当前[总课表] print master"}));
    log.clear();
    f.toolClick(ToolId::ViewTeachers);
    QCOMPARE(log, QStringList({"当前[单元课表] tab1"}));

    // Refresh: the timetable windows close and the one the indicator named comes back.
    f.openChild(Child::Manual);
    f.openChild(Child::Report1);
    f.refreshTimetableWindows();
    QVERIFY(f.isOpen(Child::Report1));
    QVERIFY(!f.isOpen(Child::Manual));
    QVERIFY(!f.isOpen(Child::Report2));
    QVERIFY(f.isOpen(Child::ConditionList));
    f.openChild(Child::ConditionList);
    f.refreshTimetableWindows();
    QVERIFY(!f.isOpen(Child::Report1));
    QVERIFY(f.isOpen(Child::ConditionList));
}

void tst_mainwindow::freeAfterARun_data()
{
    QTest::addColumn<int>("stopAt"); // the run's turn of the event loop at which 停止排课 is clicked; 0 never
    QTest::newRow("run to its end") << 0;
    QTest::newRow("stopped at its second turn") << 2;
}

void tst_mainwindow::freeAfterARun()
{
    QFETCH(int, stopAt);
    TempProgram p;
    const int lessons = smallTimetable(p);
    University u;
    int entries = 0;
    u.s.children[Child::ConditionList] = [&](shell::MDIForm1 *f) -> shell::MdiChild * {
        auto *w = new dictionary::frmcondition(f, p.st);
        w->openEntry = [&](int, int, int) { ++entries; };
        return w;
    };
    shell::MDIForm1 f(p.st, u.s);
    clickDuringNextRun(u.s, stopAt, [&] { f.toolClick(ToolId::Stop); });

    f.toolClick(ToolId::Auto);
    QVERIFY(!p.st.runInProgress());
    QCOMPARE(p.st.curzt, 2);
    QCOMPARE(u.infos, QList<shell::InfoMode>{shell::InfoMode::Statistics});
    QCOMPARE(placed(p), stopAt ? 0 : lessons);

    // Everything the run kept waiting is free again.
    p.prompter.answerYes();
    f.toolClick(ToolId::Clear);
    QCOMPARE(p.prompter.last(), QStringLiteral("清除排课成功！"));
    QCOMPARE(p.st.curzt, 1);
    f.toolClick(ToolId::Auto);
    QCOMPARE(placed(p), lessons);
    QCOMPARE(u.infos.size(), 2);
    f.toolClick(ToolId::New);
    QCOMPARE(u.infos.last(), shell::InfoMode::Create);
    f.toolClick(ToolId::Open);
    QCOMPARE(u.opens, QList<shell::OpenMode>{shell::OpenMode::Open});
    f.toolClick(ToolId::Conditions);
    dynamic_cast<dictionary::frmcondition *>(f.child(Child::ConditionList))->mcon_Click(0); // 增加条件
    QCOMPARE(entries, 1);
    QVERIFY(!p.prompter.texts().contains(kRefusal));
    QVERIFY(!p.st.pkrunning);
}

void tst_mainwindow::frontWindowShowsTheEndBehindItsBox_data()
{
    QTest::addColumn<int>("tool");
    QTest::newRow("清除排课, its box") << int(ToolId::Clear);
    QTest::newRow("自动排课, its statistics") << int(ToolId::Auto);
}

// The condition list in front already shows what 清除排课 or a run wrote while the box or the statistics that
// tell its end are up (a real box turns the event loop meanwhile), not only once the clerk has closed them.
void tst_mainwindow::frontWindowShowsTheEndBehindItsBox()
{
    QFETCH(int, tool);
    const bool run = ToolId(tool) == ToolId::Auto;
    TempProgram p;
    const int lessons = smallTimetable(p);
    University u;
    u.s.children[Child::ConditionList] = [&](shell::MDIForm1 *f) -> shell::MdiChild * {
        return new dictionary::frmcondition(f, p.st);
    };
    QList<int> behind; // the lessons' pictures while the end is told
    dictionary::frmcondition *w = nullptr;
    const auto look = [&] {
        if (!w) return; // the run that schedules the timetable for 清除排课
        QCoreApplication::processEvents();
        for (int i = 0; i < w->lv2->topLevelItemCount(); ++i)
            behind << dictionary::frmcondition::iconOf(w->lv2->topLevelItem(i));
    };
    u.s.showStatistics = [&](shell::MDIForm1 *, const QString &) { look(); };
    shell::MDIForm1 f(p.st, u.s);
    f.show();
    if (!run) f.toolClick(ToolId::Auto);
    f.toolClick(ToolId::Conditions);
    w = dynamic_cast<dictionary::frmcondition *>(f.child(Child::ConditionList));
    QVERIFY(w);
    w->mcon2_Click(4); // every lesson below
    QCOMPARE(w->lv2->topLevelItemCount(), lessons);

    p.prompter.whenShown = [&](const QString &text) {
        if (text == QStringLiteral("清除排课成功！")) look();
    };
    p.prompter.answerYes();
    f.toolClick(ToolId(tool));
    if (run) QCOMPARE(placed(p), lessons);
    QCOMPARE(behind, QList<int>(lessons, run ? dictionary::IconPlaced : dictionary::IconLesson));
}

void tst_mainwindow::refreshOnlyAfterARunThatGotToItsLessons_data()
{
    QTest::addColumn<QString>("timetable"); // what it holds when 自动排课 is clicked
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("lessons to place") << "decomposed" << true;
    QTest::newRow("a write fails half-way") << "failing write" << true;
    QTest::newRow("every lesson placed already") << "scheduled" << false;
    QTest::newRow("no lessons") << "empty" << false;
}

// The timetable windows are closed and opened again after a run that placed lessons; a run with nothing to
// place leaves the view as it was (its tab included).
void tst_mainwindow::refreshOnlyAfterARunThatGotToItsLessons()
{
    QFETCH(QString, timetable);
    QFETCH(bool, refreshed);
    TempProgram p;
    if (timetable == QLatin1String("empty")) {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
    } else {
        smallTimetable(p);
    }
    if (timetable == QLatin1String("scheduled")) QVERIFY(engine::autopk(p.st, 0));
    if (timetable == QLatin1String("failing write"))
        p.exec(QStringLiteral("create trigger full before update on %1 when new.conbid=3 "
                              "begin select raise(abort,'disk full'); end")
                   .arg(p.st.conb()));
    University u;
    shell::MDIForm1 f(p.st, u.s);
    f.toolClick(ToolId::ViewTeachers);
    f.child(Child::Report1)->setProperty("shown before the run", true);
    u.log.clear();

    f.toolClick(ToolId::Auto);
    QVERIFY(f.isOpen(Child::Report1));
    QCOMPARE(f.child(Child::Report1)->property("shown before the run").isValid(), !refreshed);
    QCOMPARE(f.indicator(), QStringLiteral("当前[单元课表]"));
    if (refreshed) {
        QCOMPARE(u.infos, QList<shell::InfoMode>{shell::InfoMode::Statistics});
    } else {
        QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("没有需要排课的条件，排课不成功！")});
        QVERIFY(u.infos.isEmpty());
        QVERIFY(u.log.isEmpty());
    }
}

void tst_mainwindow::duringARun_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("refused");
    // New, open, clear, import, backup, decompose, a second run, options and pre-scheduling wait for the
    // stop.
    for (int id : {1, 2, 3, 4, 6, 12, 14, 114, 115})
        QTest::newRow(qPrintable(QStringLiteral("refused %1").arg(id))) << id << true;
    // The properties (shown read-only), the windows and the dictionary stay available.
    for (int id : {7, 13, 20, 24, 100})
        QTest::newRow(qPrintable(QStringLiteral("allowed %1").arg(id))) << id << false;
}

void tst_mainwindow::duringARun()
{
    QFETCH(int, id);
    QFETCH(bool, refused);
    TempProgram p;
    const int lessons = smallTimetable(p);
    University u;
    shell::MDIForm1 f(p.st, u.s);
    // The user stops the run while it works on its second lesson and clicks the tool before it returned.
    clickDuringNextRun(u.s, 3, [&] {
        p.prompter.answerYes(3);
        f.toolClick(ToolId::Stop); // the stop ends the run only once the run has returned
        f.toolClick(ToolId(id));
    });
    f.toolClick(ToolId::Auto);

    QCOMPARE(p.prompter.texts().contains(kRefusal), refused);
    if (refused) {
        QCOMPARE(p.prompter.texts(), QStringList{kRefusal});
        QVERIFY(u.log.isEmpty());
        QCOMPARE(u.infos, QList<shell::InfoMode>{shell::InfoMode::Statistics}); // one run, one statistics
        QVERIFY(u.opens.isEmpty());
        QVERIFY(f.mdiArea()->subWindowList().isEmpty());
    } else {
        QVERIFY(u.infos.size() == 2 || !f.mdiArea()->subWindowList().isEmpty());
    }
    // The run stopped where it was, and the timetable is the one it started on.
    QVERIFY(placed(p) > 0 && placed(p) < lessons);
    QCOMPARE(p.st.curzt, 2);
    QVERIFY(!p.st.runInProgress());
}

void tst_mainwindow::propertiesAreOnlyShownDuringAndAfterARun()
{
    TempProgram p;
    smallTimetable(p);
    University u;
    QStringList notes;
    const auto shown = [&](shell::MDIForm1 *f, shell::InfoMode mode,
                           const std::optional<QString> &statistics) {
        shell::info d(f->state(), f);
        d.infomode = mode;
        d.statistics = statistics;
        d.load();
        QVERIFY(!d.cmdOk()->isEnabled());
        QVERIFY(d.text1(1)->isReadOnly());
        QVERIFY(d.text1(1)->isEnabled()); // still readable
        QVERIFY(!d.sd(0)->isEnabled());
        notes << d.readOnlyNote()->text();
    };
    u.s.showInfo = [&](shell::MDIForm1 *f, shell::InfoMode mode) { shown(f, mode, std::nullopt); };
    u.s.showStatistics = [&](shell::MDIForm1 *f, const QString &text) {
        shown(f, shell::InfoMode::Statistics, text);
    };
    shell::MDIForm1 f(p.st, u.s);
    clickDuringNextRun(u.s, 1, [&] { f.toolClick(ToolId::Properties); });
    f.toolClick(ToolId::Auto); // properties during the run, then the run's statistics
    f.toolClick(ToolId::Properties);
    QCOMPARE(notes, QStringList({QStringLiteral("正在自动排课，不能修改课表属性。"),
                                 QStringLiteral("课表已排课，不能修改课表属性。"),
                                 QStringLiteral("课表已排课，不能修改课表属性。")}));
}

void tst_mainwindow::exitDuringARun_data()
{
    QTest::addColumn<bool>("byTool"); // 退出(&E); else the frame's close box
    QTest::newRow("exit tool") << true;
    QTest::newRow("close box") << false;
}

void tst_mainwindow::exitDuringARun()
{
    QFETCH(bool, byTool);
    TempProgram p;
    const int lessons = smallTimetable(p);
    const QString file = p.st.datafile;
    University u;
    auto *f = new shell::MDIForm1(p.st, u.s);
    f->show();
    f->openChild(Child::Report1);
    bool endedWhenTheRunReturned = false;
    clickDuringNextRun(
        u.s, 3,
        [&] {
            p.prompter.answerYes();
            if (byTool)
                f->toolClick(ToolId::Exit);
            else
                QVERIFY(!f->close()); // the frame stays until the run has returned
            QVERIFY(f->exitPending());
            QVERIFY(p.db.isOpen());
        },
        // The progress window goes once the run has returned, before the command does anything more.
        [&] { endedWhenTheRunReturned = f->exitConfirmed() && !p.db.isOpen(); });

    f->toolClick(ToolId::Auto);
    QVERIFY(endedWhenTheRunReturned);
    QVERIFY(f->exitConfirmed());
    QVERIFY(!p.db.isOpen());
    QVERIFY(!f->isVisible());
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("您确定要退出系统吗？")});
    QVERIFY(u.infos.isEmpty()); // no statistics on the way out
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f->isOpen(Child::Report1), byTool); // only the close box runs the windows' closing steps

    // The file closed after the run's last write: what it placed and its state are in it, and it is whole.
    platform::Db check;
    QVERIFY(check.open(file));
    QCOMPARE(check.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(check.scalar(QStringLiteral("select curzt from info")).toInt(), 2);
    const int kept = check.scalar(QStringLiteral("select count(*) from conb1 where flag=1")).toInt();
    QVERIFY(kept > 0 && kept < lessons);
    check.close();
    delete f;
    if (byTool) letEventLoopsRunAgain();
}

void tst_mainwindow::exitDuringARunStartedElsewhere()
{
    // Manual scheduling runs the scheduler for one lesson itself, not through the main window's command.
    TempProgram p;
    smallTimetable(p);
    University u;
    shell::MDIForm1 f(p.st, u.s);
    f.show();
    testing::ClickingProgress progress(2,
                                       [&] {
                                           p.prompter.answerYes();
                                           f.toolClick(ToolId::Exit);
                                       },
                                       {});
    engine::RunContext ctx;
    ctx.progress = &progress;
    ctx.yieldIntervalMs = 0;
    QVERIFY(engine::autopk(p.st, 0, ctx));
    // The program ended at the run's end, without a turn of the event loop.
    QVERIFY(f.exitConfirmed());
    QVERIFY(!p.db.isOpen());
    QVERIFY(!f.isVisible());
    QCOMPARE(p.st.curzt, 2); // the run's state was written before the file closed
    letEventLoopsRunAgain();
}

// A run that meets a data file another program holds waits for it once. A key press the user makes in a turn
// the run gives (through the program's progress window) is an action of its own: the run goes on in the
// action of the click that started it, which has had its wait. A press once the run is over begins the next
// action, which waits again.
void tst_mainwindow::heldFileDuringARunIsWaitedForOnce()
{
    TempProgram p;
    p.addTimetable();
    University u; // with the program's progress window
    QStringList reads;
    const auto read = [&p, &reads] {
        reads << p.db.scalar(QStringLiteral("select count(*) from info")).result().reason();
    };
    // As the scheduler does: it reads and writes, gives turns in its progress window, and reads on.
    u.s.commands.add(ToolId::Auto, {.run = [&](shell::MDIForm1 *f) {
                         const shell::SchedulingRunScope running(p.st);
                         const std::unique_ptr<shell::Progress> window = f->services().progressWindow(f);
                         read();
                         QCoreApplication::postEvent(
                             f->mdiArea(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                         window->yield();
                         read();
                         window->yield();
                         read();
                     }});
    shell::MDIForm1 f(p.st, u.s);
    f.show();
    const int before = platform::Db::busyWaits();
    testing::LockedElsewhere lock(p);
    f.toolClick(ToolId::Auto);
    QCOMPARE(reads, QStringList(3, testing::LockedElsewhere::reason()));
    QCOMPARE(platform::Db::busyWaits() - before, 1);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f.mdiArea(), &key);
    read();
    QCOMPARE(platform::Db::busyWaits() - before, 2);
}

void tst_mainwindow::tiling_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("stacked");
    // Tiled horizontally, the windows lie one above the other, each as wide as the area; tiled vertically
    // they stand side by side.
    QTest::newRow("横向平铺") << 103 << true;
    QTest::newRow("纵向平铺") << 104 << false;
}

void tst_mainwindow::tiling()
{
    QFETCH(int, id);
    QFETCH(bool, stacked);
    ThreeWindows t;
    shell::MDIForm1 &f = *t.f;
    f.toolClick(ToolId(id));
    const QList<QMdiSubWindow *> wins = f.mdiArea()->subWindowList();
    QCOMPARE(wins.size(), 3);
    const QRect area = f.mdiArea()->viewport()->rect();
    for (int i = 0; i < 3; ++i) {
        const QRect r = wins.at(i)->geometry();
        if (stacked) {
            QCOMPARE(r.left(), 0);
            QCOMPARE(r.width(), area.width());
            QCOMPARE(r.top(), i * (area.height() / 3));
            QVERIFY(r.width() > r.height());
        } else {
            QCOMPARE(r.top(), 0);
            QCOMPARE(r.height(), area.height());
            QCOMPARE(r.left(), i * (area.width() / 3));
            QVERIFY(r.height() > r.width());
        }
        if (i > 0) QVERIFY(!r.intersects(wins.at(i - 1)->geometry()));
    }
}

void tst_mainwindow::cascade()
{
    // 叠层 gives every window three quarters of the area, each one step further down and to the right, the
    // window in front on top.
    ThreeWindows t;
    shell::MDIForm1 &f = *t.f;
    QMdiSubWindow *front = f.mdiArea()->activeSubWindow();
    f.toolClick(ToolId(102));
    const QRect area = f.mdiArea()->viewport()->rect();
    const QList<QMdiSubWindow *> stack = f.mdiArea()->subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(stack.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QRect r = stack.at(i)->geometry();
        QVERIFY(!stack.at(i)->isMaximized());
        QCOMPARE(r.size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
        QVERIFY(area.contains(r));
        if (i > 0) {
            const QRect below = stack.at(i - 1)->geometry();
            QVERIFY(r.left() > below.left() && r.top() > below.top());
        }
    }
    QCOMPARE(stack.last(), front);
    QCOMPARE(f.mdiArea()->activeSubWindow(), front);
}

void tst_mainwindow::tiledViewKeepsItsWeek()
{
    // Tiled side by side, the timetable view's lists give up width so that the week grid stays readable:
    // its two label columns and a weekday's caption on one line for each day.
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 2);
    QStringList log;
    shell::Services s;
    testing::installFakeChildren(s, &log, QStringLiteral("当前[总课表]"));
    s.children[Child::Report1] = [](shell::MDIForm1 *frame) -> shell::MdiChild * {
        return new reports::frmReport1(frame->state(), frame);
    };
    shell::MDIForm1 f(p.st, s);
    f.resize(1400, 800);
    f.show();
    f.openChild(Child::ConditionList);
    f.openChild(Child::Report2);
    auto *view = qobject_cast<reports::frmReport1 *>(f.openChild(Child::Report1));
    QVERIFY(view);
    const int tabs = view->tab1->width();
    f.toolClick(ToolId(104));
    QVERIFY(view->width() < 500);
    const int readable = 690 + 750 * p.st.ndays; // twips
    QVERIFY2(view->fgrid->width() * 15 >= readable - 15, qPrintable(QString::number(view->fgrid->width())));
    QVERIFY(view->tab1->width() < tabs);
    QVERIFY(view->tab1->width() * 15 >= 900 - 15);
    // Back to one window over the whole area: the lists have their width again.
    f.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(view->parentWidget()));
    view->parentWidget()->showMaximized();
    QCOMPARE(view->tab1->width(), tabs);
    p.prompter.answerYes();
    f.close();
}

void tst_mainwindow::tickFollowsTheWindowInFront()
{
    // When a window closes, the tick of the 窗口 menu goes to the window now in front; the indicator says
    // "当前[无]" until the user turns to a window.
    ThreeWindows t;
    shell::MDIForm1 &f = *t.f;
    auto entryOfFront = [&f]() -> QString {
        QMdiSubWindow *front = f.mdiArea()->activeSubWindow();
        auto *c = front ? qobject_cast<shell::MdiChild *>(front->widget()) : nullptr;
        if (!c) return QString();
        const int band = f.tb()->bandPosition(QStringLiteral("PopupWindow"));
        for (int i = 0; QAction *a = f.tb()->tool(band, i); ++i)
            if (platform::ToolTable::idOf(a) == c->entryTool()) return a->text();
        return QString();
    };
    QCOMPARE(checkedWindowEntries(f), QStringList{entryOfFront()});
    f.closeChild(Child::Report2);
    QTRY_VERIFY(!entryOfFront().isEmpty());
    QCOMPARE(checkedWindowEntries(f), QStringList{entryOfFront()});
    QCOMPARE(f.indicator(), QStringLiteral("当前[无]"));
    auto *front = qobject_cast<shell::MdiChild *>(f.mdiArea()->activeSubWindow()->widget());
    QVERIFY(front);
    f.closeChild(front->kind());
    QTRY_VERIFY(!entryOfFront().isEmpty());
    QCOMPARE(checkedWindowEntries(f), QStringList{entryOfFront()});
    QCOMPARE(visibleWindowEntries(f).size(), 4);
}

void tst_mainwindow::installWiresTheShellDialogs()
{
    shell::Services s;
    shell::install(s);
    QVERIFY(s.showInfo);
    QVERIFY(s.showOpen);
    QVERIFY(s.progressWindow);
    QVERIFY(s.commands.contains(ToolId::Backup));
    TempProgram p;
    shell::MDIForm1 f(p.st, s);
    std::unique_ptr<shell::Progress> w = s.progressWindow(&f);
    QVERIFY(w);
    w->setLabel(QStringLiteral("正在引入课表条件..."));
    w->close();
}

void tst_mainwindow::startupFlow_data()
{
    QTest::addColumn<int>("timetables");
    QTest::addColumn<QString>("set1005");
    QTest::addColumn<int>("chosenState"); // -1: the dialog is cancelled
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("window");
    QTest::newRow("empty file, create cancelled") << 0 << "0" << -1 << "info0"
                                                  << "";
    QTest::newRow("empty file, created") << 0 << "0" << 0 << "info0"
                                         << "当前[分解前条件]";
    QTest::newRow("switched off") << 1 << "0" << 0 << ""
                                  << "";
    QTest::newRow("open cancelled") << 1 << "1" << -1 << "open0"
                                    << "";
    QTest::newRow("open state 1") << 1 << "1" << 1 << "open0"
                                  << "当前[分解前条件]";
    QTest::newRow("open state 2") << 1 << "1" << 2 << "open0"
                                  << "当前[单元课表]";
}

void tst_mainwindow::startupFlow()
{
    QFETCH(int, timetables);
    QFETCH(QString, set1005);
    QFETCH(int, chosenState);
    QFETCH(QString, dialog);
    QFETCH(QString, window);
    TempProgram p(false);
    if (timetables) {
        QVERIFY(shell::opendb(p.st, p.folder()));
        p.addTimetable();
        p.db.close();
        p.st.kbid = 0;
    }
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1005"), set1005);
    QStringList log;
    QString shownDialog;
    shell::Services s;
    testing::installFakeChildren(s, &log, QStringLiteral("当前[总课表]"));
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
    QCOMPARE(shownDialog, dialog);
    QVERIFY(frame->windowTitle().startsWith(QStringLiteral("Zorvik(大学版)")));
    QCOMPARE(frame->statusPanels()->text(2), QString());
    QCOMPARE(frame->indicator(), window.isEmpty() ? QStringLiteral("当前[无]") : window);
    QCOMPARE(frame->mdiArea()->subWindowList().size(), window.isEmpty() ? 0 : 1);
    p.prompter.answerYes();
    frame->close();
}

void tst_mainwindow::help_data()
{
    QTest::addColumn<bool>("file");  // the help file is beside the program
    QTest::addColumn<int>("opener"); // the desktop opener's exit code
    QTest::addColumn<bool>("held");  // the opener stays until the test releases it
    QTest::newRow("a desktop that would show it") << true << 0 << false;
    QTest::newRow("a desktop whose opener stays, then has no program") << true << 4 << true;
    QTest::newRow("no program on the desktop") << true << 4 << false;
    QTest::newRow("no help file") << false << 0 << false;
}

void tst_mainwindow::help()
{
    // Both help commands show the guide in the program's own window before they return, whatever the
    // desktop has: its opener, which may take many seconds to say it has no browser, is not asked.
    QFETCH(bool, file);
    QFETCH(int, opener);
    QFETCH(bool, held);
    testing::FakeOpener desktop(opener,
                                held ? testing::FakeOpener::WhenReleased : testing::FakeOpener::AtOnce);
    TempProgram p;
    testing::RecordingViewer viewer;
    viewer.ok = file;
    p.st.textviewer = &viewer;
    const QString path = p.st.apppath + p.st.edition->helpFile;
    University u;
    shell::MDIForm1 f(p.st, u.s);
    for (ToolId id : {ToolId::HelpContents, ToolId::HelpSearch}) {
        f.toolClick(id);
        QCOMPARE(viewer.opened, QStringList{path});
        QCOMPARE(viewer.titles, QStringList{QStringLiteral("Zorvik(大学版) 帮助")});
        QCOMPARE(p.prompter.texts(),
                 file ? QStringList() : QStringList{QStringLiteral("无法打开帮助文件 %1。").arg(path)});
        QCoreApplication::processEvents();
        QCOMPARE(desktop.asked(), QStringList());
        viewer.opened.clear();
        viewer.titles.clear();
        p.prompter.clear();
    }
}

void tst_mainwindow::shippedHelp_data()
{
    QTest::addColumn<bool>("school");     // the school edition, else the university one
    QTest::addColumn<QString>("title");   // of the window
    QTest::addColumn<QString>("heading"); // the first line of the guide
    QTest::newRow("university") << false << "Zorvik(大学版) 帮助"
                                << "Zorvik(大学版) 使用指南";
    QTest::newRow("school") << true << "Zorvik(中小学版) 帮助"
                            << "Zorvik(中小学版) 使用指南";
}

void tst_mainwindow::shippedHelp()
{
    // The guide the build puts beside each program, found where the program looks for it and shown as a page
    // in the program's own window. A second click brings that window forward, also from behind the main
    // window or minimised, and shows no second one.
    QFETCH(bool, school);
    QFETCH(QString, title);
    QFETCH(QString, heading);
    TempProgram p(true, school ? &school::odrixEdition() : &shell::ulvixEdition());
    p.st.apppath = TempProgram::builtProgramFolder();
    platform::WindowTextViewer viewer;
    p.st.textviewer = &viewer;
    testing::FakeOpener desktop(4);
    shell::Services s;
    shell::install(s);
    shell::MDIForm1 f(p.st, s);
    f.toolClick(ToolId::HelpContents);
    QPointer<QWidget> shown = viewer.lastWindow();
    QVERIFY(shown);
    QCOMPARE(desktop.asked(), QStringList());
    QScopedPointer<platform::TextWindow> w(qobject_cast<platform::TextWindow *>(shown.data()));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), title);
    QVERIFY2(w->text().startsWith(heading + u'\n'), qPrintable(w->text().left(200)));
    QCOMPARE(p.prompter.texts(), QStringList());
    auto helpWindows = [] {
        int n = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            n += qobject_cast<platform::TextWindow *>(t) && t->isVisible() ? 1 : 0;
        return n;
    };
    f.show();
    f.raise();
    w->showMinimized();
    for (ToolId id : {ToolId::HelpContents, ToolId::HelpSearch}) {
        f.toolClick(id);
        QCOMPARE(viewer.lastWindow(), shown.data());
        QCOMPARE(helpWindows(), 1);
        QVERIFY(!(w->windowState() & Qt::WindowMinimized));
    }
}

namespace
{
// A timetable still in state 0 with two conditions of four lessons each.
int registeredTimetable(TempProgram &p)
{
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 0);
    testing::addRoom(p, QStringLiteral("A101"), 60);
    for (int c = 1; c <= 2; ++c) {
        testing::ConditionRow r;
        r.bans = QStringLiteral(":%1:").arg(c);
        r.banc = QStringLiteral("班%1").arg(c);
        r.kid = c;
        r.lesson = QStringLiteral("课%1").arg(c);
        r.jsid = c;
        r.teacher = QStringLiteral("师%1").arg(c);
        r.jspw = QStringLiteral("22");
        r.jspw2 = QStringLiteral("11");
        testing::addCondition(p, r);
    }
    return 8;
}

const QString kDecomposing = QStringLiteral("正在分解条件，请等分解完成后再进行此项操作！");
} // namespace

void tst_mainwindow::duringADecomposition_data()
{
    QTest::addColumn<int>("id");
    // New, open, clear, import, backup, a second decomposition, a run, options and pre-scheduling wait for
    // the decomposition, which cannot be stopped; so does the manual window (16, and its window entry 108),
    // which would read the lessons written so far.
    for (int id : {1, 2, 3, 4, 6, 12, 14, 114, 115, 16, 108})
        QTest::newRow(qPrintable(QStringLiteral("refused %1").arg(id))) << id;
}

// The decomposition of every condition gives the event loop its turns, as a run does: what a run waits for
// waits for it, with a message of its own, and it writes every lesson.
void tst_mainwindow::duringADecomposition()
{
    QFETCH(int, id);
    TempProgram p;
    const int lessons = registeredTimetable(p);
    University u;
    shell::MDIForm1 f(p.st, u.s);
    bool inProgress = false;
    clickDuringNextRun(u.s, 3, [&] {
        inProgress = p.st.runInProgress();
        p.prompter.answerYes(3);
        f.toolClick(ToolId::Stop); // nothing to stop
        f.toolClick(ToolId(id));
    });
    p.prompter.answerYes();
    f.toolClick(ToolId::Decompose);

    QVERIFY(inProgress);
    QCOMPARE(p.prompter.texts().mid(1), QStringList{kDecomposing});
    QVERIFY(u.log.isEmpty());
    QVERIFY(u.infos.isEmpty());
    QVERIFY(u.opens.isEmpty());
    QVERIFY(!p.st.runInProgress());
    QCOMPARE(p.st.curzt, 1);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(p.st.conb())).toInt(), lessons);
    QCOMPARE(p.db.scalar(QStringLiteral("select curzt from info")).toInt(), 1);
}

// 手工排课 clicked while a decomposition writes the lessons: the manual window does not open on the lessons
// written so far; it waits, as every other command does, and opens afterwards on all of them.
void tst_mainwindow::manualWindowWaitsForADecomposition()
{
    TempProgram p;
    const int lessons = registeredTimetable(p);
    shell::Services s;
    shell::install(s);
    engine::install(s);
    manual::install(s); // the real manual window
    shell::MDIForm1 f(p.st, s);
    bool openedDuring = true;
    clickDuringNextRun(s, 3, [&] {
        f.toolClick(ToolId::Manual);
        openedDuring = f.child(Child::Manual) != nullptr;
    });
    p.prompter.answerYes();
    f.toolClick(ToolId::Decompose);
    QVERIFY(!openedDuring);
    QCOMPARE(p.prompter.texts().mid(1), QStringList{kDecomposing});

    f.toolClick(ToolId::Manual);
    auto *w = qobject_cast<manual::frmman *>(f.child(Child::Manual));
    QVERIFY(w);
    QCOMPARE(w->lv->count(), lessons);
    QCOMPARE(p.prompter.texts().size(), 2);
}

// 分解条件 → 是, then 自动排课 in a turn of the decomposition, with the program's own progress window and
// message boxes: the refusal stands in front of the top-most progress window, where it can be answered.
void tst_mainwindow::refusalStandsInFrontOfTheProgressWindow()
{
    TempProgram p;
    const int lessons = registeredTimetable(p);
    University u; // the program's own progress window
    platform::MessageBoxPrompter boxes(p.st.title());
    p.st.prompter = &boxes;
    shell::MDIForm1 f(p.st, u.s);
    f.show();
    QStringList texts;
    QWindow *progress = nullptr; // while it is up
    bool inFront = false;
    // Each box as it opens: its text, the window it stands on, and the answer.
    std::function<void()> answerNext = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(0, &f, answerNext);
            return;
        }
        texts << box->text();
        if (texts.size() == 1) { // the question: 是, then 自动排课 in the decomposition's first turn
            std::function<void()> click = [&] {
                if (!p.st.runInProgress()) {
                    QTimer::singleShot(0, &f, click);
                    return;
                }
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (qobject_cast<shell::frmmsg *>(t) && t->isVisible()) progress = t->windowHandle();
                QTimer::singleShot(0, &f, answerNext);
                f.toolClick(ToolId::Auto);
            };
            QTimer::singleShot(0, &f, click);
            box->button(QMessageBox::Yes)->click();
            return;
        }
        inFront = progress && box->windowHandle()->transientParent() == progress;
        box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(0, &f, answerNext);
    f.toolClick(ToolId::Decompose);
    QCOMPARE(texts.mid(1), QStringList{kDecomposing});
    QVERIFY(progress);
    QVERIFY(inFront);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(p.st.conb())).toInt(), lessons);
    p.st.prompter = &p.prompter;
}

// An exit asked for during a decomposition ends the program once it has written every lesson.
void tst_mainwindow::exitDuringADecomposition()
{
    TempProgram p;
    const int lessons = registeredTimetable(p);
    const QString file = p.st.datafile;
    University u;
    auto *f = new shell::MDIForm1(p.st, u.s);
    f->show();
    bool endedWhenItReturned = false;
    clickDuringNextRun(
        u.s, 3,
        [&] {
            p.prompter.answerYes();
            f->toolClick(ToolId::Exit);
            QVERIFY(f->exitPending());
            QVERIFY(p.db.isOpen());
        },
        [&] { endedWhenItReturned = f->exitConfirmed() && !p.db.isOpen(); });
    p.prompter.answerYes();
    f->toolClick(ToolId::Decompose);
    QVERIFY(endedWhenItReturned);
    QVERIFY(!f->isVisible());
    platform::Db check;
    QVERIFY(check.open(file));
    QCOMPARE(check.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(check.scalar(QStringLiteral("select curzt from info")).toInt(), 1);
    QCOMPARE(check.scalar(QStringLiteral("select count(*) from conb1")).toInt(), lessons);
    check.close();
    delete f;
    letEventLoopsRunAgain();
}

// 停止排课 while a run decomposes first: the decomposition cannot stop, the run stops at its first look at
// the stop signal, placing nothing, and ends as a stopped run does.
void tst_mainwindow::stopDuringTheRunsDecomposition()
{
    TempProgram p;
    const int lessons = registeredTimetable(p);
    University u;
    shell::MDIForm1 f(p.st, u.s);
    bool decomposing = false;
    clickDuringNextRun(u.s, 2, [&] {
        decomposing = p.st.curzt == 0 && p.st.runInProgress();
        f.toolClick(ToolId::Stop);
    });
    p.prompter.answerYes(); // decompose first
    f.toolClick(ToolId::Auto);
    QVERIFY(decomposing);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(p.st.conb())).toInt(), lessons);
    QCOMPARE(placed(p), 0);
    QCOMPARE(p.st.curzt, 2);
    QCOMPARE(u.infos, QList<shell::InfoMode>{shell::InfoMode::Statistics});
    QVERIFY(!p.st.runInProgress());
}

// The condition list's own 分解条件, the list closed by its close box in a turn the decomposition gives: the
// decomposition ends and writes every lesson, and nothing of the closed window is used after it.
void tst_mainwindow::listClosedDuringItsDecomposition()
{
    TempProgram p;
    const int lessons = registeredTimetable(p);
    University u;
    u.s.children[Child::ConditionList] = [&](shell::MDIForm1 *f) -> shell::MdiChild * {
        return new dictionary::frmcondition(f, p.st);
    };
    shell::MDIForm1 f(p.st, u.s);
    f.openChild(Child::ConditionList);
    QPointer<QWidget> list = f.child(Child::ConditionList);
    QVERIFY(list);
    clickDuringNextRun(u.s, 3, [&] {
        f.closeChild(Child::ConditionList);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!list);
    });
    p.prompter.answerYes();
    dynamic_cast<dictionary::frmcondition *>(list.data())->mcon_Click(5); // 分解条件
    QVERIFY(!list);
    QCOMPARE(p.st.curzt, 1);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(p.st.conb())).toInt(), lessons);
}

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
