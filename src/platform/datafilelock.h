// One program per data file. DataFileLock: the lock file beside the data file's name and the data file
// itself, taken and held while the program runs. LockHolder: who holds a data file's lock, as its lock file
// tells. FileHold: the data file itself held, whatever name it is reached by. whyHeld: why a file may not be
// written over because a program of the system holds it as its data file.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QLockFile;

namespace platform
{

struct SaveError;

// The program that holds a data file's lock, as far as the lock file tells. Of a lock file this user may
// not read, only its owner and the time it was written are known.
struct LockHolder {
    qint64 pid = 0;
    QString hostname;
    QString appname;
    QString owner; // the user the lock file belongs to (a number when the system knows no name)
    QDateTime written;
    // The data file itself is held by a program that reached it by another name (a link, another hard link,
    // another folder's path to the same file): the lock file beside this name does not name it.
    bool byAnotherName = false;
};

// The data file held by this program as a file, not as a name: a lock on the file itself (its device and
// inode), so that a second program that reaches the same file through a symbolic or a hard link, from
// another folder, finds it held. The lock is an open-file-description lock on one byte past the bytes SQLite
// locks (SQLite's pending, reserved and shared bytes are the 512 from 1 GiB): it leaves SQLite's own locking
// of the file alone, in this program and in others, and, unlike a lock of the process, it is not let go when
// SQLite closes its own descriptor of the file. The system lets it go when the program ends, however it
// ends, so a killed program never leaves it behind. Where the kernel has no such lock (before Linux 3.15),
// the whole file is locked with flock, which SQLite does not use either.
class FileHold
{
  public:
    enum class Result {
        Held,          // this object holds the file now at the path
        HeldElsewhere, // another program (or another connection of this one) holds it
        NotHeld        // no file there, or one this user may not write: nothing to hold
    };
    FileHold() = default;
    ~FileHold() { release(); }
    FileHold(FileHold &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileHold &operator=(FileHold &&other) noexcept;
    FileHold(const FileHold &) = delete;
    FileHold &operator=(const FileHold &) = delete;

    // Holds the file at path (what held before is let go). A file this user may only read is not held, but
    // is told HeldElsewhere when another program holds it.
    Result take(const QString &path);
    // Lets the file go. Closing the descriptor would let go of the locks SQLite's own descriptor of the same
    // file holds in this process, were they of the process: the connection closes before the file is let go.
    void release();
    bool holds() const { return m_fd >= 0; }
    // The file at path is the one held.
    bool holds(const QString &path) const;

  private:
    int m_fd = -1;
};

// The lock file beside a data file's name (<data file>.lock, QLockFile: it names the program, its computer
// and its process, and covers a file not yet made) and the data file itself (FileHold), held together from
// lock() until unlock() or the end of this object. The connection owns one and reaches it only with the
// connection closed (Db::lock, Db::unlock, Db::replaceFile): see FileHold::release. While held, no checked
// write of this program may write over the data file or its lock file (whyHeld).
class DataFileLock
{
  public:
    DataFileLock();
    ~DataFileLock();
    DataFileLock(const DataFileLock &) = delete;
    DataFileLock &operator=(const DataFileLock &) = delete;

    // Takes the exclusive lock file beside dataPath (lockPath()), and then the file itself (FileHold) when
    // it is there. A file held by another program is HeldByOther whatever name that program reached it by (a
    // symbolic or a hard link, another folder): *holder then says byAnotherName when no lock file beside this
    // name tells which program it is. A lock left by a program that no longer runs on this computer is taken
    // over, and so is a lock file that names no program at all (empty or garbled); age alone never makes a
    // lock stale. A lock that names a program of another computer is HeldByOtherComputer: whether that
    // program still runs cannot be told from here. Nor can it for a lock file this user may not read
    // (Unreadable): a program of another user, started with a private umask, may be running on the file.
    // Taking a lock this object already holds succeeds at once, and holds the file now at dataPath, which
    // may have been made or replaced since (call it with the connection closed: see FileHold::release).
    // *holder names the program that holds it.
    enum class Result { Locked, HeldByOther, HeldByOtherComputer, Unreadable, NotWritable, Failed };
    Result lock(const QString &dataPath, LockHolder *holder = nullptr);
    // As lock(), but the file itself is not held yet (a file another program holds is HeldByOther all the
    // same): the next lock() holds it, once the program knows it runs on that file. A program that would
    // refuse the file then never holds it, and never turns away one that would run on it.
    Result claim(const QString &dataPath, LockHolder *holder = nullptr);
    // As claim(), and a lock that names a program of another computer, or one that cannot be read, is taken
    // over too: the user has said that program has ended. A lock file that a running program of this
    // computer is known to hold open is never removed (HeldByOther).
    Result takeOver(const QString &dataPath, LockHolder *holder = nullptr);
    // True while this object holds the lock of dataPath and the lock file still names this process.
    bool holds(const QString &dataPath) const;
    // Puts the whole file from in the place of the data file this object holds, by one rename (renameOver,
    // diskstep.h): from is held before it takes the name, so that the file at the data file's name is held
    // at every moment of the replacement, and afterwards the file that has the name, whether the rename
    // succeeded or not, is the one held. False with the rename's reason in *error. whileWaiting, when given,
    // is called while the disk takes the folder's new entry (renameOver).
    bool replaceWith(const QString &from, SaveError *error = nullptr,
                     const std::function<bool()> &whileWaiting = {});
    void unlock();
    static QString lockPath(const QString &dataPath) { return dataPath + QStringLiteral(".lock"); }

  private:
    Result take(const QString &dataPath, LockHolder *holder, bool userLetGo, bool holdFile);
    Result holdFileAt(const QString &dataPath, LockHolder *holder);

    std::unique_ptr<QLockFile> m_lock;
    QString m_lockPath;
    QString m_dataPath;
    FileHold m_file; // the data file itself
    FileHold m_next; // the file about to replace it
};

// Why no file may be written at path, which names a file as it is (links already followed): it is a data
// file that a program of the system holds, this one or another, by whatever name (its identity, not its
// name, is held), or the lock file of one; also a name whose lock file a running program holds before it
// has made its data file there. The reason in the user's words ("它是本系统正在使用的数据文件 <path>，不能被
// 覆盖"); empty when no program holds it.
QString whyHeld(const QString &path);

} // namespace platform
