// Views, prints, exports, searches and report lists, and the lists of the windows that place lessons by
// hand, of both programs while another connection holds the data file: each waits for it once, says once
// why it could not read and what it did not do, shows, prints or exports nothing in place of what it could
// not read (a window that cannot read on opening does not open), and writes nothing.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "manual/ui/frmman.h"
#include "manual/ui/frmprepk.h"
#include "platform/ui/gridwidget.h"
#include "reports/dwitem.h"
#include "reports/findquery.h"
#include "reports/kcbprint.h"
#include "reports/taskbook.h"
#include "reports/ui/findkcb.h"
#include "reports/ui/findks.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/frmreport2.h"
#include "reports/ui/reportsinstall.h"
#include "reports/workload.h"
#include "reports/zbrows.h"
#include "school/manual/schoolprepk.h"
#include "school/manual/schooltempnotice.h"
#include "school/manual/ui/schoolfrmman.h"
#include "school/manual/ui/schoolprepkform.h"
#include "school/manual/ui/temptk.h"
#include "school/reports/ui/schoolfindkcb.h"
#include "school/reports/ui/schoolreport2.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"
#include "shell/ui/shownifread.h"
#include "support/builders.h"
#include "support/givendesk.h"
#include "support/recordingviewer.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// A decomposed timetable with a class, a teacher, a room and one placed lesson of theirs.
struct Fixture {
    // Runs each reading command of the view, master report, searches, manual placement,
    // pre-scheduling and temporary adjustment windows of both editions while LockedElsewhere holds
    // the data file. Each command must produce one message, one busy wait, and no output or write.
    // The Fixture builds either edition (school true is named odrix in the rows, false ulvix) with
    // one class, teacher, room and placed lesson, and opens the windows with their report, search
    // and export hooks pointed at counters and recorders. A Case readies its window, takes the
    // lock only around the command, checks the state that must survive, and returns the message
    // lead. saysWhyOnceAndShowsNothing then compares the prompter's single text with that lead
    // plus LockedElsewhere::reason(). Two further tests make a read fail by other means: a renamed
    // lessons table, and failAtLastRow during a print of two classes.
    explicit Fixture(bool school) : school(school), p(true, school ? &school::odrixEdition() : nullptr)
    {
        p.st.textviewer = &viewer;
        p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 18, 2);
        // Days 1 to 5 get one pattern and days 6 and 7 another, replacing what addTimetable set.
        for (int d = 1; d <= 7; ++d)
            p.st.days[d] = d <= 5 ? QStringLiteral("110") : QStringLiteral("000");
        if (school) {
            p.exec("insert into zdban (name,xbid) values ('甲班',0)");
            p.exec("insert into zdteacher (name,kzid) values ('王',0)");
            p.exec("insert into zdroom (name) values ('实验室')");
            // The school lesson is 语文 for 甲班 (':1:'), taught by 王 (jsid 1), in 实验室 (roomid 1), at
            // xq 1 and jieno 1. This puts it in cell (1,2), which viewCommand compares.
            p.exec(QString(
                       "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                       "flag,roomid,room,xq,jieno) values (1,1,':1:','甲班',1,'语文',1,'王',2,0,'','','',1,1,"
                       "'实验室',1,1)")
                       .arg(p.st.conb()));
        } else {
            // The university edition gets its rows through the builders, and the ids they return
            // tie the condition and the placed lesson to the same class, teacher and room.
            const int c = addClass(p, QStringLiteral("甲班"));
            const int t = addTeacher(p, QStringLiteral("王"));
            const int r = addRoom(p, QStringLiteral("101"), 40);
            ConditionRow cond;
            cond.bans = QStringLiteral(":%1:").arg(c);
            cond.banc = QStringLiteral("甲班");
            cond.lesson = QStringLiteral("语文");
            cond.jsid = t;
            cond.teacher = QStringLiteral("王");
            addCondition(p, cond);
            LessonRow l;
            l.bans = cond.bans;
            l.banc = cond.banc;
            l.lesson = cond.lesson;
            l.jsid = t;
            l.teacher = cond.teacher;
            // flag true makes the lesson a placed one, at xq 1 and jieno 1.
            l.flag = true;
            l.roomid = r;
            l.room = QStringLiteral("101");
            l.xq = 1;
            l.jieno = 1;
            addLesson(p, l);
        }
    }
    // The timetable view as the program builds it, its printouts and search recorded.
    std::unique_ptr<reports::frmReport1> view()
    {
        std::unique_ptr<reports::frmReport1> w(school ? school::newSchoolReport1(p.st, nullptr)
                                                      : new reports::frmReport1(p.st));
        w->resize(900, 600);
        // Every document a print would show is counted, and each failure case expects the count to
        // stay 0.
        w->showReport = [this](const platform::ReportDocument &) { ++reports; };
        // The search dialog is replaced by a query for "*", so a search runs without user input.
        w->findDialog = [](int &lb) { return reports::findkcbQuery(lb, QStringLiteral("*"), 0); };
        // Export goes to the GivenDesk, whose suggested list must stay empty.
        w->exportDesk = desk.desk();
        // The first entry of each of the three tabs is made current and selected, so every command
        // has something to act on.
        for (int lb = 0; lb < 3; ++lb) {
            w->List[lb]->setCurrentRow(0);
            w->List[lb]->item(0)->setSelected(true);
        }
        return w;
    }
    std::unique_ptr<reports::frmReport2> master()
    {
        std::unique_ptr<reports::frmReport2> w(school ? new school::schoolReport2(nullptr, p.st)
                                                      : new reports::frmReport2(nullptr, p.st));
        w->showReport = [this](const platform::ReportDocument &) { ++reports; };
        w->findDialog = [](int &lb) { return reports::findkcbQuery(lb, QStringLiteral("*"), 0); };
        w->exportDesk = desk.desk();
        // The first kind of master report is loaded before any lock, giving the rows and zblx 0
        // that the failing case must keep.
        w->MENUZB_Click(0);
        return w;
    }
    // The pre-scheduling dialog of the program, opened (a department or group listing the class added).
    std::unique_ptr<manual::frmprepk> prepk()
    {
        // The school's group lists the class in member; the university's table is given only a
        // name.
        p.exec(school ? "insert into zdpart (name,member) values ('一年级',':1:')"
                      : "insert into zdpart (name) values ('一年级')");
        auto d = std::make_unique<manual::frmprepk>(p.st, school ? school::schoolPrepkRules()
                                                                 : manual::PrepkRules::university());
        if (school) school::schoolPrepkForm(*d, p.st);
        return d;
    }
    // The temporary adjustment window, its notices recorded.
    std::unique_ptr<school::TempTk> temporary()
    {
        // The group lists class 1, so the window has a class to show once it loads.
        p.exec("insert into zdpart (name,member) values ('一年级',':1:')");
        auto w = std::make_unique<school::TempTk>(p.st);
        w->showReport = [this](const platform::ReportDocument &) { ++reports; };
        return w;
    }
    std::unique_ptr<reports::findks> periodSearch()
    {
        return std::unique_ptr<reports::findks>(school ? school::newSchoolFindks(p.st, nullptr)
                                                       : new reports::findks(p.st));
    }

    // This chooses the school (odrix) or university build in every helper.
    bool school;
    TempProgram p;
    RecordingViewer viewer;
    GivenDesk desk;
    // This counts documents passed to any showReport hook set above.
    int reports = 0;
};

// One case: readies what it needs, then, while another connection holds the data file, runs the command
// and hands back the lead of the message it must show.
using Case = std::function<QString(Fixture &f)>;

// The view's command index on tab lb, run while the file is held.
Case viewCommand(int lb, int index, const QString &lead)
{
    return [=](Fixture &f) {
        auto w = f.view();
        w->tab1->setCurrentIndex(lb);
        // Item 0 opens the first entry unlocked, so there is a shown grid that the failing command
        // must leave alone.
        w->VIEW1_Click(0); // what the grid shows before
        const platform::GridModel before = w->fgrid->grid();
        {
            // The lock lives only for this block, so the checks that follow read without waiting.
            LockedElsewhere lock(f.p);
            w->VIEW1_Click(index);
        }
        // QCOMPARE returns from the function it is in when it fails, so the checks run inside a
        // void lambda while the Case itself still returns a QString; callers detect the failure
        // with QTest::currentTestFailed.
        [&] {
            QCOMPARE(w->fgrid->grid().text(1, 2), before.text(1, 2));
            QCOMPARE(w->List[lb]->count(), 1);
        }();
        return lead;
    };
}

// A dialog opened while the file is held: it does not open, and says lead.
template <class Dialog> QString openedHeld(Fixture &f, Dialog &d, const QString &lead)
{
    LockedElsewhere lock(f.p);
    // Form_Load must report failure, so the dialog does not open.
    [&] { QVERIFY(!d.Form_Load()); }();
    return lead;
}

// A dialog that lists the classes of a group (pre-scheduling, temporary adjustment), opened with its class
// selected; the next group is chosen while the file is held.
template <class Dialog> QString groupChosenHeld(Fixture &f, Dialog &d)
{
    // The dialog loads unlocked, and only the group change happens under the lock.
    [&] { QVERIFY(d.Form_Load()); }();
    d.List1->item(0)->setSelected(true);
    const QString shown = d.fgrid->grid().text(1, 2);
    {
        LockedElsewhere lock(f.p);
        d.Combo1->setCurrentIndex(1);
    }
    [&] {
        // The group choice returns to the first group, and the class list, its selection and the
        // shown grid stay as they were.
        QCOMPARE(d.Combo1->currentIndex(), 0);
        QCOMPARE(d.List1->count(), 1);
        QVERIFY(d.List1->item(0)->isSelected());
        QCOMPARE(d.fgrid->grid().text(1, 2), shown);
    }();
    return QStringLiteral("读取班别失败，没有列出班别：");
}

const QMap<QString, Case> &cases()
{
    // These cases are shared by both editions; a missing command name in a lookup returns an empty
    // Case.
    static const QMap<QString, Case> all = {
        {QStringLiteral("view lists"),
         [](Fixture &f) {
             // The lock is taken before the window is built, because its lists are read while it
             // is built.
             LockedElsewhere lock(f.p);
             std::unique_ptr<reports::frmReport1> w(f.school ? school::newSchoolReport1(f.p.st, nullptr)
                                                             : new reports::frmReport1(f.p.st));
             // shownIfRead hands back null when the window could not read, and the case requires
             // that.
             const std::unique_ptr<reports::frmReport1> shown(shell::shownIfRead(w.release()));
             [&] { QVERIFY(!shown); }();
             return reports::listsReadFailed();
         }},
        {QStringLiteral("view timetable"), viewCommand(0, 0, QStringLiteral("读取课表失败，没有显示课表："))},
        {QStringLiteral("view print"), viewCommand(1, 7, reports::printReadFailed())},
        {QStringLiteral("view search"), viewCommand(2, 4, reports::findFailed())},
        {QStringLiteral("view room use"),
         viewCommand(2, 6, QStringLiteral("读取课室利用率统计表的数据失败，没有输出课室利用率统计表："))},
        {QStringLiteral("master kind"),
         [](Fixture &f) {
             auto w = f.master();
             const int rows = w->fgrid->grid().rows();
             {
                 LockedElsewhere lock(f.p);
                 // Switching to kind 1 must fail and leave both the rows and zblx at kind 0.
                 w->MENUZB_Click(1);
             }
             [&] {
                 QCOMPARE(w->fgrid->grid().rows(), rows);
                 QCOMPARE(w->zblx, 0);
             }();
             return reports::masterReadFailed();
         }},
        {QStringLiteral("master find"),
         [](Fixture &f) {
             auto w = f.master();
             const int rows = w->fgrid->grid().rows();
             {
                 LockedElsewhere lock(f.p);
                 // Item 4 is the master window's search, and the rows it shows must not change.
                 w->MENUZB_Click(4);
             }
             [&] { QCOMPARE(w->fgrid->grid().rows(), rows); }();
             return reports::findFailed();
         }},
        {QStringLiteral("period search"),
         [](Fixture &f) {
             auto w = f.periodSearch();
             // With period 1 entered, cmd_Click(0) runs the search; the status text stays empty
             // because no result was listed.
             w->periodText->setText(QStringLiteral("1"));
             LockedElsewhere lock(f.p);
             w->cmd_Click(0);
             [&] { QVERIFY(w->statusText().isEmpty()); }();
             return QStringLiteral("查询失败，没有列出结果：");
         }},
        {QStringLiteral("period search filter"),
         [](Fixture &f) {
             auto w = f.periodSearch();
             LockedElsewhere lock(f.p);
             // Checking this option rereads the filters, and that alone must produce the message.
             w->Option1[1]->setChecked(true);
             return reports::filtersReadFailed();
         }},
        {QStringLiteral("period search opened"),
         [](Fixture &f) {
             shell::Services services;
             // The frame gets the same services the edition installs, so its tool button opens the
             // real period search.
             shell::install(services);
             if (f.school)
                 school::installReports(services);
             else
                 reports::install(services);
             shell::MDIForm1 frame(f.p.st, services);
             // A period search shown, modeless or modal, is noted and closed.
             bool shown = false;
             QTimer closer;
             // A zero-interval timer fires on each pass of the event loop, including one run by a
             // modal dialog, so a period search shown either way is recorded and closed instead of
             // blocking the test.
             QObject::connect(&closer, &QTimer::timeout, [&] {
                 for (QWidget *w : QApplication::topLevelWidgets())
                     if (qobject_cast<reports::findks *>(w) && w->isVisible()) {
                         shown = true;
                         w->close();
                     }
             });
             closer.start(0);
             LockedElsewhere lock(f.p);
             frame.toolClick(platform::ToolId::PeriodSearch);
             // This gives the timer one pass, in case the search opened modeless.
             QCoreApplication::processEvents();
             [&] { QVERIFY(!shown); }();
             return QStringLiteral("读取搜索范围失败，没有打开课时查询：");
         }},
        {QStringLiteral("search dialog filter"),
         [](Fixture &f) {
             LockedElsewhere lock(f.p);
             // Only constructing the dialog under the lock must produce the filter message.
             reports::findkcb d(f.p.st, 0, f.school ? school::schoolFind() : reports::findkcb::university());
             return reports::filtersReadFailed();
         }},
        {QStringLiteral("manual window"),
         [](Fixture &f) {
             LockedElsewhere lock(f.p);
             const bool opened = f.school
                                     ? shell::shownIfRead(new school::frmman(nullptr, f.p.st)) != nullptr
                                     : shell::shownIfRead(new manual::frmman(nullptr, f.p.st)) != nullptr;
             [&] { QVERIFY(!opened); }();
             // The two editions name different data in their opening message.
             return f.school ? QStringLiteral("读取班别和专用室失败，没有打开手工排课：")
                             : QStringLiteral("读取课室失败，没有打开手工排课：");
         }},
        {QStringLiteral("pre-scheduling dialog"),
         [](Fixture &f) {
             return openedHeld(f, *f.prepk(), QStringLiteral("读取字典失败，没有打开手工预排课："));
         }},
        {QStringLiteral("pre-scheduling classes"), [](Fixture &f) { return groupChosenHeld(f, *f.prepk()); }},
    };
    return all;
}

// The school's own: the tree read again, the temporary adjustment and its notices.
const QMap<QString, Case> &schoolCases()
{
    // These cases apply only to the odrix edition.
    static const QMap<QString, Case> all = {
        {QStringLiteral("manual window tree again"),
         [](Fixture &f) {
             // The window is built unlocked; only its later reactivation reads while the file is
             // held.
             school::frmman w(nullptr, f.p.st);
             const int nodes = w.tw->topLevelItemCount();
             {
                 LockedElsewhere lock(f.p);
                 w.Form_Activate();
                 w.Form_Activate(); // told once, not at every activation
             }
             [&] { QCOMPARE(w.tw->topLevelItemCount(), nodes); }();
             return QStringLiteral("读取班别和专用室失败，没有更新班别和专用室：");
         }},
        {QStringLiteral("temporary adjustment window"),
         [](Fixture &f) {
             // The temporary adjustment window must refuse to open when its groups cannot be read.
             return openedHeld(f, *f.temporary(), QStringLiteral("读取班别组失败，没有打开临时调课："));
         }},
        {QStringLiteral("temporary adjustment classes"),
         [](Fixture &f) { return groupChosenHeld(f, *f.temporary()); }},
        {QStringLiteral("swap notices"),
         [](Fixture &f) {
             // A placed lesson is written to the conc() table for the adjustment window to work
             // on.
             f.p.exec(
                 QStringLiteral("insert into %1 (conbid,lx,bans,banc,kid,lesson,jsid,teacher,w12,flag,roomid,"
                                "room,xq,jieno) values (1,1,':1:','甲班',1,'语文',1,'王',0,1,0,'',2,1)")
                     .arg(f.p.st.conc()));
             auto w = f.temporary();
             [&] { QVERIFY(w->Form_Load()); }();
             // This puts one adjustment into tkarray, so cmd_Click(0) has notices to read and
             // print.
             w->tkarray.put(1, 1, 1, 2, 1, 1, 1);
             LockedElsewhere lock(f.p);
             w->cmd_Click(0);
             // No notice document may reach showReport, and the shared checks confirm this through
             // the counter.
             return school::noticesReadFailed();
         }},
    };
    return all;
}

// The university's own: the task book on pages and in the word processor, and the workload.
const QMap<QString, Case> &universityCases()
{
    // These cases apply only to the university edition.
    static const QMap<QString, Case> all = {
        {QStringLiteral("view task book"), viewCommand(0, 6, reports::taskBookReadFailed())},
        {QStringLiteral("view task book document"), viewCommand(0, 8, reports::taskBookReadFailed())},
        {QStringLiteral("view workload"),
         viewCommand(1, 6, QStringLiteral("读取教师工作量统计表的数据失败，没有输出教师工作量统计表："))},
        {QStringLiteral("workload command"),
         [](Fixture &f) {
             LockedElsewhere lock(f.p);
             // These report functions are called directly, without a window, and must each give
             // their one message.
             reports::outgzl(f.p.st);
             return QStringLiteral("读取教师工作量统计表的数据失败，没有输出教师工作量统计表：");
         }},
        {QStringLiteral("room use command"),
         [](Fixture &f) {
             LockedElsewhere lock(f.p);
             reports::outlyl(f.p.st);
             return QStringLiteral("读取课室利用率统计表的数据失败，没有输出课室利用率统计表：");
         }},
    };
    return all;
}

} // namespace

class tst_viewreadfailures : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void saysWhyOnceAndShowsNothing_data();
    void saysWhyOnceAndShowsNothing();
    void manualWindowWithoutItsLessons_data();
    void manualWindowWithoutItsLessons();
    void printFailingLaterKeepsTheShown_data();
    void printFailingLaterKeepsTheShown();
};

void tst_viewreadfailures::saysWhyOnceAndShowsNothing_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<QString>("command");
    // Every edition gets the shared cases plus its own, with rows named like "odrix, view print".
    for (const bool school : {false, true}) {
        QStringList names = cases().keys();
        names += school ? schoolCases().keys() : universityCases().keys();
        for (const QString &name : names)
            QTest::addRow("%s, %s", school ? "odrix" : "ulvix", qPrintable(name)) << school << name;
    }
}

void tst_viewreadfailures::saysWhyOnceAndShowsNothing()
{
    QFETCH(bool, school);
    QFETCH(QString, command);
    Fixture f(school);
    // Shared cases are looked up first, then school cases, then university cases.
    const Case run = cases().contains(command)         ? cases().value(command)
                     : schoolCases().contains(command) ? schoolCases().value(command)
                                                       : universityCases().value(command);
    // Messages from building the fixture are cleared, so only the command's messages are counted.
    f.p.prompter.clear();
    // The lessons table, the placement counter and the busy-wait count are taken before the case,
    // so any write or extra wait shows up afterwards.
    const QString lessons = rowsOf(f.p, QStringLiteral("select * from ") + f.p.st.conb());
    const quint64 changes = f.p.st.placementChanges;
    const int waits = f.p.db.busyWaits();
    const QString lead = run(f);
    // A check that failed inside a case ends the test here, before the shared checks.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(f.p.prompter.texts(), QStringList{lead + LockedElsewhere::reason()});
    // One action: it waited for the held file once.
    QCOMPARE(f.p.db.busyWaits() - waits, 1);
    // Nothing may be written: the lessons table and the placement counter must be unchanged.
    QCOMPARE(rowsOf(f.p, QStringLiteral("select * from ") + f.p.st.conb()), lessons);
    QCOMPARE(f.p.st.placementChanges, changes);
    // Nothing may be shown, printed, written to the viewer or offered for export.
    QCOMPARE(f.reports, 0);
    QCOMPARE(f.viewer.shown, QStringList());
    QCOMPARE(f.desk.suggested, QStringList());
}

void tst_viewreadfailures::manualWindowWithoutItsLessons_data()
{
    QTest::addColumn<bool>("school");
    QTest::newRow("ulvix") << false;
    QTest::newRow("odrix") << true;
}

// The manual window whose tree can be read but not its lessons does not open with an empty list, which
// would say every lesson was placed.
void tst_viewreadfailures::manualWindowWithoutItsLessons()
{
    QFETCH(bool, school);
    Fixture f(school);
    f.p.prompter.clear();
    const QString conb = f.p.st.conb();
    // Renaming the lessons table leaves the window's tree readable but makes reading its lessons
    // fail.
    f.p.exec(QStringLiteral("alter table %1 rename to lessons_gone").arg(conb));
    const bool opened = school ? shell::shownIfRead(new school::frmman(nullptr, f.p.st)) != nullptr
                               : shell::shownIfRead(new manual::frmman(nullptr, f.p.st)) != nullptr;
    QVERIFY(!opened);
    // The message carries the database's own error text after the lead.
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("无法列出未排的课：no such table: ") + conb});
}

void tst_viewreadfailures::printFailingLaterKeepsTheShown_data()
{
    // This uses the same two rows, ulvix and odrix.
    manualWindowWithoutItsLessons_data();
}

// Two classes printed, the second one's lessons failing half-way: the teacher's timetable shown before stays
// on screen under its own name and kind, and printing the one shown names it.
void tst_viewreadfailures::printFailingLaterKeepsTheShown()
{
    QFETCH(bool, school);
    Fixture f(school);
    // A second class is added so the print has two classes, the second listed last.
    if (school)
        f.p.exec("insert into zdban (name,xbid) values ('乙班',0)");
    else
        addClass(f.p, QStringLiteral("乙班"));
    auto w = f.view();
    QStringList page;
    w->showReport = [&](const platform::ReportDocument &doc) { page = doc.page(0).dump(); };
    w->tab1->setCurrentIndex(1);
    // The teacher's timetable is opened first on tab 1, and its grid and tag are kept for
    // comparison.
    w->VIEW1_Click(0);
    const platform::GridModel teacher = w->fgrid->grid();
    const QString tag = w->tag();
    QVERIFY(teacher.text(1, 2).contains(QStringLiteral("语文")));

    // The class listed last gets the lesson read last, of no teacher; reading it fails.
    QCOMPARE(w->List[0]->count(), 2);
    // The id is taken from the second listed item, so the failing lesson belongs to the class
    // printed last.
    const int last = reports::dwitemId(w->List[0]->item(1)->text());
    const QString bans = QStringLiteral(":%1:").arg(last);
    // The lesson has no teacher (jsid 0), is placed at xq 2, jieno 1, and leaves the teacher's
    // timetable untouched.
    if (school) {
        f.p.exec(
            QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,flag,roomid,"
                           "xq,jieno) values (1,1,'%2','',1,'数学',0,'',1,0,1,0,2,1)")
                .arg(f.p.st.conb(), bans));
    } else {
        LessonRow l;
        l.bans = bans;
        l.lesson = QStringLiteral("数学");
        l.flag = true;
        l.xq = 2;
        l.jieno = 1;
        addLesson(f.p, l);
    }
    // failAtLastRow makes the read of the lesson column fail at the last row, so the print fails
    // after the first class was read.
    failAtLastRow(f.p, f.p.st.conb(), QStringLiteral("lesson"), QStringLiteral("conbid"));
    f.p.prompter.clear();
    w->tab1->setCurrentIndex(0);
    w->List[0]->selectAll();
    // The print of both classes must give one message and no page.
    w->VIEW1_Click(7);
    QCOMPARE(f.p.prompter.texts().size(), 1);
    QVERIFY(f.p.prompter.texts().constFirst().startsWith(reports::printReadFailed()));
    QVERIFY(page.isEmpty());

    // Lesson cells from row 1 and column 2 on must still be the teacher's, and the tag must still
    // name the teacher.
    for (int r = 1; r < teacher.rows(); ++r)
        for (int c = 2; c < teacher.cols(); ++c)
            QCOMPARE(w->fgrid->grid().text(r, c), teacher.text(r, c));
    QCOMPARE(w->tag(), tag);
    // Printing the shown timetable still works and names the teacher exactly once; the dump is
    // printed when this check fails.
    w->curprint();
    QVERIFY2(page.filter(QStringLiteral("教师:王")).size() == 1, qPrintable(page.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_viewreadfailures)
#include "tst_viewreadfailures.moc"
