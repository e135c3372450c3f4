#include "platform/filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/datafilelock.h"
#include "platform/unfinished.h"

namespace platform
{

namespace
{

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The reason a file could not be created or opened for writing, from the system's error number of the
// failed call: it tells a full or read-only disk from a refusal.
QString openReason(int code, const QFileInfo &target)
{
    if (const QString disk = diskReason(code); !disk.isEmpty()) return because(disk, code);
    if (target.exists() && !target.isWritable())
        return because(QStringLiteral("文件是只读的，没有改写它的权限"), code);
    if (!target.exists() && !QFileInfo(target.absolutePath()).isWritable())
        return because(QStringLiteral("没有在该文件夹中建立文件的权限"), code);
    if (code == EACCES || code == EPERM) return because(QStringLiteral("没有写入该文件的权限"), code);
    return because(QStringLiteral("无法建立或打开该文件"), code);
}

bool fail(SaveError *error, const QString &reason, bool file = true)
{
    if (error) *error = SaveError{file, reason};
    return false;
}

// Why the file from, open as in, could not be read.
QString unreadableSource(const QFile &in, const QString &from)
{
    return QStringLiteral("无法读取文件 %1：%2")
        .arg(native(QFileInfo(from).absoluteFilePath()), in.errorString());
}

// The work that made the content was stopped before the file took its place: nothing was written.
bool stoppedBefore(SaveError *error)
{
    fail(error, stoppedCopy(), false);
    if (error) error->stopped = true;
    return false;
}

// Why a file of this kind is not written: a pipe or a socket would keep the program waiting for a program
// at its other end, and a disk's device is no file the user keeps. Empty for a regular file and for a
// character device (a terminal, /dev/null), which is written without waiting.
QString notWritten(mode_t mode)
{
    return S_ISCHR(mode) ? QString() : notAFile(mode);
}

// What became of putting the content into a file: code is the system's error number of a write that
// failed; unread the reason the content could not be had; stopped: its work was stopped (the reason
// stoppedCopy()). All empty: every byte was written.
struct Put {
    int code = 0;
    QString unread;
    bool stopped = false;
    qint64 written = 0;
    bool ok() const { return code == 0 && unread.isEmpty() && !stopped; }
};

// Writes every byte of data at the file's position, going on after a write that took only a part.
int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const long n = writeSome(fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        data += n;
        size -= n;
    }
    return 0;
}

Put putContent(int fd, const ContentSource &next)
{
    Put put;
    for (QByteArray chunk;; chunk.clear()) {
        QString why;
        if (!next(&chunk, &why)) {
            put.stopped = why == stoppedCopy();
            if (!put.stopped) put.unread = why.isEmpty() ? QStringLiteral("无法读取要写入的内容") : why;
            return put;
        }
        if (chunk.isEmpty()) return put;
        put.code = writeAll(fd, chunk.constData(), chunk.size());
        if (put.code) return put;
        put.written += chunk.size();
    }
}

// Forces what was written onto the disk and closes fd: 0 or the system's error number. Only a regular file
// must be forced; a device or pipe that cannot be is written all the same. fd is closed in every case.
// The disk may take a large file's last bytes for a while (tens of milliseconds for a data file of a large
// school, seconds on a slow stick): with whileWaiting given, the wait is on a thread of its own and
// whileWaiting is called every couple of milliseconds until the disk has answered, so that the window
// showing the work keeps its turns. A file written beside the one it replaces (mayGiveUp) is of no more use
// once the clerk has stopped the work (whileWaiting answers false): the wait is given up at once, *givenUp
// set, and the caller removes the file while the disk finishes.
int syncAndClose(int fd, bool regular, const std::function<bool()> &whileWaiting, bool mayGiveUp = false,
                 bool *givenUp = nullptr)
{
    const DiskAnswer a = forceAndClose(fd, whileWaiting, mayGiveUp);
    if (a.givenUp) {
        if (givenUp) *givenUp = true;
        return 0;
    }
    int code = 0;
    if (a.forced != 0 && (regular || (a.forced != EINVAL && a.forced != EROFS && a.forced != ENOTSUP)))
        code = a.forced;
    // After a close interrupted by a signal the file is closed all the same (Linux): nothing was lost.
    if (a.closed != 0 && a.closed != EINTR && code == 0) code = a.closed;
    return code;
}

// The content once fd was opened on the file: put in, forced onto the disk, closed. A file written beside the
// one it replaces (mayGiveUp) is not waited for once the work is stopped: stopped, as before its rename.
bool finish(int fd, const Put &put, bool regular, SaveError *error,
            const std::function<bool()> &whileWaiting = {}, bool mayGiveUp = false)
{
    bool givenUp = false;
    const int closed = syncAndClose(fd, regular, whileWaiting, mayGiveUp, &givenUp);
    if (givenUp || put.stopped) return stoppedBefore(error);
    if (!put.unread.isEmpty()) return fail(error, put.unread, false);
    if (put.code || closed) return fail(error, writeFailure(put.code ? put.code : closed));
    return true;
}

// An existing file written where it is: a character device as it is, without waiting (a device that cannot
// take the bytes now fails), a regular file (its folder may not be written) after its room on the disk was
// taken, so that a disk without room leaves it as it was.
bool writeInPlace(const QFileInfo &target, qint64 size, const ContentSource &next, SaveError *error,
                  const std::function<bool()> &whileWaiting, const std::function<bool()> &lastStep)
{
    // Written where it is, the file cannot be had back from its first byte on.
    if (lastStep && !lastStep()) return stoppedBefore(error);
    const int fd = ::open(QFile::encodeName(target.absoluteFilePath()).constData(),
                          O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return fail(error, openReason(errno, target));
    // What was opened decides: the name may lead to another kind of file since it was looked at.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(error, writeFailure(code));
    }
    if (const QString why = notWritten(st.st_mode); !why.isEmpty()) {
        ::close(fd);
        return fail(error, why);
    }
    const bool regular = S_ISREG(st.st_mode);
    if (regular && size > target.size()) {
        const int code = ::posix_fallocate(fd, 0, off_t(size));
        // A file system that cannot reserve room is written all the same.
        if (code == ENOSPC || code == EFBIG || code == EDQUOT) {
            ::close(fd);
            return fail(error, writeFailure(code));
        }
    }
    Put put = putContent(fd, next);
    if (put.ok() && regular && ::ftruncate(fd, off_t(put.written)) != 0) put.code = errno;
    return finish(fd, put, regular, error, whileWaiting);
}

// Creates a new file of a name not yet taken beside final ("<name>.XXXXXX"): its descriptor, or -errno.
int createBeside(const QByteArray &final, QByteArray *part)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *part = final + '.';
        for (int i = 0; i < 6; ++i)
            *part += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        const int fd = ::open(part->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd >= 0 ? fd : -errno;
    }
    return -EEXIST;
}

// A regular file: written whole beside it, on the disk, closed, and only then renamed over it.
bool replaceWith(const QFileInfo &target, qint64 size, const ContentSource &next, SaveError *error,
                 const std::function<bool()> &whileWaiting, const std::function<bool()> &lastStep,
                 Written kind)
{
    const QByteArray final = QFile::encodeName(target.absoluteFilePath());
    // A file the user may not write stays as it is, though the folder would let it be replaced.
    if (target.exists() && ::access(final.constData(), W_OK) != 0)
        return fail(error, openReason(errno, target));
    QByteArray part;
    const int fd = createBeside(final, &part);
    if (fd < 0) {
        const int code = -fd;
        if ((code == EACCES || code == EPERM) && target.exists() && target.isWritable())
            return writeInPlace(target, size, next, error, whileWaiting, lastStep);
        return fail(error, openReason(code, target));
    }
    // Named in the program's list until it is renamed or removed: a kill meanwhile leaves it to the next
    // start.
    const UnfinishedMark listed(QFile::decodeName(part));
    // A replaced file keeps its permissions.
    struct stat old;
    if (::stat(final.constData(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    bool written = finish(fd, putContent(fd, next), true, error, whileWaiting, true);
    // The rename is the last step that can be undone: a work stopped by now, while the disk took the last
    // bytes included, leaves the older file as it was.
    if (written && lastStep && !lastStep()) written = stoppedBefore(error);
    // A draft, or a file that replaces none, is undone by its removal: a stop while the disk takes its
    // folder's new entry gives that wait up.
    struct stat replaced;
    const bool undone =
        kind == Written::Draft || (::stat(final.constData(), &replaced) != 0 && errno == ENOENT);
    SaveError renamed;
    if (written &&
        renameOver(QFile::decodeName(part), target.absoluteFilePath(), &renamed, whileWaiting, undone))
        return true;
    if (written && renamed.stopped) {
        ::unlink(final.constData());
        return stoppedBefore(error);
    }
    if (written && error) *error = renamed;
    ::unlink(part.constData());
    return false;
}

// The content of the file open as in (named from): read a chunk at a time, step before each but the first
// (false stops the copy, the reason stoppedCopy()).
ContentSource contentOf(QFile &in, const QString &from, const std::function<bool()> &step)
{
    return [&in, from, step](QByteArray *chunk, QString *why) {
        if (step && !in.atEnd() && !step()) {
            *why = stoppedCopy();
            return false;
        }
        *chunk = in.read(qint64(1) << 20);
        if (in.error() == QFileDevice::NoError) return true;
        *why = unreadableSource(in, from);
        return false;
    };
}

} // namespace

QString notAFile(mode_t mode)
{
    if (S_ISREG(mode)) return QString();
    if (S_ISFIFO(mode)) return QStringLiteral("它不是普通文件，而是命名管道");
    if (S_ISSOCK(mode)) return QStringLiteral("它不是普通文件，而是套接字");
    if (S_ISBLK(mode)) return QStringLiteral("它不是普通文件，而是磁盘设备");
    if (S_ISCHR(mode)) return QStringLiteral("它不是普通文件，而是字符设备");
    return QStringLiteral("它不是普通文件");
}

bool isUnfinishedWrite(const QString &fileName, const QString &finalName)
{
    if (fileName.size() != finalName.size() + 7 || !fileName.startsWith(finalName) ||
        fileName.at(finalName.size()) != QLatin1Char('.'))
        return false;
    for (qsizetype i = finalName.size() + 1; i < fileName.size(); ++i) {
        const char16_t c = fileName.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return false;
    }
    return true;
}

QString whyNotWritable(const QString &path, qint64 size)
{
    const QFileInfo target(path);
    if (target.isDir()) return QStringLiteral("已有同名的文件夹");
    QByteArray part;
    const int fd = createBeside(QFile::encodeName(target.absoluteFilePath()), &part);
    if (fd < 0) return openReason(-fd, target);
    const UnfinishedMark listed(QFile::decodeName(part));
    const QByteArray bytes(int(size), '0');
    bool handed = false;
    const Put put = putContent(fd, [&](QByteArray *chunk, QString *) {
        if (!handed) *chunk = bytes;
        handed = true;
        return true;
    });
    SaveError e;
    const bool written = finish(fd, put, true, &e);
    ::unlink(part.constData());
    return written ? QString() : e.reason;
}

QString saveFailure(const QString &path, const SaveError &error)
{
    if (error.stopped) return QString();
    if (!error.file) return error.reason;
    const QString file = native(QFileInfo(path).absoluteFilePath());
    if (error.renamed)
        return QStringLiteral("文件 %1 已经写入，但磁盘没有确认已把它保存好：%2").arg(file, error.reason);
    return QStringLiteral("无法写入文件 %1：%2").arg(file, error.reason);
}

namespace
{
// The file a write to path writes: a link is followed (the file it names is written, the link stays).
QFileInfo writtenFile(const QString &path)
{
    const QFileInfo given(path);
    return QFileInfo(given.exists() ? given.canonicalFilePath() : given.absoluteFilePath());
}
} // namespace

QString refusedByName(const QString &path, bool *held)
{
    const QFileInfo target = writtenFile(path);
    if (target.fileName().isEmpty()) return QStringLiteral("没有给出文件名");
    if (const QString why = whyHeld(target.absoluteFilePath()); !why.isEmpty()) {
        if (held) *held = true;
        return why;
    }
    const QFileInfo folder(target.absolutePath());
    // A path longer than the system takes cannot be looked at either: its folder may well be there.
    if (struct stat st;
        ::stat(QFile::encodeName(folder.absoluteFilePath()).constData(), &st) != 0 && errno == ENAMETOOLONG)
        return writeFailure(ENAMETOOLONG);
    if (!folder.exists()) return QStringLiteral("文件夹 %1 不存在").arg(native(folder.absoluteFilePath()));
    if (!folder.isDir()) return QStringLiteral("%1 不是文件夹").arg(native(folder.absoluteFilePath()));
    if (target.isDir()) return QStringLiteral("已有同名的文件夹");
    // Looked at by its name only: opening a pipe may wait for a program at its other end.
    if (struct stat st; target.exists() && !target.isFile() &&
                        ::stat(QFile::encodeName(target.absoluteFilePath()).constData(), &st) == 0)
        return notWritten(st.st_mode);
    return QString();
}

bool writeFileFrom(const QString &path, qint64 size, const ContentSource &next, SaveError *error,
                   const std::function<bool()> &whileWaiting, const std::function<bool()> &lastStep,
                   Written kind)
{
    bool held = false;
    if (const QString why = refusedByName(path, &held); !why.isEmpty()) {
        fail(error, why);
        if (error) error->held = held;
        return false;
    }
    const QFileInfo target = writtenFile(path);
    if (target.exists() && !target.isFile())
        return writeInPlace(target, size, next, error, whileWaiting, lastStep);
    return replaceWith(target, size, next, error, whileWaiting, lastStep, kind);
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, SaveError *error,
                    const std::function<bool()> &whileWaiting, const std::function<bool()> &lastStep)
{
    bool handed = false;
    return writeFileFrom(
        path, bytes.size(),
        [&](QByteArray *chunk, QString *) {
            if (!handed) *chunk = bytes;
            handed = true;
            return true;
        },
        error, whileWaiting, lastStep);
}

QString stoppedCopy()
{
    return QStringLiteral("复制已停止");
}

bool copyWholeFile(const QString &from, const QString &to, SaveError *error,
                   const std::function<bool()> &step, const std::function<bool()> &lastStep)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(error, unreadableSource(in, from), false);
    return writeFileFrom(to, in.size(), contentOf(in, from, step), error, step, lastStep);
}

bool copyUnforced(const QString &from, const QString &to, SaveError *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(error, unreadableSource(in, from), false);
    const QFileInfo target(to);
    const QByteArray name = QFile::encodeName(target.absoluteFilePath());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return fail(error, openReason(errno, target));
    const Put put = putContent(fd, contentOf(in, from, {}));
    // After a close interrupted by a signal the file is closed all the same (Linux): nothing was lost.
    const int closed = closeFile(fd) == 0 || errno == EINTR ? 0 : errno;
    if (put.ok() && !closed) return true;
    ::unlink(name.constData());
    if (!put.unread.isEmpty()) return fail(error, put.unread, false);
    return fail(error, writeFailure(put.code ? put.code : closed));
}

bool forceFile(const QString &path, SaveError *error, const std::function<bool()> &whileWaiting)
{
    const QFileInfo target(path);
    const int fd =
        ::open(QFile::encodeName(target.absoluteFilePath()).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(error, openReason(errno, target));
    if (const int code = syncAndClose(fd, true, whileWaiting)) return fail(error, writeFailure(code));
    return true;
}

} // namespace platform
