// One program per data file: the lock file beside it, taken and held by the connection.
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
    if (m_lock && m_lockPath == path && m_lock->isLocked()) return LockResult::Locked;
    unlock();
    auto lf = std::make_unique<QLockFile>(path);
    // The program holds its data file for as long as it runs, so the age of the lock means nothing.
    lf->setStaleLockTime(0);
    // Held while a lock file is removed and the lock taken anew: the guard QLockFile itself takes before it
    // removes a stale lock, so of two programs that start together one takes the lock and the other is told
    // it is in use.
    std::unique_ptr<QLockFile> guard;
    for (;;) {
        if (lf->tryLock(0)) {
            m_lock = std::move(lf);
            m_lockPath = path;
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
            const QFileInfo file(path);
            h.owner = file.owner().isEmpty() ? QString::number(file.ownerId()) : file.owner();
            h.written = file.lastModified();
        }
        if (holder) *holder = h;
        // Removed a moment ago and taken by another program since.
        if (guard) return LockResult::HeldByOther;
        if (named) {
            // QLockFile has already taken over the lock of a program of this computer that has ended.
            if (!onAnotherComputer(h, machineIdIn(path))) return LockResult::HeldByOther;
            if (!userLetGo) return LockResult::HeldByOtherComputer;
        } else if (hidden && !userLetGo) {
            return LockResult::Unreadable;
        }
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
}

} // namespace platform
