// SmallDisk: a file system of its own, a few KiB large (tmpfs), mounted in a temporary folder, to see what a
// full disk does to a write. Only root may mount one; elsewhere mounted() is false and the test skips
// (SMALLDISK_OR_SKIP). The disk is unmounted when the fixture goes, also after a failed check.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testing
{

class SmallDisk
{
  public:
    explicit SmallDisk(qint64 bytes)
    {
        const QByteArray dir = QFile::encodeName(m_dir.path());
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tmpfs", dir.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
            m_mounted = true;
        else
            m_why = QStringLiteral("cannot mount a small file system here: %1").arg(qt_error_string(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path(const QString &name = QString()) const
    {
        return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    }

    // Fills the disk to its last byte, then frees about leave bytes again (whole pages). The filler is the
    // file "filler" on the disk.
    bool fill(qint64 leave = 0)
    {
        const QString room = path(QStringLiteral("room"));
        if (leave > 0 && !writeUntilFull(room, leave)) return false;
        writeUntilFull(path(QStringLiteral("filler")), -1);
        return leave == 0 || QFile::remove(room);
    }

  private:
    // Writes up to limit bytes (-1: until the disk is full) into a new file; true when all were written.
    static bool writeUntilFull(const QString &file, qint64 limit)
    {
        const int fd =
            ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const QByteArray page(4096, 'f');
        qint64 written = 0;
        while (limit < 0 || written < limit) {
            const ssize_t n = ::write(fd, page.constData(), size_t(page.size()));
            if (n <= 0) break;
            written += n;
        }
        ::close(fd);
        return limit < 0 || written >= limit;
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

} // namespace testing

// The test needs a small disk of its own: skips cleanly where none can be mounted.
#define SMALLDISK_OR_SKIP(disk)                                                                              \
    do {                                                                                                     \
        if (!(disk).mounted()) QSKIP(qPrintable((disk).why()));                                              \
    } while (false)
