// One program per data file: the lock file beside its name and the file itself, and what a checked write
// asks before it writes over a file.
#include "platform/datafilelock.h"
#include "platform/diskstep.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QMutex>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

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
    struct flock l = holdRange(F_WRLCK);
    const int r = ::fcntl(fd, F_OFD_SETLK, &l);
    // A kernel without locks of the open file: the whole file locked with flock, which SQLite does not use.
    if (r == 0 || errno != EINVAL) return r;
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

// A descriptor through which the file at path is looked at, never written: open for reading, or for
// writing where this user may only write it (a lock of the file answers a look through either). Only a
// regular file is opened: a pipe or a device is never opened to be looked at (an open may wait, or wake a
// program that waits at the other end). -1 when there is none.
int openToLook(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // Replaced by something else since it was looked at.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Another open file holds the file open as fd (which may be open for reading or for writing only).
bool heldByOther(int fd)
{
    struct flock l = holdRange(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &l) == 0) return l.l_type != F_UNLCK;
    if (errno != EINVAL) return false;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}

// The file that a is, by its identity, is the one at path.
bool sameFile(const struct stat &a, const QString &path)
{
    struct stat b;
    return ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool sameFile(int fd, const QString &path)
{
    struct stat held;
    return ::fstat(fd, &held) == 0 && sameFile(held, path);
}

// Another program (or another connection of this one) holds the file at path, which is not taken here: a
// look only, through a descriptor of its own (never for a file this connection has open: closing it would
// let go of SQLite's locks of the file in this process).
bool heldElsewhere(const QString &path)
{
    const int fd = openToLook(path);
    if (fd < 0) return false;
    const bool held = heldByOther(fd);
    ::close(fd);
    return held;
}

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
    return QFile::remove(path) || !QFileInfo::exists(path) ? Removal::Removed : Removal::Failed;
}

// The data files this program holds, each with its lock file (one entry per lock taken: two connections of
// this program on one file keep one each).
struct Held {
    QString data;
    QString lock;
};

QMutex &heldMutex()
{
    static QMutex m;
    return m;
}

QList<Held> &heldHere()
{
    static QList<Held> list;
    return list;
}

void registerHeld(const QString &dataPath, const QString &lockPath)
{
    QMutexLocker locked(&heldMutex());
    heldHere().append(Held{QFileInfo(dataPath).absoluteFilePath(), QFileInfo(lockPath).absoluteFilePath()});
}

void unregisterHeld(const QString &dataPath)
{
    const QString data = QFileInfo(dataPath).absoluteFilePath();
    QMutexLocker locked(&heldMutex());
    for (qsizetype i = 0; i < heldHere().size(); ++i)
        if (heldHere().at(i).data == data) {
            heldHere().removeAt(i);
            return;
        }
}

QString dataFileInUse(const QString &dataPath)
{
    return QStringLiteral("它是本系统正在使用的数据文件 %1，不能被覆盖")
        .arg(QDir::toNativeSeparators(dataPath));
}

QString lockFileInUse(const QString &dataPath)
{
    return QStringLiteral("它是本系统正在使用的数据文件 %1 的锁文件，不能被覆盖")
        .arg(QDir::toNativeSeparators(dataPath));
}

// The file at path, by whatever name, is a data file this program holds or the lock file of one: the data
// file's name, else empty. *lock: it is the lock file.
QString heldHereAs(const struct stat &target, bool *lock)
{
    QMutexLocker locked(&heldMutex());
    for (const Held &h : heldHere()) {
        *lock = sameFile(target, h.lock);
        if (*lock || sameFile(target, h.data)) return h.data;
    }
    return QString();
}

// What a file is, as far as a checked write must know: looked at through one descriptor (openToLook), so
// that a file this user may only read, or only write, is looked at too. Never for a file this program
// holds: closing a descriptor of a file lets go of the locks SQLite's own descriptor holds for the process.
struct Look {
    bool there = false;    // a file of that name exists
    bool database = false; // an empty file or one with the SQLite header, or a regular file whose content
                           // this user may not read: it may be a data file
    bool held = false; // another program (or connection) holds it as its data file: its hold byte is locked
};

Look look(const QString &path)
{
    Look l;
    struct stat st;
    l.there = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (!l.there || !S_ISREG(st.st_mode)) return l;
    const int fd = openToLook(path);
    // What this user may not read may be a data file.
    l.database = true;
    if (fd < 0) return l;
    if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != O_WRONLY) {
        static const char header[] = "SQLite format 3";
        char head[sizeof header] = {};
        l.database = st.st_size == 0 || (::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) &&
                                         std::memcmp(head, header, sizeof head) == 0);
    }
    l.held = heldByOther(fd);
    ::close(fd);
    return l;
}

// The lock file at path is held by a running program other than this process: QLockFile keeps it locked
// (flock) for as long as it holds it, and names its program in it. A lock file that names this process is
// one of its own (the settings store's during its save among them); one that names no program is none of the
// system's.
bool lockFileHeldElsewhere(const QString &path)
{
    const int fd = openToLook(path);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (!locked) return false;
    qint64 pid = 0;
    QString host, app;
    return QLockFile(path).getLockInfo(&pid, &host, &app) &&
           !(pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName());
}
} // namespace

QString whyHeld(const QString &path)
{
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) == 0) {
        bool lock = false;
        if (const QString data = heldHereAs(target, &lock); !data.isEmpty())
            return lock ? lockFileInUse(data) : dataFileInUse(data);
    }
    const Look file = look(path);
    if (file.held) return dataFileInUse(path);
    // Held by the lock file beside its name: a program that has not yet made the file there, or a file
    // system that keeps no locks of the file itself. Only a file that may be a data file: another
    // application's lock file beside a file of its own is none of the system's.
    if ((!file.there || file.database) && lockFileHeldElsewhere(DataFileLock::lockPath(path)))
        return dataFileInUse(path);
    const QString suffix = DataFileLock::lockPath(QString());
    if (file.there && path.endsWith(suffix) && lockFileHeldElsewhere(path)) {
        const QString data = path.chopped(suffix.size());
        if (const Look d = look(data); !d.there || d.database) return lockFileInUse(data);
    }
    return QString();
}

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
    const QByteArray name = QFile::encodeName(path);
    // Only a regular file is opened: a pipe or a device is no data file, and opening one may wait.
    struct stat st;
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return Result::NotHeld;
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A file this user may not write is refused by the start for that reason, unless another program
    // holds it.
    if (fd < 0) return heldElsewhere(path) ? Result::HeldElsewhere : Result::NotHeld;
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
}

void FileHold::release()
{
    if (m_fd < 0) return;
    // A file replaced since it was held (by a restore) has no name left, and the close of its last
    // descriptor frees its room on the disk: tens of milliseconds for a large data file, so that close is
    // made on a thread of its own. Nothing can reach that file any more to find it held or not.
    if (struct stat st; ::fstat(m_fd, &st) == 0 && st.st_nlink == 0)
        std::thread([fd = m_fd] { ::close(fd); }).detach();
    else
        ::close(m_fd);
    m_fd = -1;
}

bool FileHold::holds(const QString &path) const
{
    return m_fd >= 0 && sameFile(m_fd, path);
}

DataFileLock::DataFileLock() = default;

DataFileLock::~DataFileLock()
{
    unlock();
}

DataFileLock::Result DataFileLock::lock(const QString &dataPath, LockHolder *holder)
{
    return take(dataPath, holder, false, true);
}

DataFileLock::Result DataFileLock::claim(const QString &dataPath, LockHolder *holder)
{
    return take(dataPath, holder, false, false);
}

DataFileLock::Result DataFileLock::takeOver(const QString &dataPath, LockHolder *holder)
{
    return take(dataPath, holder, true, false);
}

DataFileLock::Result DataFileLock::take(const QString &dataPath, LockHolder *holder, bool userLetGo,
                                        bool holdFile)
{
    const QString path = lockPath(dataPath);
    if (m_lock && m_lockPath == path && m_lock->isLocked())
        return holdFile ? holdFileAt(dataPath, holder) : Result::Locked;
    unlock();
    // The lock file beside the name comes first and the file itself last: a program that held the file
    // while it found the name's lock file taken would turn away the program that took it, and of programs
    // started together each could find another's hold and none stay. Here the file is only looked at
    // (heldElsewhere): a program that holds it runs, whatever the lock file beside this name says.
    auto lf = std::make_unique<QLockFile>(path);
    // The program holds its data file for as long as it runs, so the age of the lock means nothing.
    lf->setStaleLockTime(0);
    // Held while a lock file is removed and the lock taken anew: the guard QLockFile itself takes before it
    // removes a stale lock, so of two programs that start together one takes the lock and the other is told
    // it is in use.
    std::unique_ptr<QLockFile> guard;
    for (;;) {
        if (lf->tryLock(0)) {
            if (heldElsewhere(dataPath)) {
                // No program holds this name: the one that holds the file came to it by another.
                lf->unlock();
                if (holder) *holder = heldByAnotherName();
                return Result::HeldByOther;
            }
            m_lock = std::move(lf);
            m_lockPath = path;
            m_dataPath = dataPath;
            // No save of the program may write over the file it holds, nor over its lock file.
            registerHeld(dataPath, path);
            if (!holdFile) return Result::Locked;
            const Result held = holdFileAt(dataPath, holder);
            if (held != Result::Locked) unlock();
            return held;
        }
        switch (lf->error()) {
        case QLockFile::LockFailedError:
            break;
        case QLockFile::PermissionError:
            return Result::NotWritable;
        default:
            return Result::Failed;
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
        if (guard) return Result::HeldByOther;
        // QLockFile has already taken over the lock of a program of this computer that has ended.
        if (named && !onAnotherComputer(h, machineIdIn(path))) return Result::HeldByOther;
        // Of a program of another computer or another user only the file itself tells whether it runs: when
        // it holds the file, nobody is asked whether it has ended.
        if (heldElsewhere(dataPath)) return Result::HeldByOther;
        if (named && !userLetGo) return Result::HeldByOtherComputer;
        if (hidden && !userLetGo) return Result::Unreadable;
        // An empty or garbled lock file names no program that could be waited for: it is removed, as is
        // the lock of the other computer's or the other user's program that the user let go.
        guard = std::make_unique<QLockFile>(path + QStringLiteral(".rmlock"));
        if (!guard->tryLock(0)) {
            if (guard->error() == QLockFile::PermissionError) {
                return Result::NotWritable;
            }
            return Result::HeldByOther; // another program is taking it over this moment
        }
        switch (removeLockFile(path)) {
        case Removal::Removed:
            break;
        case Removal::StillHeld:
            return Result::HeldByOther;
        case Removal::Failed:
            return Result::Failed;
        }
    }
}

DataFileLock::Result DataFileLock::holdFileAt(const QString &dataPath, LockHolder *holder)
{
    if (m_file.holds(dataPath)) {
        m_next.release();
        return Result::Locked;
    }
    if (m_next.holds(dataPath)) {
        m_file = std::move(m_next);
        return Result::Locked;
    }
    FileHold now;
    if (now.take(dataPath) == FileHold::Result::HeldElsewhere) {
        if (holder) *holder = heldByAnotherName();
        return Result::HeldByOther;
    }
    m_file = std::move(now);
    m_next.release();
    return Result::Locked;
}

bool DataFileLock::replaceWith(const QString &from, SaveError *error,
                               const std::function<bool()> &whileWaiting)
{
    if (m_lock) m_next.take(from);
    const bool done = renameOver(from, m_dataPath, error, whileWaiting);
    // Only a file this program itself wrote, and held before the rename, can have the name now: the hold
    // cannot find it held by another.
    if (m_lock) holdFileAt(m_dataPath, nullptr);
    return done;
}

bool DataFileLock::holds(const QString &dataPath) const
{
    if (!m_lock || !m_lock->isLocked() || m_lockPath != lockPath(dataPath)) return false;
    // Someone may have removed or replaced the lock file since it was taken.
    qint64 pid = 0;
    QString host, app;
    return m_lock->getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid();
}

void DataFileLock::unlock()
{
    if (m_lock) unregisterHeld(m_dataPath);
    if (m_lock) m_lock->unlock();
    m_lock.reset();
    m_lockPath.clear();
    m_dataPath.clear();
    m_file.release();
    m_next.release();
}

} // namespace platform
