// One action of the user, one true message, in both programs with the manual window open: a command that
// finds the data file held says so once (the manual window, behind since a write elsewhere, leaves its redraw
// to a later action), a scheduling run that meets a held file tells how it ended in one box and shows no
// empty statistics, and a restore closes the windows of the old file before it says it is done, none of them
// reading for the timetable that is gone; a damaged data file is told once, as damaged, by the first command
// that reads or writes it, and nothing after it.
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <optional>

#include "dictionary/conditioncommands.h"
#include "dictionary/ui/dictionaryinstall.h"
#include "dictionary/zdkindentry.h"
#include "engine/autopk.h"
#include "engine/ui/engineinstall.h"
#include "manual/manualplace.h"
#include "manual/ui/frmman.h"
#include "manual/ui/manualinstall.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/frmreport2.h"
#include "reports/ui/reportsinstall.h"
#include "school/dictionary/schoolkinds.h"
#include "school/dictionary/ui/schooldictionaryinstall.h"
#include "school/engine/ui/schoolengineinstall.h"
#include "school/manual/ui/schoolfrmman.h"
#include "school/manual/ui/schoolmanualinstall.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "school/shell/ui/schoolcommands.h"
#include "shell/backup.h"
#include "shell/clearpk.h"
#include "shell/startup.h"
#include "shell/ui/backupcommand.h"
#include "shell/ui/info.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"
#include "support/builders.h"
#include "support/conditionform.h"
#include "support/tempprogram.h"

using platform::ToolId;
using shell::Child;
using namespace testing;

namespace
{

// A scheduled timetable with one lesson placed on Monday period 1, in the program's main window with the
// commands the program installs; the manual window open on the lesson's room (university) or class (school).
struct Program {
    explicit Program(bool school) : school(school), p(true, school ? &school::odrixEdition() : nullptr)
    {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 2);
        QString node;
        if (school) {
            p.exec("insert into zdban (name,xbid) values ('甲班',0)");
            p.exec("insert into zdteacher (name,kzid) values ('王',0)");
            p.exec(QStringLiteral(
                       "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                       "times,flag,roomid,room,xq,jieno) values (1,1,':1:','甲班',1,'语文',1,'王',1,0,"
                       "'A','','C',1,0,'',1,1)")
                       .arg(p.st.conb()));
            node = QStringLiteral("B1");
            shell::install(s);
            school::installShell(s);
            school::installScheduling(s);
            school::installDictionary(s);
            school::installManual(s);
            school::installReports(s);
        } else {
            LessonRow l;
            l.bans = QStringLiteral(":%1:").arg(addClass(p, QStringLiteral("甲班")));
            l.banc = QStringLiteral("甲班");
            l.lesson = QStringLiteral("语文");
            l.jsid = addTeacher(p, QStringLiteral("王"));
            l.teacher = QStringLiteral("王");
            l.roomid = addRoom(p, QStringLiteral("101"), 40, addArea(p, QStringLiteral("东区")),
                               addRoomType(p, QStringLiteral("课室")));
            l.room = QStringLiteral("101");
            l.flag = true;
            l.xq = 1;
            l.jieno = 1;
            addLesson(p, l);
            node = QStringLiteral("B%1").arg(l.roomid);
            shell::install(s);
            engine::install(s);
            dictionary::install(s);
            manual::install(s);
            reports::install(s);
        }
        f = std::make_unique<shell::MDIForm1>(p.st, s);
        f->resize(1000, 800);
        f->show();
        manual = qobject_cast<manual::ManWindow *>(f->openChild(Child::Manual));
        QVERIFY(manual);
        QVERIFY(manual->chooseNodeByKey(node));
    }
    ~Program()
    {
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Lessons of one period for the class, waiting to be placed: no teacher, and in the university no room.
    void addLessonsToPlace(int n)
    {
        const QString bans = p.db.scalar(QStringLiteral("select bans from %1").arg(p.st.conb())).toString();
        for (int k = 1; k <= n; ++k)
            p.exec(
                QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,"
                               "roomc,times,flag,roomid,room,xq,jieno) values (2,1,?,'甲班',?,?,0,'',1,0,?,"
                               "'','C',0,0,'',0,0)")
                    .arg(p.st.conb()),
                {bans, 10 + k, QStringLiteral("课%1").arg(k), school ? "A" : "D"});
    }
    int placed()
    {
        return p.db.scalar(QStringLiteral("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt();
    }
    // Another window takes the lesson out of Monday period 1: the manual window in front is behind the
    // placements until it is turned to again.
    void takeOutElsewhere()
    {
        p.exec(QStringLiteral("update %1 set flag=0,xq=0,jieno=0,roomid=0,room=''").arg(p.st.conb()));
        p.st.placementsChanged();
    }

    bool school;
    TempProgram p;
    shell::Services s;
    std::unique_ptr<shell::MDIForm1> f;
    manual::ManWindow *manual = nullptr;
};

// The progress window of a run that, as another program would, takes the data file's exclusive lock at one
// of the run's turns of the event loop (at > 0) or as the window closes at the run's end (at 0).
class HoldingProgress : public shell::Progress
{
  public:
    HoldingProgress(int at, std::function<void()> hold) : m_at(at), m_hold(std::move(hold)) {}
    // The run has ended once its second bar is put away; its statistics are read after that.
    void setBar2Visible(bool visible) override
    {
        if (!visible && m_at == 0) m_hold();
    }
    bool yieldAtEveryPoint() const override { return true; }

  protected:
    void letEventLoopRun() override
    {
        if (++m_turns == m_at) m_hold();
    }

  private:
    int m_at, m_turns = 0;
    std::function<void()> m_hold;
};

// What the properties dialogs showed while they were open: the text of the statistics page, or "-" where
// the page was not shown. Each is closed as soon as it is seen.
struct ShownDialogs {
    QStringList pages;
    QTimer timer;
    ShownDialogs()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *d = qobject_cast<shell::info *>(QApplication::activeModalWidget());
            if (!d) return;
            pages << (d->sstab1()->isTabVisible(1) ? d->text2()->toPlainText() : QStringLiteral("-"));
            d->reject();
        });
        timer.start();
    }
};

// The first page of table in p's data file torn, as a failing disk leaves it, the rest of the file sound:
// every read or write of the table fails as SQLite finds a damaged file. The file's change counter moves on,
// so that the connection reads the pages again rather than from its cache.
void tear(TempProgram &p, const QString &table)
{
    const int page =
        p.db.scalar(QStringLiteral("select rootpage from sqlite_master where name=?"), {table}).toInt();
    const int pageSize = p.db.scalar(QStringLiteral("pragma page_size")).toInt();
    QVERIFY(page > 1 && pageSize > 0);
    QFile f(p.st.datafile);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(24));
    QByteArray counter = f.read(4);
    ++counter[3];
    QVERIFY(f.seek(24));
    QCOMPARE(f.write(counter), qint64(4));
    QVERIFY(f.seek(qint64(page - 1) * pageSize));
    QCOMPARE(f.write(QByteArray(pageSize, '\xff')), qint64(pageSize));
}

} // namespace

class tst_onemessage : public QObject
{
    Q_OBJECT
  private slots:
    void heldFileOneBox_data();
    void heldFileOneBox();
    void heldDuringARun_data();
    void heldDuringARun();
    void oneLessonNotPlaced_data();
    void oneLessonNotPlaced();
    void restoreWithWindowsOpen_data();
    void restoreWithWindowsOpen();
    void damagedFileToldOnce_data();
    void damagedFileToldOnce();
    void damagedWriteToldOnce_data();
    void damagedWriteToldOnce();
};

void tst_onemessage::heldFileOneBox_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("lead");
    for (const bool school : {false, true}) {
        const char *program = school ? "odrix" : "ulvix";
        QTest::addRow("%s, 班级课表", program)
            << school << int(ToolId::ViewClasses)
            << QStringLiteral("读取班别、教师和课室的名单失败，没有列出：");
        QTest::addRow("%s, 选项", program) << school << int(school ? ToolId::SchoolOptions : ToolId::Options)
                                           << QStringLiteral("读取规则失败，没有打开选项：");
        QTest::addRow("%s, 字典维护", program)
            << school << int(ToolId::Dictionary)
            << (school ? QStringLiteral("读取班组失败，没有打开字典维护：")
                       : QStringLiteral("读取区域失败，没有打开字典维护："));
    }
}

// A click on a held data file waits once and gives one box, the command's own: the manual window in front,
// behind since a write elsewhere, does not try to draw again in the same action and say it a second time. It
// draws in the next action.
void tst_onemessage::heldFileOneBox()
{
    QFETCH(bool, school);
    QFETCH(int, tool);
    QFETCH(QString, lead);
    Program u(school);
    if (QTest::currentTestFailed()) return;
    u.takeOutElsewhere();
    const int waits = platform::Db::busyWaits();
    {
        LockedElsewhere lock(u.p);
        u.f->toolClick(ToolId(tool));
        QCoreApplication::processEvents();
        QCOMPARE(u.p.prompter.texts(), QStringList{lead + LockedElsewhere::reason()});
        QCOMPARE(platform::Db::busyWaits() - waits, 1);
        // The next click is another action: it waits, and says so, once more.
        u.p.prompter.clear();
        u.f->toolClick(ToolId::WindowManual);
        QCOMPARE(u.p.prompter.texts(),
                 QStringList{QStringLiteral("无法列出未排的课：") + LockedElsewhere::reason()});
        QCOMPARE(platform::Db::busyWaits() - waits, 2);
    }
    // With the file free the manual window draws what the table holds: the lesson taken out is listed once.
    u.p.prompter.clear();
    u.f->toolClick(ToolId::WindowManual);
    QCOMPARE(u.p.prompter.texts(), QStringList());
    QCOMPARE(u.manual->lv->count(), 1);
}

void tst_onemessage::heldDuringARun_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<int>("holdAt"); // the run's turn at which the file is taken; 0 as the run ends, -1 never
    for (const bool school : {false, true}) {
        const char *program = school ? "odrix" : "ulvix";
        QTest::addRow("%s, free", program) << school << -1;
        QTest::addRow("%s, held during the run", program) << school << 3;
        QTest::addRow("%s, held as the run ends", program) << school << 0;
    }
}

// 自动排课 in the main window with the manual window open, while another program takes the data file's
// exclusive lock: one box says how the run ended and what it kept, and that the statistics could not be read;
// no statistics page is shown empty, and no window reads again in the same action to say it once more.
// Without the hold the run is reported by its statistics page alone. With the file free again the manual
// window draws in the next action.
void tst_onemessage::heldDuringARun()
{
    QFETCH(bool, school);
    QFETCH(int, holdAt);
    Program u(school);
    if (QTest::currentTestFailed()) return;
    u.addLessonsToPlace(6);
    std::optional<LockedElsewhere> lock;
    u.s.progressWindow = [&](shell::MDIForm1 *) -> std::unique_ptr<shell::Progress> {
        return std::make_unique<HoldingProgress>(holdAt, [&] { lock.emplace(u.p); });
    };
    const int waits = platform::Db::busyWaits();
    ShownDialogs dialogs;
    u.f->toolClick(ToolId::Auto);
    QCoreApplication::processEvents();
    const bool held = lock.has_value();
    lock.reset();                    // what the test does next is another action
    const int kept = u.placed() - 1; // the lesson placed before the run
    const QString statistics =
        QStringLiteral("读取课表的统计数据失败，没有统计：") + LockedElsewhere::reason();
    if (holdAt < 0) {
        QCOMPARE(u.p.prompter.texts(), QStringList());
        QCOMPARE(dialogs.pages.size(), 1);
        QVERIFY2(dialogs.pages.at(0).contains(QStringLiteral("已排过课，课程条件统计如下：")),
                 qPrintable(dialogs.pages.at(0)));
        QCOMPARE(kept, 6);
        return;
    }
    QVERIFY(held);
    const QString run = holdAt > 0 ? QStringLiteral("自动排课失败：%1\n本次已排入并保存了%2节课。")
                                         .arg(LockedElsewhere::reason())
                                         .arg(kept)
                                   : QStringLiteral("自动排课已完成，本次已排入并保存了%1节课。").arg(kept);
    QCOMPARE(u.p.prompter.texts(), QStringList{run + QLatin1Char('\n') + statistics});
    QCOMPARE(dialogs.pages, QStringList());
    QCOMPARE(platform::Db::busyWaits() - waits, 1);
    QVERIFY(holdAt > 0 ? kept > 0 && kept < 6 : kept == 6);

    // The next click: with the file free, the manual window draws, and nothing is said.
    u.p.prompter.clear();
    u.f->toolClick(ToolId::WindowManual);
    QCOMPARE(u.p.prompter.texts(), QStringList());
    QCOMPARE(dialogs.pages, QStringList());
}

void tst_onemessage::oneLessonNotPlaced_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("free") << false;
    QTest::newRow("held as the run ends") << true;
}

// The scheduler on one lesson from the manual window's list, a lesson no period allows: one box says it was
// not placed, with the statistics it could not read when another program took the file as the run ended.
void tst_onemessage::oneLessonNotPlaced()
{
    QFETCH(bool, held);
    Program u(false);
    if (QTest::currentTestFailed()) return;
    u.addLessonsToPlace(1);
    u.p.exec(QStringLiteral("update %1 set times='A' where flag=0").arg(u.p.st.conb()));
    auto *w = qobject_cast<manual::frmman *>(u.manual);
    QVERIFY(w);
    w->refreshconb(false, 0);
    QCOMPARE(w->lv->count(), 1);
    w->lv->setCurrentRow(0);
    std::optional<LockedElsewhere> lock;
    u.s.progressWindow = [&](shell::MDIForm1 *) -> std::unique_ptr<shell::Progress> {
        return std::make_unique<HoldingProgress>(held ? 0 : -1, [&] { lock.emplace(u.p); });
    };
    ShownDialogs dialogs;
    w->mcon_Click(10);
    QCoreApplication::processEvents();
    QCOMPARE(lock.has_value(), held);
    lock.reset();
    QString told = QStringLiteral("此课没有排成功！");
    if (held) told += QStringLiteral("\n读取课表的统计数据失败，没有统计：") + LockedElsewhere::reason();
    QCOMPARE(u.p.prompter.texts(), QStringList{told});
    QCOMPARE(dialogs.pages.size(), held ? 0 : 1);
    QCOMPARE(w->lv->count(), 1);
}

void tst_onemessage::restoreWithWindowsOpen_data()
{
    QTest::addColumn<bool>("school");
    QTest::newRow("ulvix") << false;
    QTest::newRow("odrix") << true;
}

// A restore with the manual window open and the timetable view in front: the windows of the old file close
// before "恢复完成!", none reads for the timetable that was open, and nothing is said after it.
void tst_onemessage::restoreWithWindowsOpen()
{
    QFETCH(bool, school);
    Program u(school);
    if (QTest::currentTestFailed()) return;
    QTemporaryDir store;
    QVERIFY(shell::backupTo(u.p.st, store.path()));
    u.takeOutElsewhere(); // the backup still has the lesson placed
    QVERIFY(u.f->openChild(Child::Report1));
    QVERIFY(u.f->openChild(Child::Report2));
    // The windows the user sees at each box.
    struct Recording : ScriptedPrompter {
        std::function<int()> seen;
        QList<int> windows;
        Answer box(const QString &text, Buttons buttons, Icon icon) override
        {
            windows << seen();
            return ScriptedPrompter::box(text, buttons, icon);
        }
    } prompter;
    prompter.seen = [&] {
        const QList<QMdiSubWindow *> all = u.f->mdiArea()->subWindowList();
        return int(std::count_if(all.begin(), all.end(), [](QMdiSubWindow *w) { return w->isVisible(); }));
    };
    u.p.st.prompter = &prompter;
    prompter.answer({platform::Prompter::AnswerNo, platform::Prompter::AnswerYes});
    shell::backupOrRestore(u.f.get(), [&] { return store.path(); });
    QCoreApplication::processEvents();
    u.p.st.prompter = &u.p.prompter;
    QCOMPARE(prompter.texts().size(), 3);
    QCOMPARE(prompter.texts().last(), QStringLiteral("恢复完成!"));
    QCOMPARE(prompter.windows, QList<int>({3, 3, 0}));
    QCOMPARE(u.p.st.kbid, 0);
    QCOMPARE(u.f->indicator(), QStringLiteral("当前[无]"));
}

void tst_onemessage::damagedFileToldOnce_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<QString>("command");
    for (const bool school : {false, true}) {
        const char *program = school ? "odrix" : "ulvix";
        QStringList commands{"课程总表", "打印课表", "输出《课室利用率》"};
        if (!school) commands << "预览《教学任务书》";
        for (const QString &command : commands)
            QTest::addRow("%s, %s", program, qPrintable(command)) << school << command;
    }
}

// The data file's lessons are found damaged by a command's read, before the check of the whole file has told
// its findings: the clerk is told once, as a damaged data file (not in SQLite's words after the command's
// lead), and the program ends. The same command given again, and what follows it (the master table's export
// of a table that was not read), say nothing more.
void tst_onemessage::damagedFileToldOnce()
{
    QFETCH(bool, school);
    QFETCH(QString, command);
    Program u(school);
    if (QTest::currentTestFailed()) return;
    int ended = 0;
    u.p.st.hooks.endProgram = [&ended] { ++ended; };
    tear(u.p, u.p.st.conb());
    if (QTest::currentTestFailed()) return;
    const auto give = [&] {
        if (command == QStringLiteral("课程总表")) {
            auto *m = qobject_cast<reports::frmReport2 *>(u.f->openChild(Child::Report2));
            QVERIFY(m);
            m->MENUZB_Click(0);
            m->MENUZB_Click(m->MENUZB.size() - 1); // 输出总表至Excel
            return;
        }
        auto *v = qobject_cast<reports::frmReport1 *>(u.f->openChild(Child::Report1));
        QVERIFY(v);
        const int tab = command == QStringLiteral("输出《课室利用率》") ? 2 : 0;
        v->tab1->setCurrentIndex(tab);
        v->List[tab]->selectAll();
        v->VIEW1_Click(command == QStringLiteral("打印课表") ? 7 : 6);
    };
    give();
    give();
    QCoreApplication::processEvents();
    const QString found =
        QStringLiteral("%1 已损坏（文件中的数据已损坏，不能读取）。").arg(u.p.st.edition->dataFile);
    QCOMPARE(u.p.prompter.texts(), QStringList{shell::damagedDataFile(u.p.st, found)});
    QCOMPARE(ended, 1);
    QVERIFY(u.p.st.dataFileRefused);
}

void tst_onemessage::damagedWriteToldOnce_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<QString>("write");
    for (const bool school : {false, true})
        for (const char *write : {"手工排课", "字典加入", "增加条件", "删除条件", "清除排课"})
            QTest::addRow("%s, %s", school ? "odrix" : "ulvix", write) << school << QString::fromUtf8(write);
    // A run of one lesson, from the university's manual window, writes it through the guard.
    QTest::newRow("ulvix, 自动排此条件") << false << QStringLiteral("自动排此条件");
}

// A write comes to a damaged page of the table it writes once the start's check of the whole file has
// passed, as a disk failing while the program runs leaves it (the placement by hand and the run of one lesson
// in their guard, after their checks have read the lesson): the clerk is told once, as a damaged data file,
// not in SQLite's words after the write's lead, and the program ends.
void tst_onemessage::damagedWriteToldOnce()
{
    QFETCH(bool, school);
    QFETCH(QString, write);
    TempProgram p(true, school ? &school::odrixEdition() : nullptr);
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 2);
    p.exec(QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,"
                          "times) values (1,':1:','班1',1,'语文',0,'','1',' ',' ',?,'','C')")
               .arg(p.st.cona()),
           {school ? "A" : "D"});
    p.exec(QStringLiteral(
               "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
               "flag,roomid,room,xq,jieno) values (1,1,':1:','班1',1,'语文',0,'',1,0,?,'','C',0,0,'',0,0)")
               .arg(p.st.conb()),
           {school ? "A" : "D"});
    p.st.fileCheck->wait();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!p.st.dataFileRefused);
    int ended = 0;
    p.st.hooks.endProgram = [&ended] { ++ended; };

    if (write == QStringLiteral("手工排课")) {
        manual::HandRules rules;
        rules.roomChecks = [](const manual::HandLesson &) { return true; };
        rules.sameDayFree = [](const manual::HandLesson &, int) { return engine::Answer::of(true); };
        rules.room = [](const manual::HandLesson &) { return manual::RoomWrite(); };
        p.st.hooks.beforeGuardedWrite = [&p] { tear(p, p.st.conb()); };
        p.prompter.answerYes(); // the placement's last question
        QCOMPARE(manual::placeByHand(p.st, 1, 1, 1, rules), manual::PlaceResult::WriteFailed);
    } else if (write == QStringLiteral("自动排此条件")) {
        p.st.hooks.beforeGuardedWrite = [&p] { tear(p, p.st.conb()); };
        QVERIFY(!engine::autopk(p.st, 1));
    } else if (write == QStringLiteral("字典加入")) {
        const dictionary::ZdKind &kind = (school ? school::zdkinds() : dictionary::zdkinds()).first();
        tear(p, kind.table);
        dictionary::ZdKindStore store(p.db);
        dictionary::ZdKindEntry entry;
        entry.setKind(&kind);
        entry.start(dictionary::ZdKindEntry::Adding);
        entry.setText(0, QStringLiteral("东区"));
        QCOMPARE(entry.save(store, p.st).result, dictionary::ZdKindEntry::Failed);
    } else if (write == QStringLiteral("增加条件")) {
        tear(p, p.st.cona());
        QVERIFY(!addConditionByForm(p, school, 2));
    } else if (write == QStringLiteral("删除条件")) {
        tear(p, p.st.cona());
        QVERIFY(!dictionary::deleteCondition(p.st, 1));
    } else {
        tear(p, p.st.conb());
        p.prompter.answerYes();
        QVERIFY(!shell::clearpk(p.st));
    }
    if (QTest::currentTestFailed()) return;
    QCOMPARE(p.prompter.unanswered(), 0);
    QStringList told; // the questions asked before the write left out
    for (const ScriptedPrompter::Shown &box : p.prompter.shown())
        if (box.buttons == platform::Prompter::Ok) told << box.text;
    const QString found =
        QStringLiteral("%1 已损坏（文件中的数据已损坏，不能读取）。").arg(p.st.edition->dataFile);
    QCOMPARE(told, QStringList{shell::damagedDataFile(p.st, found)});
    QCOMPARE(ended, 1);
    QVERIFY(p.st.dataFileRefused);
}

QTEST_MAIN(tst_onemessage)
#include "tst_onemessage.moc"
