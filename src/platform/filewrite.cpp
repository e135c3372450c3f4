#include "platform/filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace platform
{

namespace
{

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The reason a file could not be created or opened for writing. code is the system's error number of the
// failed call where the platform has one (0 otherwise): it tells a full or read-only disk from a refusal.
QString openReason(QFileDevice::FileError e, int code, const QFileInfo &target)
{
    switch (code) {
#ifdef EDQUOT
    case EDQUOT:
#endif
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    default:
        break;
    }
    if (target.exists() && !target.isWritable()) return QStringLiteral("文件是只读的，没有改写它的权限");
    if (!target.exists() && !QFileInfo(target.absolutePath()).isWritable())
        return QStringLiteral("没有在该文件夹中建立文件的权限");
    if (code == EACCES || code == EPERM || e == QFileDevice::PermissionsError)
        return QStringLiteral("没有写入该文件的权限");
    if (e == QFileDevice::ResourceError) return QStringLiteral("系统资源不足，打开的文件太多");
    return QStringLiteral("无法建立或打开该文件");
}

// The reason writing into an open file failed.
QString writeReason(QFileDevice::FileError e)
{
    switch (e) {
    case QFileDevice::ResourceError:
        return QStringLiteral("磁盘空间不足");
    case QFileDevice::RenameError:
        return QStringLiteral("无法替换原有的文件，它可能正被其他程序使用");
    case QFileDevice::PermissionsError:
        return QStringLiteral("没有写入该文件的权限");
    default:
        return QStringLiteral("写入文件时出错");
    }
}

bool fail(SaveError *error, const QString &reason)
{
    if (error) *error = SaveError{true, reason};
    return false;
}

// A device or pipe named as the target cannot be replaced: it is written into as it is.
bool writeInto(const QFileInfo &target, const QByteArray &bytes, SaveError *error)
{
    QFile f(target.absoluteFilePath());
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        const int code = errno;
        return fail(error, openReason(f.error(), code, target));
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) return fail(error, writeReason(f.error()));
    f.close();
    return true;
}

} // namespace

bool writeWholeFile(const QString &path, const QByteArray &bytes, SaveError *error)
{
    const QFileInfo target(path);
    if (target.fileName().isEmpty()) return fail(error, QStringLiteral("没有给出文件名"));
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return fail(error, QStringLiteral("文件夹 %1 不存在").arg(native(folder.absoluteFilePath())));
    if (!folder.isDir())
        return fail(error, QStringLiteral("%1 不是文件夹").arg(native(folder.absoluteFilePath())));
    if (target.isDir()) return fail(error, QStringLiteral("已有同名的文件夹"));
    if (target.exists() && !target.isFile()) return writeInto(target, bytes, error);

    QSaveFile f(target.absoluteFilePath());
    // A file that may be written in a folder that may not: written in place.
    f.setDirectWriteFallback(true);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        const int code = errno;
        return fail(error, openReason(f.error(), code, target));
    }
    if (f.write(bytes) != bytes.size()) {
        const QString reason = writeReason(f.error());
        f.cancelWriting();
        f.commit();
        return fail(error, reason);
    }
    if (!f.commit()) return fail(error, writeReason(f.error()));
    return true;
}

} // namespace platform
