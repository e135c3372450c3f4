// LongWork: long work done down here in the platform (the report window's print of every page, the save of a
// file the user keeps) as the clerk sees it: the progress window, its bar, the event loop's turns and 停止.
// The window belongs to the shell, above this folder: the program hands its own in at start-up
// (shell::TermWork behind it), tests a recorder, and without one the work runs to its end unseen.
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
    // The last step that can still be undone (the rename over an older file): false when the clerk has
    // stopped the work, a click since the last turn included; otherwise the work goes to its end from here,
    // as past pastStop() with the words that it is finishing. A work that has no such words: step()'s answer.
    virtual bool commit() { return step(0, 0); }
    // Closes the window, so that what follows (a message) is not under it.
    virtual void finish() = 0;
};

// Makes the window of one long work with its line of text; may make nothing.
using LongWorkMaker = std::function<std::unique_ptr<LongWork>(const QString &label)>;

// The program's window of long work, handed in at start-up by owner (the main window), and taken back only by
// that owner: the report windows' prints and the saves of the files the user keeps (saveaside.h) show their
// work in it. None: such work runs to its end unseen.
void setProgramLongWork(const void *owner, LongWorkMaker make);
void clearProgramLongWork(const void *owner);
const LongWorkMaker &programLongWork();

} // namespace platform
