/*
 * Gives a test a tmpfs of a chosen size, mounted on a temporary folder, so that writes can run
 * into a full disk. The constructor either mounts it or records in m_why why it could not, and the
 * destructor unmounts only what was mounted. fill() and moveDataFile() both work in folder().
 */
#include "support/smalldisk.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "shell/kcbdoc.h"
#include "support/tempprogram.h"

namespace testing
{

SmallDisk::SmallDisk(qint64 bytes)
{
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // The size= option caps the tmpfs. Mounting needs privilege, so a failure leaves m_mounted
    // false and keeps the errno text.
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_why =
            QStringLiteral("mounting a tmpfs is not permitted: ") + QString::fromLocal8Bit(strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts lazily, so a file still open there does not stop the unmount before
    // QTemporaryDir removes the folder.
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString SmallDisk::folder() const
{
    return m_dir.path() + QLatin1Char('/');
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs s {
    };
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &s) != 0) return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

bool SmallDisk::fill(qint64 leave)
{
    const QByteArray path = QFile::encodeName(folder() + QStringLiteral("filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return false;
    // Written to the last byte the disk takes, then given back down to leave.
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // Rounds leave up to whole 4096-byte blocks: with leave 5000, 8192 bytes are given back, so a
    // 1048576-byte filler is cut to 1040384.
    const off_t kept = std::max<off_t>(0, size - off_t((leave + 4095) / 4096 * 4096));
    const bool done = full && ::ftruncate(fd, kept) == 0;
    ::close(fd);
    // True only when writing stopped on ENOSPC, the truncate worked, and at most one block more
    // than leave is free.
    return done && freeBytes() <= leave + 4096;
}

bool SmallDisk::moveDataFile(TempProgram &p)
{
    const int kbid = p.st.kbid;
    const QString target = folder() + p.st.datafile.section(QLatin1Char('/'), -1);
    p.db.close();
    if (!QFile::copy(p.st.datafile, target) || !p.db.open(target)) return false;
    p.st.datafile = target;
    shell::openTimetable(p.st, kbid);
    return p.st.kbid == kbid;
}

} // namespace testing
