// FakeOpener: an xdg-open of the test's own, first on PATH while it lives. It records every path it is given
// and ends with the given exit code: 0 as an opener that opened it, 3 or 4 as one that is present but cannot
// open it (no program for the file on a fresh desktop). Given seconds, it runs that long before it ends, as
// the openers of many desktops stay while the program they started shows the file.
#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace testing
{

class FakeOpener
{
  public:
    explicit FakeOpener(int exitCode, int seconds = 0) : m_oldPath(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly)) qFatal("cannot write the fake xdg-open");
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n%2%3exit %4\n")
                         .arg(log(), seconds ? QStringLiteral("sleep %1\n").arg(seconds) : QString(),
                              exitCode ? QStringLiteral("echo \"xdg-open: no method available for opening "
                                                        "'$1'\" >&2\n")
                                       : QString())
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~FakeOpener() { qputenv("PATH", m_oldPath); }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    // The paths the desktop was asked to open, in order.
    QStringList asked() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Forgets the paths asked so far.
    void clear() { QFile::remove(log()); }

  private:
    QString log() const { return m_dir.filePath(QStringLiteral("asked")); }
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace testing
