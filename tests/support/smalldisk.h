// SmallDisk: a file system of its own, small enough to fill: a tmpfs mounted on a temporary folder. Only
// root may mount; elsewhere usable() is false and the test skips. fill() takes its free space but a little,
// as a disk that is nearly full; moveDataFile() puts a program's data file there and opens it again.
#pragma once

#include <QString>
#include <QTemporaryDir>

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

    bool usable() const { return m_mounted; }
    const QString &why() const { return m_why; } // why it is not usable
    QString folder() const;                      // ends in "/"
    qint64 freeBytes() const;
    // A file takes the free space until at most leave bytes stay free (whole blocks of the file system).
    bool fill(qint64 leave);
    // The open data file of p is copied here and opened in its place, with the open timetable.
    bool moveDataFile(TempProgram &p);

  private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

} // namespace testing
