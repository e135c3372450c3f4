// SmallDisk: a file system of its own, small enough to fill: a tmpfs mounted on a temporary folder, to see
// what a full disk does to a write. Only root may mount; elsewhere mounted() is false and the test skips
// (SMALLDISK_OR_SKIP). fill() takes its free space but a little, as a disk that is nearly full;
// moveDataFile() puts a program's data file there and opens it again. The disk is unmounted when the
// fixture goes, also after a failed check.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace testing
{

class TempProgram;

class SmallDisk
{
  public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &why() const { return m_why; } // why it is not mounted
    QString folder() const;                      // ends in "/"
    // The disk's folder, or the file name in it.
    QString path(const QString &name = QString()) const
    {
        return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    }
    qint64 freeBytes() const;
    // The file "filler" takes the free space until at most leave bytes stay free (whole blocks of the file
    // system).
    bool fill(qint64 leave = 0);
    // The open data file of p is copied here and opened in its place, with the open timetable.
    bool moveDataFile(TempProgram &p);

  private:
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
