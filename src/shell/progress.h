// Progress: what a long operation (decomposition, scheduling, import) reports while it runs. The program
// hands in the progress window; tests hand in a recorder or nothing.
#pragma once

#include <QString>

#include "platform/useraction.h"

namespace shell
{

class Progress
{
  public:
    virtual ~Progress() = default;
    virtual void show() {}                    // show the window without blocking the frame
    virtual void setLabel(const QString &) {} // the line of text
    // The line of text cut + kept, where a line too long for the window loses the end of cut (a long class
    // list) and keeps kept whole (the lesson and the pass counter).
    virtual void setLabelKeeping(const QString &cut, const QString &kept) { setLabel(cut + kept); }
    virtual void setBar(int) {}  // first bar, 0..100: the whole operation
    virtual void setBar2(int) {} // second bar, 0..100: the scheduler's rooms
    virtual void setBar2Visible(bool) {}
    virtual void close() {}
    // Gives the event loop a turn, so that a stop click is seen: every call is a turn, the operation paces
    // them. The operation is one action of the user however long it runs: what the user does in the turn is
    // an action of its own, and the operation goes on in its own after it (platform::UserAction::Turn).
    void yield()
    {
        const platform::UserAction::Turn turn;
        letEventLoopRun();
    }
    // The operation offers yield() at every point a stop can be seen, not only now and then (a progress
    // that acts at a given point, as a test's does).
    virtual bool yieldAtEveryPoint() const { return false; }

    // Work the clerk may stop (shell::TermWork): the window offers 停止 (and takes Esc) and, once shown,
    // takes the clerk's input to itself, so that nothing else starts while the work gives its turns.
    virtual void offerStop() {}
    // The clerk has asked to stop the work.
    virtual bool stopAsked() const { return false; }
    // The work is past its last step that can be undone: 停止 (and Esc) no longer stop it.
    virtual void withdrawStop() {}
    // A turn before the window is shown: the event loop paints and runs its timers, but the clerk's input
    // waits until the window can take it.
    void yieldWithoutInput()
    {
        const platform::UserAction::Turn turn;
        letEventLoopRunWithoutInput();
    }

  protected:
    // What a turn is for the window: the program's lets the event loop run.
    virtual void letEventLoopRun() {}
    virtual void letEventLoopRunWithoutInput() { letEventLoopRun(); }
};

} // namespace shell
