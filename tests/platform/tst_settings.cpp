// The settings store: its file reads as Qt's settings class reads it and the other way round, two programs
// saving at once keep each other's values, whatever stands in the place of its lock file no save waits for
// long, a file that cannot be read is not written over, and a save the disk cannot take leaves the older
// file as it was, with the reason told.
#include <QColor>
#include <QElapsedTimer>
#include <QLockFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/settings.h"
#include "support/olderstore.h"
#include "support/smalldisk.h"
#include "support/tempprogram.h"

namespace
{
// In a helper started with the argument "late", a lock file is removed 20 ms after its lock is let go, as
// on a busy machine: Qt's lock file lets go of its lock before it removes the file, and a save that took
// the file in that moment would save beside Qt's.
bool lateLockRemoval = false;
} // namespace

extern "C" int unlink(const char *path) noexcept
{
    static const auto systemUnlink = reinterpret_cast<int (*)(const char *)>(dlsym(RTLD_NEXT, "unlink"));
    if (lateLockRemoval && QByteArrayView(path).endsWith(".lock")) QThread::msleep(20);
    return systemUnlink(path);
}

namespace
{
QByteArray bytes(const QString &path)
{
    // A pipe is not opened: that would wait for a program at its other end.
    QFile f(path);
    return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What Qt's settings class reads of key in the file at path, read afresh: Qt keeps what it read of a file
// and what it wrote into it, so the file is read as a copy of a name it has never seen.
QVariant qtReads(const QString &path, const QString &key)
{
    static QTemporaryDir copies;
    static int n = 0;
    const QString copy = copies.filePath(QStringLiteral("read%1.ini").arg(++n));
    if (!QFile::copy(path, copy)) return QStringLiteral("<not copied>");
    return QSettings(copy, QSettings::IniFormat).value(key, QStringLiteral("<none>"));
}

// The file at path as Qt's settings class writes it, holding values ("section/key" to value).
bool writtenByQt(const QString &path, const QMap<QString, QVariant> &values)
{
    QSettings qt(path, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        qt.setValue(it.key(), it.value());
    qt.sync();
    return qt.status() == QSettings::NoError;
}

// The file at path as the store's writer writes it.
bool writtenByUs(const QString &path, const QMap<QString, QVariant> &values)
{
    QFile f(path);
    const QByteArray ini = platform::iniBytes(values);
    return f.open(QIODevice::WriteOnly) && f.write(ini) == ini.size();
}

// The files of a folder, hidden ones included.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

class tst_settings : public QObject
{
    Q_OBJECT
  private slots:
    void sameFileAsQtReads_data();
    void sameFileAsQtReads();
    void valuesReadBackAsTheyWere_data();
    void valuesReadBackAsTheyWere();
    void changesOfAnotherProgramStay();
    void twoProgramsSavingAtOnceLoseNothing_data();
    void twoProgramsSavingAtOnceLoseNothing();
    void whatStandsInTheLocksPlace_data();
    void whatStandsInTheLocksPlace();
    void aHeldLockIsWaitedFor_data();
    void aHeldLockIsWaitedFor();
    void theWaitRestsBetweenTries();
    void unreadableFileIsNotWrittenOver_data();
    void unreadableFileIsNotWrittenOver();
    void fullDiskKeepsTheOlderFile();
};

void tst_settings::sameFileAsQtReads_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "Settings"
                           << "set1001"
                           << "第一中学";
    QTest::newRow("a folder") << "Settings"
                              << "ExportFolder"
                              << "/home/张三/文档/课表 2024";
    QTest::newRow("empty") << "Option"
                           << "TykNum"
                           << "";
    QTest::newRow("; , =") << "Option"
                           << "a"
                           << "a;b,c=d";
    QTest::newRow("blanks at the ends") << "Option"
                                        << "b"
                                        << "  two blanks  ";
    QTest::newRow("quotes and backslashes") << "Option"
                                            << "c"
                                            << "say \"\\n\" \\ here";
    QTest::newRow("line breaks and tabs") << "Option"
                                          << "d"
                                          << "one\ntwo\r\n\tthree";
    QTest::newRow("control characters, digits after")
        << "Option"
        << "e" << QStringLiteral("\x01") + "1f" + QChar(u'\0') + "7";
    QTest::newRow("starts with @") << "Option"
                                   << "f"
                                   << "@Invalid()";
    QTest::newRow("starts with @@") << "Option"
                                    << "g"
                                    << "@@x";
    QTest::newRow("the section General") << "General"
                                         << "h"
                                         << "2";
    QTest::newRow("a key in Chinese with blanks") << "选项"
                                                  << "学校 名称"
                                                  << "x";
    QTest::newRow("a character beyond the first plane") << "Option"
                                                        << "i"
                                                        << "𠀀 and 😀";
}

void tst_settings::sameFileAsQtReads()
{
    // A store written before by Qt's settings class reads the same here, and the file written here reads
    // the same there, whatever the value holds.
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString full = section + QLatin1Char('/') + key;
    QTemporaryDir dir;
    const QString byQt = dir.filePath(QStringLiteral("qt.ini"));
    QVERIFY(writtenByQt(byQt, {{full, value}, {QStringLiteral("Other/after"), QStringLiteral("kept")}}));
    platform::Settings read(QStringLiteral("test"), byQt);
    QCOMPARE(read.get(section, key, QStringLiteral("<none>")), value);
    QCOMPARE(read.get(QStringLiteral("Other"), QStringLiteral("after"), QString()), QStringLiteral("kept"));

    const QString byUs = dir.filePath(QStringLiteral("ours.ini"));
    QVERIFY(writtenByUs(byUs, {{full, value}, {QStringLiteral("Other/after"), QStringLiteral("kept")}}));
    QSettings qt(byUs, QSettings::IniFormat);
    QCOMPARE(qt.status(), QSettings::NoError);
    QCOMPARE(qt.allKeys().size(), 2);
    QCOMPARE(qt.value(full).toString(), value);
    QCOMPARE(qt.value(QStringLiteral("Other/after")).toString(), QStringLiteral("kept"));
    platform::Settings again(QStringLiteral("test"), byUs);
    QCOMPARE(again.get(section, key, QStringLiteral("<none>")), value);
}

void tst_settings::valuesReadBackAsTheyWere_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text"); // what the program reads of it
    const auto text = [](const QString &t) { return QVariant(t); };
    QTest::newRow("a list") << QVariant(QStringList{"a", "b,c", "@x", " d "}) << "a,b,c,@x, d ";
    QTest::newRow("a list of one") << QVariant(QStringList{"solo"}) << "solo";
    QTest::newRow("a list of none") << QVariant(QStringList{}) << "";
    const QByteArray odd("a\0b\xff)\x7f\n\x01"
                         "9",
                         9);
    QTest::newRow("bytes") << QVariant(odd) << QString::fromUtf8(odd);
    QTest::newRow("bytes of a text") << QVariant(QStringLiteral("第一中学").toUtf8()) << "第一中学";
    QTest::newRow("a colour (a data stream)") << QVariant(QColor(1, 2, 3)) << "#010203";
    QTest::newRow("a rectangle") << QVariant(QRect(1, -2, 3, 4)) << "";
    QTest::newRow("a date") << QVariant(QDate(2024, 9, 1)) << "2024-09-01";
    QTest::newRow("no value") << QVariant() << "";
    QTest::newRow("a number") << QVariant(42) << "42";
    QTest::newRow("a fraction") << QVariant(0.1) << "0.1";
    QTest::newRow("yes") << QVariant(true) << "true";
    QTest::newRow("a text that looks like a list") << text("a, b") << "a, b";
    QTest::newRow("a text that looks like bytes") << text("@ByteArray(x)") << "@ByteArray(x)";
    const QString stream = QStringLiteral("@Variant(\0\0\0\x2)");
    QTest::newRow("a text that looks like a data stream") << text(stream) << stream;
    QTest::newRow("a text that looks like no value") << text("@Invalid()") << "@Invalid()";
    const QString lone = QString(QChar(0xd800)) + QStringLiteral("1f") + QChar(0xdc00) + QStringLiteral("x");
    QTest::newRow("halves of surrogate pairs alone") << text(lone) << lone;
    const QString unusual = QStringLiteral("\x7f") + QChar(0x85) + QChar(0xa0) + QChar(0xfffe) +
                            QChar(0xffff) + QStringLiteral("😀");
    QTest::newRow("DEL, Latin-1 controls, non-characters") << text(unusual) << unusual;
}

void tst_settings::valuesReadBackAsTheyWere()
{
    // Whatever a value is, Qt's settings class reads it back from a file the store wrote as it reads it from
    // the file it wrote itself; a text, as it was (Qt's own writer loses a half of a surrogate pair that
    // stands alone). A save of the store keeps the values it did not change as they were.
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    const QString key = QStringLiteral("Option/v");
    QTemporaryDir dir;
    const QString byQt = dir.filePath(QStringLiteral("qt.ini"));
    QVERIFY(
        writtenByQt(byQt, {{key, value}, {QStringLiteral("Settings/set1001"), QStringLiteral("第一中学")}}));
    const QVariant qtOwn = qtReads(byQt, key);
    const QVariant expected = value.typeId() == QMetaType::QString ? value : qtOwn;

    const QString byUs = dir.filePath(QStringLiteral("ours.ini"));
    QVERIFY(writtenByUs(byUs, {{key, value}}));
    QCOMPARE(qtReads(byUs, key), expected);
    platform::Settings ours(QStringLiteral("test"), byUs);
    QCOMPARE(ours.get(QStringLiteral("Option"), QStringLiteral("v"), QStringLiteral("<none>")), text);

    // The store reads Qt's file, changes another key and writes it: the value stays as Qt read it.
    platform::Settings store(QStringLiteral("test"), byQt);
    QVERIFY(store.unreadable().isEmpty());
    store.set(QStringLiteral("Settings"), QStringLiteral("set1002"), QStringLiteral("教务处"));
    QVERIFY(store.sync());
    QCOMPARE(qtReads(byQt, key), qtOwn);
    QCOMPARE(qtReads(byQt, QStringLiteral("Settings/set1001")), QVariant(QStringLiteral("第一中学")));
    QCOMPARE(qtReads(byQt, QStringLiteral("Settings/set1002")), QVariant(QStringLiteral("教务处")));
}

void tst_settings::changesOfAnotherProgramStay()
{
    // Two programs on one store: a save writes its own changes over what the file holds now.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    platform::Settings first(QStringLiteral("test"), file);
    platform::Settings second(QStringLiteral("test"), file);
    first.set(QStringLiteral("Settings"), QStringLiteral("ExportFolder"), QStringLiteral("/tmp/a"));
    QVERIFY(first.sync());
    second.set(QStringLiteral("Option"), QStringLiteral("Near"), QStringLiteral("1"));
    QVERIFY(second.sync());
    first.remove(QStringLiteral("Settings"), QStringLiteral("ExportFolder"));
    first.set(QStringLiteral("Settings"), QStringLiteral("set1005"), QStringLiteral("0"));
    QVERIFY(first.sync());
    platform::Settings after(QStringLiteral("test"), file);
    QVERIFY(!after.contains(QStringLiteral("Settings"), QStringLiteral("ExportFolder")));
    QCOMPARE(after.get(QStringLiteral("Option"), QStringLiteral("Near"), QString()), QStringLiteral("1"));
    QCOMPARE(after.get(QStringLiteral("Settings"), QStringLiteral("set1005"), QString()),
             QStringLiteral("0"));
    // Nothing set since, or only set back to what the file holds: nothing written.
    QVERIFY(QFile::remove(file));
    first.set(QStringLiteral("Settings"), QStringLiteral("set1005"), QStringLiteral("1"));
    first.set(QStringLiteral("Settings"), QStringLiteral("set1005"), QStringLiteral("0"));
    QVERIFY(!first.changed());
    QVERIFY(first.sync());
    QVERIFY(!QFileInfo::exists(file));
}

void tst_settings::twoProgramsSavingAtOnceLoseNothing_data()
{
    // How the second program saves: "settings" (the store) or "qtsettings"; late: its lock files are
    // removed 20 ms after their locks are let go. The saves of each.
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("late");
    QTest::addColumn<int>("firstSaves");
    QTest::addColumn<int>("secondSaves");
    QTest::newRow("both through the store") << "settings" << false << 150 << 150;
    QTest::newRow("one through Qt's settings class") << "qtsettings" << false << 150 << 150;
    // Qt's settings class saves all along: each of the store's 20 saves waits for one of Qt's.
    QTest::newRow("one through Qt's settings class, its lock files removed late")
        << "qtsettings" << true << 20 << 100;
}

void tst_settings::twoProgramsSavingAtOnceLoseNothing()
{
    // Two programs save the same store over and over at the same time, each a key more every time, the
    // second through the store or through Qt's settings class: every save of each is kept, and nothing is
    // left beside the store.
    QFETCH(QString, second);
    QFETCH(bool, late);
    QFETCH(int, firstSaves);
    QFETCH(int, secondSaves);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ulvix.ini"));
    QStringList args = {second, file, "second", QString::number(secondSaves)};
    if (late) args << "late";
    std::unique_ptr<QProcess> other = testing::startHelper(args);
    // The store begins once Qt's saves have begun, so that each of its saves meets one of Qt's.
    if (late) QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 120000);
    std::unique_ptr<QProcess> first =
        testing::startHelper({"settings", file, "first", QString::number(firstSaves)});
    for (QProcess *p : {first.get(), other.get()}) {
        QVERIFY(p->waitForFinished(300000));
        QVERIFY2(p->exitCode() == 0, p->readAllStandardOutput().constData());
    }
    platform::Settings after(QStringLiteral("test"), file);
    QStringList lost;
    for (const auto &[program, saves] : {std::pair("first", firstSaves), std::pair("second", secondSaves)})
        for (int i = 0; i < saves; ++i)
            if (after.get(QStringLiteral("Option"), QLatin1String(program) + QString::number(i), QString()) !=
                QStringLiteral("值 %1").arg(i))
                lost << QLatin1String(program) + QString::number(i);
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 lost: ").arg(lost.size()) + lost.join(' ')));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("ulvix.ini")});
}

void tst_settings::whatStandsInTheLocksPlace_data()
{
    // What is in the place of the lock file when a program saves; whether it saves; if not, what it is told
    // after "无法保存设置文件 <store>：锁文件 <lock> ", or after "…锁文件 <lock>.rmlock " when guard names
    // what stands in the place of the guard under which a lock no program holds is removed.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("guard");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QString>("told");
    const QString folder = QStringLiteral("的位置上是一个文件夹，请把它移走后再试");
    QTest::newRow("a symbolic link to nothing") << "dangling" << QString() << true << QString();
    QTest::newRow("a symbolic link to a file") << "link" << QString() << true << QString();
    QTest::newRow("a folder") << "folder" << QString() << false << folder;
    QTest::newRow("a named pipe") << "pipe" << QString() << false
                                  << QStringLiteral("不是普通文件，请把它移走后再试");
    QTest::newRow("the lock of a program killed while saving") << "killed" << QString() << true << QString();
    QTest::newRow("the lock of a killed program, from the future (the clock set back)")
        << "killed future" << QString() << true << QString();
    QTest::newRow("an empty file left long ago") << "empty past" << QString() << true << QString();
    QTest::newRow("an empty file from the future") << "empty future" << QString() << true << QString();
    // A save killed after Qt made its lock file and before it wrote its words into it.
    QTest::newRow("an empty file just made") << "empty now" << QString() << true << QString();
    // Words that depend on who runs the test: see the test.
    QTest::newRow("a file left long ago that the program may not write")
        << "not ours" << QString() << false << QString();
    QTest::newRow("a file of its own left long ago that the program may not write")
        << "read-only" << QString() << false
        << QStringLiteral("是只读的，本程序不能取用它；若没有别的程序正在保存设置，请删除该文件后再试");
    QTest::newRow("the lock of a killed program, its guard a folder") << "killed"
                                                                      << "folder" << false << folder;
    QTest::newRow("the lock of a killed program, its guard a symbolic link to nothing")
        << "killed"
        << "dangling" << true << QString();
}

void tst_settings::whatStandsInTheLocksPlace()
{
    // A lock file is always made anew by the program that holds it, as Qt's settings class makes it, and
    // locked while held: one that no program holds is taken over, the lock of a program that ended, one
    // left empty long ago, from the future (the clock set back) or a moment ago. A link is removed (what it
    // leads to stays), in the lock's place and in its guard's; a folder or a pipe is told at once and left
    // as it is; a file the program may not write is told as what it is. None is told as another program's
    // save, nor waited on without end.
    QFETCH(QString, kind);
    QFETCH(QString, guard);
    QFETCH(bool, saves);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ulvix.ini"));
    const QString lock = file + QStringLiteral(".lock");
    const QString guardPath = lock + QStringLiteral(".rmlock");
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QByteArray lockName = QFile::encodeName(lock);
    QStringList args = {"settings", file, "k", "1"};
    // The lock file's time an hour away from now, ahead (the clock set back since) or behind.
    const auto anHourAway = [&](const QString &path, bool ahead) {
        const QDateTime time = QDateTime::currentDateTime().addSecs(ahead ? 3600 : -3600);
        QFile f(path);
        return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
    };
    if (kind == QLatin1String("dangling")) {
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), lockName.constData()), 0);
    } else if (kind == QLatin1String("link")) {
        QVERIFY(writtenByUs(elsewhere, {{QStringLiteral("Other/kept"), QStringLiteral("1")}}));
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), lockName.constData()), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(lock + QStringLiteral("/kept")));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(lockName.constData(), 0644), 0);
    } else if (kind.startsWith(QLatin1String("killed"))) {
        std::unique_ptr<QProcess> killed = testing::startHelper({"lock", lock});
        QVERIFY(testing::waitReady(*killed));
        killed->kill();
        QVERIFY(killed->waitForFinished(60000));
        QVERIFY(QFileInfo(lock).size() > 0);
        if (kind.endsWith(QLatin1String("future"))) QVERIFY(anHourAway(lock, true));
    } else {
        QFile f(lock);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        if (kind != QLatin1String("empty now"))
            QVERIFY(anHourAway(lock, kind == QLatin1String("empty future")));
    }
    if (guard == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(guardPath + QStringLiteral("/kept")));
    else if (guard == QLatin1String("dangling"))
        QCOMPARE(
            ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(guardPath).constData()), 0);
    if (kind == QLatin1String("not ours") || kind == QLatin1String("read-only")) {
        // Only read by others. Root writes every file: the save is then made by a user for whom permissions
        // hold, and the file is another user's, or that user's own.
        if (kind == QLatin1String("read-only") && ::getuid() == 0)
            QCOMPARE(::chown(lockName.constData(), 65534, 65534), 0);
        QVERIFY(QFile::setPermissions(lock, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::WriteOther |
                                                      QFile::ExeOther));
        args << "unprivileged";
    }
    if (kind == QLatin1String("not ours")) {
        told = ::getuid() == 0 ? QStringLiteral("属于另一个用户（%1）").arg(QFileInfo(lock).owner())
                               : QStringLiteral("是只读的");
        told += QStringLiteral("，本程序不能取用它；若没有别的程序正在保存设置，请删除该文件后再试");
    }
    const QStringList filesBefore = filesIn(dir.path());

    std::unique_ptr<QProcess> program = testing::startHelper(args);
    // A guard against a save that never ends, not a measure of its speed.
    QVERIFY(program->waitForFinished(60000));
    if (program->exitCode() == 77)
        QSKIP("run as root and cannot give up its rights: permissions do not apply");
    const QString out = QString::fromUtf8(program->readAllStandardOutput()).trimmed();
    if (saves) {
        QVERIFY2(program->exitCode() == 0, qPrintable(out));
        platform::Settings after(QStringLiteral("test"), file);
        QCOMPARE(after.get(QStringLiteral("Option"), QStringLiteral("k0"), QString()),
                 QStringLiteral("值 0"));
        // The lock's place is empty again; what a link led to stays as it was.
        QStringList left = {QStringLiteral("ulvix.ini")};
        if (kind == QLatin1String("link")) left.prepend(QStringLiteral("elsewhere"));
        QCOMPARE(filesIn(dir.path()), left);
        if (kind == QLatin1String("link"))
            QCOMPARE(bytes(elsewhere),
                     platform::iniBytes({{QStringLiteral("Other/kept"), QStringLiteral("1")}}));
    } else {
        QCOMPARE(program->exitCode(), 3);
        QCOMPARE(out, QStringLiteral("无法保存设置文件 %1：锁文件 %2 ")
                              .arg(QDir::toNativeSeparators(file),
                                   QDir::toNativeSeparators(guard.isEmpty() ? lock : guardPath)) +
                          told);
        // Left as it was, nothing written.
        QCOMPARE(filesIn(dir.path()), filesBefore);
        if (kind == QLatin1String("folder")) QCOMPARE(filesIn(lock), QStringList{QStringLiteral("kept")});
    }
}

void tst_settings::aHeldLockIsWaitedFor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("Qt's lock file of a running program") << "qt";
    // As in the moment after Qt's lock file lets go of its lock and before it removes the file.
    QTest::newRow("Qt's lock file of a running program, let go and not yet removed") << "let go";
    QTest::newRow("a lock file that names no program, held") << "unnamed";
}

void tst_settings::aHeldLockIsWaitedFor()
{
    // A lock a running program holds is waited for, even when its file names no program, or when the
    // program has let go of it but not yet removed it: the save is made once the lock is gone, and not
    // before, however long that takes.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ulvix.ini"));
    const QString lock = file + QStringLiteral(".lock");
    const QByteArray lockName = QFile::encodeName(lock);
    QLockFile qtLock(lock);
    QVERIFY(qtLock.tryLock(0));
    int held = -1;
    if (kind != QLatin1String("qt")) {
        // The words Qt wrote stay, or none, without Qt's lock.
        const QByteArray words = kind == QLatin1String("let go") ? bytes(lock) : QByteArray();
        qtLock.unlock();
        held = ::open(lockName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(held >= 0);
        QCOMPARE(::write(held, words.constData(), words.size()), words.size());
        if (kind == QLatin1String("unnamed")) QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    }
    std::unique_ptr<QProcess> program = testing::startHelper({"settings", file, "k", "1"});
    // Longer than a file nobody holds that names no running program is waited for: the save still waits.
    QVERIFY(!program->waitForFinished(2500));
    QVERIFY(!QFileInfo::exists(file));
    if (held >= 0) {
        QCOMPARE(::unlink(lockName.constData()), 0);
        ::close(held);
    }
    qtLock.unlock();
    QVERIFY(program->waitForFinished(60000));
    QVERIFY2(program->exitCode() == 0, program->readAllStandardOutput().constData());
    QCOMPARE(platform::Settings(QStringLiteral("test"), file)
                 .get(QStringLiteral("Option"), QStringLiteral("k0"), QString()),
             QStringLiteral("值 0"));
}

void tst_settings::theWaitRestsBetweenTries()
{
    // While another program's save holds the lock, the save tries it again a few milliseconds apart, not over
    // and over: no more than one try every two milliseconds of its wait. It is made once the lock is let go.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ulvix.ini"));
    QLockFile other(file + QStringLiteral(".lock"));
    QVERIFY(other.tryLock(0));
    platform::Settings store(QStringLiteral("test"), file);
    store.set(QStringLiteral("Option"), QStringLiteral("k"), QStringLiteral("1"));
    std::atomic<bool> saving = false;
    std::thread letGo([&] {
        while (!saving)
            QThread::msleep(1);
        QThread::msleep(200);
        other.unlock();
    });
    const int before = platform::Settings::lockTries();
    QElapsedTimer waited;
    waited.start();
    saving = true;
    const bool saved = store.sync();
    const qint64 ms = waited.elapsed();
    letGo.join();
    const int tries = platform::Settings::lockTries() - before;
    QVERIFY2(saved, qPrintable(store.errorText()));
    QVERIFY2(tries > 1 && tries <= ms / 2 + 1,
             qPrintable(QStringLiteral("%1 tries in %2 ms").arg(tries).arg(ms)));
}

void tst_settings::unreadableFileIsNotWrittenOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no right to read it")
        << "private" << QStringLiteral("没有读取该文件的权限（%1）").arg(qt_error_string(EACCES));
    QTest::newRow("a folder in its place") << "folder" << QStringLiteral("该位置上是一个文件夹");
    QTest::newRow("a named pipe in its place") << "pipe" << QStringLiteral("它不是普通文件，而是命名管道");
    QTest::newRow("a line that is no key and value")
        << "garbled" << QStringLiteral("文件的格式有误，有的行不是“[名称]”或“键=值”");
}

void tst_settings::unreadableFileIsNotWrittenOver()
{
    // A store whose file cannot be read says why when it is opened, at once (a pipe is not opened: that
    // would wait for a program at its other end); it reads as empty, and no save writes over the file,
    // which stays as it was, nothing beside it.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ulvix.ini"));
    QStringList args = {"settings", file, "k", "1"};
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file + QStringLiteral("/kept")));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kind == QLatin1String("garbled") ? "[Settings]\nset1001=第一中学\n第二行写坏了\n"
                                                 : "[Settings]\nset1001=第一中学\n");
    }
    if (kind == QLatin1String("private")) {
        // Only its owner may read it; anyone may write in the folder. Root reads every file: the store is
        // opened by a user for whom permissions hold.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::WriteOther |
                                                      QFile::ExeOther));
        args << "unprivileged";
    }
    const QByteArray before = bytes(file);
    const QStringList filesBefore = filesIn(dir.path());
    std::unique_ptr<QProcess> program = testing::startHelper(args);
    QVERIFY(program->waitForFinished(120000));
    if (program->exitCode() == 77)
        QSKIP("run as root and cannot give up its rights: permissions do not apply");
    QCOMPARE(program->exitCode(), 3);
    const QString told =
        QStringLiteral("无法读取设置文件 %1：%2").arg(QDir::toNativeSeparators(file), reason);
    QCOMPARE(QString::fromUtf8(program->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{told, told + QStringLiteral("，为了不覆盖它，本次运行不保存设置")}));
    QCOMPARE(bytes(file), before);
    QCOMPARE(QFileInfo(file).isDir(), kind == QLatin1String("folder"));
    QCOMPARE(QFileInfo(file).isFile(), kind != QLatin1String("folder") && kind != QLatin1String("pipe"));
    QCOMPARE(filesIn(dir.path()), filesBefore);

    if (kind != QLatin1String("private")) {
        // Here too: it reads as empty, and a save fails and writes nothing.
        platform::Settings store(QStringLiteral("test"), file);
        QCOMPARE(store.unreadable(), told);
        QCOMPARE(store.get(QStringLiteral("Settings"), QStringLiteral("set1001"), QStringLiteral("学校名称")),
                 QStringLiteral("学校名称"));
        store.set(QStringLiteral("Settings"), QStringLiteral("set1001"), QStringLiteral("东湖中学"));
        QVERIFY(!store.sync());
        QCOMPARE(bytes(file), before);
        QCOMPARE(filesIn(dir.path()), filesBefore);
    }
}

void tst_settings::fullDiskKeepsTheOlderFile()
{
    // 4 KiB free: the new store does not fit beside the older one, which stays byte for byte; the failure is
    // told with the disk's reason, and what was set stays set here, so that a later save writes it.
    testing::SmallDisk disk(256 * 1024);
    SMALLDISK_OR_SKIP(disk);
    const QString file = disk.path(QStringLiteral("ulvix.ini"));
    testing::OlderStore older(file, {{QStringLiteral("Settings/set1001"), QStringLiteral("第一中学")},
                                     {QStringLiteral("Settings/set1002"), QStringLiteral("教务处")}});
    QVERIFY(older.saved());
    platform::Settings &store = older.store;
    QVERIFY(disk.fill(4096));
    for (int i = 0; i < 200; ++i)
        store.set(QStringLiteral("Option"), QStringLiteral("Key%1").arg(i),
                  QStringLiteral("选项的值 %1").arg(i));
    QVERIFY(store.changed());
    QVERIFY(!store.sync());
    QCOMPARE(store.errorText(), QStringLiteral("无法写入文件 %1：磁盘空间不足（%2）")
                                    .arg(QDir::toNativeSeparators(file), qt_error_string(ENOSPC)));
    QVERIFY(older.unchanged());
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("ulvix.ini")}));
    QVERIFY(store.changed());
    QCOMPARE(store.get(QStringLiteral("Option"), QStringLiteral("Key7"), QString()),
             QStringLiteral("选项的值 7"));

    QVERIFY(QFile::remove(disk.path(QStringLiteral("filler"))));
    QVERIFY(store.sync());
    QVERIFY(store.errorText().isEmpty());
    platform::Settings reread(QStringLiteral("ulvix"), file);
    QCOMPARE(reread.get(QStringLiteral("Option"), QStringLiteral("Key199"), QString()),
             QStringLiteral("选项的值 199"));
    QCOMPARE(reread.get(QStringLiteral("Settings"), QStringLiteral("set1001"), QString()),
             QStringLiteral("第一中学"));
}

int main(int argc, char *argv[])
{
    if (testing::isHelperRun(argc, argv)) {
        lateLockRemoval = qstrcmp(argv[argc - 1], "late") == 0;
        // lock FILE: takes FILE as Qt's lock file, prints "ready" and waits to be killed.
        const auto takeLock = [](int argc, char **argv, const QStringList &args) {
            QCoreApplication app(argc, argv);
            QLockFile lock(args.value(1));
            if (!lock.tryLock(0)) return 3;
            std::puts("ready");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(60);
        };
        return testing::runHelper(argc, argv, {{QStringLiteral("lock"), takeLock}});
    }
    QCoreApplication app(argc, argv);
    tst_settings tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_settings.moc"
