// filewrite: the one way the program writes a file the user keeps (exports, saved texts, text reports,
// copies of the data file). A file counts as written only when every byte of it is on the disk; until then
// an older file of that name stays as it was. A failure is told with the reason in words the user reads
// (the folder is missing, there is no right to write, the disk is full ...) followed by the system's own
// text, never the system's English text alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>

#include "platform/diskstep.h"

namespace platform
{

// What the user is told of a file that could not be saved: "无法写入文件 <path>：<reason>" when the file
// itself could not be written, "文件 <path> 已经写入，但磁盘没有确认已把它保存好：<reason>" when it has its
// name but the disk did not take the folder's new entry (renamed), else the reason alone. Nothing for a save
// the clerk stopped (stopped): the older file is as it was, and there is nothing to tell.
QString saveFailure(const QString &path, const SaveError &error);

// Hands out the content of a file in chunks: the next chunk, an empty one at the end. False, with the
// reason in *why, when the content could not be had (a source file that cannot be read), or with the reason
// stoppedCopy() when the work that makes it was stopped: the write is then stopped (error->stopped).
using ContentSource = std::function<bool(QByteArray *chunk, QString *why)>;

// Writes the content of next as the whole file at path (size: the number of bytes it will hand out, or -1
// when not known), replacing an existing file. A regular file is written beside, forced onto the disk,
// checked when closed and only then renamed over the old file, so that a failed write leaves the old file
// as it was and nothing beside it. Where the folder may not be written but the file may, the file is written
// in place, after its room on the disk was taken. A character device (a terminal, /dev/null) is written into
// as it is, without waiting: one that cannot take the bytes now fails. A pipe, a socket or a disk's device
// is never written, nor even opened ("它不是普通文件，而是命名管道"): the write would wait for a program at
// its other end. False with the reason (error->file true) when the file could not be written, or the reason
// of next (error->file false). whileWaiting, when given, is called every couple of milliseconds while the
// disk takes the file's last bytes and the folder's new entry (the waits are then on a thread of their own),
// so that a long work's window keeps its turns. When it answers false (the work was stopped), the waits that
// may be given up are: for the last bytes of a file written beside, and for the folder's entry of a file
// that replaced none, which is then removed (error->stopped, as before the rename). lastStep, when given,
// is asked once, at the last step that can be undone (before the rename over the old file, or before the
// first byte written in place): false leaves the old file as it was and nothing beside it (error->stopped,
// the reason stoppedCopy()); true means the write goes to its end (shell::TermWork::commit).
// A Draft is a part file of the caller's own, which it renames into place or removes (a copy of the data
// file checked before it takes its name): a stop while the disk takes its name gives that wait up too, and
// the draft is removed, whatever was there before.
enum class Written { Kept, Draft };
bool writeFileFrom(const QString &path, qint64 size, const ContentSource &next, SaveError *error = nullptr,
                   const std::function<bool()> &whileWaiting = {}, const std::function<bool()> &lastStep = {},
                   Written written = Written::Kept);

// renameOver, writeFailure, DiskSteps and the rest of the disk's last steps: diskstep.h.

// True when fileName is the name the checked write gives the file it writes beside a file named finalName
// ("<finalName>.XXXXXX", six letters or digits): what a write killed half-way leaves.
bool isUnfinishedWrite(const QString &fileName, const QString &finalName);

// Why a small file of size bytes could not be written at path now (a file is written beside it, forced onto
// the disk, closed and removed again): the reason as the checked write tells it; empty when it could.
QString whyNotWritable(const QString &path, qint64 size);

// A file that a program of the system holds as its data file (this program or another, by whatever name),
// or the lock file of one, is never written: the write is refused before anything is written, with the
// reason that it is the data file in use (whyHeld, datafilelock.h).

// Why the checked write would refuse a file at path, seen by its name alone, nothing opened (a pipe is not
// opened, since that waits for a program at its other end): no file name, a data file in use (*held set),
// a folder that is not there, a folder of that name, a pipe, a socket or a disk's device. Empty when its
// name does not stand in the way. The checked write begins with it; a dialog that would open a file it was
// given to test it asks it first.
QString refusedByName(const QString &path, bool *held = nullptr);

// writeFileFrom with the content at hand, and its waits.
bool writeWholeFile(const QString &path, const QByteArray &bytes, SaveError *error = nullptr,
                    const std::function<bool()> &whileWaiting = {},
                    const std::function<bool()> &lastStep = {});

// writeFileFrom with the content of the file from: a copy of it at to. A source that cannot be read is told
// as "无法读取文件 <from>：<reason>" (error->file false).
// step, when given, comes before every chunk: false stops the copy (to as it was, the reason stoppedCopy());
// it is also the wait's turn while the disk takes the copy (writeFileFrom's whileWaiting). lastStep: as
// writeFileFrom's.
bool copyWholeFile(const QString &from, const QString &to, SaveError *error = nullptr,
                   const std::function<bool()> &step = {}, const std::function<bool()> &lastStep = {});

// The reason of a copy its step stopped.
QString stoppedCopy();

// A copy of the file from made at to, a name not yet taken, without waiting for the disk: a draft of the
// caller's own, which it may change further (a data file whose tables SQLite makes with its syncs off) and
// forces onto the disk (forceFile) before it takes its place, or removes. False with the reason as
// copyWholeFile's; a draft cut short is removed.
bool copyUnforced(const QString &from, const QString &to, SaveError *error = nullptr);

// Every byte of the file at path forced onto the disk now (a draft written without waiting for it), and the
// file closed again: false with the reason (error->file). whileWaiting, when given, is called every couple of
// milliseconds while the disk takes it (the wait is then on a thread of its own).
bool forceFile(const QString &path, SaveError *error = nullptr,
               const std::function<bool()> &whileWaiting = {});

// Why a file of this kind (its st_mode) is no regular file, in words ("它不是普通文件，而是命名管道"); empty
// for a regular file.
QString notAFile(mode_t mode);

} // namespace platform
