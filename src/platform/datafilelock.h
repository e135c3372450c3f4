// LockHolder: who holds a data file's lock, as its lock file tells. FileHold: the data file itself held,
// whatever name it is reached by. The lock itself is taken and held by the connection (Db::lock, in
// datafilelock.cpp).
#pragma once

#include <QDateTime>
#include <QString>

namespace platform
{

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
// ends, so a killed program never leaves it behind. Where the system has no such lock, the whole file is
// locked with flock, which SQLite does not use either.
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

} // namespace platform
