// bench_windows: every command of both programs as a clerk gives it: every entry of the menus and the
// toolbar, clicked in the program's own main window (offscreen), and the main work inside the window or
// dialog a command opens (every class's timetables and task book, the master tables and their prints and
// export, every whole-term preview printed to a PDF file, the period search, the condition list's lessons,
// backup and restore, the opening of the file, the start, the run), on the generated university
// (bench_autopk --write) and school (bench_schoolautopk --write) in a program folder of their own. --scale K
// uses K copies of each; --runs N runs each command N times (3; a command whose first run takes over 5 s is
// run once); --program ulvix|odrix measures one program only; --skip WORD,... leaves out the commands whose
// names contain one of the words, --only WORD,... measures only those whose names contain one (the
// decomposition and the run still happen, unseen); --help tells this and runs nothing.
//
// Each command is one row of one table (ProgramUnderTest::table) and is measured by one routine (Meter):
// - from the click to drawn or done: the command has returned, or the modal dialog it shows (a preview, a
//   box) has shown, and then the windows have come to rest: nothing painted, no layout or update asked and
//   no timer of a widget (a view's deferred layout) fired for 100 ms and three turns of the event loop;
//   "drawn" is the turn after the last of these. A modal dialog is closed as soon as it is drawn. Where the
//   clerk's click is inside the dialog the command opens (the open dialog's 打开, the folder of a backup, a
//   class chosen, 打印 in a preview), the time starts at that click;
// - the event loop's longest stop in that time (a timer fires at every turn, at most every millisecond), and
//   the longest once the progress window (a visible shell::frmmsg window) was drawn;
// - the window thread's CPU time in that time, and the whole program's (every thread);
// - the memory it took: the resident set's growth once drawn and its peak's, from /proc/self, and SQLite's
//   share of it (sqlite3_memory_used: the pages its connections keep for the next read);
// - whether the progress window was drawn and how soon after the click;
// - where it showed a preview: once the preview is closed and the pool's threads have freed what it held,
//   the resident set's growth from before the click (what the closed preview keeps) and SQLite's share of it,
//   and the event loop's longest stop while it was freed (the loop turns meanwhile, as the clerk's next click
//   finds it); these of the median run and of the first (the clerk's first such preview in the program).
// A print (打印 in a whole-term preview, 打印到文件(PDF) chosen as the print dialog would, through the
// preview's choosePrinter) is done once its file is written and the progress window gone; its pages are
// counted in the PDF, and its CPU is told a page. A stop line gives that work again and clicks 停止 in its
// progress window half-way (once its bar is half-way, or at half the time the work took whole), and a second
// one as soon as the progress window shows (while the work still reads; not in a print from a preview, whose
// reading is done): the time from that click to back (the progress window gone and the work's call returned,
// so the event loop is the clerk's again), the event loop's longest stop in that time, and what the stopped
// work left: no preview, the older file (a print's, an export's, a backup's) as it was and nothing beside
// it, the data file as it was after a restore. The start from the exec runs the program's own binary in the
// program folder as a process and takes the time to its main window drawn from what a library put into it
// (bench/drawn) writes.
// Two hand edits, a dictionary entry saved and a lesson dropped in the manual window, are measured again with
// the program started anew on a disk taking 50 ms a sync (slowsync.h): the data file's commits wait for their
// syncs on the window's thread, and those lines tell how many syncs each waited for.
// Figures over the goal are marked "!!": at most 100 ms a copy of the data (100 ms at x1, 800 ms at x8) from
// the click to drawn or done, the event loop never stopped longer; or else the progress window within
// 300 ms and the event loop then turning at least every 20 ms (x1; 50 ms at larger scales, and in a print at
// every scale); at most 5 ms of the whole program's CPU a page printed (of timetables and of the task book,
// in a print of 100 pages or more: a master table's page, the week of tens of rows, is told and not judged,
// and so is a print of a few pages, which is the print's own cost), and such a print's file written within
// 5 ms a page and the time a copy takes besides (the pages are drawn one after another on one thread: 2,400
// pages of every class's timetables at x8 in 12.8 s); at most 100 ms from 停止 to back, the event loop
// meanwhile turning as while the work went on; at most 10 MB kept once a preview is closed and freed beyond
// what SQLite's caches grew by, in its first run too, the event loop turning meanwhile as in whole-term work;
// at most 2 KB of memory per lesson a list shows; the start from the exec, its main window within 300 ms at
// every scale (the process is made before any of the program's code runs). Each command's figures are those
// of one run, its median by time (by the time from 停止 to back in a stop line); only the memory taken is the
// first run's, the opening that takes what later ones reuse (what a closed preview keeps is told of the
// median run, as the clerk's next preview finds the program, and of the first, with its CPU). A hand edit on
// the slow disk has the goal of its scale and one commit's three syncs besides. A summary, worst first, ends
// each program; the bench exits 1 when a figure is over its goal or a command left something wrong.
//
// Nothing leaves the temporary folder: the program folder, the settings, exports, backups, PDF files and the
// text reports are in it; the desktop's opener is never asked and nothing goes to a printer.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include "benchkit.h"
#include "conditions/ui/conditionsinstall.h"
#include "dictionary/ui/dictionaryinstall.h"
#include "dictionary/ui/frmcondition.h"
#include "dictionary/ui/frmzd.h"
#include "engine/ui/engineinstall.h"
#include "engine/ui/frmoption.h"
#include "manual/takeout.h"
#include "manual/ui/frmprepk.h"
#include "manual/ui/manualinstall.h"
#include "manual/ui/manwindow.h"
#include "platform/allocator.h"
#include "platform/diskstep.h"
#include "platform/prompter.h"
#include "platform/sqlitehandle.h"
#include "platform/ui/gridwidget.h"
#include "platform/ui/rpttemplate.h"
#include "platform/ui/tooltable.h"
#include "platform/ui/windowtextviewer.h"
#include "reports/dwitem.h"
#include "reports/ui/findks.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/frmreport2.h"
#include "reports/ui/reportsinstall.h"
#include "school/dictionary/ui/schooldictionaryinstall.h"
#include "school/engine/ui/schoolengineinstall.h"
#include "school/manual/ui/schoolmanualinstall.h"
#include "school/manual/ui/temptk.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "school/shell/ui/schoolcommands.h"
#include "shell/appstate.h"
#include "shell/kcbgrid.h"
#include "shell/services.h"
#include "shell/startup.h"
#include "shell/ui/frmmsg.h"
#include "shell/ui/mainflow.h"
#include "shell/ui/mdichild.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/openkcb.h"
#include "shell/ui/shellinstall.h"
#include "slowsync.h"

using namespace bench;
using platform::ToolId;

namespace
{

constexpr qint64 Ms = 1000000;
constexpr qint64 QuietNs = 100 * Ms;    // the windows are at rest after this long without activity
constexpr qint64 GiveUpNs = 10000 * Ms; // ... or, never at rest, this long after the command returned
constexpr qint64 OnceNs = 5000 * Ms;    // a command whose first run takes longer is run once

// The clerk: answers the questions queued in answers in turn, then Yes (or OK) to every other one, never
// presses a button beside OK (so nothing external opens), and keeps what the program said.
class Clerk final : public platform::Prompter
{
  public:
    Answer box(const QString &text, Buttons buttons, Icon) override
    {
        said << text;
        if (!answers.isEmpty()) return answers.takeFirst();
        return buttons == Ok ? AnswerOk : AnswerYes;
    }
    bool offer(const QString &text, Icon, const QString &) override
    {
        said << text;
        return false;
    }
    QList<Answer> answers;
    QStringList said;
};

// Kilobytes of a line "Name:   1234 kB" of /proc/self/status.
qint64 statusKb(const char *name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray want = QByteArray(name) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(want)) return line.mid(want.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

qint64 rssKb()
{
    return statusKb("VmRSS");
}

// What SQLite holds (its connections' page caches, their schemas and statements): its share of the memory a
// command takes or a closed preview keeps is SQLite's, which keeps the pages it read for the next read.
qint64 sqliteKb()
{
    return sqlite3_memory_used() / 1024;
}

// The peak of the resident set starts again from the present one.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

QString machineLoad()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// One run of a command.
struct Figures {
    qint64 ns = 0;                  // click to drawn or done
    qint64 stopNs = 0;              // the event loop's longest stop in that time
    qint64 stopAfterProgressNs = 0; // the longest once the progress window was drawn
    qint64 cpuNs = 0;               // the window thread's CPU time in that time
    qint64 rssKb = 0;               // the resident set's growth once drawn
    qint64 sqliteTakenKb = 0;       // SQLite's share of it (sqliteKb)
    qint64 peakKb = 0;              // its peak's growth
    qint64 progressNs = -1;         // the progress window first drawn; -1: never
    qint64 programCpuNs = 0;        // the whole program's CPU time (every thread) in that time
    bool painted = false;           // something was painted after the click
    bool quiet = true;              // the windows came to rest
    QStringList said;               // what the program said to the clerk
    // A stop: 停止 clicked in the progress window (-1: never), the work back (the progress window gone and
    // the work's call returned; -1: never), the event loop's longest stop between the two, when the click
    // was due (-1: the work ended before), and whether a preview was shown after it.
    qint64 stopClickNs = -1, backNs = -1, stopWaitNs = 0, stopDueNs = -1;
    bool previewAfterStop = false;
    // A preview shown: the resident set's growth from before the click once it was closed and what frees it
    // aside was done, and the event loop's longest stop while it was freed.
    bool previewFreed = false;
    qint64 keptKb = 0, freeingStopNs = 0;
    qint64 keptSqliteKb = 0; // SQLite's share of what the preview keeps
    int pages = -1;          // the pages a print put on paper
    QString wrong;           // what the command left that is not as it should be (the step's check)
    QString note;            // what a command measured otherwise tells beside its figures
};

class Meter;

// Sees every event of the program: what keeps the windows from rest (paints, layout and update requests, the
// timers of widgets), the dialogs shown, and the progress window drawn.
class Watcher : public QObject
{
  public:
    int activity = 0;
    int paints = 0;
    QList<QPointer<QDialog>> shown; // the dialogs shown since the click, in turn
    Meter *meter = nullptr;
    bool eventFilter(QObject *o, QEvent *e) override;
};

Watcher &watcher()
{
    static Watcher *w = [] {
        auto *x = new Watcher;
        qApp->installEventFilter(x);
        return x;
    }();
    return *w;
}

struct Step;

// The one measuring routine: runs a command's click in the event loop and measures it until drawn or done.
class Meter
{
  public:
    Figures run(const Step &s, Clerk &clerk);
    // The clerk's click is now: a command whose click only opens the dialog the clerk then works in moves
    // it there, and everything is measured from it again.
    void restart();
    void progressDrawn()
    {
        if (!m_finished && m_f.progressNs < 0) m_f.progressNs = now();
    }
    void previewShown() { m_previewShown = true; }
    // A stop line: 停止 is clicked this long after the click, once the progress window is drawn (-1: 100 ms
    // after it is drawn).
    qint64 stopAtNs = -1;

  private:
    qint64 now() const { return m_clock.nsecsElapsed(); }
    void tick();
    void look();
    void settleFrom(qint64 t);
    void finish(bool quiet);
    void stopIfDue(qint64 t);
    void seeBack();
    void seeFreed();

    const Step *m_step = nullptr;
    QEventLoop *m_loop = nullptr;
    Figures m_f;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0, m_cpu0 = 0, m_programCpu0 = 0, m_rss0 = 0, m_rssBefore = 0, m_sqlite0 = 0,
           m_sqliteBefore = 0;
    qint64 m_settleStart = 0, m_settleCpu = 0, m_settleProgramCpu = 0, m_lastActive = -1, m_lastActiveCpu = 0,
           m_lastActiveProgramCpu = 0;
    int m_seen = 0, m_paints0 = 0, m_quietTicks = 0, m_looked = 0;
    bool m_commandDone = false, m_finished = false, m_settling = false, m_driven = false,
         m_drivePending = false, m_done = false, m_previewShown = false;
    QPointer<QDialog> m_target; // the modal dialog waited for, closed once drawn
};

bool Watcher::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::Paint:
        ++paints;
        ++activity;
        if (meter && qobject_cast<shell::frmmsg *>(o) && static_cast<QWidget *>(o)->isWindow())
            meter->progressDrawn();
        break;
    case QEvent::UpdateRequest:
    case QEvent::LayoutRequest:
        ++activity;
        break;
    case QEvent::Timer:
        // A view's deferred layout, a header's resize: the timers of widgets (a QTimer is no widget).
        if (o->isWidgetType()) ++activity;
        break;
    case QEvent::Show:
        if (auto *d = qobject_cast<QDialog *>(o); d && d->isWindow()) shown.append(d);
        if (meter && qobject_cast<platform::rpttemplate *>(o)) meter->previewShown();
        break;
    default:
        break;
    }
    return false;
}

// One command of the table.
struct Step {
    QString name;
    std::function<void()> click; // the clerk's click
    // Once before the first run and after the last, and before and after each run: not measured. Any of
    // them may say (ProgramUnderTest::unready) that the command cannot be measured.
    std::function<void()> setup, prepare, after, teardown;
    // What the clerk does in the first dialog the click shows (nullptr once it is gone); a dialog still
    // shown afterwards is waited for and closed once drawn.
    std::function<void(QDialog *, Meter &)> drive;
    std::function<int()> listed; // the lessons the window's list shows
    int maxRuns = 0;             // 0: --runs
    bool waitForPool = true;     // what an earlier command frees in the background is freed first
    bool needed = false;         // run even when left out (unreported): the commands after it need it
    QList<ToolId> tools;         // the tools of the menus and toolbar it clicks
    // The command is done only once this holds (a print: its file written whole, the progress window gone);
    // until then the windows are not waited for.
    std::function<bool()> done;
    // After each run: what the command left that is not as it should be (empty: all is right).
    std::function<QString()> check;
    // After each run: what it measured besides its figures, told beside them.
    std::function<QString()> note;
    std::function<int()> pages; // the pages a print puts on paper: its CPU a page is told
    // Its CPU a page is judged: a page of timetables or of the task book. A master table's page holds the
    // whole week of tens of classes (five to six times the texts of a timetable's page) and is judged by
    // its progress and pace only.
    bool pageGoal = true;
    // A stop line: the command of this name (measured before it in the table) is stopped half-way by 停止 in
    // its progress window. stopInDrive: the stopped work runs in what drive does (a print from the preview),
    // not in the click.
    QString stopOf;
    bool stopInDrive = false;
    // A stop line whose 停止 is clicked as soon as the progress window shows, while the work still reads.
    bool stopEarly = false;
    // A whole-term preview: its first run is in the program opened afresh (a connection of its own, whose
    // caches hold nothing yet, and its windows made anew), as the clerk's first such preview finds it.
    bool freshFirst = false;
    // Measured by itself rather than by a click (the program started as a process of its own).
    std::function<Figures()> own;
    // Its own goal from the click to drawn (0: the scale's).
    qint64 timeGoalNs = 0;
};

Figures Meter::run(const Step &s, Clerk &clerk)
{
    if (s.waitForPool) QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    malloc_trim(0);
    Watcher &w = watcher();
    m_step = &s;
    m_f = Figures{};
    m_commandDone = m_finished = m_settling = m_driven = m_drivePending = m_done = m_previewShown = false;
    m_target = nullptr;
    w.shown.clear();
    m_looked = 0;
    w.meter = this;
    clerk.said.clear();
    m_rssBefore = rssKb();
    m_sqliteBefore = sqliteKb();
    QEventLoop loop;
    m_loop = &loop;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    ticks.callOnTimeout([this] { tick(); });
    QTimer::singleShot(0, &loop, [&] {
        restart();
        ticks.start();
        s.click();
        m_commandDone = true;
        seeBack();
        look();
        if (!m_finished && !m_settling && !m_drivePending) settleFrom(now());
        if (m_finished) loop.quit();
    });
    loop.exec();
    ticks.stop();
    w.meter = nullptr;
    if (m_previewShown) seeFreed();
    m_f.said = clerk.said;
    return m_f;
}

// A preview was shown and is closed: what it took is given back once what frees it aside is done. The event
// loop turns meanwhile, as the clerk's next click finds it.
void Meter::seeFreed()
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    ticks.callOnTimeout([&] {
        const qint64 t = clock.nsecsElapsed();
        m_f.freeingStopNs = std::max(m_f.freeingStopNs, t - last);
        last = t;
        if (QThreadPool::globalInstance()->waitForDone(0) || t > GiveUpNs) loop.quit();
    });
    clock.start();
    ticks.start();
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_f.keptKb = rssKb() - m_rssBefore;
    m_f.keptSqliteKb = sqliteKb() - m_sqliteBefore;
    m_f.previewFreed = true;
}

void Meter::restart()
{
    Watcher &w = watcher();
    m_rss0 = rssKb();
    m_sqlite0 = sqliteKb();
    resetPeak();
    m_clock.start();
    m_lastTick = 0;
    m_cpu0 = cpuNs();
    m_programCpu0 = processCpuNs();
    m_f.stopNs = m_f.stopAfterProgressNs = 0;
    m_f.progressNs = -1;
    m_paints0 = w.paints;
    m_seen = w.activity;
    m_lastActive = -1;
    m_quietTicks = 0;
}

// The progress window shown, if one is.
shell::frmmsg *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<shell::frmmsg *>(w); m && m->isVisible()) return m;
    return nullptr;
}

void Meter::tick()
{
    const qint64 t = now();
    if (!m_finished) {
        m_f.stopNs = std::max(m_f.stopNs, t - m_lastTick);
        if (m_f.progressNs >= 0 && m_lastTick >= m_f.progressNs)
            m_f.stopAfterProgressNs = std::max(m_f.stopAfterProgressNs, t - m_lastTick);
        if (m_f.stopClickNs >= 0 && m_f.backNs < 0)
            m_f.stopWaitNs = std::max(m_f.stopWaitNs, t - std::max(m_lastTick, m_f.stopClickNs));
    }
    m_lastTick = t;
    Watcher &w = watcher();
    if (w.activity != m_seen) {
        m_seen = w.activity;
        m_lastActive = t;
        m_lastActiveCpu = cpuNs();
        m_lastActiveProgramCpu = processCpuNs();
        m_quietTicks = 0;
    } else {
        ++m_quietTicks;
    }
    look();
    if (!m_step->stopOf.isEmpty() && !m_finished) {
        stopIfDue(t);
        seeBack();
    }
    if (m_finished || !m_settling || m_drivePending) return;
    if (m_step->done && !m_done) {
        // Not done yet: the windows' rest counts from when it is. Never done with no work going on (a print
        // that failed): given up as the windows that never rest are.
        if (!m_step->done()) {
            if (progressWindow())
                m_settleStart = t;
            else if (t - m_settleStart > GiveUpNs)
                finish(false);
            return;
        }
        m_done = true;
        settleFrom(t);
        return;
    }
    if (m_quietTicks >= 3 && t - std::max(m_lastActive, m_settleStart) >= QuietNs)
        finish(true);
    else if (t - m_settleStart > GiveUpNs)
        finish(false);
}

// A stop line: 停止 clicked once it is due and there, in the progress window: half-way by the window's bar,
// or by the time the whole work took when the bar tells nothing.
void Meter::stopIfDue(qint64 t)
{
    // A print's stop is for the print's window, not for the one of the work that made the preview.
    if (m_f.stopClickNs >= 0 || m_f.progressNs < 0 || (m_step->stopInDrive && !m_driven)) return;
    shell::frmmsg *p = progressWindow();
    if (!p) return; // gone: the work is at its end
    const QProgressBar *bar = p->proBar();
    const int range = bar ? bar->maximum() - bar->minimum() : 0;
    const bool halfDone = range > 0 && 2 * (bar->value() - bar->minimum()) >= range;
    if (!m_step->stopEarly && !halfDone &&
        t < (stopAtNs >= 0 ? std::max(stopAtNs, m_f.progressNs) : m_f.progressNs + 100 * Ms))
        return;
    if (m_f.stopDueNs < 0) m_f.stopDueNs = t;
    QPushButton *stop = p->stopButton();
    if (!stop || !stop->isVisible() || !stop->isEnabled()) return;
    m_f.stopClickNs = t;
    stop->click();
}

// A stop line: the work is back once its call has returned and the progress window is gone.
void Meter::seeBack()
{
    if (m_f.stopClickNs < 0 || m_f.backNs >= 0) return;
    const bool returned = m_step->stopInDrive ? m_driven && !m_drivePending : m_commandDone;
    if (!returned || progressWindow()) return;
    m_f.backNs = now();
    // The last wait, from the last turn to the work's return.
    m_f.stopWaitNs = std::max(m_f.stopWaitNs, m_f.backNs - std::max(m_lastTick, m_f.stopClickNs));
}

// The dialogs shown since the last look: the first is driven when the command drives one; a modal one is
// waited for while nothing else is; any other modal one is closed at once (it would hold the click forever).
void Meter::look()
{
    Watcher &w = watcher();
    while (m_looked < w.shown.size()) {
        const QPointer<QDialog> d = w.shown.at(m_looked++);
        if (!d || !d->isVisible()) continue;
        if (m_f.stopClickNs >= 0 && qobject_cast<platform::rpttemplate *>(d)) m_f.previewAfterStop = true;
        if (m_step->drive && !m_driven) {
            m_driven = m_drivePending = true;
            QTimer::singleShot(0, m_loop, [this, d] {
                m_step->drive(d, *this);
                m_drivePending = false;
                seeBack();
                if (m_finished) return;
                if (d && d->isVisible() && d->isModal()) {
                    m_target = d;
                    settleFrom(now());
                } else if (m_commandDone) {
                    settleFrom(now());
                }
            });
            continue;
        }
        if (!d->isModal()) continue;
        if (!m_finished && !m_target && !m_drivePending) {
            m_target = d;
            settleFrom(now());
        } else if (d != m_target) {
            d->reject();
        }
    }
}

void Meter::settleFrom(qint64 t)
{
    m_settling = true;
    m_settleStart = t;
    m_settleCpu = cpuNs();
    m_settleProgramCpu = processCpuNs();
    m_quietTicks = 0;
}

void Meter::finish(bool quiet)
{
    m_finished = true;
    const bool later = m_lastActive > m_settleStart;
    m_f.ns = later ? m_lastActive : m_settleStart;
    m_f.cpuNs = (later ? m_lastActiveCpu : m_settleCpu) - m_cpu0;
    m_f.programCpuNs = (later ? m_lastActiveProgramCpu : m_settleProgramCpu) - m_programCpu0;
    m_f.rssKb = rssKb() - m_rss0;
    m_f.peakKb = statusKb("VmHWM") - m_rss0;
    m_f.sqliteTakenKb = sqliteKb() - m_sqlite0;
    m_f.painted = watcher().paints > m_paints0;
    m_f.quiet = quiet;
    if (m_target) m_target->reject();
    if (m_commandDone) m_loop->quit();
}

// The goals, at scale K.
struct Goals {
    qint64 timeNs;                // click to drawn or done, and the longest stop: 100 ms a copy
    qint64 paceNs;                // the longest stop once the progress window shows
    qint64 printPaceNs = 50 * Ms; // ... while a print draws its pages, at every scale
    qint64 progressNs = 300 * Ms; // the progress window drawn after the click
    qint64 backNs = 100 * Ms;     // from 停止 to back
    qint64 pageCpuNs = 5 * Ms;    // the whole program's CPU time a page printed ...
    int pagesJudged = 100;        // ... in a print of that many pages or more: a print of a few pages is
                                  // the print's own cost (the fonts put into the PDF at its end)
    double kbPerLesson = 2.0;     // memory a listed lesson
    qint64 keptKb = 10 * 1024;    // memory kept once a preview is closed and freed, beyond SQLite's caches
    explicit Goals(int scale) : timeNs(100 * Ms * scale), paceNs((scale == 1 ? 20 : 50) * Ms) {}
    // A print of pages pages, from 打印 to its file written: its pages are drawn one after another on one
    // thread, so it takes at least their CPU, and a page's goal sets the print's; the file and the windows
    // are the time a copy takes besides.
    qint64 printNs(int pages) const { return pages * pageCpuNs + timeNs; }
};

// The runs of a command. Its figures are those of one run, the median by time (in a stop line by the time
// from 停止 to back, a run that was stopped before one that was not): never each figure's best of different
// runs. Only the memory is the first run's, as a list's first opening takes what the later ones reuse.
struct Result {
    QList<Figures> runs;
    int listed = -1;
    const Figures &first() const { return runs.first(); }
    Figures median(bool stopLine) const
    {
        QList<Figures> sorted = runs;
        const auto key = [stopLine](const Figures &f) {
            return stopLine && f.stopClickNs >= 0 && f.backNs >= 0 ? std::pair{0, f.backNs - f.stopClickNs}
                                                                   : std::pair{1, f.ns};
        };
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&key](const Figures &a, const Figures &b) { return key(a) < key(b); });
        return sorted.at((sorted.size() - 1) / 2);
    }
};

QString mb(qint64 kb)
{
    return (kb >= 0 ? QStringLiteral("+") : QString()) + QString::number(double(kb) / 1024.0, 'f', 1) +
           QStringLiteral(" MB");
}

// A command over its goal, or that left something wrong: how far over (the largest of its figures over
// their goals) and its line.
struct Offender {
    double ratio = 0;
    bool wrong = false;
    QString line;
};

// Weighs figures against their goals: the largest ratio over a goal, and whether anything was wrong.
struct Weigh {
    double ratio = 0;
    bool wrong = false;
    // True (and weighed) when value is over goal.
    bool over(qint64 value, qint64 goal)
    {
        if (value <= goal) return false;
        ratio = std::max(ratio, double(value) / double(goal));
        return true;
    }
    QString mark(bool is) const { return is ? QStringLiteral("!!") : QString(); }
    QString wrongly(const QString &what)
    {
        wrong = true;
        return what + QStringLiteral("!!");
    }
};

// The end of a line: the runs, what was not as usual, and the last thing the program said.
QString tail(const Result &r, const Figures &b)
{
    QString line;
    if (r.runs.size() == 1) line += QStringLiteral(" (1 run)");
    if (!b.painted) line += QStringLiteral(" (nothing painted)");
    if (!b.quiet) line += QStringLiteral(" (the windows never came to rest)");
    if (!b.note.isEmpty()) line += QStringLiteral(" (%1)").arg(b.note);
    if (!b.said.isEmpty()) {
        // The last message, which mostly tells how the command ended.
        QString said = b.said.last().simplified();
        if (said.size() > 60) said = said.left(60) + QStringLiteral("…");
        line += QStringLiteral(" [said: %1]").arg(said);
    }
    return line;
}

// A stop line: from 停止 to back, and what the stopped work left.
QString judgeStop(const QString &name, const Step &s, const Result &r, const Goals &g, Weigh &w)
{
    const Figures b = r.median(true);
    QString line = name + QStringLiteral(": ");
    if (b.stopClickNs < 0) {
        if (b.progressNs < 0)
            line += QStringLiteral("no progress window, nothing to stop: done in %1 ms").arg(millis(b.ns));
        else if (b.stopDueNs >= 0)
            line += w.wrongly(QStringLiteral("停止 greyed or missing from %1 ms (progress window at %2 ms)")
                                  .arg(millis(b.stopDueNs), millis(b.progressNs)));
        else
            line += QStringLiteral("done in %1 ms, before 停止 was due (progress window at %2 ms)")
                        .arg(millis(b.ns), millis(b.progressNs));
        return line + tail(r, b);
    }
    if (b.backNs < 0) {
        line += w.wrongly(QStringLiteral("never back after 停止 at %1 ms").arg(millis(b.stopClickNs)));
    } else {
        const qint64 back = b.backNs - b.stopClickNs;
        // Meanwhile the window answers as while the work went on.
        const bool waited = w.over(b.stopWaitNs, s.stopInDrive ? g.printPaceNs : g.paceNs);
        line += QStringLiteral("back %1 ms after 停止%2, the event loop's longest stop in it %3 ms%4")
                    .arg(millis(back), w.mark(w.over(back, g.backNs)), millis(b.stopWaitNs), w.mark(waited));
    }
    line += QStringLiteral("; 停止 at %1 ms, progress window at %2 ms")
                .arg(millis(b.stopClickNs), millis(b.progressNs));
    QStringList wrong;
    if (b.previewAfterStop) wrong << QStringLiteral("a preview shown");
    if (!b.wrong.isEmpty()) wrong << b.wrong;
    line += wrong.isEmpty() ? QStringLiteral("; left as it was")
                            : QStringLiteral("; ") + w.wrongly(QStringLiteral("left wrong: ") +
                                                               wrong.join(QStringLiteral(", ")));
    return line + tail(r, b);
}

// What a closed preview keeps once freed, SQLite's share apart; judged beyond it.
QString keptBeyondSqlite(const Figures &f, const Goals &g, Weigh &w)
{
    return QStringLiteral("%1%2 (SQLite %3)")
        .arg(mb(f.keptKb), w.mark(w.over(f.keptKb - f.keptSqliteKb, g.keptKb)), mb(f.keptSqliteKb));
}

// A preview's first run, as the clerk's first preview of the program finds it: nothing of it made yet (its
// fonts, the pages of the data file it reads), and what that first preview keeps once closed is judged too.
QString firstPreview(const Figures &first, const Goals &g, Weigh &w)
{
    return QStringLiteral("; its first run: cpu %1 ms, kept %2")
        .arg(millis(first.cpuNs), keptBeyondSqlite(first, g, w));
}

// One line of figures, each over its goal marked; offender gets the line when any is, or when the command
// left something wrong.
QString judge(const QString &name, const Step &s, const Result &r, const Goals &g, Offender *offender)
{
    Weigh w;
    QString line;
    if (!s.stopOf.isEmpty()) {
        line = judgeStop(name, s, r, g, w);
    } else {
        const Figures b = r.median(false);
        const Figures &first = r.first();
        // A command that shows the progress window in time is held to the pace instead of the time.
        const bool progressInTime = b.progressNs >= 0 && b.progressNs <= g.progressNs;
        const qint64 timeGoal = s.timeGoalNs > 0 ? s.timeGoalNs : g.timeNs;
        // A print whose CPU a page is judged is judged by its time to the file written too, its window in
        // time or not.
        const bool pagesJudged = b.pages > 0 && s.pageGoal && b.pages >= g.pagesJudged;
        const bool slow =
            pagesJudged ? w.over(b.ns, g.printNs(b.pages)) : !progressInTime && w.over(b.ns, timeGoal);
        const bool stopped = !progressInTime && w.over(b.stopNs, timeGoal);
        line = QStringLiteral("%1: %2 ms%3").arg(name, millis(b.ns), w.mark(slow));
        if (pagesJudged) line += QStringLiteral(" (goal %1 ms)").arg(millis(g.printNs(b.pages)));
        if (r.runs.size() > 1) line += QStringLiteral(" (first %1)").arg(millis(first.ns));
        if (s.own) {
            // A program of its own: its CPU and memory, not this one's.
            line += QStringLiteral(", cpu %1 ms, resident %2 MB")
                        .arg(millis(b.programCpuNs), QString::number(double(b.rssKb) / 1024.0, 'f', 1));
        } else {
            line += QStringLiteral(", longest stop %1 ms%2").arg(millis(b.stopNs), w.mark(stopped));
            line += QStringLiteral(", cpu %1 ms (whole program %2 ms)")
                        .arg(millis(b.cpuNs), millis(b.programCpuNs));
            line += QStringLiteral(", memory %1 (peak %2, SQLite %3)")
                        .arg(mb(first.rssKb), mb(first.peakKb), mb(first.sqliteTakenKb));
        }
        if (b.progressNs >= 0) {
            const bool late = !progressInTime && w.over(b.progressNs, g.progressNs);
            const bool pace =
                progressInTime && w.over(b.stopAfterProgressNs, s.pages ? g.printPaceNs : g.paceNs);
            line += QStringLiteral(", progress window at %1 ms%2, longest stop after it %3 ms%4")
                        .arg(millis(b.progressNs), w.mark(late), millis(b.stopAfterProgressNs), w.mark(pace));
        } else if (slow || stopped) {
            line += QStringLiteral(", no progress window!!");
        }
        if (b.pages > 0) {
            const qint64 perPage = b.programCpuNs / b.pages;
            line += QStringLiteral(", %1 pages, %2 ms of CPU a page%3")
                        .arg(b.pages)
                        .arg(millis(perPage), pagesJudged ? w.mark(w.over(perPage, g.pageCpuNs)) : QString());
        }
        if (b.previewFreed) {
            // The run's own memory, as the clerk's next preview finds it: what the first run made once (the
            // fonts, the data file's pages read) is the program's, not the preview's.
            line += QStringLiteral(", kept %1 once closed and freed, the event loop's longest stop meanwhile "
                                   "%2 ms%3")
                        .arg(keptBeyondSqlite(b, g, w), millis(b.freeingStopNs),
                             w.mark(w.over(b.freeingStopNs, g.paceNs)));
            if (r.runs.size() > 1) line += firstPreview(first, g, w);
        }
        if (r.listed >= 0) {
            line += QStringLiteral(", %1 lessons listed").arg(r.listed);
            if (r.listed > 0) {
                const double kb = double(first.rssKb) / r.listed;
                const bool heavy = w.over(qint64(kb * 1000), qint64(g.kbPerLesson * 1000));
                line += QStringLiteral(", %1 KB a lesson%2").arg(kb, 0, 'f', 2).arg(w.mark(heavy));
            }
        }
        if (!b.wrong.isEmpty()) line += QStringLiteral(", ") + w.wrongly(b.wrong);
        line += tail(r, b);
    }
    if ((w.ratio > 1 || w.wrong) && offender) *offender = {w.ratio, w.wrong, line};
    return line;
}

// The files of folder, by name.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void emptyFolder(const QString &folder)
{
    for (const QString &f : filesIn(folder))
        QFile::remove(folder + QLatin1Char('/') + f);
}

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes of an older file that a stopped work must leave as they are.
const QByteArray olderBytes = QByteArrayLiteral("an older file, which a stopped work leaves as it was\n");

void putOlder(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(olderBytes) != olderBytes.size())
        die(QStringLiteral("cannot write %1").arg(path));
}

// What a stopped work left of the older file at path and beside it in its folder: empty when the file is as
// it was and alone.
QString leftBeside(const QString &path)
{
    const QFileInfo info(path);
    QStringList wrong;
    if (bytesOf(path) != olderBytes) wrong << info.fileName() + QStringLiteral(" changed");
    QStringList others = filesIn(info.absolutePath());
    others.removeAll(info.fileName());
    if (!others.isEmpty()) wrong << others.join(QStringLiteral(", ")) + QStringLiteral(" beside it");
    return wrong.join(QStringLiteral(", "));
}

// What is wrong with the PDF file a print wrote: empty when it is whole and holds pages pages.
QString pdfWrong(const QString &file, int pages)
{
    const QByteArray pdf = bytesOf(file);
    if (pdf.isEmpty()) return QStringLiteral("no PDF written");
    if (!QByteArrayView(pdf).trimmed().endsWith("%%EOF")) return QStringLiteral("the PDF is not whole");
    // Each page is an object of its own type, beside the one of type /Pages that lists them.
    int found = 0;
    static const QByteArray page = QByteArrayLiteral("/Type /Page");
    for (qsizetype at = pdf.indexOf(page); at >= 0; at = pdf.indexOf(page, at + page.size()))
        if (at + page.size() >= pdf.size() || pdf.at(at + page.size()) != 's') ++found;
    if (found != pages) return QStringLiteral("the PDF holds %1 pages of %2").arg(found).arg(pages);
    return QString();
}

// The pages a print of doc puts on paper: its range when it has one, else all.
int printedPages(const platform::ReportDocument &doc)
{
    const int n = doc.pageCount();
    if (doc.fromPage() > 0 && doc.toPage() >= doc.fromPage())
        return std::min(doc.toPage(), n) - doc.fromPage() + 1;
    return n;
}

QString sha1Of(const QString &file)
{
    QFile f(file);
    QCryptographicHash h(QCryptographicHash::Sha1);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f)) return QString();
    return QString::fromLatin1(h.result().toHex());
}

qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The generated data of a generator (bench_autopk or bench_schoolautopk) in file; its kbid.
int generate(const QString &generator, const QString &file, int scale)
{
    QProcess gen;
    QStringList args{QStringLiteral("--write"), file};
    if (scale > 1) args << QStringLiteral("--scale") << QString::number(scale);
    gen.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + generator, args);
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0)
        die(QStringLiteral("%1 --write failed: %2")
                .arg(generator, QString::fromUtf8(gen.readAllStandardError())));
    const QString out = QString::fromUtf8(gen.readAllStandardOutput());
    const qsizetype at = out.lastIndexOf(QStringLiteral("timetable "));
    return at < 0 ? 0 : out.mid(at + 10).trimmed().toInt();
}

// The contents of a data file held in memory while a command that changes them is measured, put back in
// place through the open connection afterwards.
class HeldCopy
{
  public:
    ~HeldCopy() { sqlite3_close(m_copy); }
    void take(platform::Db &db)
    {
        if (!m_copy && sqlite3_open(":memory:", &m_copy) != SQLITE_OK) die(QStringLiteral("no memory copy"));
        copy(platform::sqliteOf(db), m_copy);
    }
    void putBack(platform::Db &db) const { copy(m_copy, platform::sqliteOf(db)); }

  private:
    static void copy(sqlite3 *from, sqlite3 *to)
    {
        sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
        if (!b || sqlite3_backup_step(b, -1) != SQLITE_DONE)
            die(QStringLiteral("copy of the data: %1").arg(QString::fromUtf8(sqlite3_errmsg(to))));
        sqlite3_backup_finish(b);
    }
    sqlite3 *m_copy = nullptr;
};

// A program as its main() starts it: its state and services, its text windows, its clerk.
struct Program {
    platform::Settings settings;
    platform::Db db;
    Clerk clerk;
    platform::WindowTextViewer viewer;
    shell::AppState st;
    shell::Services services;
    std::unique_ptr<shell::MDIForm1> frame;

    Program(bool school, const QString &ini) : settings(edition(school).title, ini), viewer(&settings)
    {
        st.edition = &edition(school);
        st.otherEdition = &edition(!school);
        st.conn = &db;
        st.settings = &settings;
        st.prompter = &clerk;
        st.textviewer = &viewer;
        shell::install(services);
        if (school) {
            for (auto f : {school::installShell, school::installScheduling, school::installDictionary,
                           school::installManual, school::installReports})
                f(services);
        } else {
            for (auto f : {engine::install, conditions::install, dictionary::install, manual::install,
                           reports::install})
                f(services);
        }
    }
    static const shell::Edition &edition(bool school)
    {
        return school ? school::odrixEdition() : shell::ulvixEdition();
    }
};

QString captionOf(const shell::Edition &e, ToolId id)
{
    for (const platform::ToolDef &t : e.tools) {
        if (t.id != id) continue;
        QString c = !t.caption.isEmpty() ? t.caption : !t.barCaption.isEmpty() ? t.barCaption : t.tooltip;
        c.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
        c.remove(QLatin1Char('&'));
        return c.trimmed();
    }
    return QStringLiteral("tool %1").arg(int(id));
}

// What the clerk can reach: the toolbar and the menu bar, and the menus their tools open, in turn; the
// tools of them all (each once) and the menus.
void reachable(const shell::Edition &e, QList<ToolId> &tools, QStringList &menus)
{
    QStringList open;
    for (const platform::BandDef &b : e.bands)
        if (b.kind != platform::BandDef::Popup) open << b.name;
    for (int i = 0; i < open.size(); ++i) {
        for (const platform::BandDef &b : e.bands) {
            if (b.name != open.at(i)) continue;
            for (ToolId id : b.tools) {
                if (!tools.contains(id)) tools << id;
                for (const platform::ToolDef &t : e.tools)
                    if (t.id == id && !t.dropdown.isEmpty() && !open.contains(t.dropdown)) {
                        open << t.dropdown;
                        menus << t.dropdown;
                    }
            }
        }
    }
}

// One program under test: its folder, the program started in it and its table of commands.
struct ProgramUnderTest {
    QString name;
    bool school = false;
    QString folder, backupFolder, exportFolder, printFolder, ini;
    int kbid = 0;
    int runs = 3;
    Goals goals{1};
    QStringList skip, only;
    std::unique_ptr<Program> p;
    std::unique_ptr<Program> started; // the program the start command starts beside
    QString unready;                  // why the command cannot be measured (set by its setup or prepare)
    HeldCopy held;
    std::unique_ptr<SlowSync> slowDisk; // while the program runs on a disk slow to confirm
    Clerk spareClerk;
    QList<Offender> offenders;
    QHash<QString, Figures> measured; // each command measured so far: its figures (those of its median run)

    shell::MDIForm1 *frame() const { return p->frame.get(); }
    shell::AppState &st() const { return p->st; }
    platform::Db &db() const { return p->db; }
    // The clerk of the program, or while it is closed (the start starts one of its own) a spare one.
    Clerk &clerk() { return p ? p->clerk : spareClerk; }
    const shell::Edition &edition() const { return Program::edition(school); }

    // The program started in its folder, the generated timetable open (unless not asked for), its main
    // window shown.
    void open(bool timetable = true)
    {
        p = std::make_unique<Program>(school, ini);
        if (!shell::opendb(st(), folder)) die(name + QStringLiteral(": cannot open the data file"));
        shell::getschool(st());
        if (const platform::DbResult opened =
                timetable ? shell::openTimetable(st(), kbid) : platform::DbResult();
            !opened)
            die(opened.reason());
        p->frame = std::make_unique<shell::MDIForm1>(st(), p->services);
        p->viewer.setOwner(frame());
        frame()->resize(1280, 900);
        frame()->show();
        settle();
    }
    void close()
    {
        closeStrays();
        p.reset();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every window beside the main window closes: text windows, modeless dialogs, menus.
    void closeStrays() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (!p || w != frame())) w->close();
        settle();
    }
    void closeAll() const
    {
        for (shell::Child k : {shell::Child::ConditionList, shell::Child::Manual, shell::Child::Report1,
                               shell::Child::Report2, shell::Child::Dictionary})
            frame()->closeChild(k);
        settle();
    }
    template <class W> W *child(shell::Child kind) const
    {
        W *w = dynamic_cast<W *>(frame()->openChild(kind));
        settle();
        if (!w) die(name + QStringLiteral(": a window did not open"));
        return w;
    }
    void openAll() const
    {
        for (shell::Child k : {shell::Child::Dictionary, shell::Child::ConditionList, shell::Child::Manual,
                               shell::Child::Report1, shell::Child::Report2})
            if (!frame()->isOpen(k)) frame()->openChild(k);
        settle();
    }
    // Exports go into the temporary folder, and the desktop's opener is never asked.
    // A stopped export's line puts an older file where the export is to go (as the file dialog is answered)
    // and keeps its path.
    struct ExportSeen {
        bool putOlder = false;
        QString path;
    };
    std::shared_ptr<ExportSeen> exportSeen = std::make_shared<ExportSeen>();
    platform::ExportDesk exportDesk() const
    {
        platform::ExportDesk desk;
        const QString to = exportFolder;
        desk.askPath = [to, seen = exportSeen](const QString &suggested, const QString &) {
            const QString path = to + QLatin1Char('/') + QFileInfo(suggested).fileName();
            if (seen->putOlder) {
                putOlder(path);
                seen->path = path;
            }
            return path;
        };
        desk.open = [](const QString &, const platform::OpenFailed &) {};
        return desk;
    }
    reports::frmReport1 *view(int tab) const
    {
        auto *v = child<reports::frmReport1>(shell::Child::Report1);
        v->exportDesk = exportDesk();
        v->tab1->setCurrentIndex(tab);
        return v;
    }
    reports::frmReport2 *master(int kind) const
    {
        auto *m = child<reports::frmReport2>(shell::Child::Report2);
        m->exportDesk = exportDesk();
        // kind -1: as it is.
        if (kind >= 0 && (m->zblx != kind || m->fgrid->grid().rows() <= 2)) {
            m->MENUZB_Click(kind);
            settle();
        }
        return m;
    }
    static int menuIndex(const reports::frmReport2 *m, const QString &caption)
    {
        for (int i = 0; i < m->MENUZB.size(); ++i)
            if (m->MENUZB.at(i)->text() == caption) return i;
        return -1;
    }
    manual::ManWindow *manualWindow() const { return child<manual::ManWindow>(shell::Child::Manual); }
    int listed() const
    {
        const auto *w = dynamic_cast<manual::ManWindow *>(frame()->child(shell::Child::Manual));
        return w ? w->lv->count() : -1;
    }
    dictionary::frmcondition *conditionList() const
    {
        return child<dictionary::frmcondition>(shell::Child::ConditionList);
    }

    // The class with the most placed lessons: its id.
    int busiestClass() const
    {
        const QString bans =
            db().scalar(
                    QStringLiteral("select bans from %1 where flag=1 and bans not like '%:%:%:%' group by "
                                   "bans order by count(*) desc limit 1")
                        .arg(st().conb()))
                .toString();
        return bans.section(QLatin1Char(':'), 1, 1).toInt();
    }
    // The node of the manual window's grid: the university's busiest room, the school's busiest class.
    QString busiestNode() const
    {
        if (school) return QStringLiteral("B%1").arg(busiestClass());
        return QStringLiteral("B") +
               db().scalar(
                       QStringLiteral("select roomid from %1 where flag=1 and roomid>0 group by roomid order "
                                      "by count(*) desc limit 1")
                           .arg(st().conb()))
                   .toString();
    }
    // The busiest class's entry of the view's class list made the current and only selected one.
    void chooseBusiestClass(reports::frmReport1 *v)
    {
        const int banid = busiestClass();
        QListWidget *list = v->List[0];
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            if (reports::dwitemId(list->item(i)->text()) == banid) {
                list->setCurrentItem(list->item(i));
                list->item(i)->setSelected(true);
                return;
            }
        unready = QStringLiteral("the busiest class is not in the view's list");
    }
    static QListWidgetItem *classItem(QListWidget *list, int banid)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == banid) return list->item(i);
        return nullptr;
    }
    // The busiest class chosen in a dialog's class list (from none); false when it is not there.
    bool chooseClass(QListWidget *list, Meter *m = nullptr) const
    {
        QListWidgetItem *item = classItem(list, busiestClass());
        if (!item) return false;
        list->clearSelection();
        if (m) m->restart();
        list->setCurrentItem(item);
        return true;
    }
    // The first green cell of the grid after marking the selected lesson; false when none.
    static bool candidateCell(const platform::GridModel &g, int &row, int &col)
    {
        for (int r = 1; r < g.rows(); ++r)
            for (int c = 2; c < g.cols(); ++c)
                if (g.cellBackground(r, c) == shell::kcbcolor::candidate()) {
                    row = r;
                    col = c;
                    return true;
                }
        return false;
    }
    // The first cell of the grid that holds one lesson alone; false when none.
    static bool lessonCell(const platform::GridModel &g, int &row, int &col)
    {
        for (int r = 1; r < g.rows(); ++r)
            for (int c = 2; c < g.cols(); ++c) {
                const QString text = g.text(r, c).trimmed();
                if (!text.isEmpty() && manual::singleLessonText(text)) {
                    row = r;
                    col = c;
                    return true;
                }
            }
        return false;
    }
    // A lesson of the shown grid taken out (its cell the one that holds one lesson alone, first found), then
    // marked: it is the list's selected lesson, and its cell a candidate. False when there is none.
    bool takeOutAndMark(manual::ManWindow *w, int &row, int &col)
    {
        const platform::GridModel &g = w->fgrid->grid();
        for (int r = 1; r < g.rows(); ++r)
            for (int c = 2; c < g.cols(); ++c) {
                const QString text = g.text(r, c).trimmed();
                if (text.isEmpty() || !manual::singleLessonText(text)) continue;
                const int before = w->lv->count();
                w->setCurrentCell(r, c);
                w->fgrid_DblClick(r, c);
                if (w->lv->count() != before + 1) continue;
                w->lv_DblClick();
                if (candidateCell(w->fgrid->grid(), row, col)) return true;
            }
        unready = QStringLiteral("no lesson of the grid has a place to go");
        return false;
    }
    // The manual window on the busiest node.
    manual::ManWindow *manualOnBusiest()
    {
        manual::ManWindow *w = manualWindow();
        if (!w->chooseNodeByKey(busiestNode())) unready = QStringLiteral("no node to choose");
        settle();
        return w;
    }

    bool wanted(const QString &step) const
    {
        for (const QString &s : skip)
            if (step.contains(s)) return false;
        if (only.isEmpty()) return true;
        for (const QString &s : only)
            if (step.contains(s)) return true;
        return false;
    }

    // Runs a command of the table and prints its figures.
    void measure(const Step &s)
    {
        const bool shown = wanted(s.name);
        if (!shown && !s.needed) return;
        const QString title = name + QLatin1Char(' ') + s.name;
        Meter meter;
        if (!s.stopOf.isEmpty()) {
            // Stopped half-way through the work measured before, when it was measured and showed the
            // progress window; else 100 ms after the window shows.
            if (const auto whole = measured.constFind(s.stopOf); whole != measured.cend()) {
                if (whole->progressNs < 0) {
                    say(QStringLiteral(
                            "%1: not measured (no progress window, nothing to stop: done in %2 ms)")
                            .arg(title, millis(whole->ns)));
                    return;
                }
                meter.stopAtNs = whole->ns / 2;
            }
        }
        unready.clear();
        if (s.setup) s.setup();
        Result r;
        const int n = s.maxRuns > 0 ? std::min(s.maxRuns, runs) : runs;
        for (int i = 0; i < n && unready.isEmpty(); ++i) {
            if (i == 0 && s.freshFirst) openAfresh();
            if (s.prepare) s.prepare();
            if (!unready.isEmpty()) break;
            Figures f = s.own ? s.own() : meter.run(s, clerk());
            if (!unready.isEmpty()) break;
            if (s.pages) f.pages = s.pages();
            if (s.check) f.wrong = s.check();
            if (s.note) f.note = s.note();
            r.runs << f;
            if (i == 0 && s.listed) r.listed = s.listed();
            if (s.after) s.after();
            // Answers the command did not ask for are not left to the next one.
            clerk().answers.clear();
            closeStrays();
            if (f.ns > OnceNs) break;
        }
        if (s.teardown) s.teardown();
        if (r.runs.isEmpty()) {
            if (shown) say(QStringLiteral("%1: not measured (%2)").arg(title, unready));
            return;
        }
        measured.insert(s.name, r.median(!s.stopOf.isEmpty()));
        if (!shown) return;
        Offender o;
        say(judge(title, s, r, goals, &o));
        if (o.ratio > 0 || o.wrong) offenders << o;
    }

    Step tool(ToolId id, const QString &name = QString()) const
    {
        Step s;
        s.name = name.isEmpty() ? captionOf(edition(), id) : name;
        s.click = [this, id] { frame()->toolClick(id); };
        s.tools = {id};
        return s;
    }

    // The table of commands, in the order the clerk meets them: the commands before the run, the run, every
    // menu, every tool of the menus and toolbar, the work in the windows they open, the file commands, the
    // start, and the clearing last.
    QList<Step> table()
    {
        using enum ToolId;
        QList<Step> t;
        {
            // Before the decomposition (the generated school's file is decomposed already: both say so).
            Step pick = tool(Import, QStringLiteral("引入 (the pick of a timetable)"));
            pick.prepare = [this] { closeAll(); };
            t << pick;
            Step s = tool(Decompose);
            s.maxRuns = 1;
            s.needed = true;
            t << s;
        }
        {
            Step s = tool(Manual, QStringLiteral("手工排课 before a run"));
            s.prepare = [this] { closeAll(); };
            s.listed = [this] { return listed(); };
            t << s;
        }
        {
            Step s = tool(Auto, QStringLiteral("自动排课 (its statistics shown at the end)"));
            s.prepare = [this] { closeAll(); };
            s.maxRuns = 1;
            s.needed = true;
            t << s;
            // Right after the run, beside what the run frees in the background, as the clerk meets it.
            Step info;
            info.name = QStringLiteral("课表属性 with its statistics right after a run");
            info.click = [this] { p->services.showInfo(frame(), shell::InfoMode::Statistics); };
            info.maxRuns = 1;
            info.waitForPool = false;
            t << info;
        }
        QList<ToolId> tools;
        QStringList menus;
        reachable(edition(), tools, menus);
        for (const QString &band : menus) {
            QString caption = band;
            for (const platform::ToolDef &d : edition().tools)
                if (d.dropdown == band) {
                    caption = captionOf(edition(), d.id);
                    break;
                }
            Step s;
            s.name = QStringLiteral("menu %1").arg(caption);
            s.click = [this, band] {
                frame()->tb()->popup(band)->popup(frame()->mapToGlobal(QPoint(40, 40)));
            };
            t << s;
        }
        // The tools measured elsewhere in the table, in their place.
        const QList<ToolId> elsewhere{Import, Decompose, Auto, Backup, Clear, PrintOut, Indicator};
        for (ToolId id : tools)
            if (!elsewhere.contains(id)) t << toolStep(id);
        t << printSteps() << viewSteps() << masterSteps() << searchSteps() << conditionListSteps()
          << manualSteps() << dictionarySteps() << slowDiskSteps() << prepkSteps();
        if (school) t << tempTkSteps();
        t << optionsSaved() << fileSteps();
        return t;
    }

    // 选项 → 确定 with one box changed (the teacher's classes at one pace), so that the store is saved: the
    // settings file written, forced onto the disk and renamed into place.
    Step optionsSaved()
    {
        Step s = tool(school ? ToolId::SchoolOptions : ToolId::Options,
                      QStringLiteral("选项: 确定 with a box changed"));
        s.drive = [](QDialog *d, Meter &m) {
            auto *f = qobject_cast<engine::frmOption *>(d);
            QCheckBox *box = f ? f->checkBox(QStringLiteral("AutoRule1")) : nullptr;
            if (!box) return;
            box->toggle();
            QCoreApplication::processEvents();
            m.restart();
            f->cmd[0]->click();
        };
        return s;
    }

    // A tool of the menus or toolbar, clicked with what it works on in place.
    Step toolStep(ToolId id)
    {
        using enum ToolId;
        Step s = tool(id);
        const auto another = [](ToolId w) {
            return w == WindowView ? shell::Child::Report2 : shell::Child::Report1;
        };
        switch (id) {
        case Exit:
            s.name += QStringLiteral(" (answered No)");
            s.prepare = [this] { clerk().answers = {platform::Prompter::AnswerNo}; };
            break;
        case Conditions:
        case Manual:
        case ViewClasses:
        case ViewTeachers:
        case ViewRooms:
        case MasterClasses:
        case MasterTeachers:
        case MasterRooms:
        case Dictionary:
        case FindView:
            s.prepare = [this] { closeAll(); };
            if (id == Manual) {
                s.name += QStringLiteral(" after a run");
                s.listed = [this] { return listed(); };
            }
            break;
        case Find:
            s.name += QStringLiteral(" (in 课程总表)");
            s.prepare = [this] { master(0); };
            break;
        case Cascade:
        case TileHorizontally:
        case TileVertically:
            s.name += QStringLiteral(" (five windows)");
            // From another arrangement: the same one again moves nothing.
            s.prepare = [this, id] {
                openAll();
                frame()->arrange(id == Cascade ? shell::Arrangement::TileVertically
                                               : shell::Arrangement::Cascade);
                settle();
            };
            break;
        case WindowDictionary:
        case WindowConditions:
        case WindowManual:
        case WindowView:
        case WindowMaster:
            s.name += QStringLiteral(" (back to the front)");
            s.prepare = [this, id, another] {
                openAll();
                frame()->openChild(another(id));
                settle();
            };
            break;
        case TaskBook:
            if (school) break;
            s.prepare = [this] { chooseBusiestClass(view(0)); };
            break;
        default:
            break;
        }
        return s;
    }

    // 打印 (the toolbar's) and the indicator print the window in front.
    QList<Step> printSteps()
    {
        using enum ToolId;
        QList<Step> t;
        const auto shownClass = [this] {
            reports::frmReport1 *v = view(0);
            chooseBusiestClass(v);
            v->VIEW1_Click(0);
            settle();
        };
        {
            Step s = tool(PrintOut, QStringLiteral("打印 (a class's timetable in 课程报表 in front)"));
            s.prepare = shownClass;
            t << s;
            Step i = tool(Indicator, QStringLiteral("当前[单元课表] (the indicator: prints it too)"));
            i.prepare = shownClass;
            t << i;
        }
        {
            Step s =
                tool(PrintOut, QStringLiteral("打印 (课程总表 of the classes in front: its full print)"));
            s.prepare = [this] { master(0); };
            t << s;
        }
        for (const auto &[kind, caption] :
             {std::pair{shell::Child::ConditionList, QStringLiteral("登记条件")},
              std::pair{shell::Child::Manual, QStringLiteral("手工排课")},
              std::pair{shell::Child::Dictionary, QStringLiteral("字典维护")}}) {
            Step s = tool(PrintOut, QStringLiteral("打印 (%1 in front)").arg(caption));
            s.prepare = [this, kind] {
                if (kind == shell::Child::Manual) {
                    manualOnBusiest();
                } else if (kind == shell::Child::Dictionary) {
                    // The teachers listed.
                    auto *w = child<dictionary::frmzd>(kind);
                    for (int k = 0; k < w->List1->count(); ++k)
                        if (w->List1->item(k)->text() == QStringLiteral("教师")) w->chooseKind(k);
                } else {
                    frame()->openChild(kind);
                }
                settle();
            };
            t << s;
        }
        {
            // The condition list with every lesson listed below the conditions: the whole term on paper.
            Step s = tool(PrintOut, QStringLiteral("打印 (登记条件 in front, 查看全部条件 listed)"));
            s.prepare = [this] {
                frame()->openChild(shell::Child::ConditionList);
                settle();
                conditionList()->mcon2_Click(4);
                settle();
            };
            t << s;
        }
        return t;
    }

    // A whole-term preview, whose first run is the program's first (Step::freshFirst).
    static Step freshFirst(Step s)
    {
        s.freshFirst = true;
        return s;
    }
    // The program closed and opened again on its timetable, as the clerk starts it anew.
    void openAfresh()
    {
        close();
        open();
    }
    // The whole-term work of a command stopped half-way by 停止 in its progress window: no preview after it.
    static Step stopped(const Step &whole, const std::function<QString()> &check = {})
    {
        Step s = whole;
        s.name = whole.name + QStringLiteral(", 停止 half-way");
        s.stopOf = whole.name;
        s.tools.clear();
        s.listed = nullptr;
        s.check = check;
        return s;
    }
    // The same stop line, 停止 clicked as soon as the progress window shows: the work still reads, and a
    // stop there is back as soon as one later.
    static Step early(const Step &halfWay)
    {
        Step s = halfWay;
        s.name = halfWay.stopOf + QStringLiteral(", 停止 as soon as its progress window shows");
        s.stopEarly = true;
        return s;
    }
    // An export stopped half-way: the older file where it was to go is left as it was, and nothing beside it.
    Step stoppedExport(const Step &whole)
    {
        Step s = stopped(whole, [this] {
            exportSeen->putOlder = false;
            return exportSeen->path.isEmpty()
                       ? (filesIn(exportFolder).isEmpty()
                              ? QString()
                              : QStringLiteral("a file written without its name asked"))
                       : leftBeside(exportSeen->path);
        });
        s.prepare = [this, whole] {
            if (whole.prepare) whole.prepare();
            emptyFolder(exportFolder);
            exportSeen->putOlder = true;
            exportSeen->path.clear();
        };
        return s;
    }

    QString printFile() const { return printFolder + QStringLiteral("/print.pdf"); }
    // 打印 in the preview the step opening shows, to a PDF file in the temporary folder (打印到文件(PDF)
    // chosen as in the print dialog): from the click to the file written and the preview drawn again; and
    // that print stopped half-way, which leaves the older file as it was and nothing beside it.
    QList<Step> printed(const Step &opening, bool pageGoal = true)
    {
        const QString file = printFile();
        auto pages = std::make_shared<int>(-1);
        Step print = opening;
        print.name = opening.name + QStringLiteral(", 打印 in its preview to a PDF file");
        print.tools.clear();
        print.prepare = [this, opening] {
            if (opening.prepare) opening.prepare();
            emptyFolder(printFolder);
        };
        print.drive = [this, file, pages](QDialog *d, Meter &m) { printFrom(d, m, file, pages.get()); };
        print.done = [file] { return QFileInfo::exists(file) && !progressWindow(); };
        print.pages = [pages] { return *pages; };
        print.pageGoal = pageGoal;
        print.check = [file, pages] { return pdfWrong(file, *pages); };
        Step stop = stopped(print, [file] { return leftBeside(file); });
        stop.stopInDrive = true;
        stop.done = nullptr;
        stop.pages = nullptr;
        stop.prepare = [this, opening, file] {
            if (opening.prepare) opening.prepare();
            emptyFolder(printFolder);
            putOlder(file);
        };
        return {print, stop};
    }
    // A print into a folder that takes its bytes slowly (a stick, a network folder): every write of the
    // checked write given at 2 MB/s, so that a ×8 print's file takes tens of seconds. The window's longest
    // stop is the figure: the disk holds the thread that writes, never the window's.
    static Step intoSlowFolder(Step print)
    {
        print.name += QStringLiteral(", into a folder taking 2 MB/s");
        const auto prepare = print.prepare;
        print.prepare = [prepare] {
            if (prepare) prepare();
            platform::DiskSteps slow;
            slow.write = [](int fd, const char *data, size_t size) {
                const size_t bytesPerSecond = 2 << 20, chunk = 64 << 10;
                size = std::min(size, chunk);
                QThread::usleep((unsigned long)(size * 1000000 / bytesPerSecond));
                return long(::write(fd, data, size));
            };
            platform::useDiskSteps(slow);
        };
        const auto after = print.after;
        print.after = [after] {
            platform::useDiskSteps(platform::DiskSteps());
            if (after) after();
        };
        return print;
    }
    // The clerk in a preview: once it is drawn, 打印, with the PDF file chosen in the print dialog.
    void printFrom(QDialog *d, Meter &m, const QString &file, int *pages)
    {
        auto *preview = qobject_cast<platform::rpttemplate *>(d);
        if (!preview) {
            unready = QStringLiteral("no preview shown");
            return;
        }
        *pages = printedPages(preview->document());
        preview->choosePrinter = [file](QPrinter &printer, int) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        };
        settle();
        m.restart();
        preview->toolClick(preview->tool(platform::rpttemplate::ToolPrint));
    }

    // 课程报表: a class's timetable; every class's, teacher's and room's printed; the task book of every
    // class, the workload of every teacher and the use of every room; the task book in the word processor.
    QList<Step> viewSteps()
    {
        QList<Step> t;
        const QStringList tabs{QStringLiteral("班别"), QStringLiteral("教师"), QStringLiteral("课室")};
        const auto every = [&](int tab, int item, const QString &caption) {
            Step s;
            s.name = QStringLiteral("课程报表: every %1 selected, %2").arg(tabs.at(tab), caption);
            s.prepare = [this, tab] { view(tab)->List[tab]->selectAll(); };
            s.click = [this, item] {
                dynamic_cast<reports::frmReport1 *>(frame()->child(shell::Child::Report1))->VIEW1_Click(item);
            };
            return s;
        };
        {
            Step s;
            s.name = QStringLiteral("课程报表: the busiest class's timetable (打开课表)");
            s.prepare = [this] { chooseBusiestClass(view(0)); };
            s.click = [this] { view(0)->VIEW1_Click(0); };
            t << s;
        }
        for (int tab = 0; tab < 3; ++tab) {
            const Step e = every(tab, 7, QStringLiteral("打印课表"));
            t << freshFirst(e) << stopped(e) << early(stopped(e)) << printed(e);
            if (tab == 0) t << intoSlowFolder(printed(e).constFirst());
        }
        if (!school) {
            const Step e = every(0, 6, QStringLiteral("预览《教学任务书》"));
            t << freshFirst(e) << stopped(e) << early(stopped(e)) << printed(e);
            t << every(1, 6, QStringLiteral("输出《教师工作量》"));
        }
        t << every(2, 6, QStringLiteral("输出《课室利用率》"));
        if (!school) {
            Step s;
            s.name = QStringLiteral("课程报表: the busiest class, 打印《教学任务书》至Word");
            s.prepare = [this] { chooseBusiestClass(view(0)); };
            s.click = [this] { view(0)->VIEW1_Click(8); };
            t << s;
        }
        return t;
    }

    // 课程总表: each kind (from another), and of each kind its full and simple print and the spreadsheet.
    QList<Step> masterSteps()
    {
        QList<Step> t;
        const QStringList kinds{QStringLiteral("班别课程总表"), QStringLiteral("教师课程总表"),
                                QStringLiteral("课室课程总表")};
        for (int k = 0; k < 3; ++k) {
            Step s;
            s.name = QStringLiteral("课程总表: %1").arg(kinds.at(k));
            s.prepare = [this, k] { master(k == 0 ? 1 : 0); };
            s.click = [this, k] { master(-1)->MENUZB_Click(k); };
            t << s;
        }
        const QString print = school ? QStringLiteral("打印总表") : QStringLiteral("打印课程总表");
        for (int k = 0; k < 3; ++k)
            for (const QString &caption :
                 {print, QStringLiteral("打印简表"), QStringLiteral("输出总表至Excel")}) {
                Step s;
                s.name = QStringLiteral("课程总表 (%1): %2").arg(kinds.at(k), caption);
                s.prepare = [this, k] { master(k); };
                s.click = [this, caption] {
                    reports::frmReport2 *m = master(-1);
                    m->MENUZB_Click(menuIndex(m, caption));
                };
                t << (caption == QStringLiteral("输出总表至Excel") ? s : freshFirst(s));
                if (caption == QStringLiteral("输出总表至Excel"))
                    t << stoppedExport(s) << early(stoppedExport(s));
                else
                    t << stopped(s) << early(stopped(s)) << printed(s, false);
            }
        if (!school) {
            Step s;
            s.name = QStringLiteral("课程总表: 总表打印纸设置");
            s.prepare = [this] { master(0); };
            s.click = [this] {
                reports::frmReport2 *m = master(-1);
                m->MENUZB_Click(menuIndex(m, QStringLiteral("总表打印纸设置")));
            };
            t << s;
        }
        return t;
    }

    // 课时查询: every class, teacher and room with a lesson from Monday's first period to Friday's seventh,
    // and the print of the classes found.
    QList<Step> searchSteps()
    {
        QList<Step> t;
        const QStringList kinds{QStringLiteral("班别"), QStringLiteral("教师"), QStringLiteral("课室")};
        for (int k = 0; k < 3; ++k) {
            Step s = tool(ToolId::PeriodSearch,
                          QStringLiteral("课时查询: 开始, 有课 1.1-5.7 of every %1").arg(kinds.at(k)));
            s.drive = [k](QDialog *d, Meter &m) {
                auto *f = qobject_cast<reports::findks *>(d);
                if (!f) return;
                f->periodText->setText(QStringLiteral("1.1-5.7"));
                f->Option1[k]->click();
                f->Option2[0]->click();
                QCoreApplication::processEvents();
                m.restart();
                f->cmd_Click(0);
            };
            t << s;
        }
        {
            // Its print (the text report) of every class found.
            Step s =
                tool(ToolId::PeriodSearch, QStringLiteral("课时查询: 输出 of every 班别 with 有课 1.1-5.7"));
            s.drive = [](QDialog *d, Meter &m) {
                auto *f = qobject_cast<reports::findks *>(d);
                if (!f) return;
                f->periodText->setText(QStringLiteral("1.1-5.7"));
                f->Option1[0]->click();
                f->Option2[0]->click();
                f->cmd_Click(0);
                QCoreApplication::processEvents();
                m.restart();
                f->menuout_Click();
            };
            t << s;
        }
        return t;
    }

    // The condition list after a run: a condition's lessons, the fixed lessons, every lesson.
    QList<Step> conditionListSteps()
    {
        QList<Step> t;
        const auto lessons = [this](const QString &name,
                                    const std::function<void(dictionary::frmcondition *)> &c) {
            Step s;
            s.name = QStringLiteral("登记条件: ") + name;
            s.prepare = [this] {
                dictionary::frmcondition *w = conditionList();
                if (w->lv1->topLevelItemCount() < 2) unready = QStringLiteral("no condition listed");
                w->lv2->clear();
            };
            s.click = [this, c] { c(conditionList()); };
            return s;
        };
        t << lessons(QStringLiteral("a condition's lessons"),
                     [](dictionary::frmcondition *w) { w->lv1_ItemClick(w->lv1->topLevelItem(1)); });
        t << lessons(QStringLiteral("预排课"),
                     [](dictionary::frmcondition *w) { w->lv1_ItemClick(w->lv1->topLevelItem(0)); });
        Step all =
            lessons(QStringLiteral("查看全部条件"), [](dictionary::frmcondition *w) { w->mcon2_Click(4); });
        all.listed = [this] { return conditionList()->lv2->topLevelItemCount(); };
        t << all;
        return t;
    }

    // Manual scheduling after a run: marking, a drop, the window back in front, the pick list, a take-out.
    QList<Step> manualSteps()
    {
        using enum ToolId;
        QList<Step> t;
        auto cell = std::make_shared<QPoint>();
        {
            Step s;
            s.name = QStringLiteral("手工排课: candidate marking");
            s.setup = [this, cell] {
                closeAll();
                int r = 0, c = 0;
                takeOutAndMark(manualOnBusiest(), r, c);
            };
            s.click = [this] { manualWindow()->lv_DblClick(); };
            t << s;
        }
        {
            Step s;
            s.name = QStringLiteral("手工排课: drop, with the list and grid after it");
            s.prepare = [this, cell] { takeOutAndMark(manualOnBusiest(), cell->rx(), cell->ry()); };
            s.click = [this, cell] { manualWindow()->fgrid_DragDrop(cell->x(), cell->y()); };
            t << s;
        }
        {
            Step s = tool(WindowManual, QStringLiteral("手工排课: back to the front after its own change"));
            s.prepare = [this, cell] {
                takeOutAndMark(manualOnBusiest(), cell->rx(), cell->ry());
                frame()->toolClick(Conditions);
                settle();
            };
            s.listed = [this] { return listed(); };
            t << s;
        }
        {
            Step s = tool(WindowManual,
                          QStringLiteral("手工排课: back to the front after a lesson deleted elsewhere"));
            s.prepare = [this] {
                manualWindow();
                frame()->toolClick(Conditions);
                const int id =
                    db().scalar(QStringLiteral("select max(conbid) from %1 where flag=0").arg(st().conb()))
                        .toInt();
                db().exec(QStringLiteral("delete from %1 where conbid=%2").arg(st().conb()).arg(id));
                st().placementsChanged();
                settle();
            };
            s.listed = [this] { return listed(); };
            t << s;
        }
        {
            Step s;
            s.name = QStringLiteral("手工排课: the pick list of a cell of several lessons");
            s.setup = [this, cell] { pickListCell(*cell); };
            s.click = [this, cell] {
                manual::ManWindow *w = manualWindow();
                w->setCurrentCell(cell->x(), cell->y());
                w->fgrid_DblClick(cell->x(), cell->y());
            };
            t << s;
        }
        {
            Step s;
            s.name = QStringLiteral("手工排课: 调出 (a lesson of the grid taken out)");
            s.prepare = [this, cell] {
                manual::ManWindow *w = manualOnBusiest();
                if (!lessonCell(w->fgrid->grid(), cell->rx(), cell->ry()))
                    unready = QStringLiteral("no cell holds a lesson alone");
                else
                    w->setCurrentCell(cell->x(), cell->y());
            };
            s.click = [this, cell] { manualWindow()->fgrid_DblClick(cell->x(), cell->y()); };
            t << s;
        }
        return t;
    }
    // A cell holding several lessons, in the manual window's grid, as (row, column).
    void pickListCell(QPoint &cell)
    {
        manual::ManWindow *w = manualWindow();
        if (school) {
            // Two lessons of one class in one period (the school's data has none by itself).
            platform::DbQuery q = db().query(
                QStringLiteral(
                    "select conbid,bans,xq,jieno from %1 where flag=1 and js=1 order by conbid limit 1")
                    .arg(st().conb()));
            if (!q.next()) {
                unready = QStringLiteral("no placed lesson");
                return;
            }
            const QString bans = q.value(1).toString();
            const int xq = q.value(2).toInt(), jieno = q.value(3).toInt();
            db().exec(QStringLiteral("update %1 set xq=%2,jieno=%3 where conbid=(select min(conbid) from %1 "
                                     "where flag=1 and js=1 and bans='%4' and conbid<>%5)")
                          .arg(st().conb())
                          .arg(xq)
                          .arg(jieno)
                          .arg(bans)
                          .arg(q.value(0).toInt()));
            st().placementsChanged();
            w->chooseNodeByKey(QStringLiteral("B") + bans.section(QLatin1Char(':'), 1, 1));
            cell = QPoint(jieno, xq + 1);
        } else {
            // The lessons without a room share their periods.
            w->chooseNodeByKey(QStringLiteral("D"));
            const platform::GridModel &g = w->fgrid->grid();
            cell = QPoint();
            for (int r = 1; r < g.rows() && cell.isNull(); ++r)
                for (int c = 2; c < g.cols(); ++c)
                    if (g.text(r, c).count(QLatin1Char('\n')) >= 3) {
                        cell = QPoint(r, c);
                        break;
                    }
            if (cell.isNull()) unready = QStringLiteral("no cell with several lessons");
        }
        settle();
    }

    // The dictionary: each kind chosen (from another kind), and the entry of a new row of each.
    QList<Step> dictionarySteps()
    {
        QList<Step> t;
        closeAll();
        auto *w = child<dictionary::frmzd>(shell::Child::Dictionary);
        QStringList kinds;
        for (int k = 0; k < w->List1->count(); ++k)
            kinds << w->List1->item(k)->text();
        closeAll();
        const auto dict = [this] { return child<dictionary::frmzd>(shell::Child::Dictionary); };
        for (int k = 0; k < kinds.size(); ++k) {
            Step s;
            s.name = QStringLiteral("字典维护: ") + kinds.at(k);
            s.prepare = [dict, k] { dict()->chooseKind(k == 0 ? 1 : 0); };
            s.click = [dict, k] { dict()->chooseKind(k); };
            t << s;
        }
        for (int k = 0; k < kinds.size(); ++k) {
            Step s;
            s.name = QStringLiteral("字典维护: 增加 in ") + kinds.at(k);
            s.prepare = [dict, k] {
                dict()->chooseKind(k);
                dict()->cmd(1);
            };
            s.click = [dict] { dict()->menuzd(0); };
            s.after = [dict] { dict()->cmd(1); };
            t << s;
        }
        return t;
    }

    // A hand edit on a disk taking SlowSyncMs a sync (a stick, a network folder): a dictionary entry added
    // and a lesson placed by hand, the program started anew on that disk. The data file's own commits wait
    // for the disk on the window's thread, so that an edit is on the disk when the window answers: such an
    // edit's goal is the usual one and the syncs of one commit besides (the journal's two and the file's).
    static constexpr int SlowSyncMs = 50;
    QList<Step> slowDiskSteps()
    {
        const QString disk = QStringLiteral(", on a disk taking %1 ms a sync").arg(SlowSyncMs);
        const auto onSlowDisk = [this](Step &s) {
            s.setup = [this] {
                close();
                slowDisk = std::make_unique<SlowSync>(SlowSyncMs);
                open();
                // The start's check of the whole file is done: the edit does not wait for it.
                if (st().fileCheck) st().fileCheck->wait();
            };
            const std::function<void()> prepare = s.prepare;
            s.prepare = [this, prepare] {
                if (prepare) prepare();
                SlowSync::resetSyncs();
            };
            s.note = [] { return QStringLiteral("%1 syncs waited for").arg(SlowSync::syncs()); };
            s.timeGoalNs = goals.timeNs + 3 * SlowSyncMs * Ms;
            s.teardown = [this] {
                close();
                slowDisk.reset();
                open();
            };
        };
        QList<Step> t;
        {
            const auto dict = [this] { return child<dictionary::frmzd>(shell::Child::Dictionary); };
            auto name = std::make_shared<QString>();
            auto runs = std::make_shared<int>(0);
            Step s;
            s.name = QStringLiteral("字典维护: 增加, a new entry saved") + disk;
            // A name of its own each run, in the first kind, typed into the entry's one field.
            s.prepare = [dict, name, runs] {
                dictionary::frmzd *w = dict();
                w->chooseKind(0);
                w->cmd(1);
                w->menuzd(0);
                *name = QStringLiteral("慢盘%1").arg(++*runs);
                w->Combo1[0]->setEditText(*name);
            };
            s.click = [dict] { dict()->cmd(0); };
            s.check = [dict, name] {
                return dict()->lv->findItems(*name, Qt::MatchExactly, 0).isEmpty()
                           ? QStringLiteral("not saved")
                           : QString();
            };
            s.after = [dict] { dict()->cmd(1); };
            onSlowDisk(s);
            t << s;
        }
        {
            auto cell = std::make_shared<QPoint>();
            Step s;
            s.name = QStringLiteral("手工排课: drop") + disk;
            s.prepare = [this, cell] { takeOutAndMark(manualOnBusiest(), cell->rx(), cell->ry()); };
            s.click = [this, cell] { manualWindow()->fgrid_DragDrop(cell->x(), cell->y()); };
            onSlowDisk(s);
            t << s;
        }
        return t;
    }

    // 手工预排: the busiest class chosen in it.
    QList<Step> prepkSteps()
    {
        Step s =
            tool(school ? ToolId::SchoolPrepk : ToolId::Prepk, QStringLiteral("手工预排: a class chosen"));
        s.drive = [this](QDialog *d, Meter &m) {
            if (auto *dlg = qobject_cast<manual::frmprepk *>(d)) chooseClass(dlg->List1, &m);
        };
        return {s};
    }

    // 临时调课: its first start (the temporary table filled), and in it a class chosen, a pick-up and a drop.
    QList<Step> tempTkSteps()
    {
        QList<Step> t;
        {
            Step s =
                tool(ToolId::SchoolTempTk, QStringLiteral("临时调课, first start (temporary table filled)"));
            // The temporary adjustment wants every lesson placed: the unplaced ones go.
            s.setup = [this] {
                db().exec(QStringLiteral("delete from %1 where flag=0").arg(st().conb()));
                st().placementsChanged();
            };
            s.prepare = [this] { db().exec(QStringLiteral("delete from %1").arg(st().conc())); };
            t << s;
        }
        {
            Step s = tool(ToolId::SchoolTempTk, QStringLiteral("临时调课: a class chosen"));
            s.drive = [this](QDialog *d, Meter &m) {
                if (auto *tk = qobject_cast<school::TempTk *>(d)) chooseClass(tk->List1, &m);
            };
            t << s;
        }
        for (const bool drop : {false, true}) {
            Step s = tool(ToolId::SchoolTempTk,
                          drop ? QStringLiteral("临时调课: a drop") : QStringLiteral("临时调课: a pick-up"));
            s.drive = [this, drop](QDialog *d, Meter &m) {
                auto *tk = qobject_cast<school::TempTk *>(d);
                if (!tk || !chooseClass(tk->List1)) return;
                QCoreApplication::processEvents();
                const platform::GridModel &g = tk->fgrid->grid();
                int row = 0, col = 0;
                for (int r = 1; r < g.rows() && !row; ++r)
                    for (int c = 2; c < g.cols(); ++c)
                        if (!g.text(r, c).trimmed().isEmpty()) {
                            row = r;
                            col = c;
                            break;
                        }
                if (!row) return;
                if (drop) {
                    tk->fgrid_Click(row, col);
                    if (!candidateCell(g, row, col)) return;
                }
                m.restart();
                tk->fgrid_Click(row, col);
            };
            t << s;
        }
        return t;
    }

    // The program's own binary in its folder, beside its data file, as the clerk installs it, with the names
    // it asks at its first start already given (in the settings the started program reads: its own user's).
    void readyToExec()
    {
        const QString binary = folder + QLatin1Char('/') + name;
        if (!QFile::exists(binary) &&
            !QFile::copy(QStringLiteral(ZORVIK_BIN) + QLatin1Char('/') + name, binary))
            die(QStringLiteral("cannot copy %1 from %2").arg(name, QStringLiteral(ZORVIK_BIN)));
        platform::Settings settings(edition().title);
        shell::AppState names;
        names.settings = &settings;
        shell::storeNames(names, QStringLiteral("bench"), QStringLiteral("bench"));
    }
    // The program started as a process of its own (offscreen), from the exec to its main window drawn, as the
    // library the bench puts into it says (bench/drawn): its CPU time and resident memory then, and the
    // window it shows beside (the first dialog).
    Figures startedProcess()
    {
        Figures f;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LD_PRELOAD"),
                   QCoreApplication::applicationDirPath() + QStringLiteral("/libbench_windows_drawn.so"));
        // A sanitized build's runtime need not come first in the program's libraries.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder);
        program.setReadChannel(QProcess::StandardError);
        const qint64 exec = monotonicNs();
        program.start(folder + QLatin1Char('/') + name, {});
        QByteArray other;
        QElapsedTimer waited;
        waited.start();
        qint64 mainDrawn = -1;
        // After the main window, a moment for the dialog it opens at once.
        while (waited.elapsed() < 120000 && (mainDrawn < 0 || waited.elapsed() < mainDrawn / Ms + 1000)) {
            if (program.state() == QProcess::NotRunning) break;
            program.waitForReadyRead(100);
            while (program.canReadLine()) {
                const QByteArray line = program.readLine().trimmed();
                const QList<QByteArray> w = line.split(' ');
                if (w.size() != 5 || w.at(0) != "bench-window-drawn") {
                    other += line + ' ';
                    continue;
                }
                const QString kind = QString::fromLatin1(w.at(1));
                const qint64 at = w.at(2).toLongLong() - exec;
                if (kind == QLatin1String("shell::MDIForm1") && mainDrawn < 0) {
                    mainDrawn = at;
                    f.ns = at;
                    f.programCpuNs = w.at(3).toLongLong();
                    f.rssKb = w.at(4).toLongLong();
                } else if (kind == QLatin1String("shell::frmmsg")) {
                    if (f.progressNs < 0) f.progressNs = at;
                } else {
                    f.note += (f.note.isEmpty() ? QString() : QStringLiteral(", ")) +
                              QStringLiteral("%1 drawn at %2 ms").arg(kind, millis(at));
                }
            }
        }
        if (mainDrawn < 0)
            unready = QStringLiteral("the main window never drawn (%1; %2)")
                          .arg(program.state() == QProcess::NotRunning
                                   ? QStringLiteral("exit code %1").arg(program.exitCode())
                                   : QStringLiteral("still running after %1 s").arg(waited.elapsed() / 1000),
                               QString::fromUtf8(other + program.readAll()).simplified().left(200));
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished();
        }
        f.painted = true;
        return f;
    }

    // 打开课表 of the file (also right after the start, while the start's check still runs), 数据备份 and
    // 恢复 (the folder chosen in the folder dialog), the start to the first window, and 清除排课 (the data
    // put back after each).
    QList<Step> fileSteps()
    {
        using enum ToolId;
        QList<Step> t;
        // The generated timetable chosen in the open dialog and 打开 clicked.
        const auto openChosen = [this](QDialog *d, Meter &m) {
            auto *o = qobject_cast<shell::openkcb *>(d);
            if (!o) return;
            for (int i = 0; i < o->lv()->topLevelItemCount(); ++i)
                if (o->lv()->topLevelItem(i)->data(0, Qt::UserRole).toString().mid(1).toInt() == kbid)
                    o->lv()->setCurrentItem(o->lv()->topLevelItem(i));
            m.restart();
            o->cmdClick(0);
        };
        {
            Step s = tool(Open, QStringLiteral("打开课表: 打开 (the timetable opened, its windows drawn)"));
            // No timetable is open, as after a restore: the one chosen is opened anew.
            s.prepare = [this] {
                closeAll();
                st().kbid = 0;
                st().curzt = 0;
            };
            s.drive = openChosen;
            t << s;
        }
        {
            Step s =
                tool(Open, QStringLiteral("打开课表: 打开 right after the start (its check of the file still "
                                          "running)"));
            // The program started anew, no timetable open: the clerk opens one while the start's check of
            // the whole file still runs aside.
            s.prepare = [this] {
                close();
                open(false);
            };
            s.drive = openChosen;
            t << s;
        }
        const auto chooseFolder = [this](QDialog *d, Meter &m) {
            auto *f = qobject_cast<QFileDialog *>(d);
            if (!f) return;
            f->setDirectory(backupFolder);
            QCoreApplication::processEvents();
            m.restart();
            static_cast<QDialog *>(f)->accept(); // the dialog's own accept, as its button
        };
        Step backup = tool(Backup, QStringLiteral("数据备份: 备份 (from the folder chosen)"));
        backup.prepare = [this] { clerk().answers = {platform::Prompter::AnswerYes}; };
        backup.drive = chooseFolder;
        backup.after = [this] {
            if (!QFile::exists(backupFolder + QLatin1Char('/') + edition().backupFile))
                unready = QStringLiteral("no backup written");
        };
        t << backup;
        {
            Step s = tool(Backup, QStringLiteral("数据备份: 恢复 (from the folder chosen)"));
            s.prepare = [this] {
                clerk().answers = {platform::Prompter::AnswerNo, platform::Prompter::AnswerYes};
            };
            s.drive = chooseFolder;
            // No timetable is open after a restore: the clerk opens it again.
            s.after = [this] { shell::openTimetable(st(), kbid); };
            t << s;
            // A stopped restore leaves the data file as it was, and nothing new beside it.
            auto before = std::make_shared<QPair<QString, QStringList>>();
            Step stop = stopped(s, [this, before] {
                QStringList wrong;
                if (sha1Of(st().datafile) != before->first) wrong << QStringLiteral("the data file changed");
                QStringList added = filesIn(folder);
                for (const QString &f : std::as_const(before->second))
                    added.removeAll(f);
                if (!added.isEmpty())
                    wrong << added.join(QStringLiteral(", ")) + QStringLiteral(" beside it");
                return wrong.join(QStringLiteral(", "));
            });
            stop.prepare = [this, prepare = s.prepare, before] {
                prepare();
                *before = {sha1Of(st().datafile), filesIn(folder)};
            };
            stop.after = [this] {
                if (st().kbid != kbid) shell::openTimetable(st(), kbid);
            };
            t << stop << early(stop);
        }
        {
            // Last of the two: the restores above want the whole backup.
            const QString file = backupFolder + QLatin1Char('/') + edition().backupFile;
            Step stop = stopped(backup, [file] { return leftBeside(file); });
            stop.prepare = [this, file] {
                clerk().answers = {platform::Prompter::AnswerYes};
                emptyFolder(backupFolder);
                putOlder(file);
            };
            stop.after = nullptr;
            t << stop << early(stop);
        }
        {
            Step s;
            s.name = QStringLiteral("启动 (the program's start to its first window)");
            s.setup = [this] { close(); };
            s.click = [this] {
                started = std::make_unique<Program>(school, ini + QStringLiteral(".start"));
                started->frame = shell::Main(started->st, started->services, folder);
            };
            s.after = [this] {
                started.reset();
                settle();
            };
            s.teardown = [this] { open(); };
            t << s;
        }
        {
            Step s;
            s.name = QStringLiteral("启动 from the exec (the program's own binary as a process, to its main "
                                    "window drawn)");
            s.setup = [this] {
                close();
                readyToExec();
            };
            s.own = [this] { return startedProcess(); };
            // A process of its own is made before any of the program's code runs (the libraries loaded, the
            // toolkit started, the fonts found): the main window is due when a progress window would be.
            s.timeGoalNs = 300 * Ms;
            s.teardown = [this] { open(); };
            t << s;
        }
        {
            Step s = tool(Clear);
            s.setup = [this] { held.take(db()); };
            s.after = [this] {
                closeAll();
                held.putBack(db());
                shell::openTimetable(st(), kbid);
            };
            t << s;
        }
        return t;
    }
}; // namespace

// The generated data of a program in a program folder of its own, with the template and the help file the
// build puts beside the programs.
void makeFolder(ProgramUnderTest &p, const QTemporaryDir &dir, int scale)
{
    p.folder = dir.filePath(p.name);
    p.backupFolder = dir.filePath(p.name + QStringLiteral("-backup"));
    p.exportFolder = dir.filePath(p.name + QStringLiteral("-export"));
    p.printFolder = dir.filePath(p.name + QStringLiteral("-print"));
    p.ini = dir.filePath(p.name + QStringLiteral(".ini"));
    for (const QString &f : {p.folder, p.backupFolder, p.exportFolder, p.printFolder})
        QDir().mkpath(f);
    const shell::Edition &e = p.edition();
    const QString bin = QStringLiteral(ZORVIK_BIN);
    for (const QString &f : {e.templateFile, e.helpFile})
        if (!QFile::copy(bin + QLatin1Char('/') + f, p.folder + QLatin1Char('/') + f))
            die(QStringLiteral("cannot copy %1 from %2").arg(f, bin));
    const QString file = p.folder + QLatin1Char('/') + e.dataFile;
    p.kbid = generate(p.school ? QStringLiteral("bench_schoolautopk") : QStringLiteral("bench_autopk"), file,
                      scale);
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void measureProgram(ProgramUnderTest &p)
{
    p.open();
    if (!p.school && p.db().scalar(QStringLiteral("select count(*) from zdroomlb")).toInt() == 0) {
        // The generated university's rooms have no type, and the room tree shows rooms under their types.
        p.db().exec(QStringLiteral("insert into zdroomlb (name) values ('课室')"));
        p.db().exec(QStringLiteral("update zdroom set lbid=(select max(lbid) from zdroomlb)"));
    }
    if (!p.school && p.db().scalar(QStringLiteral("select count(*) from zdpart")).toInt() == 0) {
        // Nor have its teachers and classes a department, and the dictionary lists them with theirs.
        p.db().exec(
            QStringLiteral("insert into zdpart (qyid, name) values ((select min(qyid) from zdarea), '系')"));
        p.db().exec(QStringLiteral("update zdteacher set xbid=(select max(xbid) from zdpart)"));
        p.db().exec(QStringLiteral("update zdban set xbid=(select max(xbid) from zdpart)"));
    }
    say(QStringLiteral("%1: %2 conditions; machine load %3")
            .arg(p.name)
            .arg(p.db().scalar(QStringLiteral("select count(*) from %1").arg(p.st().cona())).toInt())
            .arg(machineLoad()));
    const QList<Step> table = p.table();
    for (const Step &s : table) {
        p.measure(s);
        if (s.tools.contains(ToolId::Decompose) || s.tools.contains(ToolId::Auto))
            say(QStringLiteral("%1: %2 lessons, %3 placed")
                    .arg(p.name)
                    .arg(p.db().scalar(QStringLiteral("select count(*) from %1").arg(p.st().conb())).toInt())
                    .arg(
                        p.db()
                            .scalar(QStringLiteral("select count(*) from %1 where flag=1").arg(p.st().conb()))
                            .toInt()));
    }
    // Every tool the clerk can reach is in the table.
    QList<ToolId> tools;
    QStringList menus;
    reachable(p.edition(), tools, menus);
    for (ToolId id : tools) {
        bool found = false;
        for (const Step &s : table)
            found = found || s.tools.contains(id);
        if (!found) say(QStringLiteral("%1: %2 is not in the table").arg(p.name, captionOf(p.edition(), id)));
    }
    p.close();
    say(QStringLiteral("%1: machine load %2").arg(p.name, machineLoad()));
    std::sort(p.offenders.begin(), p.offenders.end(), [](const Offender &a, const Offender &b) {
        return a.wrong != b.wrong ? a.wrong : a.ratio > b.ratio;
    });
    say(QStringLiteral("%1: %2 commands over the goal or wrong, worst first:")
            .arg(p.name)
            .arg(p.offenders.size()));
    for (const Offender &o : std::as_const(p.offenders))
        say(QStringLiteral("  %1 %2").arg(
            o.wrong ? QStringLiteral("wrong") : QString::number(o.ratio, 'f', 1) + QLatin1Char('x'), o.line));
}

const char usage[] =
    "usage: bench_windows [--scale K] [--runs N] [--program ulvix|odrix] [--skip WORD,...] [--only "
    "WORD,...]\n"
    "Gives every command of both programs in their own main windows (offscreen) on generated data and "
    "prints\n"
    "each command's figures against its goal (over it: !!), each program's worst last.\n"
    "  --scale K          K copies of the generated university and school (1)\n"
    "  --runs N           runs of each command; its figures are its median run's (3)\n"
    "  --program NAME     ulvix or odrix only\n"
    "  --skip WORD,...    leaves out the commands whose names hold one of the words\n"
    "  --only WORD,...    measures only the commands whose names hold one of the words\n"
    "  --help             this, and nothing run\n"
    "Figures: the time from the click to drawn or done, the event loop's longest stop, the CPU, the memory\n"
    "taken and, after a preview, kept once it is closed and freed; the progress window; a print's pages,\n"
    "its time against 5 ms a page and its CPU a page; a stop line (停止 half-way, and as soon as the\n"
    "progress window shows) its time back, the event loop's longest stop meanwhile and what it left.\n"
    "Exits 1 when a figure is over its goal or a command left something wrong, 2 on a bad option.\n";

} // namespace

int main(int argc, char **argv)
{
    const QStringList options{QStringLiteral("--scale"), QStringLiteral("--runs"),
                              QStringLiteral("--program"), QStringLiteral("--skip"),
                              QStringLiteral("--only")};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (!options.contains(a) || i + 1 >= argc) {
            std::fprintf(stderr, "bench_windows: %s %s\n%s", argv[i],
                         options.contains(a) ? "needs a value" : "is no option", usage);
            return 2;
        }
        ++i;
    }
    // The per-user folders (the text reports' temp.txt among them) are in the temporary folder.
    QTemporaryDir dir;
    if (!dir.isValid()) die(QStringLiteral("no temporary folder"));
    for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(v, dir.filePath(QString::fromLatin1(v)).toUtf8());
    // The allocator as the programs set it at their start.
    platform::setUpAllocator();
    offscreenByDefault();
    QApplication app(argc, argv);
    // A blinking cursor would keep a window from rest.
    QApplication::setCursorFlashTime(0);
    const QStringList args = app.arguments();
    const int scale = optionValue(args, QStringLiteral("--scale"), QStringLiteral("1")).toInt();
    const int runs = optionValue(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt();
    const QString program = optionValue(args, QStringLiteral("--program"));
    const auto words = [&args](const char *option) {
        return optionValue(args, QString::fromLatin1(option)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    if (scale < 1 || runs < 1 ||
        (!program.isEmpty() && program != QLatin1String("ulvix") && program != QLatin1String("odrix"))) {
        std::fputs(usage, stderr);
        return 2;
    }
    const Goals goals(scale);
    say(QStringLiteral(
            "scale x%1, the median of %2 runs; goals: %3 ms to drawn or done, or the progress window within "
            "%4 ms and the event loop turning every %5 ms (%6 ms in a print); %7 ms of CPU and of time a "
            "page "
            "printed; %8 ms from 停止 to back; %9 KB a listed lesson; %10 MB kept after a preview; over the "
            "goal: !!")
            .arg(scale)
            .arg(runs)
            .arg(goals.timeNs / Ms)
            .arg(goals.progressNs / Ms)
            .arg(goals.paceNs / Ms)
            .arg(goals.printPaceNs / Ms)
            .arg(goals.pageCpuNs / Ms)
            .arg(goals.backNs / Ms)
            .arg(goals.kbPerLesson)
            .arg(goals.keptKb / 1024));
    int over = 0;
    for (const bool school : {false, true}) {
        ProgramUnderTest p;
        p.name = school ? QStringLiteral("odrix") : QStringLiteral("ulvix");
        if (!program.isEmpty() && program != p.name) continue;
        p.school = school;
        p.runs = runs;
        p.goals = goals;
        p.skip = words("--skip");
        p.only = words("--only");
        shell::setUpAppearance(app, p.edition());
        makeFolder(p, dir, scale);
        measureProgram(p);
        over += int(p.offenders.size());
    }
    if (over == 0) return 0;
    say(QStringLiteral("%1 commands over the goal or wrong (listed above)").arg(over));
    return 1;
}
