// LongWork: long work done down here in the platform (the report window's print of every page) as the
// clerk sees it: the progress window, its bar, the event loop's turns and 停止. The window belongs to the
// shell, above this folder: the program hands its own in at start-up (shell::TermWork behind it), tests a
// recorder, and without one the work runs to its end unseen.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace platform
{

class LongWork
{
  public:
    virtual ~LongWork() = default;
    // A point where the work may give the event loop a turn (at the work's pace, not at every call); done of
    // total moves the bar. False once the clerk has stopped the work: the caller drops what it made.
    virtual bool step(qint64 done, qint64 total) = 0;
    // The work is past its last step that can be undone (the file being written, the job sent to the
    // printer): 停止 is greyed, label says what is being finished, and step() no longer answers false.
    virtual void pastStop(const QString &label) = 0;
    // Closes the window, so that what follows (a message) is not under it.
    virtual void finish() = 0;
};

// Makes the window of one long work with its line of text; may make nothing.
using LongWorkMaker = std::function<std::unique_ptr<LongWork>(const QString &label)>;

} // namespace platform
