// bench_windows: drives the windows a clerk works in, offscreen, through the program's own main window and
// its commands, on the generated university (bench_autopk --write) and the generated school
// (bench_schoolautopk --write), and prints for each window the time from the click to the window drawn,
// the longest stop of the event loop in that time, and the memory it took (the growth of the resident set
// once drawn, and of its peak). --scale K uses K copies of each; --runs N takes the best of N (3);
// --program ulvix|odrix measures one program only; --skip a,b leaves out the windows whose names contain
// one of the words (e.g. --skip before to leave out 手工排课 opened before a run).
//
// "Drawn": the command has returned (a modal dialog has shown and painted instead) and the event loop has
// then turned twice without painting anything more. A modal dialog is closed as soon as it is drawn. The
// longest stop is the longest time between two turns of the event loop, measured by a timer that fires at
// every turn. The memory is read from /proc/self: the resident set before the click (after the allocator has
// given back what it could) and once drawn; the peak is reset before the click.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <malloc.h>
#include <unistd.h>

#include "benchkit.h"
#include "conditions/ui/conditionsinstall.h"
#include "dictionary/ui/dictionaryinstall.h"
#include "dictionary/ui/frmcondition.h"
#include "dictionary/ui/frmzd.h"
#include "engine/autopk.h"
#include "engine/splitcona.h"
#include "engine/ui/engineinstall.h"
#include "manual/takeout.h"
#include "manual/ui/frmprepk.h"
#include "manual/ui/manualinstall.h"
#include "manual/ui/manwindow.h"
#include "platform/prompter.h"
#include "platform/ui/gridwidget.h"
#include "reports/ui/reportsinstall.h"
#include "school/dictionary/ui/schooldictionaryinstall.h"
#include "school/engine/schoolautopk.h"
#include "school/engine/ui/schoolengineinstall.h"
#include "school/manual/ui/schoolmanualinstall.h"
#include "school/manual/ui/temptk.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "school/shell/ui/schoolcommands.h"
#include "shell/appstate.h"
#include "shell/kcbgrid.h"
#include "shell/services.h"
#include "shell/ui/mdichild.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"

using namespace bench;
using platform::ToolId;

namespace
{

// The clerk who answers every question Yes and reads every message: no box is shown.
class YesPrompter final : public platform::Prompter
{
  public:
    Answer box(const QString &text, Buttons buttons, Icon) override
    {
        last = text;
        ++shown;
        return buttons == Ok ? AnswerOk : AnswerYes;
    }
    bool offer(const QString &, Icon, const QString &) override { return false; }
    QString last;
    int shown = 0;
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

// The peak of the resident set starts again from the present one.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Figures {
    qint64 ns = 0;       // click to drawn
    qint64 stopNs = 0;   // the longest stop of the event loop
    qint64 rssKb = 0;    // resident set growth once drawn
    qint64 peakKb = 0;   // peak growth
    bool painted = true; // something was painted after the click
    bool valid = false;  // measured
};

// Watches every widget's paint and every dialog that shows.
class Watcher : public QObject
{
  public:
    int paints = 0;
    QPointer<QDialog> modal;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        if (e->type() == QEvent::Show)
            if (auto *d = qobject_cast<QDialog *>(o); d && d->isModal()) modal = d;
        return false;
    }
};

Watcher *watcher()
{
    static Watcher *w = [] {
        auto *x = new Watcher;
        qApp->installEventFilter(x);
        return x;
    }();
    return w;
}

// One click: click runs inside the event loop; the figures are taken until the window is drawn.
Figures measure(const std::function<void()> &click)
{
    Watcher *w = watcher();
    // What an earlier step left to be freed in the background goes first.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    malloc_trim(0);
    Figures f;
    const qint64 rss0 = rssKb();
    resetPeak();
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer gaps;
    gaps.setInterval(0);
    qint64 last = 0;
    gaps.callOnTimeout([&] {
        const qint64 now = clock.nsecsElapsed();
        f.stopNs = std::max(f.stopNs, now - last);
        last = now;
    });
    bool commandDone = false, drawn = false;
    int paintsAtTarget = -1, paintsAtCheck = -1;
    QPointer<QDialog> dialog;
    QTimer check;
    check.setInterval(0);
    const auto finish = [&] {
        if (drawn) return;
        drawn = true;
        f.ns = clock.nsecsElapsed();
        f.stopNs = std::max(f.stopNs, f.ns - last);
        f.rssKb = rssKb() - rss0;
        f.peakKb = statusKb("VmHWM") - rss0;
        check.stop();
        if (dialog) dialog->reject();
    };
    QElapsedTimer waiting;
    check.callOnTimeout([&] {
        if (!commandDone && !dialog && w->modal) {
            dialog = w->modal;
            paintsAtTarget = w->paints;
            waiting.start();
        }
        if (paintsAtTarget < 0) return;
        if (w->paints > paintsAtTarget && w->paints == paintsAtCheck) {
            finish();
        } else if (waiting.elapsed() > 3000) {
            f.painted = false;
            finish();
        }
        paintsAtCheck = w->paints;
        if (drawn && commandDone) loop.quit();
    });
    w->modal = nullptr;
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        gaps.start();
        check.start();
        click();
        commandDone = true;
        if (!dialog) {
            paintsAtTarget = w->paints;
            paintsAtCheck = -1;
            waiting.start();
        }
        if (drawn) loop.quit();
    });
    loop.exec();
    gaps.stop();
    f.valid = true;
    return f;
}

struct Best {
    Figures best;  // the least time, stop and memory of the runs
    Figures first; // the first run
};

// Adds the figures of one more run: the first is kept as it is, the best are the least of every run.
void add(Best &b, const Figures &f, bool first)
{
    if (first) {
        b.first = b.best = f;
        return;
    }
    b.best.ns = std::min(b.best.ns, f.ns);
    b.best.stopNs = std::min(b.best.stopNs, f.stopNs);
    b.best.rssKb = std::min(b.best.rssKb, f.rssKb);
    b.best.peakKb = std::min(b.best.peakKb, f.peakKb);
    b.best.painted = b.best.painted && f.painted;
}

Best bestOf(int runs, const std::function<void()> &prepare, const std::function<void()> &click,
            const std::function<void()> &after = {})
{
    Best b;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        const Figures f = measure(click);
        if (after) after();
        add(b, f, i == 0);
    }
    return b;
}

QString mb(qint64 kb)
{
    return QString::number(double(kb) / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

// One line of figures; rows, when given, is how many lessons the window's list shows.
void report(const QString &program, const QString &name, const Best &b, int rows = -1)
{
    if (!b.best.valid) {
        say(QStringLiteral("%1 %2: not measured").arg(program, name));
        return;
    }
    QString line = QStringLiteral("%1 %2: %3 ms (first %4 ms), longest stop %5 ms (first %6 ms), memory %7 "
                                  "(first %8), peak %9 (first %10)")
                       .arg(program, name, millis(b.best.ns), millis(b.first.ns), millis(b.best.stopNs),
                            millis(b.first.stopNs), mb(b.best.rssKb), mb(b.first.rssKb), mb(b.best.peakKb))
                       .arg(mb(b.first.peakKb));
    if (rows >= 0) {
        line += QStringLiteral(", %1 lessons listed").arg(rows);
        if (rows > 0)
            line += QStringLiteral(", %1 KB a lesson (first %2 KB)")
                        .arg(double(b.best.rssKb) / rows, 0, 'f', 2)
                        .arg(double(b.first.rssKb) / rows, 0, 'f', 2);
    }
    if (!b.best.painted || !b.first.painted) line += QStringLiteral(" (nothing painted)");
    say(line);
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

// One program: its state, its services as its main() installs them, its main window offscreen.
struct ProgramUnderTest {
    QString name;
    bool school = false;
    platform::Settings settings;
    platform::Db db;
    YesPrompter prompter;
    shell::AppState st;
    shell::Services services;
    std::unique_ptr<shell::MDIForm1> frame;
    QStringList skip;
    int runs = 3;

    ProgramUnderTest(const QString &name, bool school, const QTemporaryDir &dir)
        : name(name), school(school),
          settings(school ? school::odrixEdition().title : shell::ulvixEdition().title,
                   dir.filePath(name + QStringLiteral(".ini")))
    {
        st.edition = school ? &school::odrixEdition() : &shell::ulvixEdition();
        st.otherEdition = school ? &shell::ulvixEdition() : &school::odrixEdition();
        st.conn = &db;
        st.settings = &settings;
        st.prompter = &prompter;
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
    void open(const QString &file, int kbid)
    {
        if (const platform::DbResult opened = db.open(file); !opened) die(opened.reason());
        shell::openTimetable(st, kbid);
        if (st.kbid != kbid) die(QStringLiteral("no timetable %1 in %2").arg(kbid).arg(file));
        frame = std::make_unique<shell::MDIForm1>(st, services);
        frame->resize(1280, 900);
        frame->show();
        QCoreApplication::processEvents();
    }
    bool wanted(const QString &window) const
    {
        for (const QString &s : skip)
            if (window.contains(s)) return false;
        return true;
    }
    void closeAll()
    {
        for (shell::Child k : {shell::Child::ConditionList, shell::Child::Manual, shell::Child::Report1,
                               shell::Child::Report2, shell::Child::Dictionary})
            frame->closeChild(k);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    manual::ManWindow *manualWindow() const
    {
        return dynamic_cast<manual::ManWindow *>(frame->child(shell::Child::Manual));
    }
    int listed() const
    {
        const manual::ManWindow *w = manualWindow();
        return w ? w->lv->count() : -1;
    }
    // A window opened by its tool, afresh every run.
    void window(const QString &window, ToolId tool, shell::Child kind, bool lessons = false)
    {
        if (!wanted(window)) return;
        const Best b = bestOf(
            runs, [&] { frame->closeChild(kind), closeAll(); }, [&] { frame->toolClick(tool); });
        report(name, window, b, lessons ? listed() : -1);
    }
    // A modal dialog opened by its tool (closed once drawn).
    void dialog(const QString &window, ToolId tool)
    {
        if (!wanted(window)) return;
        report(name, window, bestOf(runs, {}, [&] { frame->toolClick(tool); }));
    }
    void scheduleAll()
    {
        QElapsedTimer t;
        t.start();
        if (school)
            school::autopk(st, engine::RunContext{});
        else
            engine::autopk(st, 0);
        say(QStringLiteral("%1: scheduled in %2, %3 lessons unplaced")
                .arg(name, secs(t.nsecsElapsed()))
                .arg(db.scalar(QStringLiteral("select count(*) from %1 where flag=0").arg(st.conb()))
                         .toInt()));
    }
    // The node of the grid: the university's busiest room, the school's busiest class.
    QString busiestNode()
    {
        if (school) {
            const QString bans =
                db.scalar(
                      QStringLiteral("select bans from %1 where flag=1 group by bans order by count(*) desc "
                                     "limit 1")
                          .arg(st.conb()))
                    .toString();
            return QStringLiteral("B") + bans.section(QLatin1Char(':'), 1, 1);
        }
        return QStringLiteral("B") +
               db.scalar(
                     QStringLiteral("select roomid from %1 where flag=1 and roomid>0 group by roomid order "
                                    "by count(*) desc limit 1")
                         .arg(st.conb()))
                   .toString();
    }
    // The first green cell of the grid after marking the selected lesson; false when none.
    static bool candidateCell(manual::ManWindow *w, int &row, int &col)
    {
        const platform::GridModel &g = w->fgrid->grid();
        for (int r = 1; r < g.rows(); ++r)
            for (int c = 2; c < g.cols(); ++c)
                if (g.cellBackground(r, c) == shell::kcbcolor::candidate()) {
                    row = r;
                    col = c;
                    return true;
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
                if (candidateCell(w, row, col)) return true;
            }
        return false;
    }
    // Manual scheduling at work after a run: marking, a drop, the window back in front, the pick list.
    void manualAtWork()
    {
        closeAll();
        frame->toolClick(ToolId::Manual);
        manual::ManWindow *w = manualWindow();
        if (!w) die(name + QStringLiteral(": no manual window"));
        if (!w->chooseNodeByKey(busiestNode())) die(name + QStringLiteral(": no node to choose"));
        QCoreApplication::processEvents();
        int row = 0, col = 0;
        if (wanted(QStringLiteral("marking"))) {
            // A lesson with somewhere to go, then marked again and again.
            if (!takeOutAndMark(w, row, col)) {
                say(name + QStringLiteral(" candidate marking: no lesson of the list has a place"));
            } else {
                report(name, QStringLiteral("candidate marking"),
                       bestOf(runs, {}, [&] { w->lv_DblClick(); }));
            }
        }
        if (wanted(QStringLiteral("drop"))) {
            Best b;
            int done = 0;
            for (int i = 0; i < runs; ++i) {
                if (!takeOutAndMark(w, row, col)) break;
                const int before = w->lv->count();
                const Figures f = measure([&] { w->fgrid_DragDrop(row, col); });
                if (w->lv->count() != before - 1)
                    say(name + QStringLiteral(" drop: not placed (%1)").arg(prompter.last));
                add(b, f, done++ == 0);
            }
            report(name, QStringLiteral("drop, with the list and grid after it"), b);
        }
        if (wanted(QStringLiteral("front"))) {
            // Its own change (a lesson taken out), then another window in front, then this one again.
            report(name, QStringLiteral("back to the front after its own change"),
                   bestOf(
                       runs,
                       [&] {
                           int r = 0, c = 0;
                           takeOutAndMark(w, r, c);
                           frame->toolClick(ToolId::Conditions);
                           QCoreApplication::processEvents();
                       },
                       [&] { frame->toolClick(ToolId::WindowManual); }),
                   listed());
            // A lesson deleted elsewhere.
            report(name, QStringLiteral("back to the front after a lesson deleted elsewhere"),
                   bestOf(
                       runs,
                       [&] {
                           frame->toolClick(ToolId::Conditions);
                           const int id =
                               db.scalar(
                                     QStringLiteral("select max(conbid) from %1 where flag=0").arg(st.conb()))
                                   .toInt();
                           db.exec(QStringLiteral("delete from %1 where conbid=%2").arg(st.conb()).arg(id));
                           st.placementsChanged();
                           QCoreApplication::processEvents();
                       },
                       [&] { frame->toolClick(ToolId::WindowManual); }),
                   listed());
        }
        if (wanted(QStringLiteral("pick"))) pickList();
    }
    // A cell holding several lessons opens the pick list.
    void pickList()
    {
        manual::ManWindow *w = manualWindow();
        int row = 0, col = 0;
        if (school) {
            // Two lessons of one class in one period (the school's data has none by itself).
            platform::DbQuery q =
                db.query(QStringLiteral("select conbid,bans,xq,jieno from %1 where flag=1 and "
                                        "js=1 order by conbid limit 1")
                             .arg(st.conb()));
            if (!q.next()) return;
            const QString bans = q.value(1).toString();
            const int xq = q.value(2).toInt(), jieno = q.value(3).toInt();
            db.exec(QStringLiteral("update %1 set xq=%2,jieno=%3 where conbid=(select min(conbid) from %1 "
                                   "where flag=1 and js=1 and bans='%4' and conbid<>%5)")
                        .arg(st.conb())
                        .arg(xq)
                        .arg(jieno)
                        .arg(bans)
                        .arg(q.value(0).toInt()));
            w->chooseNodeByKey(QStringLiteral("B") + bans.section(QLatin1Char(':'), 1, 1));
            row = jieno;
            col = xq + 1;
        } else {
            // The lessons without a room share their periods.
            w->chooseNodeByKey(QStringLiteral("D"));
            const platform::GridModel &g = w->fgrid->grid();
            for (int r = 1; r < g.rows() && !row; ++r)
                for (int c = 2; c < g.cols(); ++c)
                    if (g.text(r, c).count(QLatin1Char('\n')) >= 3) {
                        row = r;
                        col = c;
                        break;
                    }
        }
        if (!row) {
            say(name + QStringLiteral(" pick list: no cell with several lessons"));
            return;
        }
        QCoreApplication::processEvents();
        report(name, QStringLiteral("pick list"), bestOf(runs, {}, [&] {
                   w->setCurrentCell(row, col);
                   w->fgrid_DblClick(row, col);
               }));
    }

    // The condition list at work after a run: a condition's lessons, the fixed lessons, every lesson.
    void conditionListAtWork()
    {
        closeAll();
        frame->toolClick(ToolId::Conditions);
        auto *w = dynamic_cast<dictionary::frmcondition *>(frame->child(shell::Child::ConditionList));
        if (!w || w->lv1->topLevelItemCount() < 2) return;
        QCoreApplication::processEvents();
        const auto clear = [w] { w->lv2->clear(); };
        if (wanted(QStringLiteral("condition list, a condition")))
            report(name, QStringLiteral("condition list, a condition's lessons"),
                   bestOf(runs, clear, [w] { w->lv1_ItemClick(w->lv1->topLevelItem(1)); }));
        if (wanted(QStringLiteral("condition list, 预排课")))
            report(name, QStringLiteral("condition list, 预排课"),
                   bestOf(runs, clear, [w] { w->lv1_ItemClick(w->lv1->topLevelItem(0)); }));
        if (wanted(QStringLiteral("condition list, every lesson"))) {
            const Best b = bestOf(runs, clear, [w] { w->mcon2_Click(4); });
            report(name, QStringLiteral("condition list, every lesson"), b, w->lv2->topLevelItemCount());
        }
        closeAll();
    }
    // The dictionary: each kind chosen (from another kind), and the entry frame of each opened.
    void dictionaryAtWork()
    {
        closeAll();
        frame->toolClick(ToolId::Dictionary);
        auto *w = dynamic_cast<dictionary::frmzd *>(frame->child(shell::Child::Dictionary));
        if (!w) return;
        QCoreApplication::processEvents();
        for (int k = 0; k < w->List1->count(); ++k) {
            const QString kind = QStringLiteral("字典维护, ") + w->List1->item(k)->text();
            if (!wanted(kind)) continue;
            const Best b = bestOf(
                runs, [w, k] { w->chooseKind(k == 0 ? 1 : 0); }, [w, k] { w->chooseKind(k); });
            report(name, kind + QStringLiteral(" (%1 rows)").arg(w->lv->topLevelItemCount()), b);
        }
        // The entry of a new row: its drop-downs offer names (the classes' head teacher every teacher).
        for (int k = 0; k < w->List1->count(); ++k) {
            const QString kind = QStringLiteral("字典维护, 增加 in ") + w->List1->item(k)->text();
            if (!wanted(kind)) continue;
            w->chooseKind(k);
            report(name, kind,
                   bestOf(
                       runs, [w] { w->cmd(1); }, [w] { w->menuzd(0); }, [w] { w->cmd(1); }));
        }
        closeAll();
    }
    // A modal dialog opened by its tool, and work done in it once it shows; then it is closed.
    void inDialog(ToolId tool, const std::function<void(QDialog *)> &work)
    {
        watcher()->modal = nullptr;
        QTimer poll;
        poll.setInterval(0);
        poll.callOnTimeout([&] {
            QDialog *d = watcher()->modal;
            if (!d || !d->isVisible()) return;
            poll.stop();
            QCoreApplication::processEvents();
            work(d);
            d->reject();
        });
        poll.start();
        frame->toolClick(tool);
    }
    // The class with the most placed lessons: its id.
    int busiestClass()
    {
        const QString bans =
            db.scalar(QStringLiteral("select bans from %1 where flag=1 and bans not like '%:%:%:%' group by "
                                     "bans order by count(*) desc limit 1")
                          .arg(st.conb()))
                .toString();
        return bans.section(QLatin1Char(':'), 1, 1).toInt();
    }
    static QListWidgetItem *classItem(QListWidget *list, int banid)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == banid) return list->item(i);
        return nullptr;
    }
    // One class chosen in a dialog's class list (from none).
    Best chooseClass(QListWidget *list, int banid)
    {
        QListWidgetItem *item = classItem(list, banid);
        if (!item) return Best{};
        return bestOf(
            runs, [list] { list->clearSelection(); }, [list, item] { list->setCurrentItem(item); });
    }
    // 手工预排: opened, and a class chosen in it.
    void prepkAtWork()
    {
        const ToolId tool = school ? ToolId::SchoolPrepk : ToolId::Prepk;
        dialog(QStringLiteral("手工预排"), tool);
        if (!wanted(QStringLiteral("手工预排, a class"))) return;
        const int banid = busiestClass();
        inDialog(tool, [&](QDialog *d) {
            auto *dlg = qobject_cast<manual::frmprepk *>(d);
            if (dlg) report(name, QStringLiteral("手工预排, a class chosen"), chooseClass(dlg->List1, banid));
        });
    }
    // 临时调课: its first start (the temporary table filled), a start again, and in it a class chosen, a
    // pick-up and a drop.
    void tempTkAtWork()
    {
        if (!wanted(QStringLiteral("临时调课"))) return;
        // The temporary adjustment wants every lesson placed: the unplaced ones go.
        db.exec(QStringLiteral("delete from %1 where flag=0").arg(st.conb()));
        st.placementsChanged();
        report(name, QStringLiteral("临时调课, first start (temporary table filled)"),
               bestOf(
                   runs, [&] { db.exec(QStringLiteral("delete from %1").arg(st.conc())); },
                   [&] { frame->toolClick(ToolId::SchoolTempTk); }));
        dialog(QStringLiteral("临时调课, again"), ToolId::SchoolTempTk);
        const int banid = busiestClass();
        inDialog(ToolId::SchoolTempTk, [&](QDialog *d) {
            auto *t = qobject_cast<school::TempTk *>(d);
            if (!t) return;
            report(name, QStringLiteral("临时调课, a class chosen"), chooseClass(t->List1, banid));
            // A cell of the class that holds a lesson.
            const platform::GridModel &g = t->fgrid->grid();
            int row = 0, col = 0;
            for (int r = 1; r < g.rows() && !row; ++r)
                for (int c = 2; c < g.cols(); ++c)
                    if (!g.text(r, c).trimmed().isEmpty()) {
                        row = r;
                        col = c;
                        break;
                    }
            if (!row) return;
            report(name, QStringLiteral("临时调课, a pick-up"),
                   bestOf(
                       runs, {}, [&] { t->fgrid_Click(row, col); }, [t] { t->EndDt(); }));
            Best b;
            int done = 0;
            for (int i = 0; i < runs; ++i) {
                t->fgrid_Click(row, col);
                int tr = 0, tc = 0;
                for (int r = 1; r < g.rows() && !tr; ++r)
                    for (int c = 2; c < g.cols(); ++c)
                        if (g.cellBackground(r, c) == shell::kcbcolor::candidate()) {
                            tr = r;
                            tc = c;
                            break;
                        }
                if (!tr) {
                    t->EndDt();
                    break;
                }
                add(b, measure([&] { t->fgrid_Click(tr, tc); }), done++ == 0);
                // The lesson moved is picked up next time from where it went.
                t->EndDt();
                row = tr;
                col = tc;
            }
            report(name, QStringLiteral("临时调课, a drop"), b);
        });
    }
};

void measureProgram(ProgramUnderTest &p, const QString &file, int kbid)
{
    p.open(file, kbid);
    if (p.st.curzt == 0) {
        QElapsedTimer t;
        t.start();
        if (!engine::splitcona(p.st, 0)) die(QStringLiteral("decomposition failed"));
        say(QStringLiteral("%1: decomposed in %2").arg(p.name, secs(t.nsecsElapsed())));
    }
    if (!p.school && p.db.scalar(QStringLiteral("select count(*) from zdroomlb")).toInt() == 0) {
        // The generated university's rooms have no type, and the room tree shows rooms under their types.
        p.db.exec(QStringLiteral("insert into zdroomlb (name) values ('课室')"));
        p.db.exec(QStringLiteral("update zdroom set lbid=(select max(lbid) from zdroomlb)"));
    }
    if (!p.school && p.db.scalar(QStringLiteral("select count(*) from zdpart")).toInt() == 0) {
        // Nor have its teachers and classes a department, and the dictionary lists them with theirs.
        p.db.exec(
            QStringLiteral("insert into zdpart (qyid, name) values ((select min(qyid) from zdarea), '系')"));
        p.db.exec(QStringLiteral("update zdteacher set xbid=(select max(xbid) from zdpart)"));
        p.db.exec(QStringLiteral("update zdban set xbid=(select max(xbid) from zdpart)"));
    }
    const int lessons = p.db.scalar(QStringLiteral("select count(*) from %1").arg(p.st.conb())).toInt();
    say(QStringLiteral("%1: %2 lessons").arg(p.name).arg(lessons));
    // Before a run: every lesson listed.
    p.window(QStringLiteral("手工排课 before a run"), ToolId::Manual, shell::Child::Manual, true);
    p.closeAll();
    p.scheduleAll();
    // Right after the run: its statistics, beside what the run frees in the background.
    if (p.wanted(QStringLiteral("课表属性"))) {
        report(p.name, QStringLiteral("课表属性 with its statistics right after a run"),
               bestOf(1, {}, [&] { p.services.showInfo(p.frame.get(), shell::InfoMode::Statistics); }));
        report(p.name, QStringLiteral("课表属性 (tool)"),
               bestOf(p.runs, {}, [&] { p.frame->toolClick(ToolId::Properties); }));
    }
    p.window(QStringLiteral("手工排课 after a run"), ToolId::Manual, shell::Child::Manual, true);
    p.manualAtWork();
    p.closeAll();
    p.window(QStringLiteral("condition list"), ToolId::Conditions, shell::Child::ConditionList);
    p.conditionListAtWork();
    p.window(QStringLiteral("字典维护"), ToolId::Dictionary, shell::Child::Dictionary);
    p.dictionaryAtWork();
    p.closeAll();
    p.prepkAtWork();
    if (p.school) p.tempTkAtWork();
    p.closeAll();
    p.frame.reset();
    p.db.close();
}

} // namespace

int main(int argc, char **argv)
{
    offscreenByDefault();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    if (!dir.isValid()) die(QStringLiteral("no temporary folder"));
    const int scale = optionValue(args, QStringLiteral("--scale"), QStringLiteral("1")).toInt();
    const int runs = optionValue(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt();
    const QString only = optionValue(args, QStringLiteral("--program"));
    const QStringList skip =
        optionValue(args, QStringLiteral("--skip")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (scale < 1 || runs < 1)
        die(QStringLiteral("usage: bench_windows [--scale K] [--runs N] "
                           "[--program ulvix|odrix] [--skip WORD,...]"));
    say(QStringLiteral("scale x%1, best of %2").arg(scale).arg(runs));
    // The programs' template beside the data files, as the program folder has it.
    for (const bool school : {false, true}) {
        const QString name = school ? QStringLiteral("odrix") : QStringLiteral("ulvix");
        if (!only.isEmpty() && only != name) continue;
        const QString file = dir.filePath(name + QStringLiteral(".dat"));
        const int kbid = generate(
            school ? QStringLiteral("bench_schoolautopk") : QStringLiteral("bench_autopk"), file, scale);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ProgramUnderTest p(name, school, dir);
        p.runs = runs;
        p.skip = skip;
        measureProgram(p, file, kbid);
    }
    return 0;
}
