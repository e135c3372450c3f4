// TermWork: work on the whole term at once (every class's timetables or task books, the full master print,
// an export, a backup or a restore, the check of a large data file). Work that is done within ShowAfterMs
// shows nothing. Longer work shows the progress window, gives the event loop a turn every TurnMs of its
// work, as a scheduling run does, and may be stopped by the clerk (停止, or Esc). Until the window shows,
// its turns let the event loop paint but keep the clerk's input waiting; once shown, the window takes that
// input to itself. So nothing else starts while the work is half-made, and a stopped work leaves nothing
// half-made: its caller shows no preview, writes no file and leaves the data file as it was.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/longwork.h"
#include "shell/paceclock.h"
#include "shell/progress.h"

namespace shell
{

class TermWork
{
  public:
    static constexpr int ShowAfterMs = 200; // leaves room for the work's start within 300 ms of the click
    static constexpr int TurnMs = shell::TurnMs; // the scheduling run's pace

    using MakeWindow = std::function<std::unique_ptr<Progress>()>;
    // make may be empty or make nothing: the work then gives no turns and is never stopped.
    TermWork(const MakeWindow &make, const QString &label, const PaceClock &clock = PaceClock::wall());
    ~TermWork();
    TermWork(const TermWork &) = delete;
    TermWork &operator=(const TermWork &) = delete;

    // A point where the work may give the event loop a turn; done of total moves the bar (total 0: it
    // stays). False once the clerk has stopped the work: the caller then drops what it made and returns.
    // A stopped work that still waits (for the disk) goes on giving the window its turns at every point.
    // Past commit(), the work can no longer be stopped: step() gives the turns and is always true.
    bool step(qint64 done = 0, qint64 total = 0);
    bool stopped() const { return m_stopped; }
    // The last step that can still be undone (the rename that replaces an older file): false when the clerk
    // has stopped the work, a click since the last turn included, and the caller then undoes what it made.
    // Otherwise the work goes to its end from here on: 停止 is greyed, the line says FinishingLabel, and the
    // end is told as it comes. Once committed, true at every call.
    bool commit();
    bool committed() const { return m_committed; }
    static QString finishingLabel();
    // What the window says from the stop on, while the work still gives up what it made.
    static QString stoppingLabel();
    // The line of text from now on.
    void setLabel(const QString &label);
    // As commit(), for work whose stop has been asked at its last step already: past here 停止 is greyed,
    // label says what is being finished, and step() answers true to the end. Nothing when it was stopped.
    void pastStop(const QString &label);
    // Closes the window before the work's end, so that what follows (a preview, a message) is not under it.
    void finish();
    // The window has been shown.
    bool shown() const { return m_shown; }

  private:
    // The clerk's stop is heard.
    void stopNow();

    std::unique_ptr<Progress> m_window;
    const PaceClock &m_clock;
    QString m_label;
    qint64 m_startNs = 0;
    qint64 m_lastTurnNs = 0;
    int m_bar = -1;
    bool m_shown = false;
    bool m_stopped = false;
    bool m_committed = false;
};

// The long work of the platform's own windows (the report window's print) as work on the whole term, in
// the window make makes.
platform::LongWorkMaker termLongWork(const TermWork::MakeWindow &make);

// A step of work that may have been handed no TermWork: true when there is none (it runs to its end).
inline bool termStep(TermWork *work, qint64 done = 0, qint64 total = 0)
{
    return !work || work->step(done, total);
}

// TermWork::commit() of a work that may have been handed none: true when there is none.
inline bool termCommit(TermWork *work)
{
    return !work || work->commit();
}

} // namespace shell
