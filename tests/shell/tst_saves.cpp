// The saves of the files the clerk keeps outside whole-term work (a Word document, a text's 另存为, a text
// report, a workbook, the settings store) on a disk slow to take them: the window keeps its turns while the
// disk waits, 停止 before the file takes its place keeps the older file byte for byte with nothing beside it
// and without waiting for the disk, and past that step the window says the save is finishing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <thread>
#include <unistd.h>

#include "platform/diskstep.h"
#include "platform/longwork.h"
#include "platform/saveaside.h"
#include "platform/settings.h"
#include "platform/ui/textwindow.h"
#include "platform/worddocument.h"
#include "platform/workbook.h"
#include "shell/appstate.h"
#include "shell/termwork.h"
#include "shell/textreport.h"
#include "support/recordingviewer.h"
#include "support/stopwhilewaiting.h"
#include "support/temphome.h"

class tst_saves : public QObject
{
    Q_OBJECT
  private slots:
    void slowDisk_data();
    void slowDisk();
    void setMeanwhileStaysToBeSaved_data();
    void setMeanwhileStaysToBeSaved();
    void stopWhileAnotherProgramSaves();
    void stopIsHeardBeforeTheEnd_data();
    void stopIsHeardBeforeTheEnd();
};

namespace
{
// Called with the descriptor of every file Qt's lock file syncs (fdatasync) as it takes a lock, on the
// thread that takes it, before the sync: a test's slow disk.
std::function<void(int fd)> lockFileSynced;
} // namespace

extern "C" int fdatasync(int fd)
{
    static const auto systemSync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    if (lockFileSynced) lockFileSynced(fd);
    return systemSync(fd);
}

namespace
{
enum class Save { Word, TextSaveAs, TextReport, Workbook, Settings };

// What became of a save: written, stopped by the clerk (nothing to tell), and what the clerk is told.
struct Outcome {
    bool saved = false;
    bool stopped = false;
    QString told;
};

// The file each save writes, in folder (the text report's is the program's own temp.txt).
QString fileOf(Save save, const QString &folder)
{
    switch (save) {
    case Save::Word:
        return QDir(folder).filePath(QStringLiteral("教学任务书.odt"));
    case Save::TextSaveAs:
        return QDir(folder).filePath(QStringLiteral("报表.txt"));
    case Save::TextReport:
        return shell::textReportPath();
    case Save::Workbook:
        return QDir(folder).filePath(QStringLiteral("课程总表.xlsx"));
    case Save::Settings:
        return QDir(folder).filePath(QStringLiteral("Zorvik.ini"));
    }
    return QString();
}

Outcome run(Save save, const QString &path)
{
    Outcome o;
    platform::SaveError error;
    switch (save) {
    case Save::Word: {
        platform::WordDocument doc;
        doc.addParagraph(QStringLiteral("教 学 任 务 书"));
        o.saved = doc.save(path, QDateTime::currentDateTime(), &error);
        break;
    }
    case Save::TextSaveAs: {
        platform::TextWindow w(QStringLiteral("新的报表\r\n"), QStringLiteral("报表"));
        o.saved = w.saveTo(path, &o.told);
        o.stopped = !o.saved && o.told.isEmpty();
        return o;
    }
    case Save::TextReport: {
        shell::AppState st;
        testing::RecordingViewer viewer;
        st.textviewer = &viewer;
        // The report is shown unless the clerk stopped its writing.
        o.saved = shell::showTextReport(st, QStringLiteral("教师工作量统计表"), {QStringLiteral("新的")});
        o.stopped = !o.saved;
        return o;
    }
    case Save::Workbook: {
        platform::Workbook wb;
        wb.setCell(0, 0, QStringLiteral("新"));
        o.saved = wb.save(path, &error);
        break;
    }
    case Save::Settings: {
        platform::Settings settings(QStringLiteral("Zorvik"), path);
        settings.set(QStringLiteral("Settings"), QStringLiteral("School"), QStringLiteral("新"));
        o.saved = settings.sync();
        o.stopped = settings.stopped();
        o.told = settings.errorText();
        return o;
    }
    }
    o.stopped = error.stopped;
    if (!o.saved && !error.stopped) o.told = platform::saveFailure(path, error);
    return o;
}
} // namespace

void tst_saves::slowDisk_data()
{
    QTest::addColumn<Save>("save");
    // What the disk is slow to take: the file's last bytes, its new "name", or the "lock" file the save of
    // the settings store holds.
    QTest::addColumn<QString>("waitAt");
    const QList<std::pair<const char *, Save>> saves{{"Word document", Save::Word},
                                                     {"text's 另存为", Save::TextSaveAs},
                                                     {"text report", Save::TextReport},
                                                     {"workbook", Save::Workbook},
                                                     {"settings", Save::Settings}};
    for (const auto &[what, save] : saves) {
        QTest::addRow("%s: the file's last bytes", what) << save << "bytes";
        QTest::addRow("%s: the file's new name", what) << save << "name";
    }
    QTest::addRow("settings: the lock file Qt syncs as it takes it") << Save::Settings << "lock";
}

void tst_saves::slowDisk()
{
    QFETCH(Save, save);
    QFETCH(QString, waitAt);
    const bool name = waitAt == QLatin1String("name");
    if (save == Save::Workbook && !platform::Workbook::available())
        QSKIP("built without the spreadsheet writer");
    testing::TempHome home;
    QTemporaryDir out;
    const QString path = fileOf(save, out.path());
    const QString folder = QFileInfo(path).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    const QByteArray older = save == Save::Settings ? "[Settings]\nSchool=old\n" : "old";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    // The program's progress window, which clicks 停止 at its first turn while the disk waits.
    testing::StopWhileTheDiskWaits clerk;
    platform::setProgramLongWork(this, shell::termLongWork(clerk.window()));
    platform::DiskSteps steps;
    const auto named = [](int fd) {
        return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    };
    steps.fsync = [&](int fd) {
        if (waitAt == QLatin1String("bytes") && named(fd).startsWith(path)) clerk.wait();
        return ::fsync(fd);
    };
    if (waitAt == QLatin1String("lock"))
        lockFileSynced = [&](int fd) {
            if (named(fd) == path + QStringLiteral(".lock")) clerk.wait();
        };
    steps.syncFolder = [&](const QString &f) {
        if (name && QDir::cleanPath(f) == QDir::cleanPath(folder)) clerk.wait();
        return platform::systemSyncFolder(f);
    };
    const platform::DiskSteps usual = platform::useDiskSteps(steps);
    const Outcome o = run(save, path);
    const bool cameBackFirst = clerk.diskStillBusy();
    platform::useDiskSteps(usual); // waits for the disk
    lockFileSynced = {};
    platform::clearProgramLongWork(this);

    QVERIFY2(clerk.clicked(), "the window had no turn while the disk waited");
    QCOMPARE(o.told, QString());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    if (!name) {
        // Stopped before the file took its place: the older file, and the stop did not wait for the disk.
        QVERIFY(!o.saved);
        QVERIFY(o.stopped);
        QCOMPARE(after.readAll(), older);
        QVERIFY(cameBackFirst);
        QVERIFY(!clerk.refused());
        return;
    }
    // Past the last step that can be undone: 停止 greyed with the words that the save is finishing.
    QVERIFY(o.saved);
    QVERIFY(!o.stopped);
    QVERIFY(after.readAll() != older);
    QVERIFY2(clerk.toldFinishing(), qPrintable(clerk.seen().join(QLatin1Char(','))));
}

void tst_saves::setMeanwhileStaysToBeSaved_data()
{
    // What the store's file held of the key before (empty: nothing), the value handed to the save, and what
    // the key is set to (null: removed) in a turn of the window while the save waits for the disk.
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("handed");
    QTest::addColumn<QString>("then");
    QTest::newRow("a value set anew") << QString() << "一中"
                                      << "二中";
    QTest::newRow("a value set back to what the file holds") << "一中"
                                                             << "二中"
                                                             << "一中";
    QTest::newRow("a new key removed") << QString() << "一中" << QString();
}

// While the settings' save waits for the disk, the window's turns may set or remove the key it saves: the
// save writes what it was handed, and what was set or removed meanwhile stays to be saved, not taken for
// saved nor for unchanged.
void tst_saves::setMeanwhileStaysToBeSaved()
{
    QFETCH(QString, older);
    QFETCH(QString, handed);
    QFETCH(QString, then);
    QTemporaryDir out;
    const QString ini = out.filePath(QStringLiteral("Zorvik.ini"));
    const QString section = QStringLiteral("Settings"), key = QStringLiteral("School");
    const auto fileHolds = [&] {
        return platform::Settings(QStringLiteral("Zorvik"), ini).get(section, key, QStringLiteral("<none>"));
    };
    const QString last = then.isNull() ? QStringLiteral("<none>") : then;
    if (!older.isEmpty()) {
        platform::Settings before(QStringLiteral("Zorvik"), ini);
        before.set(section, key, older);
        QVERIFY(before.sync());
    }
    platform::Settings settings(QStringLiteral("Zorvik"), ini);
    settings.set(section, key, handed);
    bool setThen = false;
    QStringList seen;
    platform::setProgramLongWork(this, shell::termLongWork([&]() -> std::unique_ptr<shell::Progress> {
                                     auto rec = std::make_unique<testing::KeptProgress>(&seen, true);
                                     rec->onYield = [&](int) {
                                         if (setThen) return;
                                         setThen = true;
                                         if (then.isNull())
                                             settings.remove(section, key);
                                         else
                                             settings.set(section, key, then);
                                     };
                                     return rec;
                                 }));
    platform::DiskSteps steps;
    steps.fsync = [](int fd) {
        QThread::msleep(100); // a slow disk: the window has its turns meanwhile
        return ::fsync(fd);
    };
    const platform::DiskSteps usual = platform::useDiskSteps(steps);
    const bool saved = settings.sync();
    platform::useDiskSteps(usual);
    platform::clearProgramLongWork(this);
    QVERIFY(saved);
    QVERIFY(setThen);
    QVERIFY(settings.changed());
    QCOMPARE(settings.get(section, key, QStringLiteral("<none>")), last);
    QCOMPARE(fileHolds(), handed);
    QVERIFY(settings.sync());
    QVERIFY(!settings.changed());
    QCOMPARE(fileHolds(), last);
}

// 停止 while the settings' save waits for another program's save of the same store: the wait ends at once,
// not when that program lets go, nothing is written and nothing is said.
void tst_saves::stopWhileAnotherProgramSaves()
{
    QTemporaryDir out;
    const QString ini = out.filePath(QStringLiteral("Zorvik.ini"));
    QLockFile other(ini + QStringLiteral(".lock"));
    QVERIFY(other.tryLock(0));
    // The other program lets go after a while, well within the store's wait for it.
    std::atomic<bool> back = false, letGo = false;
    std::thread holder([&] {
        for (int i = 0; i < 3000 && !back; ++i)
            QThread::msleep(1);
        letGo = true;
        other.unlock();
    });
    QStringList seen;
    platform::setProgramLongWork(this, shell::termLongWork([&]() -> std::unique_ptr<shell::Progress> {
                                     auto rec = std::make_unique<testing::KeptProgress>(&seen, true);
                                     rec->stopAt = 1;
                                     return rec;
                                 }));
    platform::Settings settings(QStringLiteral("Zorvik"), ini);
    settings.set(QStringLiteral("Settings"), QStringLiteral("School"), QStringLiteral("一中"));
    const bool saved = settings.sync();
    const bool cameBackFirst = !letGo;
    back = true;
    holder.join();
    platform::clearProgramLongWork(this);
    QVERIFY(!saved);
    QVERIFY(settings.stopped());
    QCOMPARE(settings.errorText(), QString());
    QVERIFY2(cameBackFirst, "the stop waited for the other program's save");
    QVERIFY(!QFileInfo::exists(ini));
    QVERIFY(settings.changed());
}

void tst_saves::stopIsHeardBeforeTheEnd_data()
{
    QTest::addColumn<bool>("asks"); // the save asks between its steps whether it is still wanted
    QTest::newRow("a save that asks between its steps") << true;
    QTest::newRow("a wait that cannot be given up, then the last step") << false;
}

// 停止 clicked at the window's first turn, while the save works aside in steps: a save that asks is told at
// its next step and comes back without reaching its last step; one that cannot ask (a wait that cannot be
// given up) hears it at its last step at the latest, and the older file stays.
void tst_saves::stopIsHeardBeforeTheEnd()
{
    QFETCH(bool, asks);
    QStringList seen;
    platform::setProgramLongWork(this, shell::termLongWork([&]() -> std::unique_ptr<shell::Progress> {
                                     auto rec = std::make_unique<testing::KeptProgress>(&seen, true);
                                     rec->stopAt = 1;
                                     return rec;
                                 }));
    constexpr int kSteps = 300; // a millisecond each
    int steps = 0;
    bool heard = false, lastStepAsked = false;
    bool stopped = false;
    const bool saved = platform::saveAside(
        QStringLiteral("正在保存，请稍候..."),
        [&](const platform::SaveWaits &waits) {
            for (; steps < kSteps; ++steps) {
                if (asks && !waits.wanted()) {
                    heard = true;
                    return false;
                }
                QThread::msleep(1);
            }
            lastStepAsked = true;
            return waits.lastStep();
        },
        &stopped);
    platform::clearProgramLongWork(this);
    QVERIFY(!saved);
    QVERIFY(stopped);
    QVERIFY2(seen.contains(QStringLiteral("label ") + shell::TermWork::stoppingLabel()),
             qPrintable(seen.join(QLatin1Char(','))));
    QCOMPARE(heard, asks);
    QCOMPARE(lastStepAsked, !asks);
    if (asks) QVERIFY2(steps < kSteps, "the stop was heard only at the save's end");
}

QTEST_MAIN(tst_saves)
#include "tst_saves.moc"
