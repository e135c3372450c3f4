// diskstep: the system's last steps of putting a written file on the disk (its bytes forced onto the disk,
// its close, its rename into place and the folder's new entry forced after it), the words that tell why one
// failed, and the stand-ins tests put in their place. The checked write (filewrite.h) and the replacement of
// the data file (DataFileLock::replaceWith) both end with these steps; neither needs the other for them.
#pragma once

#include <QString>
#include <functional>

namespace platform
{

// Why saving a file failed: the file itself could not be written (its folder, its rights, the disk), or the
// part of the program that makes its content failed before anything was written.
struct SaveError {
    bool file = false; // true: the file itself could not be written
    QString reason;    // in Chinese, for the user
    // The new file took its name, but the disk did not take the folder's new entry: the name may still
    // lead to the older file after the system stops (renameOver).
    bool renamed = false;
    // Another program's hold stood in the way, not the disk: the file is a data file a program of the
    // system holds, or the data file to be copied was held by another connection past the wait.
    bool held = false;
    // The clerk stopped the work that made the content: nothing was written, and nothing is to be said.
    bool stopped = false;
};

// Renames the finished file from over to in one step (to is afterwards either still the old file or the whole
// new one) and puts the folder's new entry on the disk. False with the reason in words and the system's text
// in error (error->file true), also when the rename was done but the folder could not be forced onto the
// disk (error->renamed); a file system that cannot force a folder at all (EINVAL) counts as done. The one
// rename of every finished copy: the checked write's, the backup's, the restore's and its safety copy's,
// the new data file's. whileWaiting, when given, is called every couple of milliseconds while the disk
// takes the folder's entry (the wait is then on a thread of its own): the window of a work keeps its turns.
// When whileWaiting answers false (the clerk stopped the work) and mayGiveUp, that wait is given up at once
// (waitAside): false with error->stopped and no reason. Only for a file to that replaced none, so that its
// caller undoes the rename by removing it.
bool renameOver(const QString &from, const QString &to, SaveError *error = nullptr,
                const std::function<bool()> &whileWaiting = {}, bool mayGiveUp = false);

// Why a write failed, from the system's error number: the words for the user and the system's own text, as
// "磁盘空间不足（No space left on device）".
QString writeFailure(int code);

// What a system error number says of the disk or the system, whatever the call that failed (empty for any
// other number).
QString diskReason(int code);
// The words for the user, then the system's own text of the error number code (none for 0).
QString because(const QString &words, int code);

// The system calls that put a written file on the disk, for tests that fail them (a disk that fails when the
// file is forced onto it, only when it is closed, or when the folder's new entry is forced onto it), watch
// them or slow them (a folder that takes its bytes slowly). Each behaves as the system's call: 0 (write: the
// bytes taken), or -1 with the error number in errno; a close that fails has let the descriptor go all the
// same. Empty members are the system's own calls.
struct DiskSteps {
    std::function<long(int fd, const char *data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const QString &folder)> syncFolder;
};
// The steps from here on; hands back the ones used so far. Waits first for the disk's answers that no one
// waits for any more (waitAside, callLeftRunning), whose calls may still be in the steps being replaced.
DiskSteps useDiskSteps(DiskSteps steps);
// A call given up by its caller while it still runs on a thread of its own (a wait for the disk that
// waitAside gave up, a check's read in flight): counted from then until it has ended (callLeftEnded, on its
// thread), so that useDiskSteps, waitForCallsLeft and the application's end wait for its end.
void callLeftRunning();
void callLeftEnded();
// Waits until every call left running has ended.
void waitForCallsLeft();
// The system's own step for a folder: its entries forced onto the disk (fsync of the folder). A folder this
// program may not open for reading cannot be forced and counts as done.
int systemSyncFolder(const QString &folder);

// The file's bytes forced onto the disk (fsync, or the test's step in its place): 0 or the system's error
// number.
int forceOntoDisk(int fd);
// fd closed (close, or the test's step): 0, or -1 with the error number in errno.
int closeFile(int fd);
// Up to size bytes of data written at fd's position (write, or the test's step): the bytes taken, or -1 with
// the error number in errno.
long writeSome(int fd, const char *data, size_t size);

// What the disk answered a file's last steps (forceAndClose): the error numbers of the force and of the
// close (0: done), or nothing at all, since the wait for them was given up.
struct DiskAnswer {
    int forced = 0;
    int closed = 0;
    bool givenUp = false;
};
// Runs step, a wait for the disk, on a thread of its own while whileWaiting is called every couple of
// milliseconds until it has ended, so that the window of a work keeps its turns; true then. Without
// whileWaiting, step runs here. When whileWaiting answers false (the clerk stopped the work) and mayGiveUp,
// the wait is given up at once (false): step ends on its thread unheard, and useDiskSteps waits for it first.
// What step reaches must then be its own (copies, shared pointers).
bool waitAside(const std::function<void()> &step, const std::function<bool()> &whileWaiting,
               bool mayGiveUp = false);

// fd's bytes forced onto the disk, then fd closed. With whileWaiting given, both are done on a thread of
// their own while whileWaiting is called every couple of milliseconds, until the disk has answered: the
// window of a work keeps its turns. When whileWaiting answers false (the clerk stopped the work) and
// mayGiveUp, the wait is given up at once (givenUp): the thread closes fd once the disk has answered, and no
// one hears what it said. Only for a file of no more use once its work is stopped: its caller removes it.
DiskAnswer forceAndClose(int fd, const std::function<bool()> &whileWaiting = {}, bool mayGiveUp = false);

} // namespace platform
