// One program per data file: the lock file beside its name and the file itself, taken and held by the
// connection.
#include "platform/db.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/filewrite.h"

namespace platform
{

namespace
{

// The machine id a lock file records on its fourth line (QLockFile writes pid, program, host name, machine
// id and boot id, one a line); empty when it has none.
QByteArray machineIdIn(const QString &lockFile)
{
    QFile f(lockFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (int line = 0; line < 3; ++line)
        if (f.readLine(1024).isEmpty()) return {};
    return f.readLine(1024).trimmed();
}

// A lock file written on another computer: its host name, or its machine id (many computers keep the
// default host name they came with), is not this computer's.
bool onAnotherComputer(const LockHolder &h, const QByteArray &machineId)
{
    if (!h.hostname.isEmpty() && h.hostname != QSysInfo::machineHostName()) return true;
    return !machineId.isEmpty() && machineId != QSysInfo::machineUniqueId();
}

// A lock file that exists but that this user may not read: what it says of its program is hidden.
bool unreadable(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
#else
    QFile f(path);
    return !f.open(QIODevice::ReadOnly) && f.exists();
#endif
}

#ifdef Q_OS_UNIX
// SQLite locks the bytes from its pending byte (1 GiB) on: one byte, its reserved byte and 510 shared bytes.
// The hold locks the byte past them, far beyond any data a data file of this size holds (a lock of bytes the
// file does not have is allowed).
constexpr off_t kSqlitePendingByte = 0x40000000;
constexpr off_t kHoldByte = kSqlitePendingByte + 512;

struct flock holdRange(short type)
{
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = kHoldByte;
    l.l_len = 1;
    return l;
}

// Locks the hold byte of the file open as fd for this open file (not for the process). -1 with errno when
// it cannot, EAGAIN or EACCES when another holds it.
int lockHoldByte(int fd)
{
#ifdef F_OFD_SETLK
    struct flock l = holdRange(F_WRLCK);
    const int r = ::fcntl(fd, F_OFD_SETLK, &l);
    // A system without locks of the open file: the whole file locked with flock, which SQLite does not use.
    if (r == 0 || errno != EINVAL) return r;
#endif
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

// Another open file holds the file open as fd (which may be open for reading only).
bool heldByOther(int fd)
{
#ifdef F_OFD_GETLK
    struct flock l = holdRange(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &l) == 0) return l.l_type != F_UNLCK;
    if (errno != EINVAL) return false;
#endif
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}

bool sameFile(int fd, const QString &path)
{
    struct stat held, there;
    return ::fstat(fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}
#endif

// The file is held by a program that no lock file beside this name tells of.
LockHolder heldByAnotherName()
{
    LockHolder h;
    h.byAnotherName = true;
    return h;
}

enum class Removal { Removed, StillHeld, Failed };

// Removes the lock file at path unless a running program of this computer still holds it: QLockFile keeps
// its lock file locked (flock) for as long as it holds it, from before it writes a word into it, so a file
// that cannot be locked belongs to a program that runs, however empty it looks.
Removal removeLockFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return Removal::Removed;
    if (fd >= 0) {
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const Removal r = !free                             ? Removal::StillHeld
                          : ::unlink(name.constData()) == 0 ? Removal::Removed
                                                            : Removal::Failed;
        ::close(fd);
        return r;
    }
    // A lock file this user may not even read was never written by a program of this user.
#endif
    return QFile::remove(path) || !QFileInfo::exists(path) ? Removal::Removed : Removal::Failed;
}
} // namespace

FileHold &FileHold::operator=(FileHold &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileHold::Result FileHold::take(const QString &path)
{
    release();
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // A file this user may not write is refused by the start for that reason, unless another program
        // holds it: a look for that lock needs the file open for reading only.
        const int look = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (look < 0) return Result::NotHeld;
        const bool held = heldByOther(look);
        ::close(look);
        return held ? Result::HeldElsewhere : Result::NotHeld;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result::NotHeld;
    }
    if (lockHoldByte(fd) != 0) {
        const int code = errno;
        ::close(fd);
        // A file system that keeps no such locks (ENOLCK) leaves the lock file beside the name alone.
        return code == EAGAIN || code == EACCES || code == EWOULDBLOCK ? Result::HeldElsewhere
                                                                       : Result::NotHeld;
    }
    m_fd = fd;
    return Result::Held;
#else
    Q_UNUSED(path);
    return Result::NotHeld;
#endif
}

void FileHold::release()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0) ::close(m_fd);
#endif
    m_fd = -1;
}

bool FileHold::holds(const QString &path) const
{
#ifdef Q_OS_UNIX
    return m_fd >= 0 && sameFile(m_fd, path);
#else
    Q_UNUSED(path);
    return false;
#endif
}

Db::LockResult Db::lock(const QString &dataPath, LockHolder *holder)
{
    return takeLock(dataPath, holder, false);
}

Db::LockResult Db::takeOverLock(const QString &dataPath, LockHolder *holder)
{
    return takeLock(dataPath, holder, true);
}

Db::LockResult Db::takeLock(const QString &dataPath, LockHolder *holder, bool userLetGo)
{
    const QString path = lockPath(dataPath);
    if (m_lock && m_lockPath == path && m_lock->isLocked()) return holdFileAt(dataPath, holder);
    unlock();
    // The file itself, by whatever name this program and the other reach it: a program that holds it runs,
    // whatever the lock file beside this name says.
    FileHold file;
    const bool fileHeld = file.take(dataPath) == FileHold::Result::HeldElsewhere;
    auto lf = std::make_unique<QLockFile>(path);
    // The program holds its data file for as long as it runs, so the age of the lock means nothing.
    lf->setStaleLockTime(0);
    // Held while a lock file is removed and the lock taken anew: the guard QLockFile itself takes before it
    // removes a stale lock, so of two programs that start together one takes the lock and the other is told
    // it is in use.
    std::unique_ptr<QLockFile> guard;
    for (;;) {
        if (lf->tryLock(0)) {
            if (fileHeld) {
                // No program holds this name: the one that holds the file came to it by another.
                lf->unlock();
                if (holder) *holder = heldByAnotherName();
                return LockResult::HeldByOther;
            }
            m_lock = std::move(lf);
            m_lockPath = path;
            m_file = std::move(file);
            // No save of the program may write over the file it holds, nor over its lock file.
            guardDataFile(dataPath, path);
            return LockResult::Locked;
        }
        switch (lf->error()) {
        case QLockFile::LockFailedError:
            break;
        case QLockFile::PermissionError:
            return LockResult::NotWritable;
        default:
            return LockResult::Failed;
        }
        LockHolder h;
        const bool named = lf->getLockInfo(&h.pid, &h.hostname, &h.appname);
        if (!named) h = LockHolder();
        const bool hidden = !named && unreadable(path);
        if (hidden) {
            const QFileInfo info(path);
            h.owner = info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
            h.written = info.lastModified();
        }
        if (holder) *holder = h;
        // Removed a moment ago and taken by another program since.
        if (guard) return LockResult::HeldByOther;
        // QLockFile has already taken over the lock of a program of this computer that has ended.
        if (named && !onAnotherComputer(h, machineIdIn(path))) return LockResult::HeldByOther;
        // Of a program of another computer or another user only the file itself tells whether it runs: when
        // it holds the file, nobody is asked whether it has ended.
        if (fileHeld) return LockResult::HeldByOther;
        if (named && !userLetGo) return LockResult::HeldByOtherComputer;
        if (hidden && !userLetGo) return LockResult::Unreadable;
        // An empty or garbled lock file names no program that could be waited for: it is removed, as is
        // the lock of the other computer's or the other user's program that the user let go.
        guard = std::make_unique<QLockFile>(path + QStringLiteral(".rmlock"));
        if (!guard->tryLock(0)) {
            if (guard->error() == QLockFile::PermissionError) {
                return LockResult::NotWritable;
            }
            return LockResult::HeldByOther; // another program is taking it over this moment
        }
        switch (removeLockFile(path)) {
        case Removal::Removed:
            break;
        case Removal::StillHeld:
            return LockResult::HeldByOther;
        case Removal::Failed:
            return LockResult::Failed;
        }
    }
}

Db::LockResult Db::holdFileAt(const QString &dataPath, LockHolder *holder)
{
    if (m_file.holds(dataPath)) {
        m_next.release();
        return LockResult::Locked;
    }
    if (m_next.holds(dataPath)) {
        m_file = std::move(m_next);
        return LockResult::Locked;
    }
    FileHold now;
    if (now.take(dataPath) == FileHold::Result::HeldElsewhere) {
        if (holder) *holder = heldByAnotherName();
        return LockResult::HeldByOther;
    }
    m_file = std::move(now);
    m_next.release();
    return LockResult::Locked;
}

void Db::holdReplacement(const QString &file)
{
    if (m_lock) m_next.take(file);
}

bool Db::holdsLock(const QString &dataPath) const
{
    if (!m_lock || !m_lock->isLocked() || m_lockPath != lockPath(dataPath)) return false;
    // Someone may have removed or replaced the lock file since it was taken.
    qint64 pid = 0;
    QString host, app;
    return m_lock->getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid();
}

void Db::unlock()
{
    if (m_lock && !m_lockPath.isEmpty()) releaseDataFile(m_lockPath.chopped(lockPath(QString()).size()));
    if (m_lock) m_lock->unlock();
    m_lock.reset();
    m_lockPath.clear();
    m_file.release();
    m_next.release();
}

} // namespace platform
