// FakeOpener: an xdg-open of the test's own, first on PATH while it lives. It records every path it is given
// and ends with the given exit code: 0 as an opener that opened it, 3 or 4 as one that is present but cannot
// open it (no program for the file on a fresh desktop). Held, it stays until the test releases it, as the
// openers of many desktops stay while the program they started shows the file: a test sees what the user
// sees while the opener runs, and then when it ends. It records every path it ended with as well.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace testing
{

class FakeOpener
{
  public:
    enum Ending {
        AtOnce,      // ends as soon as it has been asked
        WhenReleased // stays until release()
    };

    explicit FakeOpener(int exitCode, Ending ending = AtOnce) : m_oldPath(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly)) qFatal("cannot write the fake xdg-open");
        // A held opener gives up after 20 s: a caller that waits for it (even with QProcess's default 30 s)
        // sees it end, and a test that forgets to release it does not hang.
        const QString hold = QStringLiteral("i=0\nwhile [ ! -e '%1' ] && [ \"$i\" -lt 200 ]; do sleep 0.1; "
                                            "i=$((i + 1)); done\n")
                                 .arg(file(Release));
        const QString complaint =
            QStringLiteral("echo \"xdg-open: no method available for opening '$1'\" >&2\n");
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n%2%3printf '%s\\n' \"$1\" >> "
                                    "'%4'\nexit %5\n")
                         .arg(file(Asked), ending == WhenReleased ? hold : QString(),
                              exitCode ? complaint : QString(), file(Ended))
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    // No opener outlives the test: a held one is released, and each one asked is waited for (at most 10 s).
    ~FakeOpener()
    {
        qputenv("PATH", m_oldPath);
        release();
        const QDeadlineTimer limit(10000);
        while (ended().size() < asked().size() && !limit.hasExpired())
            QThread::msleep(10);
    }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    // The paths the desktop was asked to open, in order.
    QStringList asked() const { return lines(Asked); }

    // The paths of the openers that have ended, in the order they ended.
    QStringList ended() const { return lines(Ended); }

    // Lets every held opener end.
    void release()
    {
        QFile f(file(Release));
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot release the fake xdg-open");
    }

    // Forgets the paths asked and ended so far; the openers asked from now on are held again.
    void clear()
    {
        QFile::remove(file(Asked));
        QFile::remove(file(Ended));
        QFile::remove(file(Release));
    }

  private:
    enum File { Asked, Ended, Release };
    QString file(File which) const
    {
        static const char *const names[] = {"asked", "ended", "release"};
        return m_dir.filePath(QLatin1String(names[which]));
    }
    QStringList lines(File which) const
    {
        QFile f(file(which));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace testing
