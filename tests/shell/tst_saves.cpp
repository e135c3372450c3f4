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
    void setMeanwhileStaysToBeSaved();
    void stopWhileAnotherProgramSaves();
    void stopIsHeardBeforeTheEnd_data();
    void stopIsHeardBeforeTheEnd();
};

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
    QTest::addColumn<bool>("name"); // the disk is slow to take the file's new name, not its last bytes
    const QList<std::pair<const char *, Save>> saves{{"Word document", Save::Word},
                                                     {"text's 另存为", Save::TextSaveAs},
                                                     {"text report", Save::TextReport},
                                                     {"workbook", Save::Workbook},
                                                     {"settings", Save::Settings}};
    for (const auto &[what, save] : saves) {
        QTest::addRow("%s: the file's last bytes", what) << save << false;
        QTest::addRow("%s: the file's new name", what) << save << true;
    }
}

void tst_saves::slowDisk()
{
    QFETCH(Save, save);
    QFETCH(bool, name);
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
    steps.fsync = [&](int fd) {
        if (!name && QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).startsWith(path))
            clerk.wait();
        return ::fsync(fd);
    };
    steps.syncFolder = [&](const QString &f) {
        if (name && QDir::cleanPath(f) == QDir::cleanPath(folder)) clerk.wait();
        return platform::systemSyncFolder(f);
    };
    const platform::DiskSteps usual = platform::useDiskSteps(steps);
    const Outcome o = run(save, path);
    const bool cameBackFirst = clerk.diskStillBusy();
    platform::useDiskSteps(usual); // waits for the disk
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

// While the settings' save waits for the disk, the window's turns may set another value: the save writes what
// it was handed, and what was set meanwhile stays to be saved, not taken for saved.
void tst_saves::setMeanwhileStaysToBeSaved()
{
    QTemporaryDir out;
    const QString ini = out.filePath(QStringLiteral("Zorvik.ini"));
    platform::Settings settings(QStringLiteral("Zorvik"), ini);
    settings.set(QStringLiteral("Settings"), QStringLiteral("School"), QStringLiteral("一中"));
    bool setThen = false;
    QStringList seen;
    platform::setProgramLongWork(this, shell::termLongWork([&]() -> std::unique_ptr<shell::Progress> {
                                     auto rec = std::make_unique<testing::KeptProgress>(&seen, true);
                                     rec->onYield = [&](int) {
                                         if (setThen) return;
                                         setThen = true;
                                         settings.set(QStringLiteral("Settings"), QStringLiteral("School"),
                                                      QStringLiteral("二中"));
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
    QCOMPARE(settings.get(QStringLiteral("Settings"), QStringLiteral("School"), QString()),
             QStringLiteral("二中"));
    QCOMPARE(platform::Settings(QStringLiteral("Zorvik"), ini)
                 .get(QStringLiteral("Settings"), QStringLiteral("School"), QString()),
             QStringLiteral("一中"));
    QVERIFY(settings.sync());
    QVERIFY(!settings.changed());
    QCOMPARE(platform::Settings(QStringLiteral("Zorvik"), ini)
                 .get(QStringLiteral("Settings"), QStringLiteral("School"), QString()),
             QStringLiteral("二中"));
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
