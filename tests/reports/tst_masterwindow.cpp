// The master-timetable window: its commands, the corner written by the main window, find, paper setup,
// prints, export and the hide command, with the dialogs replaced by recorders.
#include <QtTest>

#include <QMenu>

#include "platform/settings.h"
#include "platform/ui/gridwidget.h"
#include "platform/workbook.h"
#include "reports/ui/findks.h"
#include "reports/ui/frmreport2.h"
#include "reports/ui/reportsinstall.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "support/builders.h"
#include "support/givendesk.h"
#include "support/masterclicks.h"
#include "support/smalldisk.h"
#include "support/temphome.h"
#include "support/tempprogram.h"

using namespace testing;
using platform::ToolId;
using reports::frmReport2;

// Dialogs are swapped for lambdas and recorders, so no modal window opens during a test.
class TestMasterWindow : public QObject
{
    Q_OBJECT

    static void open(TempProgram &p, int curzt)
    {
        // The second argument becomes curzt; kindCommands passes 0 to show that a kind change then
        // fills no rows.
        p.addTimetable(QStringLiteral("总表"), 4, 3, 0, 18, curzt);
        for (int d = 1; d <= 7; ++d)
            p.st.days[d] = d <= 5 ? QStringLiteral("110") : QStringLiteral("000");
        // A class fill therefore gives 4 rows, and a room fill gives 3.
        addClass(p, QStringLiteral("一班"));
        addClass(p, QStringLiteral("二班"));
        addTeacher(p, QStringLiteral("张三"));
        addRoom(p, QStringLiteral("101"), 40);
    }
    // Collects what the window would otherwise hand to the preview, the save dialog and the paper
    // dialog.
    struct Recorder {
        QList<platform::ReportDocument> reports;
        GivenDesk desk;
        int setups = 0;
    };
    static void record(frmReport2 &w, Recorder &r)
    {
        w.showReport = [&r](const platform::ReportDocument &d) { r.reports << d; };
        w.exportDesk = r.desk.desk();
        // What this writes back into paper is what the window stores, as printsAndPaper checks
        // through ZbPaper::load.
        w.pageSetup = [&r](reports::ZbPaper &paper) {
            ++r.setups;
            paper.code = 8; // the user picks A3 landscape
            paper.width = 16838;
            paper.height = 23811;
            paper.orientation = 2;
        };
    }
    static int rows(frmReport2 &w) { return w.fgrid->grid().rows(); }

  private slots:
    // Test mode sends QStandardPaths writes to test locations instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void newWindow();
    void kindCommands();
    void cornerFromMainWindow();
    void find();
    void printsAndPaper();
    void exportAndHide();
    void exportOntoAFullDisk();
    void rightClickPicksTheRowToHide();
    void rightClicksAfterScrolling();
    void fromMainWindow();
    void longNameEndsInEllipsis();
};

void TestMasterWindow::newWindow()
{
    TempProgram p;
    open(p, 2);
    frmReport2 w(nullptr, p.st);
    QCOMPARE(w.windowTitle(), QStringLiteral("课程总表"));
    QCOMPARE(w.indicatorCaption(), QStringLiteral("当前[总课表]"));
    QCOMPARE(w.entryTool(), ToolId::WindowMaster);
    // A new window holds only the headers with the class caption; 36 columns are 1 + 5 × 7.
    QCOMPARE(rows(w), 2);
    QCOMPARE(w.fgrid->grid().cols(), 36);
    QCOMPARE(w.fgrid->grid().text(1, 0), QStringLiteral("班别\\星期节次"));
    QCOMPARE(w.zblx, 0);
    // MENUZB_Click indexes these entries: 0 to 2 the kinds, 4 find, 6 paper setup, 7 and 8 prints,
    // 9 export.
    QCOMPARE(w.MENUZB.size(), 10);
    QCOMPARE(w.MENUZB[9]->text(), QStringLiteral("输出总表至Excel"));
    QVERIFY(w.MENUZB[3]->isSeparator() && w.MENUZB[5]->isSeparator());
    QVERIFY(w.MENUZB[0]->isChecked());
    QCOMPARE(w.hiderec1->text(), QStringLiteral("隐藏"));
}

void TestMasterWindow::kindCommands()
{
    TempProgram p;
    open(p, 0);
    frmReport2 w(nullptr, p.st);
    // Not decomposed: the corner and the kind change, the rows do not.
    w.MENUZB_Click(1);
    QCOMPARE(w.zblx, 1);
    QCOMPARE(w.fgrid->grid().text(0, 0), QStringLiteral("教师\\星期节次"));
    QCOMPARE(rows(w), 2);
    // The window reads curzt when a command runs, so changing it here affects the next click.
    p.st.curzt = 1;
    w.MENUZB_Click(0);
    QCOMPARE(rows(w), 4);
    w.MENUZB_Click(2);
    QCOMPARE(rows(w), 3);
    QCOMPARE(w.fgrid->grid().text(2, 0), QStringLiteral("101"));
    w.MENUZB_Click(3); // a separator: nothing
    // An index past the end is ignored too, and neither click prompts.
    w.MENUZB_Click(12);
    QCOMPARE(rows(w), 3);
    QVERIFY(p.prompter.texts().isEmpty());
}

void TestMasterWindow::cornerFromMainWindow()
{
    TempProgram p;
    open(p, 1);
    frmReport2 w(nullptr, p.st);
    w.MENUZB_Click(0);
    // Only the corner changes: the kind and rows stay the same, yet the next header right-click
    // ticks the teacher entry.
    w.setCornerText(QStringLiteral("教师\\星期节次"));
    QCOMPARE(w.zblx, 0);
    QCOMPARE(rows(w), 4);
    QCOMPARE(w.fgrid->grid().text(1, 0), QStringLiteral("教师\\星期节次"));
    w.fgridRightClick(100, 100);
    QVERIFY(w.MENUZB[1]->isChecked());
    QVERIFY(!w.MENUZB[0]->isChecked());
}

void TestMasterWindow::find()
{
    TempProgram p;
    open(p, 1);
    frmReport2 w(nullptr, p.st);
    w.MENUZB_Click(0);
    int asked = -1;
    // The dialog gets the current kind by reference; an empty query leaves the kind and rows
    // unchanged.
    w.findDialog = [&](int &lb) {
        asked = lb;
        return reports::FindQuery{};
    };
    w.popupCommand(shell::PopupCommand::Find);
    QCOMPARE(asked, 0);
    QCOMPARE(w.zblx, 0);
    QCOMPARE(rows(w), 4);

    w.findDialog = [&](int &lb) {
        lb = 1;
        return reports::FindQuery{QStringLiteral("select jsid as id,name from zdteacher where name=?"),
                                  {QStringLiteral("张三")}};
    };
    // A non-empty query switches to the kind the dialog set, rewrites the header and shows only
    // the matches.
    w.popupCommand(shell::PopupCommand::Find);
    QCOMPARE(w.zblx, 1);
    QCOMPARE(rows(w), 3);
    QCOMPARE(w.fgrid->grid().text(0, 0), QStringLiteral("教师\\星期节次"));
    QCOMPARE(w.fgrid->grid().text(2, 0), QStringLiteral("张三"));

    w.findDialog = [&](int &lb) {
        lb = 2;
        return reports::FindQuery{QStringLiteral("select roomid as id,name from zdroom where name=?"),
                                  {QStringLiteral("无此课室")}};
    };
    // Entry 4 opens the same find; no match still switches to rooms and leaves only the headers.
    w.MENUZB_Click(4);
    QCOMPARE(w.zblx, 2);
    QCOMPARE(rows(w), 2);
    QCOMPARE(w.fgrid->grid().text(1, 0), QStringLiteral("课室\\星期节次"));
}

void TestMasterWindow::printsAndPaper()
{
    TempProgram p;
    open(p, 1);
    frmReport2 w(nullptr, p.st);
    Recorder r;
    record(w, r);
    // Before any fill, both prints refuse with the same prompt and nothing reaches the recorder.
    w.popupCommand(shell::PopupCommand::PrintMaster);
    w.MENUZB_Click(8);
    QCOMPARE(p.prompter.texts(), QStringList(2, QStringLiteral("没有需要输出的课表！")));
    QVERIFY(r.reports.isEmpty());

    w.MENUZB_Click(0);
    w.popupCommand(shell::PopupCommand::PrintMaster);
    QCOMPARE(r.reports.size(), 1);
    // With no stored paper, the full print is one portrait page.
    QCOMPARE(r.reports[0].pageCount(), 1);
    QCOMPARE(r.reports[0].orientation(), platform::ReportDocument::Portrait);

    // The paper setup keeps what the dialog holds afterwards; the next full print takes it.
    w.MENUZB_Click(6);
    QCOMPARE(r.setups, 1);
    // The chosen paper is kept in the program settings, so it outlives this window.
    QCOMPARE(reports::ZbPaper::load(*p.settings).code, 8);
    w.MENUZB_Click(7);
    QCOMPARE(r.reports.size(), 2);
    QCOMPARE(r.reports[1].orientation(), platform::ReportDocument::Landscape);
    QCOMPARE(r.reports[1].paperSizeCode(), 8);

    // The simplified print is always A4 landscape.
    w.MENUZB_Click(8);
    QCOMPARE(r.reports.size(), 3);
    QCOMPARE(r.reports[2].paperWidth(), platform::ReportDocument::A4Width);
    QCOMPARE(r.reports[2].orientation(), platform::ReportDocument::Landscape);
    // The successful prints added no prompt.
    QCOMPARE(p.prompter.texts().size(), 2);
}

void TestMasterWindow::exportAndHide()
{
    testing::TempHome home;
    TempProgram p;
    open(p, 1);
    frmReport2 w(nullptr, p.st);
    Recorder r;
    record(w, r);
    r.desk.path = p.path(QStringLiteral("总表.xlsx"));
    w.MENUZB_Click(9);
    // Export of an empty table prompts instead of asking for a path.
    QCOMPARE(p.prompter.last(), QStringLiteral("没有需要输出的总表数据！"));
    w.MENUZB_Click(0);
    w.MENUZB_Click(9);
    QCOMPARE(r.desk.suggested.size(), 1);
    // The file and the saved prompt are checked only when the spreadsheet writer is built in.
    if (platform::Workbook::available()) {
        QVERIFY(QFile::exists(r.desk.path));
        QCOMPARE(p.prompter.last(),
                 QStringLiteral("文件已保存在：\n") + QDir::toNativeSeparators(r.desk.path));
    }

    // Right after filling, the current row is the last: 隐藏 hides it.
    QCOMPARE(w.fgrid->grid().text(3, 0), QStringLiteral("一班")); // pinyin order: er before yi
    // This removes the current row, which after a fill is the last.
    w.hiderec1_Click();
    QCOMPARE(rows(w), 3);
    QCOMPARE(w.fgrid->grid().text(2, 0), QStringLiteral("二班"));
    w.hiderec1_Click();
    QCOMPARE(rows(w), 2);
    // With only the headers left, the command does nothing.
    w.hiderec1_Click();
    QCOMPARE(rows(w), 2);
}

void TestMasterWindow::exportOntoAFullDisk()
{
    // A workbook that finds no room is not reported as saved, and the older workbook of that name stays.
    if (!platform::Workbook::available()) QSKIP("built without the spreadsheet writer");
    // The 256 KiB disk takes the first workbook; filling it afterwards makes the second save run
    // out of space.
    testing::SmallDisk disk(256 * 1024);
    SMALLDISK_OR_SKIP(disk);
    testing::TempHome home;
    TempProgram p;
    open(p, 1);
    frmReport2 w(nullptr, p.st);
    Recorder r;
    record(w, r);
    r.desk.path = disk.path(QStringLiteral("总表.xlsx"));
    w.MENUZB_Click(0);
    w.MENUZB_Click(9);
    // The first workbook's bytes are kept to show the failed save leaves that file unchanged.
    QFile older(r.desk.path);
    QVERIFY(older.open(QIODevice::ReadOnly));
    const QByteArray olderBytes = older.readAll();
    older.close();
    QVERIFY(disk.fill());
    p.prompter.clear();

    w.MENUZB_Click(9);
    QCOMPARE(p.prompter.texts(),
             QStringList{QStringLiteral("无法写入文件 %1：磁盘空间不足（%2）")
                             .arg(QDir::toNativeSeparators(r.desk.path), qt_error_string(ENOSPC))});
    // The message carries the native path and the system text for ENOSPC, with a critical icon.
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), olderBytes);
    // Hidden files are listed too, so any leftover file from the failed save would break this
    // check.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("总表.xlsx")}));
}

void TestMasterWindow::rightClickPicksTheRowToHide()
{
    TempProgram p;
    open(p, 1);
    frmReport2 w(nullptr, p.st);
    w.resize(800, 400);
    w.show();
    // The window must be shown and exposed so the grid has real pixel rects to click.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.MENUZB_Click(0); // 二班, 一班; the last row written is current
    QCOMPARE(w.fgrid->grid().row(), 3);
    // A right click on the first class's name, then 隐藏: that class goes, not the current one.
    const QRect cell = w.fgrid->cellRectPixels(2, 0);
    // A right click on row 2's label picks that row for hiding even though row 3 is current.
    QTest::mouseClick(w.fgrid->viewport(), Qt::RightButton, {}, cell.center());
    QVERIFY(w.hiderec->isVisible());
    w.hiderec1->trigger();
    // The popup is hidden by hand before the next click.
    w.hiderec->hide();
    QCOMPARE(rows(w), 3);
    QCOMPARE(w.fgrid->grid().text(2, 0), QStringLiteral("一班"));
    const QRect header = w.fgrid->cellRectPixels(0, 5);
    // A right click on a header cell opens the command menu MZB instead.
    QTest::mouseClick(w.fgrid->viewport(), Qt::RightButton, {}, header.center());
    QVERIFY(w.MZB->isVisible());
    w.MZB->hide();
}

void TestMasterWindow::rightClicksAfterScrolling()
{
    TempProgram p;
    open(p, 1);
    // Thirty extra classes make the table taller than the 400-pixel window, so it can scroll.
    for (int i = 1; i <= 30; ++i)
        addClass(p, QStringLiteral("班%1").arg(i, 2, 10, QLatin1Char('0')));
    frmReport2 w(nullptr, p.st);
    w.resize(800, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.MENUZB_Click(0);
    testing::rightClicksAfterScrolling(w);
}

void TestMasterWindow::fromMainWindow()
{
    TempProgram p;
    open(p, 1);
    shell::Services s;
    // Installing the reports services lets the main window's tools open frmReport2 and findks.
    reports::install(s);
    shell::MDIForm1 f(p.st, s);
    f.toolClick(ToolId::MasterClasses);
    auto *w = qobject_cast<frmReport2 *>(f.child(shell::Child::Report2));
    QVERIFY(w);
    w->MENUZB_Click(0);
    f.toolClick(ToolId::MasterRooms); // the room tool on an open window: only the corner changes
    // The open window is reused rather than a second one created.
    QCOMPARE(f.child(shell::Child::Report2), w);
    QCOMPARE(w->fgrid->grid().text(0, 0), QStringLiteral("课室\\星期节次"));
    QCOMPARE(w->zblx, 0);
    QCOMPARE(rows(*w), 4);

    f.toolClick(ToolId::PeriodSearch);
    const QList<reports::findks *> shown = f.findChildren<reports::findks *>();
    QCOMPARE(shown.size(), 1);
    f.toolClick(ToolId::PeriodSearch); // shown again: the same window
    QCOMPARE(f.findChildren<reports::findks *>(), shown);
    shown[0]->cmd_Click(1);
    // Closing the find window defers its deletion; flushing DeferredDelete events removes it
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.findChildren<reports::findks *>().isEmpty());
    f.toolClick(ToolId::PeriodSearch);
    // Once it is gone, the tool creates a new find window.
    QCOMPARE(f.findChildren<reports::findks *>().size(), 1);
}

void TestMasterWindow::longNameEndsInEllipsis()
{
    // A course name wider than its period column shows its start and ends in "…".
    TempProgram p;
    open(p, 2);
    LessonRow l;
    l.bans = QStringLiteral(":1:");
    l.banc = QStringLiteral("一班");
    l.lesson = QStringLiteral("MATEMATICAGENERALE");
    l.js = 1;
    l.flag = true;
    l.xq = 1;
    l.jieno = 1;
    addLesson(p, l);
    frmReport2 w(nullptr, p.st);
    w.resize(800, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.MENUZB_Click(0);
    const platform::GridModel &g = w.fgrid->grid();
    // 一班 and 二班 are placed by name sort, so the row is found by name.
    const int row = g.text(2, 0) == QStringLiteral("一班") ? 2 : 3; // the rows go by name
    QCOMPARE(g.text(row, 0), QStringLiteral("一班"));
    // The model keeps the full course name; only the drawn text is cut.
    QVERIFY(g.text(row, 1).startsWith(QStringLiteral("MATEMATICAGENERALE")));
    // The first drawn line is the course, which must keep its start and end in "…".
    const QString shown = w.fgrid->shownText(row, 1).split(u'\n').first();
    QVERIFY2(shown.startsWith(QStringLiteral("MAT")) && shown.endsWith(u'…'), qPrintable(shown));
}

QTEST_MAIN(TestMasterWindow)
#include "tst_masterwindow.moc"
