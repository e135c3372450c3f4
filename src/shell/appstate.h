// AppState: the open-timetable state and the program's shared services (connection, settings, messages).
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/checkaside.h"
#include "platform/db.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "platform/textviewer.h"

namespace shell
{

struct Edition;
class Progress;

struct AppState {
    const Edition *edition = nullptr;
    const Edition *otherEdition =
        nullptr;                  // the system's other program: its data file is refused by its title
    platform::Db *conn = nullptr; // the one connection to the data file
    platform::Settings *settings = nullptr;     // the per-user settings store
    platform::Prompter *prompter = nullptr;     // message boxes
    platform::TextViewer *textviewer = nullptr; // opens written text reports (temp.txt); may be unset

    QString apppath;    // program folder, always ending in "/"
    QString datafile;   // apppath + data file name
    QString createfile; // apppath + template name
    QString schoolname; // printed in report footers and shown in status panel 2
    QString username;

    int kbid = 0;    // id of the open timetable, 0 when none is open
    QString kbtitle; // title of the open timetable
    int js1 = 4;     // periods of the morning
    int js2 = 3;     // periods of the afternoon
    int js3 = 0;     // periods of the evening
    QString days[8] = {QString(), "110", "110", "110",
                       "110",     "110", "110", "000"}; // day patterns, 1 = Monday
    int weeks = 0;                                      // weeks of the term
    int ndays = 6;         // weekday columns shown: the last weekday whose pattern holds a "1"
    bool nearflag = false; // a lesson's room must lie in the lesson's area (written by readNearflag alone)
    int curzt = 0;         // state of the open timetable: 0 registered, 1 decomposed, 2 scheduled
    // A scheduling run is two things: the stop signal and the run state.
    // The stop signal keeps the name the timetable office's code gives it: True while a run may go on; set
    // when the run starts placing, cleared to stop it (停止排课, the exit) and when the run returns. The run
    // looks at it at each turn of the event loop. It does not say whether a run is in progress.
    bool pkrunning = false;
    // The run state: Running from the start of autopk until it returns, on every path out (kept by
    // SchedulingRunScope); Decomposing while a decomposition of every condition gives the event loop its
    // turns; Ending once a run has committed its last placement and tells its end. Commands that must wait
    // for any of them ask runInProgress(); a window draws the placements only once they are settled.
    enum class RunState { Idle, Running, Decomposing, Ending };
    RunState runState = RunState::Idle;
    bool placementsSettled() const { return runState == RunState::Idle || runState == RunState::Ending; }
    // Counts the writes of the open timetable's lessons and placements. Every write raises it; a window drawn
    // at an older count draws itself again when it is activated, so nobody reads a stale placement. (A count
    // of writes, not timetable state: the writers that hold the state read-only raise it too.)
    mutable quint64 placementChanges = 0;
    void placementsChanged() const
    {
        ++placementChanges;
        if (hooks.placementsWatch) hooks.placementsWatch();
    }

    // Counts the changes of the open timetable's week: its periods and which of them each day has (written
    // by WeekShape::applyTo alone). A window that shows the week, drawn at an older count, lays itself out
    // again in the week as it now is, as it draws placements again at a newer placement count.
    quint64 weekChanges = 0;
    void weekChanged()
    {
        ++weekChanges;
        if (hooks.placementsWatch) hooks.placementsWatch();
    }

    // The whole check of the data file, running aside from the start (opendb) while the program goes on;
    // every write waits for its findings. Empty when none was started, or it was given up (a restore
    // replaced the file).
    std::shared_ptr<platform::CheckAside> fileCheck;
    // The data file was found damaged after the start (by the check aside, or by a command that met the
    // damage first): nothing is written, the program ends. (What was found of the file, not timetable state:
    // a reader that holds the state read-only may be the one that finds it.)
    mutable bool dataFileRefused = false;
    // And the clerk has been told why, once (shell::refusedAsDamaged): whoever finds the damage after that
    // says nothing of it.
    mutable bool dataFileRefusalTold = false;

    // A scheduling run is in progress: from the start of autopk until it returns, on every path out; or a
    // decomposition that gives turns, which writes the lesson table as a run does.
    bool runInProgress() const { return runState != RunState::Idle; }

    // Who is told of what happens to the state: the main window sets the first three, a test may set any of
    // them in its place. Each is unset when nobody listens.
    struct Hooks {
        // A run has returned (the main window ends the program there when the exit was asked for during
        // the run).
        std::function<void()> runEnded;
        // Every raise of the placement count or of the week's (the main window, to bring the windows in sight
        // up to date).
        std::function<void()> placementsWatch;
        // Writes a status panel of the main window (1 title, 2 school name).
        std::function<void(int panel, const QString &text)> statusPanel;
        // Runs as a guarded write by hand opens, before its transaction (engine::GuardedWrite): lets a test
        // change the table between a window's checks and its write, as another window would.
        std::function<void()> beforeGuardedWrite;
        // The data file was found damaged after the start (the check aside): the program ends.
        std::function<void()> endProgram;
        // The program's progress window (the main window's), for a wait that no window of its own shows: a
        // write waiting for the check aside. May make nothing.
        std::function<std::unique_ptr<Progress>()> progressWindow;
    };
    Hooks hooks;

    QString title() const;
    QString cona() const { return QStringLiteral("cona") + QString::number(kbid); }
    QString conb() const { return QStringLiteral("conb") + QString::number(kbid); }
    // The school's temporary table of a timetable is this prefix and the timetable's id; the edition's table
    // list and every query name it through here.
    static QString tempTablePrefix() { return QStringLiteral("conc"); }
    // The school's temporary table of the open timetable.
    QString conc() const { return tempTablePrefix() + QString::number(kbid); }
    // The open timetable's temporary table when the edition keeps one, otherwise empty.
    QString tempTable() const;

    // Shows a warning (exclamation icon, OK); does nothing without a prompter.
    void warn(const QString &text) const;
    // Says that a command went through (information icon, OK); does nothing without a prompter.
    void inform(const QString &text) const;
    bool ask(const QString &text) const;
};

// A scheduling run's scope: the run is in progress for the scope's lifetime. At its end (finished, stopped,
// failed or declined) the stop signal is cleared too, so nothing reads a stale "running", and whatever waited
// for the run's end (runEnded) follows. A decomposition that gives turns holds one as Decomposing.
class SchedulingRunScope
{
  public:
    explicit SchedulingRunScope(AppState &st, AppState::RunState kind = AppState::RunState::Running)
        : m_st(st), m_outer(st.runState)
    {
        m_st.runState = kind;
    }
    ~SchedulingRunScope();
    SchedulingRunScope(const SchedulingRunScope &) = delete;
    SchedulingRunScope &operator=(const SchedulingRunScope &) = delete;

  private:
    AppState &m_st;
    AppState::RunState m_outer; // a run (or decomposition) inside another one leaves the outer one running
};

// The status text of the open timetable in panel 1.
void setstatus(AppState &st, const QString &s);

// Sets nearflag, the area rule, from the option Near (on unless the options say otherwise): the flag's one
// writer, called where a timetable is opened, where the options are confirmed, where a run starts and where
// a placement by hand is checked. An edition without areas has no such rule and leaves the flag alone.
void readNearflag(AppState &st);

// The highest weekday whose day pattern holds a "1" (0 when none does).
int computeNdays(const AppState &st);

// Shows "正在自动排课，请先停止排课后再进行此项操作！" and returns true while a scheduling run is in
// progress (during a decomposition: "正在分解条件，请等分解完成后再进行此项操作！"); false (nothing shown)
// otherwise. What the run reads at its start, or keeps in memory while it runs (the occupancy, the
// options, the conditions), changes only once it has returned.
bool refusedWhileRunning(const AppState &st);

} // namespace shell
