// Writing an exported file: the reasons a write fails, in the user's words, how an export reports a file
// that could not be written apart from a writer that failed, and where its save dialog starts.
#include <QLockFile>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include "platform/exportfile.h"
#include "platform/filewrite.h"
#include "platform/settings.h"
#include "platform/unfinished.h"
#include "support/fakeopener.h"
#include "support/givendesk.h"
#include "support/scriptedprompter.h"
#include "support/smalldisk.h"
#include "support/temphome.h"
#include "support/tempprogram.h"

using platform::SaveError;
using testing::TempProgram;

namespace
{
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder whose path is longer than the system takes in one call (PATH_MAX): made one level at a time
// from within the level above, and removed the same way (a path that long cannot be removed by its name).
class DeepFolder
{
  public:
    explicit DeepFolder(const QString &under) : m_under(under), m_path(under)
    {
        const Here here;
        if (!QDir::setCurrent(under)) return;
        while (m_path.size() <= PATH_MAX) {
            if (::mkdir(kLevel, 0777) != 0 || ::chdir(kLevel) != 0) return;
            ++m_levels;
            m_path += QLatin1Char('/') + QLatin1String(kLevel);
        }
    }
    ~DeepFolder()
    {
        const Here here;
        if (!QDir::setCurrent(m_under)) return;
        int in = 0;
        while (in < m_levels && ::chdir(kLevel) == 0)
            ++in;
        for (; in > 0; --in)
            if (::chdir("..") != 0 || ::rmdir(kLevel) != 0) return;
    }
    DeepFolder(const DeepFolder &) = delete;
    DeepFolder &operator=(const DeepFolder &) = delete;
    QString path() const { return m_path; }

  private:
    // The process's folder, back when it goes.
    struct Here {
        QString cwd = QDir::currentPath();
        ~Here() { QDir::setCurrent(cwd); }
    };
    static constexpr char kLevel[] =
        "folder-with-a-name-of-two-hundred-letters-"
        "ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
        "ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd";
    QString m_under;
    QString m_path;
    int m_levels = 0;
};
} // namespace

class tst_filewrite : public QObject
{
    Q_OBJECT
  private slots:
    void writes();
    void pipeNotWaitedOn();
    void leftOnAStickNotPluggedIn();
    void failures_data();
    void failures();
    void fullDisk_data();
    void fullDisk();
    void failedFlushOrClose_data();
    void failedFlushOrClose();
    void failedFolderSync_data();
    void failedFolderSync();
    void theDiskIsAwaitedAside_data();
    void theDiskIsAwaitedAside();
    void aStopIsTheWritesOwnAnswer_data();
    void aStopIsTheWritesOwnAnswer();
    void theDataFileInUse_data();
    void theDataFileInUse();
    void aHeldFileThisUserMayOnlyWrite_data();
    void aHeldFileThisUserMayOnlyWrite();
    void notARegularFile_data();
    void notARegularFile();
    void exportMessages_data();
    void exportMessages();
    void saveDialogStart_data();
    void saveDialogStart();
    void fileNames_data();
    void fileNames();
    void openTheFolder_data();
    void openTheFolder();
};

void tst_filewrite::writes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("总表.xlsx"));
    QVERIFY(platform::writeWholeFile(path, QByteArrayLiteral("a longer first content")));
    SaveError e;
    QVERIFY(platform::writeWholeFile(path, QByteArrayLiteral("second"), &e));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArrayLiteral("second"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("总表.xlsx")});
}

void tst_filewrite::failures_data()
{
    QTest::addColumn<QString>("target");  // in the temporary folder, or an absolute path
    QTest::addColumn<QString>("reason");  // "%1": the folder's path
    QTest::addColumn<bool>("openFolder"); // the folder is one every user may write
    QTest::newRow("folder missing") << "missing/a.odt"
                                    << "文件夹 %1/missing 不存在" << false;
    QTest::newRow("a file where the folder should be") << "blocker/a.odt"
                                                       << "%1/blocker 不是文件夹" << false;
    QTest::newRow("a folder of that name") << "sub"
                                           << "已有同名的文件夹" << false;
    // The folder is there; only its path is longer than the system takes.
    QTest::newRow("a path longer than the system takes")
        << "sub/<deep>/a.odt" << QStringLiteral("文件名太长（%1）").arg(qt_error_string(ENAMETOOLONG))
        << false;
    // The words for the user, then the system's own text.
    const QString readOnly =
        QStringLiteral("文件是只读的，没有改写它的权限（%1）").arg(qt_error_string(EACCES));
    QTest::newRow("read-only file") << "readonly.odt" << readOnly << false;
    // The folder would let the file be replaced by another of that name: the file's own right decides.
    QTest::newRow("read-only file in a folder the user may write") << "readonly.odt" << readOnly << true;
    QTest::newRow("disk full") << "/dev/full"
                               << QStringLiteral("磁盘空间不足（%1）").arg(qt_error_string(ENOSPC)) << false;
}

void tst_filewrite::failures()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QFETCH(bool, openFolder);
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFile readonly(dir.filePath(QStringLiteral("readonly.odt")));
    QVERIFY(readonly.open(QIODevice::WriteOnly));
    readonly.write("old");
    readonly.close();
    readonly.setPermissions(QFile::ReadOwner | QFile::ReadOther);
    if (target.startsWith(u'/') && !QFileInfo::exists(target)) QSKIP("no such device here");
    std::unique_ptr<DeepFolder> deep;
    if (target.contains(QStringLiteral("<deep>"))) {
        deep = std::make_unique<DeepFolder>(dir.filePath(QStringLiteral("sub")));
        QVERIFY(deep->path().size() > PATH_MAX);
        target.replace(QStringLiteral("sub/<deep>"), QDir(dir.path()).relativeFilePath(deep->path()));
    }

    const QString path = target.startsWith(u'/') ? target : dir.filePath(target);
    SaveError e;
    if (path == readonly.fileName()) {
        // Root may write any file, so the write runs as a user with no rights of its own, who may enter the
        // folder (and write in it, in a folder open to every user).
        const QFile::Permissions others =
            openFolder ? QFile::ReadOther | QFile::WriteOther | QFile::ExeOther : QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | others));
        std::unique_ptr<QProcess> save = testing::startHelper({"save", path, "unprivileged"});
        QVERIFY(save->waitForFinished(120000));
        if (save->exitCode() == 77)
            QSKIP("run as root and cannot give up its rights: permissions do not apply");
        QVERIFY2(save->exitCode() != 0, "the read-only file was written");
        e = SaveError{save->exitCode() == 3, QString::fromUtf8(save->readAllStandardOutput()).trimmed()};
    } else {
        QVERIFY(!platform::writeWholeFile(path, QByteArray(64 * 1024, 'x'), &e));
    }
    QVERIFY(e.file);
    QCOMPARE(e.reason, reason.contains(QStringLiteral("%1"))
                           ? QDir::toNativeSeparators(reason.arg(dir.path()))
                           : reason);
    if (QFileInfo(path).isFile()) {
        QVERIFY(readonly.open(QIODevice::ReadOnly));
        QCOMPARE(readonly.readAll(), QByteArrayLiteral("old"));
    }
    // Nothing was left beside.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("blocker"), QStringLiteral("readonly.odt"), QStringLiteral("sub")}));
}

void tst_filewrite::fullDisk_data()
{
    QTest::addColumn<QString>("via"); // write: the bytes at hand; copy: a copy of a file; export: an export
    QTest::addColumn<int>("size");    // of the new content
    QTest::addColumn<int>("left");    // free bytes on the disk
    const struct {
        const char *name;
        int size;
        int left;
    } cases[] = {{"text report, nothing left", 2 * 1024, 0},
                 {"master table, nothing left", 12 * 1024, 0},
                 {"master table, 8 KiB left", 12 * 1024, 8 * 1024},
                 {"above 16 KiB, 8 KiB left", 20 * 1024, 8 * 1024},
                 {"large, 16 KiB left", 100 * 1024, 16 * 1024}};
    for (const char *via : {"write", "copy", "export"})
        for (const auto &c : cases)
            QTest::addRow("%s: %s", via, c.name) << via << c.size << c.left;
}

void tst_filewrite::fullDisk()
{
    // Whatever the size, a content that does not fit is told as not written with the system's reason, and
    // the older file of that name stays as it was, byte for byte.
    QFETCH(QString, via);
    QFETCH(int, size);
    QFETCH(int, left);
    testing::SmallDisk disk(256 * 1024);
    SMALLDISK_OR_SKIP(disk);
    const QString path = disk.path(QStringLiteral("课程总表.xlsx"));
    const QByteArray older(3000, 'o');
    QVERIFY(platform::writeWholeFile(path, older));
    QVERIFY(disk.fill(left));
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath(QStringLiteral("made.xlsx"));
    const QByteArray content(size, 'n');
    QVERIFY(platform::writeWholeFile(source, content));

    const QString full = qt_error_string(ENOSPC);
    SaveError e;
    if (via == QLatin1String("export")) {
        testing::ScriptedPrompter prompter;
        testing::GivenDesk given;
        given.path = path;
        const platform::ExportOutcome out = platform::exportFile(
            given.desk(), &prompter, nullptr, QStringLiteral("课程总表.xlsx"), QStringLiteral("*.xlsx"),
            [&](const QString &p, SaveError *error) { return platform::writeWholeFile(p, content, error); },
            QStringLiteral("不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！"));
        QCOMPARE(out, platform::ExportOutcome::Failed);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("无法写入文件 %1：磁盘空间不足（%2）")
                                                   .arg(QDir::toNativeSeparators(path), full)});
    } else {
        const bool written = via == QLatin1String("write") ? platform::writeWholeFile(path, content, &e)
                                                           : platform::copyWholeFile(source, path, &e);
        QVERIFY(!written);
        QVERIFY(e.file);
        QCOMPARE(e.reason, QStringLiteral("磁盘空间不足（%1）").arg(full));
    }
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), older);
    kept.close();
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("课程总表.xlsx")}));

    // With room again the same write goes through.
    QVERIFY(QFile::remove(disk.path(QStringLiteral("filler"))));
    QVERIFY(platform::copyWholeFile(source, path, &e));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
}

void tst_filewrite::failedFlushOrClose_data()
{
    QTest::addColumn<QString>("via");   // write: the bytes at hand; copy: a copy of a file; device: /dev/null
    QTest::addColumn<int>("fsyncCode"); // the error of forcing the file onto the disk (0: none)
    QTest::addColumn<int>("closeCode"); // the error of closing it (0: none)
    QTest::addColumn<QString>("reason"); // empty: written
    const QString eio = QStringLiteral("磁盘读写出错（%1）").arg(qt_error_string(EIO));
    const QString full = QStringLiteral("磁盘空间不足（%1）").arg(qt_error_string(ENOSPC));
    for (const char *via : {"write", "copy"}) {
        QTest::addRow("%s: the disk fails when the file is forced onto it", via) << via << EIO << 0 << eio;
        QTest::addRow("%s: the disk fails when the file is closed", via) << via << 0 << EIO << eio;
        QTest::addRow("%s: the disk is full when the file is closed", via) << via << 0 << ENOSPC << full;
        QTest::addRow("%s: both fail, the first is told", via) << via << EIO << ENOSPC << eio;
        QTest::addRow("%s: a file system that cannot force a file", via)
            << via << EINVAL << 0 << QStringLiteral("写入文件时出错（%1）").arg(qt_error_string(EINVAL));
        QTest::addRow("%s: a close interrupted by a signal has closed the file", via)
            << via << 0 << EINTR << QString();
    }
    QTest::newRow("device: one that cannot be forced onto a disk") << "device" << EINVAL << 0 << QString();
    QTest::newRow("device: the close fails") << "device" << 0 << EIO << eio;
}

void tst_filewrite::failedFlushOrClose()
{
    // Every byte was taken, but the system's call that forces the file onto the disk, or the one that closes
    // it, failed (a network disk, a quota counted late): the file is not written; the older file stays byte
    // for byte, nothing is left beside, and the reason is the failed call's. The file is closed in any case.
    QFETCH(QString, via);
    QFETCH(int, fsyncCode);
    QFETCH(int, closeCode);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = via == QLatin1String("device") ? QStringLiteral("/dev/null")
                                                        : dir.filePath(QStringLiteral("课程总表.xlsx"));
    const QByteArray older(3000, 'o');
    if (via != QLatin1String("device")) QVERIFY(platform::writeWholeFile(path, older));
    const QString source = dir.filePath(QStringLiteral("made.xlsx"));
    const QByteArray content(20000, 'n');
    QVERIFY(platform::writeWholeFile(source, content));

    // Each step is the system's call, made and then failed with the row's error (none for 0); the
    // descriptors it was made on are kept.
    const auto failedWith = [](int code, int (*call)(int), QList<int> *made) {
        return [=](int fd) {
            *made << fd;
            const int done = call(fd);
            if (code == 0) return done;
            errno = code;
            return -1;
        };
    };
    QList<int> forced, closed;
    platform::DiskSteps failing;
    failing.fsync = failedWith(fsyncCode, ::fsync, &forced);
    failing.close = failedWith(closeCode, ::close, &closed);
    const platform::DiskSteps usual = platform::useDiskSteps(failing);
    SaveError e;
    const bool written = via == QLatin1String("copy") ? platform::copyWholeFile(source, path, &e)
                                                      : platform::writeWholeFile(path, content, &e);
    platform::useDiskSteps(usual);
    QCOMPARE(forced.size(), 1);
    QCOMPARE(closed, forced);
    QCOMPARE(written, reason.isEmpty());
    if (via == QLatin1String("device")) {
        if (!written) QCOMPARE(e.reason, reason);
        return;
    }
    if (!written) {
        QVERIFY(e.file);
        QCOMPARE(e.reason, reason);
    }
    QCOMPARE(bytes(path), written ? content : older);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("made.xlsx"), QStringLiteral("课程总表.xlsx")}));
}

void tst_filewrite::failedFolderSync_data()
{
    QTest::addColumn<int>("code");       // the error of forcing the folder's entries onto the disk
    QTest::addColumn<QString>("reason"); // empty: written
    QTest::newRow("the disk fails") << EIO << QStringLiteral("磁盘读写出错（%1）").arg(qt_error_string(EIO));
    QTest::newRow("the disk is full")
        << ENOSPC << QStringLiteral("磁盘空间不足（%1）").arg(qt_error_string(ENOSPC));
    QTest::newRow("a file system that cannot force a folder") << EINVAL << QString();
}

void tst_filewrite::failedFolderSync()
{
    // The whole file took its name, but the disk did not take the folder's new entry: after the system
    // stops, the name may still lead to the older file. The write is not taken for done, and the reason is
    // the failed call's. A file system that cannot force a folder at all keeps its entries as it does.
    QFETCH(int, code);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("教师课表.txt"));
    QVERIFY(platform::writeWholeFile(path, QByteArray(3000, 'o')));
    QStringList synced;
    platform::DiskSteps failing;
    failing.syncFolder = [&](const QString &folder) {
        synced << QDir::cleanPath(folder);
        errno = code;
        return -1;
    };
    const platform::DiskSteps usual = platform::useDiskSteps(failing);
    SaveError e;
    const bool written = platform::writeWholeFile(path, QByteArrayLiteral("new"), &e);
    platform::useDiskSteps(usual);
    QCOMPARE(synced, QStringList{QDir::cleanPath(dir.path())});
    QCOMPARE(written, reason.isEmpty());
    if (!written) {
        QVERIFY(e.file);
        QVERIFY(e.renamed);
        QCOMPARE(e.reason, reason);
        // The user is told that the file is written, but not confirmed by the disk.
        QCOMPARE(platform::saveFailure(path, e),
                 QStringLiteral("文件 %1 已经写入，但磁盘没有确认已把它保存好：%2")
                     .arg(QDir::toNativeSeparators(path), reason));
    }
    // The file has its new content either way; nothing is left beside it.
    QCOMPARE(bytes(path), QByteArrayLiteral("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("教师课表.txt")});
}

void tst_filewrite::theDiskIsAwaitedAside_data()
{
    QTest::addColumn<QString>("copied"); // "a file", or "the open data file" (a backup's copy)
    QTest::newRow("a file") << QStringLiteral("a file");
    QTest::newRow("the open data file") << QStringLiteral("the open data file");
}

void tst_filewrite::theDiskIsAwaitedAside()
{
    // A large file's last bytes may keep the disk busy for a while: the copy's steps go on meanwhile, so a
    // work's window keeps its turns, and the copy is whole once the disk has answered.
    QFETCH(QString, copied);
    TempProgram program;
    const QString target = program.path(QStringLiteral("copy.bak"));
    std::atomic<bool> waiting{false};
    std::atomic<int> stepsWhileWaiting{0};
    int steps = 0;
    const auto step = [&] {
        ++steps;
        if (waiting) ++stepsWhileWaiting;
        return true;
    };
    platform::DiskSteps slow;
    slow.fsync = [&](int fd) {
        // The disk answers once three steps came while it was busy, or after two seconds.
        waiting = true;
        QDeadlineTimer late(2000);
        while (stepsWhileWaiting < 3 && !late.hasExpired())
            QThread::msleep(1);
        waiting = false;
        return ::fsync(fd);
    };
    const platform::DiskSteps usual = platform::useDiskSteps(slow);
    SaveError e;
    const bool written = copied == QLatin1String("a file")
                             ? platform::copyWholeFile(TempProgram::templatePath(), target, &e, step)
                             : program.db.copyTo(target, &e, step);
    platform::useDiskSteps(usual);
    QVERIFY2(written, qPrintable(e.reason));
    QVERIFY(stepsWhileWaiting >= 3);
    QVERIFY(steps > 3);
    QCOMPARE(bytes(target),
             bytes(copied == QLatin1String("a file") ? TempProgram::templatePath() : program.st.datafile));
}

void tst_filewrite::aStopIsTheWritesOwnAnswer_data()
{
    // "a file", "the open data file" (a backup's copy), or "a content" whose source its work stopped
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("stopAt"); // "a chunk", "the last bytes" or "the name": the disk's wait then
    QTest::addColumn<bool>("older");     // a file of that name was there before
    QTest::addColumn<bool>("written");   // the write went to its end all the same
    for (const char *copied : {"a file", "the open data file"}) {
        QTest::addRow("%s: stopped before a chunk", copied) << copied << "a chunk" << true << false;
        QTest::addRow("%s: stopped while the disk takes its last bytes", copied)
            << copied << "the last bytes" << true << false;
        QTest::addRow("%s, new: stopped while the disk takes its name", copied)
            << copied << "the name" << false << false;
    }
    QTest::newRow("a content whose work stopped") << "a content"
                                                  << "a chunk" << true << false;
    // Renamed over the older file, the copy cannot be undone: the end is told as it came.
    QTest::newRow("a file over an older one: stopped while the disk takes its name")
        << "a file"
        << "the name" << true << true;
}

void tst_filewrite::aStopIsTheWritesOwnAnswer()
{
    // A copy whose work is stopped says so itself (SaveError::stopped), whichever step heard the stop, and
    // leaves what was there and nothing beside it. A wait for the disk that the stop makes useless is given
    // up at once: the copy's last bytes, and the folder's entry of a copy that replaced nothing, which is
    // then removed. The disk is still busy when the copy comes back.
    QFETCH(QString, copied);
    QFETCH(QString, stopAt);
    QFETCH(bool, older);
    QFETCH(bool, written);
    TempProgram program;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("copy.bak"));
    if (older) QVERIFY(platform::writeWholeFile(target, QByteArrayLiteral("older")));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    std::atomic<bool> waiting{false}, clicked{false}, answered{false};
    // The clerk's 停止: at once for a chunk, else while the disk waits.
    const auto step = [&] {
        if (stopAt == QLatin1String("a chunk") || waiting) clicked = true;
        return !clicked;
    };
    const auto slow = [&] {
        waiting = true;
        for (int i = 0; i < 10000 && !clicked; ++i)
            QThread::msleep(1);
        QThread::msleep(300);
        answered = true;
    };
    platform::DiskSteps steps;
    steps.fsync = [&](int fd) {
        if (stopAt == QLatin1String("the last bytes")) slow();
        return ::fsync(fd);
    };
    steps.syncFolder = [&](const QString &folder) {
        if (stopAt == QLatin1String("the name")) slow();
        return platform::systemSyncFolder(folder);
    };
    const platform::DiskSteps usual = platform::useDiskSteps(steps);
    SaveError e;
    bool done = false;
    if (copied == QLatin1String("a file"))
        done = platform::copyWholeFile(TempProgram::templatePath(), target, &e, step);
    else if (copied == QLatin1String("the open data file"))
        done = program.db.copyTo(target, &e, step);
    else
        done = platform::writeFileFrom(
            target, -1,
            [&](QByteArray *, QString *why) {
                *why = platform::stoppedCopy();
                return step();
            },
            &e);
    const bool cameBackFirst = !answered;
    platform::useDiskSteps(usual); // waits for the disk
    QVERIFY(clicked);
    QCOMPARE(done, written);
    if (written) {
        QVERIFY(QFileInfo::exists(target));
        return;
    }
    QVERIFY2(e.stopped, qPrintable(e.reason));
    QVERIFY(cameBackFirst || stopAt == QLatin1String("a chunk"));
    QCOMPARE(bytes(target), older ? QByteArrayLiteral("older") : QByteArray());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

void tst_filewrite::theDataFileInUse_data()
{
    QTest::addColumn<QString>("holder");  // "this program", or "another program": a second process
    QTest::addColumn<QString>("spelled"); // how the target names the file
    QTest::addColumn<bool>("lock");       // the lock file, else the data file
    for (const char *holder : {"this program", "another program"}) {
        QTest::addRow("%s: the data file", holder) << holder << "path" << false;
        QTest::addRow("%s: the data file by a relative path", holder) << holder << "relative" << false;
        QTest::addRow("%s: the data file through a link", holder) << holder << "link" << false;
        QTest::addRow("%s: the data file through a linked folder", holder)
            << holder << "linked folder" << false;
        QTest::addRow("%s: the data file by another hard link", holder) << holder << "hard link" << false;
        QTest::addRow("%s: the lock file", holder) << holder << "path" << true;
        QTest::addRow("%s: the lock file through a link", holder) << holder << "link" << true;
    }
    // A program that holds the lock file beside the name, before it has made its data file there.
    QTest::newRow("another program, its data file not yet made") << "lock file only"
                                                                 << "path" << false;
}

void tst_filewrite::theDataFileInUse()
{
    // 另存为, an export or a print to a file onto a data file that a program of the system holds (this one,
    // or another program), or onto its lock file, however the path is spelled: refused with the reason that
    // it is the data file in use, before anything is written.
    QFETCH(QString, holder);
    QFETCH(QString, spelled);
    QFETCH(bool, lock);
    const bool here = holder == QLatin1String("this program");
    testing::TempProgram p;
    std::unique_ptr<QProcess> other;
    if (!here) {
        // The program of another folder, started on this data file: this process lets it go first.
        p.db.unlock();
        if (holder == QLatin1String("lock file only")) {
            QVERIFY(QFile::remove(p.st.datafile));
            other = testing::startHelper({"lockfile", platform::DataFileLock::lockPath(p.st.datafile)});
        } else {
            other = testing::startHelper({"hold", p.folder(), "ulvix"});
        }
        QVERIFY(testing::waitReady(*other));
    }
    const QString file = lock ? platform::DataFileLock::lockPath(p.st.datafile) : p.st.datafile;
    const QString name = QFileInfo(file).fileName();
    QTemporaryDir elsewhere;
    QString path = file;
    if (spelled == QLatin1String("relative")) {
        path = QDir(elsewhere.path()).relativeFilePath(file);
    } else if (spelled == QLatin1String("link")) {
        path = elsewhere.filePath(QStringLiteral("课程总表.xlsx"));
        QVERIFY(QFile::link(file, path));
    } else if (spelled == QLatin1String("linked folder")) {
        QVERIFY(QFile::link(p.folder(), elsewhere.filePath(QStringLiteral("program"))));
        path = elsewhere.filePath(QStringLiteral("program/") + name);
    } else if (spelled == QLatin1String("hard link")) {
        path = p.path(QStringLiteral("副本.dat"));
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(path).constData()) == 0);
    }
    // The folder the test ran in comes back, also after a failed check.
    const struct Back {
        QString cwd = QDir::currentPath();
        ~Back() { QDir::setCurrent(cwd); }
    } back;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const QByteArray before = bytes(file);
    const QStringList files = QDir(p.folder()).entryList(QDir::Files | QDir::Hidden);
    // The data file by the name this program holds it by; another program's by the name it has here.
    const QString dataFile = !here && spelled == QLatin1String("hard link") ? path : p.st.datafile;
    const QString reason = (lock ? QStringLiteral("它是本系统正在使用的数据文件 %1 的锁文件，不能被覆盖")
                                 : QStringLiteral("它是本系统正在使用的数据文件 %1，不能被覆盖"))
                               .arg(QDir::toNativeSeparators(dataFile));

    SaveError e;
    QVERIFY(!platform::writeWholeFile(path, QByteArrayLiteral("an export"), &e));
    QVERIFY(e.file);
    QCOMPARE(e.reason, reason);
    e = SaveError();
    QVERIFY(!platform::copyWholeFile(TempProgram::templatePath(), path, &e));
    QCOMPARE(e.reason, reason);
    // The export tells it, with the name the user chose.
    testing::ScriptedPrompter prompter;
    testing::GivenDesk given;
    given.path = path;
    QCOMPARE(platform::exportFile(
                 given.desk(), &prompter, nullptr, QStringLiteral("课程总表.xlsx"), QStringLiteral("*.xlsx"),
                 [](const QString &to, SaveError *error) { return platform::writeWholeFile(to, "x", error); },
                 QStringLiteral("不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！")),
             platform::ExportOutcome::Failed);
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("无法写入文件 %1：%2")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason)});
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QVERIFY(QDir::setCurrent(back.cwd));

    QCOMPARE(bytes(file), before);
    QCOMPARE(QDir(p.folder()).entryList(QDir::Files | QDir::Hidden), files);
    if (here) {
        QVERIFY(p.db.hold().holds(p.st.datafile));
        QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values ('写入')")));
        // Once the program has let its data file go, the file is one like any other.
        p.db.unlock();
    } else {
        QCOMPARE(other->state(), QProcess::Running);
        other->kill();
        QVERIFY(other->waitForFinished(60000));
    }
    QVERIFY(platform::writeWholeFile(absolute, QByteArrayLiteral("an export"), &e));
}

void tst_filewrite::aHeldFileThisUserMayOnlyWrite_data()
{
    QTest::addColumn<QString>("spelled"); // how the target names the data file
    QTest::newRow("the data file") << "path";
    QTest::newRow("the data file by another hard link") << "hard link";
    QTest::newRow("the data file through a link") << "link";
}

void tst_filewrite::aHeldFileThisUserMayOnlyWrite()
{
    // Another program runs on its data file, whose mode then becomes write-only: a user who may write it
    // but not read it prints to it. The write is refused as for any data file in use, and the data file
    // stays byte for byte.
    QFETCH(QString, spelled);
    testing::TempProgram p;
    p.db.unlock();
    std::unique_ptr<QProcess> other = testing::startHelper({"hold", p.folder(), "ulvix"});
    QVERIFY(testing::waitReady(*other));
    QString path = p.st.datafile;
    if (spelled == QLatin1String("hard link")) {
        path = p.path(QStringLiteral("副本.dat"));
        QVERIFY(::link(QFile::encodeName(p.st.datafile).constData(), QFile::encodeName(path).constData()) ==
                0);
    } else if (spelled == QLatin1String("link")) {
        path = p.path(QStringLiteral("课程总表.pdf"));
        QVERIFY(QFile::link(p.st.datafile, path));
    }
    const QByteArray before = bytes(p.st.datafile);
    QVERIFY(QFile::setPermissions(p.st.datafile, QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    // A folder every user may write: the file could be replaced by another of its name.
    QVERIFY(QFile::setPermissions(p.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    // Root may read any file, so the write runs as a user with no rights of its own.
    std::unique_ptr<QProcess> save = testing::startHelper({"save", path, "unprivileged"});
    QVERIFY(save->waitForFinished(120000));
    if (save->exitCode() == 77) QSKIP("run as root and cannot give up its rights: permissions do not apply");
    QCOMPARE(
        QString::fromUtf8(save->readAllStandardOutput()).trimmed(),
        QStringLiteral("它是本系统正在使用的数据文件 %1，不能被覆盖")
            .arg(QDir::toNativeSeparators(spelled == QLatin1String("hard link") ? path : p.st.datafile)));
    QCOMPARE(save->exitCode(), 3);
    QVERIFY(QFile::setPermissions(p.st.datafile, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(bytes(p.st.datafile), before);
    QCOMPARE(other->state(), QProcess::Running);
    other->kill();
    QVERIFY(other->waitForFinished(60000));
}

void tst_filewrite::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");   // "pipe", "socket" or "terminal"
    QTest::addColumn<QString>("other");  // "read", "write": a second program waits at the pipe's other end
    QTest::addColumn<bool>("link");      // the target is a symbolic link to it
    QTest::addColumn<QString>("reason"); // what the write says
    const QString pipe = QStringLiteral("它不是普通文件，而是命名管道");
    QTest::newRow("a named pipe nobody reads") << "pipe"
                                               << "" << false << pipe;
    QTest::newRow("a named pipe a program waits to read") << "pipe"
                                                          << "read" << false << pipe;
    QTest::newRow("a named pipe a program waits to write into") << "pipe"
                                                                << "write" << false << pipe;
    QTest::newRow("a link to a named pipe") << "pipe"
                                            << "" << true << pipe;
    QTest::newRow("a socket") << "socket"
                              << "" << false << QStringLiteral("它不是普通文件，而是套接字");
    // A device is written as it is, without waiting: a terminal whose output is stopped takes nothing now.
    QTest::newRow("a terminal whose output is stopped")
        << "terminal"
        << "" << false << QStringLiteral("设备正忙，现在不能写入（%1）").arg(qt_error_string(EAGAIN));
}

void tst_filewrite::notARegularFile()
{
    // 另存为, an export or a print to a file onto a file that is not a regular file: a pipe or a socket is
    // refused in words before it is even opened (an open of a pipe waits for a program at its other end,
    // or wakes one that waits there); a device is written without waiting. The program is never kept
    // waiting, and a program at the other end gets nothing.
    QFETCH(QString, kind);
    QFETCH(QString, other);
    QFETCH(bool, link);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("课程总表.pdf"));
    std::unique_ptr<QProcess> end;
    int socket = -1, terminal = -1, slave = -1;
    const struct Closed {
        int &socket, &master, &slave;
        ~Closed()
        {
            for (const int fd : {socket, slave, master})
                if (fd >= 0) ::close(fd);
        }
    } closed{socket, terminal, slave};
    if (kind == QLatin1String("pipe")) {
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0666) == 0);
        if (!other.isEmpty()) {
            end = testing::startHelper({"pipe", target, other});
            QVERIFY(testing::waitReady(*end));
        }
    } else if (kind == QLatin1String("socket")) {
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(target);
        QVERIFY(socket >= 0 && size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QVERIFY(::bind(socket, reinterpret_cast<const struct sockaddr *>(&address), sizeof address) == 0);
        QVERIFY(::listen(socket, 1) == 0);
    } else {
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        target = QFile::decodeName(::ptsname(terminal));
        slave = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
        QVERIFY(slave >= 0);
        QVERIFY(::tcflow(slave, TCOOFF) == 0);
    }
    QString path = target;
    if (link) {
        path = dir.filePath(QStringLiteral("链接.pdf"));
        QVERIFY(QFile::link(target, path));
    }
    // In a program of its own, so that a write that waits cannot keep the test waiting past the guard.
    std::unique_ptr<QProcess> save = testing::startHelper({"save", path});
    QVERIFY2(save->waitForFinished(120000), "the write waits");
    QCOMPARE(QString::fromUtf8(save->readAllStandardOutput()).trimmed(), reason);
    QCOMPARE(save->exitCode(), 3);
    if (end) {
        // The program at the other end still waits for its open: the pipe was never opened.
        QCOMPARE(end->state(), QProcess::Running);
        QCOMPARE(end->readAllStandardOutput(), QByteArray());
        end->kill();
        QVERIFY(end->waitForFinished(60000));
    }
    if (kind == QLatin1String("pipe")) QVERIFY(QFileInfo(target).exists() && !QFileInfo(target).isFile());
}

void tst_filewrite::exportMessages_data()
{
    QTest::addColumn<bool>("file");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message"); // "%1": the file's path
    QTest::newRow("the file") << true << "磁盘空间不足"
                              << "无法写入文件 %1：磁盘空间不足";
    QTest::newRow("the writer") << false << "内存不足"
                                << "不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！\n内存不足";
    QTest::newRow("the writer, no reason") << false << ""
                                           << "不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！";
}

void tst_filewrite::exportMessages()
{
    QFETCH(bool, file);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    testing::TempHome home;
    QTemporaryDir dir;
    testing::ScriptedPrompter prompter;
    testing::GivenDesk given;
    given.path = dir.filePath(QStringLiteral("a.xlsx"));
    const platform::ExportOutcome out = platform::exportFile(
        given.desk(), &prompter, nullptr, QStringLiteral("课程总表.xlsx"), QStringLiteral("*.xlsx"),
        [&](const QString &, SaveError *e) {
            *e = SaveError{file, reason};
            return false;
        },
        QStringLiteral("不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！"));
    QCOMPARE(out, platform::ExportOutcome::Failed);
    if (file) message = message.arg(QDir::toNativeSeparators(given.path));
    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(prompter.lastIcon(), platform::Prompter::Critical);
}

void tst_filewrite::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("a name as it is") << QStringLiteral("班级课表-计算机1.5班")
                                     << QStringLiteral("班级课表-计算机1.5班");
    QTest::newRow("what no file name holds")
        << QStringLiteral("a\\b/c:d*e?f\"g<h>i|j") << QStringLiteral("a_b_c_d_e_f_g_h_i_j");
    QTest::newRow("line breaks and tabs") << QStringLiteral("甲\r\n乙\t丙") << QStringLiteral("甲__乙_丙");
    QTest::newRow("blanks and dots at its ends") << QStringLiteral(" .课表. ") << QStringLiteral("课表");
    QTest::newRow("too long: cut at a whole character")
        << QStringLiteral("课").repeated(79) + QStringLiteral("𠀀课") << QStringLiteral("课").repeated(79);
    QTest::newRow("a character beyond the first plane")
        << QStringLiteral("课表𠀀") << QStringLiteral("课表𠀀");
    QTest::newRow("nothing left") << QStringLiteral(" . ") << QString();
}

void tst_filewrite::fileNames()
{
    // A printout's or a report's name as its file is offered: what a disk it is carried to cannot hold made
    // safe, within 255 bytes with its suffix.
    QFETCH(QString, name);
    QTEST(platform::fileNameOf(name), "file");
}

void tst_filewrite::saveDialogStart_data()
{
    QTest::addColumn<QString>("remembered"); // in the home folder; empty: nothing in the settings store
    QTest::addColumn<QString>("blocker");    // a file made in the home folder first
    QTest::addColumn<QString>("start");      // in the home folder
    QTest::newRow("first export") << ""
                                  << ""
                                  << "Documents";
    QTest::newRow("the folder used last") << "out"
                                          << ""
                                          << "out";
    QTest::newRow("the folder used last is gone") << "gone"
                                                  << ""
                                                  << "Documents";
    QTest::newRow("Documents cannot be made") << ""
                                              << "Documents"
                                              << "";
}

void tst_filewrite::saveDialogStart()
{
    // Never the program's folder nor the process's: the folder used last, else Documents (made when
    // missing), else home.
    QFETCH(QString, remembered);
    QFETCH(QString, blocker);
    QFETCH(QString, start);
    testing::TempHome home;
    QTemporaryDir store;
    platform::Settings settings(QStringLiteral("test"), store.filePath(QStringLiteral("settings.ini")));
    if (!remembered.isEmpty()) {
        if (remembered != QLatin1String("gone")) QVERIFY(QDir().mkpath(home.path(remembered)));
        settings.set(QStringLiteral("Settings"), QStringLiteral("ExportFolder"), home.path(remembered));
    }
    if (!blocker.isEmpty()) {
        QFile f(home.path(blocker));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString offered = platform::exportSuggestion(&settings, QStringLiteral("课程总表.xlsx"));
    const QString folder = start.isEmpty() ? home.path() : home.path(start);
    QCOMPARE(offered, QDir(folder).filePath(QStringLiteral("课程总表.xlsx")));
    QVERIFY(QFileInfo(folder).isDir());
}

void tst_filewrite::openTheFolder_data()
{
    QTest::addColumn<int>("code");  // the opener's exit code
    QTest::addColumn<bool>("held"); // the opener stays until the test releases it
    QTest::addColumn<bool>("told"); // the desktop's failure is told
    QTest::newRow("an opener that stays while the folder is shown") << 0 << true << false;
    QTest::newRow("an opener that stays, then fails") << 4 << true << true;
    QTest::newRow("an opener that fails at once") << 4 << false << true;
}

void tst_filewrite::openTheFolder()
{
    // 打开所在文件夹 starts the desktop's opener and the export goes on at once, without waiting for it; a
    // failure is told when the opener ends with it, as the desktop's, not the export's.
    QFETCH(int, code);
    QFETCH(bool, held);
    QFETCH(bool, told);
    testing::TempHome home;
    QTemporaryDir dir;
    testing::FakeOpener desktop(code, held ? testing::FakeOpener::WhenReleased : testing::FakeOpener::AtOnce);
    testing::ScriptedPrompter prompter;
    prompter.answerYes();
    testing::GivenDesk given;
    given.path = dir.filePath(QStringLiteral("a.xlsx"));
    const platform::ExportOutcome out = platform::exportFile(
        given.desk(), &prompter, nullptr, QStringLiteral("课程总表.xlsx"), QStringLiteral("*.xlsx"),
        [&](const QString &path, SaveError *e) { return platform::writeWholeFile(path, "x", e); },
        QStringLiteral("不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！"));
    QCOMPARE(out, platform::ExportOutcome::Saved);
    const QString notice = QStringLiteral("文件已保存在：\n") + QDir::toNativeSeparators(given.path);
    QTRY_COMPARE(desktop.asked(), QStringList{dir.path()});
    if (held) {
        // The export has returned while the opener still runs, and nothing more was said.
        QCOMPARE(desktop.ended(), QStringList());
        QCOMPARE(prompter.texts(), QStringList{notice});
        desktop.release();
    }
    QTRY_COMPARE(desktop.ended(), QStringList{dir.path()});
    if (told) {
        QTRY_COMPARE(prompter.texts().size(), 2);
        QCOMPARE(prompter.texts().at(0), notice);
        QVERIFY(prompter.last().startsWith(
            QStringLiteral("桌面无法打开文件夹 %1（xdg-open 返回代码 4）。").arg(dir.path())));
        QCOMPARE(prompter.lastIcon(), platform::Prompter::Exclamation);
    } else {
        QCOMPARE(prompter.texts(), QStringList{notice});
    }
}

// A pipe as the target: refused at once in words, instead of waiting for a reader that may never come.
void tst_filewrite::pipeNotWaitedOn()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("课程总表.xlsx"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0666) == 0);
    const QString reason = QStringLiteral("它不是普通文件，而是命名管道");
    SaveError e;
    QVERIFY(!platform::writeWholeFile(fifo, QByteArrayLiteral("an export"), &e));
    QCOMPARE(e.reason, reason);
    e = SaveError();
    QVERIFY(!platform::copyWholeFile(TempProgram::templatePath(), fifo, &e));
    QCOMPARE(e.reason, reason);
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

// A killed program's file beside an export on a stick that is not plugged in at the next start stays named in
// the program's list, and goes at the first start that finds its folder again; one in a folder that is there
// goes at once.
void tst_filewrite::leftOnAStickNotPluggedIn()
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("ulvix.dat.writing"));
    const QString stick = dir.filePath(QStringLiteral("stick"));
    const QString away = stick + QStringLiteral("/课表.xlsx.Ab12Cd");
    const QString here = dir.filePath(QStringLiteral("课表.xlsx.Xy34Zw"));
    const auto write = [](const QString &path, const QByteArray &content) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    write(here, "half an export");
    write(list, (away + QLatin1Char('\n') + here).toUtf8());

    platform::keepUnfinishedList(list);
    QVERIFY(!QFile::exists(here));
    QCOMPARE(bytes(list), away.toUtf8());

    QVERIFY(QDir().mkdir(stick));
    write(away, "half an export");
    platform::keepUnfinishedList(list);
    QVERIFY(!QFile::exists(away));
    QVERIFY(!QFile::exists(list));
    platform::keepUnfinishedList(QString());
}

int main(int argc, char *argv[])
{
    // lockfile FILE: holds the lock file FILE as a program holds its data file's lock before it has made the
    // data file; "ready", until killed.
    const testing::HelperStep lockFile = [](int argc, char **argv, const QStringList &args) {
        QCoreApplication app(argc, argv);
        QLockFile held(args.value(1));
        if (!held.tryLock(0)) return 3;
        std::puts("ready");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    };
    // pipe FIFO read|write: "ready", then opens the named pipe FIFO to read it (or to write into it), which
    // waits for a program at its other end; prints what it read, or "opened" once it could write.
    const testing::HelperStep pipe = [](int, char **, const QStringList &args) {
        std::puts("ready");
        std::fflush(stdout);
        const bool reads = args.value(2) == QLatin1String("read");
        QFile end(args.value(1));
        if (!end.open(reads ? QIODevice::ReadOnly : QIODevice::WriteOnly)) return 3;
        const QByteArray got = reads ? end.readAll() : QByteArray("opened");
        std::fwrite(got.constData(), 1, size_t(got.size()), stdout);
        std::fflush(stdout);
        return 0;
    };
    if (testing::isHelperRun(argc, argv))
        return testing::runHelper(argc, argv,
                                  {{QStringLiteral("lockfile"), lockFile}, {QStringLiteral("pipe"), pipe}});
    QCoreApplication app(argc, argv);
    tst_filewrite tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_filewrite.moc"
