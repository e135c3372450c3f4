#include "platform/diskstep.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace platform
{

namespace
{

// The steps a test put in place of the system's own (empty members: the system's). Never destroyed: a
// disk's answer no one waits for any more may come while the program ends.
DiskSteps &diskSteps()
{
    static auto *steps = new DiskSteps;
    return *steps;
}

// 0 once the folder's entries are on the disk, or the system's error number. A file system that cannot force
// a folder at all says EINVAL: it keeps its entries as it keeps them, and nothing is told.
int syncFolder(const QString &folder)
{
    const DiskSteps &steps = diskSteps();
    if ((steps.syncFolder ? steps.syncFolder(folder) : systemSyncFolder(folder)) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

// The reason renaming a finished file over its target failed.
QString renameReason(int code)
{
    if (const QString disk = diskReason(code); !disk.isEmpty()) return because(disk, code);
    switch (code) {
    case EACCES:
    case EPERM:
        return because(QStringLiteral("没有在该文件夹中替换文件的权限"), code);
    case EISDIR:
    case ENOTEMPTY:
        return because(QStringLiteral("已有同名的文件夹"), code);
    case EXDEV:
        return because(QStringLiteral("写成的文件与原有的文件不在同一个磁盘上"), code);
    case ENOENT:
        return because(QStringLiteral("写成的文件已不存在"), code);
    default:
        return because(QStringLiteral("无法替换原有的文件，它可能正被其他程序使用"), code);
    }
}

bool fail(SaveError *error, const QString &reason)
{
    if (error) *error = SaveError{true, reason};
    return false;
}

} // namespace

// The words for the user, then the system's own text of the error number code (none for 0).
QString because(const QString &words, int code)
{
    return code ? QStringLiteral("%1（%2）").arg(words, qt_error_string(code)) : words;
}

// What a system error number says of the disk or the system, whatever the call that failed (empty for any
// other number).
QString diskReason(int code)
{
    switch (code) {
    case EDQUOT:
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("系统资源不足，打开的文件太多");
    case EFBIG:
        return QStringLiteral("文件太大，超出了该磁盘所能存放的大小");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case EAGAIN:
        return QStringLiteral("设备正忙，现在不能写入");
    default:
        return QString();
    }
}

// The system's call, or the test's step in its place: 0 or the system's error number.
int forceOntoDisk(int fd)
{
    const DiskSteps &steps = diskSteps();
    return (steps.fsync ? steps.fsync(fd) : ::fsync(fd)) == 0 ? 0 : errno;
}

int closeFile(int fd)
{
    const DiskSteps &steps = diskSteps();
    return steps.close ? steps.close(fd) : ::close(fd);
}

long writeSome(int fd, const char *data, size_t size)
{
    const DiskSteps &steps = diskSteps();
    return steps.write ? steps.write(fd, data, size) : long(::write(fd, data, size));
}

namespace
{
// How many calls given up still run (a disk's answer no one waits for any more, a check's read). Never
// destroyed: such a call may end while the program ends.
struct Unheard {
    std::mutex lock;
    std::condition_variable none;
    int coming = 0;
};
Unheard &unheard()
{
    static auto *u = new Unheard;
    return *u;
}

// A step of the disk on a thread of its own, and whether its caller still waits for it.
struct Aside {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    bool givenUp = false;
};

DiskAnswer forceAndCloseHere(int fd)
{
    DiskAnswer a;
    a.forced = forceOntoDisk(fd);
    if (closeFile(fd) != 0) a.closed = errno;
    return a;
}
} // namespace

bool waitAside(const std::function<void()> &step, const std::function<bool()> &whileWaiting, bool mayGiveUp)
{
    if (!whileWaiting) {
        step();
        return true;
    }
    auto aside = std::make_shared<Aside>();
    std::thread([aside, step] {
        step();
        const std::lock_guard held(aside->lock);
        aside->done = true;
        aside->answered.notify_all();
        if (aside->givenUp) callLeftEnded();
    }).detach();
    std::unique_lock held(aside->lock);
    for (;;) {
        if (aside->answered.wait_for(held, std::chrono::milliseconds(2), [&] { return aside->done; }))
            return true;
        held.unlock();
        const bool goOn = whileWaiting();
        held.lock();
        if (!goOn && mayGiveUp && !aside->done) {
            aside->givenUp = true;
            callLeftRunning();
            return false;
        }
    }
}

void callLeftRunning()
{
    bool first = false;
    {
        Unheard &u = unheard();
        const std::lock_guard counted(u.lock);
        first = u.coming++ == 0;
    }
    // The application's end waits for such calls before what they may still use goes (a connection of Qt's
    // SQL): its clean-ups run last added first, and Qt's SQL adds its own as its first connection is made.
    if (first && QCoreApplication::instance()) qAddPostRoutine(&waitForCallsLeft);
}

void callLeftEnded()
{
    Unheard &u = unheard();
    const std::lock_guard counted(u.lock);
    if (--u.coming == 0) u.none.notify_all();
}

void waitForCallsLeft()
{
    Unheard &u = unheard();
    std::unique_lock counted(u.lock);
    u.none.wait(counted, [&] { return u.coming == 0; });
}

DiskAnswer forceAndClose(int fd, const std::function<bool()> &whileWaiting, bool mayGiveUp)
{
    // Shared with the thread, which may outlive this call.
    auto answer = std::make_shared<DiskAnswer>();
    if (!waitAside([answer, fd] { *answer = forceAndCloseHere(fd); }, whileWaiting, mayGiveUp))
        return DiskAnswer{.givenUp = true};
    return *answer;
}

QString writeFailure(int code)
{
    const QString disk = diskReason(code);
    return because(disk.isEmpty() ? QStringLiteral("写入文件时出错") : disk, code);
}

bool renameOver(const QString &from, const QString &to, SaveError *error,
                const std::function<bool()> &whileWaiting, bool mayGiveUp)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fail(error, renameReason(errno));
    // A slow disk takes the folder's entry for a while: the window keeps its turns meanwhile.
    auto code = std::make_shared<int>(0);
    if (!waitAside([code, folder = QFileInfo(to).absolutePath()] { *code = syncFolder(folder); },
                   whileWaiting, mayGiveUp)) {
        if (error) {
            *error = SaveError();
            error->stopped = true;
        }
        return false;
    }
    if (*code != 0) {
        fail(error, writeFailure(*code));
        if (error) error->renamed = true;
        return false;
    }
    return true;
}

DiskSteps useDiskSteps(DiskSteps steps)
{
    waitForCallsLeft();
    std::swap(steps, diskSteps());
    return steps;
}

int systemSyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const int synced = ::fsync(fd);
    const int code = errno;
    ::close(fd);
    errno = code;
    return synced;
}

} // namespace platform
