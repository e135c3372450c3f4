// Backup and restore of the whole data file: checked copies made while the file is in use, restores that
// keep the old file until the new one is in place, and the windows of the old file closed afterwards.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QPointer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <csignal>

#include "platform/filewrite.h"
#include "platform/workbook.h"
#include "school/shell/odrixedition.h"
#include "shell/backup.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/startup.h"
#include "shell/ui/mdichild.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellcommands.h"
#include "shell/ui/shellinstall.h"
#include "support/fakeclock.h"
#include "support/progressrecorder.h"
#include "support/scriptedprompter.h"
#include "support/smalldisk.h"
#include "support/stopwhilewaiting.h"
#include "support/tempprogram.h"
#include "support/watchedfiles.h"

using platform::Prompter;
using platform::ToolId;
using shell::BackdataOutcome;
using testing::TempProgram;

namespace
{
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of every table of the database at path, table by table in the order of creation.
QStringList dump(const QString &path)
{
    platform::Db db;
    if (!db.open(path)) return {QStringLiteral("cannot open ") + path};
    QStringList out;
    QStringList tables;
    platform::DbQuery t =
        db.query(QStringLiteral("select name from sqlite_master where type='table' order by rowid"));
    while (t.next())
        tables << t.value(0).toString();
    for (const QString &table : tables) {
        out << QStringLiteral("[%1]").arg(table);
        platform::DbQuery q = db.query(QStringLiteral("select * from %1 order by rowid").arg(table));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

int timetables(TempProgram &p)
{
    return p.db.scalar(QStringLiteral("select count(*) from info")).toInt();
}

struct Run {
    BackdataOutcome outcome = BackdataOutcome::Nothing;
    QString panel = QStringLiteral("<untouched>");
};

Run backdata(TempProgram &p, const QString &folder)
{
    Run r;
    p.st.hooks.statusPanel = [&r](int n, const QString &t) {
        if (n == 1) r.panel = t;
    };
    r.outcome = shell::backdata(p.st, [folder] { return folder; });
    p.st.hooks.statusPanel = nullptr;
    return r;
}

// Files in folder other than the backup itself (what a failed or interrupted backup could leave).
QStringList strayFiles(const QString &folder, const QString &backup)
{
    QStringList out = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    out.removeAll(backup);
    return out;
}

// A program whose older timetable is backed up in a folder of its own, with a newer timetable open since:
// what a stopped or failed backup or restore must leave as it was.
struct OlderBackup {
    TempProgram p;
    QTemporaryDir store;
    QString bak = store.filePath(QStringLiteral("ulvix1.bak"));
    bool made = false; // the older backup was made
    QByteArray oldBackup, data;
    QStringList programFiles;
    int open = 0;

    OlderBackup(const QString &older, const QString &newer)
    {
        p.addTimetable(older);
        made = shell::backupTo(p.st, store.path());
        oldBackup = bytes(bak);
        open = p.addTimetable(newer);
        data = bytes(p.st.datafile);
        programFiles = filesOfProgram();
    }
    QStringList filesOfProgram() const { return QDir(p.folder()).entryList(QDir::Files | QDir::Hidden); }
};

// A child window that only follows the window protocol.
class PlainChild : public shell::MdiChild
{
  public:
    PlainChild(shell::MDIForm1 *f, shell::Child kind, QString caption)
        : MdiChild(f, kind), m_caption(std::move(caption))
    {
    }
    QString indicatorCaption() const override { return m_caption; }

  private:
    QString m_caption;
};
} // namespace

class tst_backup : public QObject
{
    Q_OBJECT
  private slots:
    void roundTrip();
    void backupWhileAnotherWriterIsActive();
    void failedBackupKeepsTheOldBackup();
    void stoppedWorkLeavesEverythingAsItWas_data();
    void stoppedWorkLeavesEverythingAsItWas();
    void stopWhileTheDiskTakesTheLastBytes_data();
    void stopWhileTheDiskTakesTheLastBytes();
    void aStopIsHeardWhileTheCopyIsChecked_data();
    void aStopIsHeardWhileTheCopyIsChecked();
    void aDataFilePutBackIsCheckedAgain();
    void restoreRefusesForeignFiles_data();
    void restoreRefusesForeignFiles();
    void restoreWithoutBackup();
    void restoreOlderBackupWithoutABaseTable();
    void cancelledOnTheWay_data();
    void cancelledOnTheWay();
    void backupIntoAFolderThatCannotBeWritten();
    void restoreFailureKeepsTheDataFile();
    void restoreOntoANearlyFullDisk_data();
    void restoreOntoANearlyFullDisk();
    void onlyWhileTheProgramHoldsTheFile();
    void aHoldIsNoDeviceError_data();
    void aHoldIsNoDeviceError();
    void restoreClosesEveryWindowOfTheOldFile();
    void killedCopyIsCleanedUp_data();
    void killedCopyIsCleanedUp();
    void backupOntoAFullDisk();
    void everyCopyIsRenamedOneWay_data();
    void everyCopyIsRenamedOneWay();
    void unfinishedCopiesBesideTheDataFile_data();
    void unfinishedCopiesBesideTheDataFile();
    void aKilledExportIsCleanedUp();
    void diskFailuresAreTold_data();
    void diskFailuresAreTold();
    void theHoldFollowsTheNewDataFile_data();
    void theHoldFollowsTheNewDataFile();
};

// A backup written before a base table existed opens at start-up (the table is added); it restores too.
void tst_backup::restoreOlderBackupWithoutABaseTable()
{
    TempProgram p;
    QTemporaryDir store;
    p.addTimetable(QStringLiteral("旧备份"));
    QVERIFY(shell::backupTo(p.st, store.path()));
    {
        platform::Db old;
        QVERIFY(old.open(store.filePath(QStringLiteral("ulvix1.bak"))));
        QVERIFY(old.exec(QStringLiteral("drop table rule")));
        old.close();
    }
    p.addTimetable(QStringLiteral("现在的"));
    QString error;
    QCOMPARE(shell::restoreFrom(p.st, store.path(), &error), shell::RestoreResult::Done);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(timetables(p), 1);
    QVERIFY(shell::tableexists(p.db, QStringLiteral("rule")).value());
}

void tst_backup::roundTrip()
{
    TempProgram p;
    QTemporaryDir store;
    p.addTimetable(QStringLiteral("备份前"));
    QFile old(store.filePath(QStringLiteral("ulvix1.bak")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();

    p.prompter.answer({Prompter::AnswerYes});
    Run r = backdata(p, store.path()); // no "/" at the end
    QCOMPARE(r.outcome, BackdataOutcome::BackedUp);
    QCOMPARE(p.prompter.last(), QStringLiteral("备份完成!"));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Information);
    QCOMPARE(p.prompter.shown().first().buttons, Prompter::YesNoCancel);
    QVERIFY(p.prompter.shown().first().text.contains(QStringLiteral("\r\n\r\n    否（N）：恢复数据\r\n")));
    QVERIFY(p.db.isOpen());
    QCOMPARE(dump(store.filePath(QStringLiteral("ulvix1.bak"))), dump(p.st.datafile));
    QCOMPARE(strayFiles(store.path(), QStringLiteral("ulvix1.bak")), QStringList());
    QCOMPARE(r.panel, QStringLiteral("<untouched>"));

    // Work goes on after the backup, then the backup comes back.
    p.addTimetable(QStringLiteral("备份后"));
    const QStringList before = dump(p.st.datafile);
    p.prompter.clear();
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    r = backdata(p, store.path() + QStringLiteral("/"));
    QCOMPARE(r.outcome, BackdataOutcome::Restored);
    QCOMPARE(
        p.prompter.texts().at(1),
        QStringLiteral(
            "恢复数据，要求其他用户必须关闭系统，并且恢复后，现有数据将不复存在，所有数据恢复到备份前的状态，"
            "您确定要恢复吗？"));
    QCOMPARE(p.prompter.last(), QStringLiteral("恢复完成!"));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Information);
    QVERIFY(p.db.isOpen());
    QCOMPARE(timetables(p), 1);
    QCOMPARE(p.db.scalar(QStringLiteral("select title from info")).toString(), QStringLiteral("备份前"));
    QCOMPARE(dump(p.path(QStringLiteral("temp.bak"))), before);
    QCOMPARE(p.st.kbid, 0);
    QCOMPARE(p.st.curzt, 0);
    QCOMPARE(r.panel, QString());
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".restore")));
}

void tst_backup::backupWhileAnotherWriterIsActive()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"));
    // Enough rows that a copy spans many pages.
    p.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                          "insert into zdban (name,bzr) select '班级'||i, hex(randomblob(60)) from n"));
    QTemporaryDir store;
    const QString bak = store.filePath(QStringLiteral("ulvix1.bak"));
    // Another writer goes on changing the file while the backups run.
    std::unique_ptr<QProcess> writer = testing::startHelper({"write", p.st.datafile});
    QVERIFY(testing::waitReady(*writer));

    int lastTeachers = 0;
    for (int i = 0; i < 25; ++i) {
        p.prompter.clear();
        p.prompter.answer({Prompter::AnswerYes});
        QCOMPARE(backdata(p, store.path()).outcome, BackdataOutcome::BackedUp);
        QCOMPARE(p.prompter.last(), QStringLiteral("备份完成!"));
        // Every backup is a sound snapshot of whole transactions.
        platform::Db copy;
        QVERIFY(copy.open(bak));
        QCOMPARE(copy.checkIntegrity(false).toString(), QStringLiteral("ok"));
        QCOMPARE(copy.scalar(QStringLiteral("select count(*) from zdban")).toInt(), 3000);
        const int teachers = copy.scalar(QStringLiteral("select count(*) from zdteacher")).toInt();
        QCOMPARE(teachers % 2, 0);
        // Every class row comes from the transaction that added the last two teachers.
        QCOMPARE(copy.scalar(QStringLiteral("select count(distinct xbid) from zdban")).toInt(), 1);
        QCOMPARE(copy.scalar(QStringLiteral("select xbid from zdban limit 1")).toInt(),
                 copy.scalar(QStringLiteral("select max(xbid) from zdteacher")).toInt());
        QVERIFY(teachers >= lastTeachers);
        lastTeachers = teachers;
        copy.close();
    }
    QCOMPARE(writer->state(), QProcess::Running);
    writer->kill();
    QVERIFY(writer->waitForFinished(60000));
    QVERIFY(lastTeachers > 0);
    QCOMPARE(strayFiles(store.path(), QStringLiteral("ulvix1.bak")), QStringList());
}

void tst_backup::failedBackupKeepsTheOldBackup()
{
    TempProgram p;
    QTemporaryDir store;
    const QString bak = store.filePath(QStringLiteral("ulvix1.bak"));
    p.addTimetable(QStringLiteral("上周的"));
    QVERIFY(shell::backupTo(p.st, store.path()));
    const QByteArray oldBackup = bytes(bak);
    // The data file has lost one of its tables since: a copy of it is no whole data file.
    p.exec(QStringLiteral("drop table zdroomlb"));

    p.prompter.answer({Prompter::AnswerYes});
    QCOMPARE(backdata(p, store.path()).outcome, BackdataOutcome::Failed);
    const QStringList lines = p.prompter.last().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("设备错误，操作不成功！"));
    QVERIFY2(lines.at(1).contains(QStringLiteral("缺少数据表 zdroomlb")), qPrintable(lines.at(1)));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QVERIFY(!p.prompter.texts().contains(QStringLiteral("备份完成!")));
    QCOMPARE(bytes(bak), oldBackup);
    QCOMPARE(strayFiles(store.path(), QStringLiteral("ulvix1.bak")), QStringList());
    QVERIFY(p.db.isOpen());
}

void tst_backup::stoppedWorkLeavesEverythingAsItWas_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("backup") << false;
    QTest::newRow("restore") << true;
}

// The clerk stops a backup or a restore at each of its turns in turn, until one runs to its end: a stopped
// backup leaves the older backup as it was and nothing beside it, a stopped restore the data file as it was
// and nothing beside it either; neither says anything.
void tst_backup::stoppedWorkLeavesEverythingAsItWas()
{
    QFETCH(bool, restore);
    TempProgram p;
    QTemporaryDir store;
    const QString bak = store.filePath(QStringLiteral("ulvix1.bak"));
    p.addTimetable(QStringLiteral("上周的"));
    // Enough rows that every copy comes in several chunks.
    p.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<20000) "
                          "insert into zdban (name,bzr) select '班级'||i, hex(randomblob(60)) from n"));
    QVERIFY(shell::backupTo(p.st, store.path()));
    const QByteArray oldBackup = bytes(bak);
    p.addTimetable(QStringLiteral("这周的"));
    const QStringList data = dump(p.st.datafile);
    const QStringList beside = QDir(p.folder()).entryList(QDir::Files | QDir::Hidden);

    int stopAt = 1;
    for (;; ++stopAt) {
        QVERIFY(stopAt < 500);
        testing::FakeClock clock(10 * testing::kMs);
        shell::TermWork work(
            [stopAt]() -> std::unique_ptr<shell::Progress> {
                auto rec = std::make_unique<testing::ProgressRecorder>();
                rec->stopAt = stopAt;
                return rec;
            },
            QStringLiteral("正在备份数据，请稍候..."), clock);
        QString error;
        if (restore) {
            const shell::RestoreResult r = shell::restoreFrom(p.st, store.path(), &error, &work);
            // Done: the stop came past the last step that could be undone, and did not count.
            if (r == shell::RestoreResult::Done) {
                QVERIFY(!work.stopped());
                break;
            }
            QCOMPARE(r, shell::RestoreResult::Stopped);
            QCOMPARE(dump(p.st.datafile), data);
            QCOMPARE(QDir(p.folder()).entryList(QDir::Files | QDir::Hidden), beside);
        } else {
            if (shell::backupTo(p.st, store.path(), &error, nullptr, &work)) {
                QVERIFY(!work.stopped());
                break;
            }
            QVERIFY2(work.stopped(), qPrintable(error));
            QCOMPARE(bytes(bak), oldBackup);
        }
        QVERIFY(work.stopped());
        QCOMPARE(strayFiles(store.path(), QStringLiteral("ulvix1.bak")), QStringList());
        QVERIFY(p.db.isOpen());
        QVERIFY(p.prompter.shown().isEmpty());
    }
    // Stopped at every turn before the last.
    QVERIFY2(stopAt > 3, qPrintable(QString::number(stopAt)));
    if (restore)
        QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from info")).toInt(), 1);
    else
        QCOMPARE(dump(bak), dump(p.st.datafile));
}

void tst_backup::stopWhileTheDiskTakesTheLastBytes_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("waitAt"); // the disk step that is slow: the clerk clicks 停止 while it waits
    QTest::addColumn<bool>("stopped"); // the work honours the stop (else it was past its last undoable step)
    QTest::newRow("backup: the disk takes the copy's last bytes") << false << "ulvix1.bak.new." << true;
    QTest::newRow("backup: the disk takes the copy's own name") << false << "entry ulvix1.bak.new" << true;
    QTest::newRow("backup: the disk takes the backup's new name") << false << "name" << false;
    QTest::newRow("restore: the disk takes the backup's copy") << true << "ulvix.dat.restore." << true;
    QTest::newRow("restore: the disk takes the backup's copy's own name")
        << true << "entry ulvix.dat.restore" << true;
    QTest::newRow("restore: the disk takes the safety copy's last bytes")
        << true << "ulvix.dat.safety." << true;
    QTest::newRow("restore: the disk takes the safety copy's own name")
        << true << "entry ulvix.dat.safety" << true;
    QTest::newRow("restore: the disk takes the safety copy's name") << true << "name" << false;
    QTest::newRow("restore: the disk takes the data file's new name") << true << "data file" << false;
}

// A slow disk keeps the work waiting on its last steps, and the clerk clicks 停止 meanwhile. Up to the last
// step that can be undone (the rename over the older backup, or over temp.bak) the stop is honoured: the
// older backup, or the data file and temp.bak, stay byte for byte with nothing beside them, and nothing is
// said, and the stop comes back without waiting for the disk (also for the folder's entry of a copy's own
// name, which the copy removed loses nothing of); the window said at once that it is stopping. Past it,
// 停止 is greyed, the window says the work is finishing, and its end is told as it is. The window has its
// turns throughout: the clerk's click comes while the disk still waits.
void tst_backup::stopWhileTheDiskTakesTheLastBytes()
{
    QFETCH(bool, restore);
    QFETCH(QString, waitAt);
    QFETCH(bool, stopped);
    OlderBackup older(QStringLiteral("上周的"), QStringLiteral("这周的"));
    QVERIFY(older.made);
    TempProgram &p = older.p;
    const QTemporaryDir &store = older.store;
    const QString &bak = older.bak;

    // The disk's step waits until the clerk has clicked, at the first turn the disk keeps waiting.
    testing::StopWhileTheDiskWaits clerk;
    const auto slow = [&clerk] { clerk.wait(); };
    bool slowedOnce = false;
    platform::DiskSteps steps;
    steps.fsync = [&](int fd) {
        const QString name = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        if (!slowedOnce && QFileInfo(name).fileName().startsWith(waitAt)) {
            slowedOnce = true;
            slow();
        }
        return ::fsync(fd);
    };
    steps.syncFolder = [&](const QString &folder) {
        // The folder's entry of a copy renamed to its own name beside the file it is for.
        if (waitAt.startsWith(QLatin1String("entry ")) && !slowedOnce &&
            QFileInfo::exists(QDir(folder).filePath(waitAt.mid(6)))) {
            slowedOnce = true;
            slow();
        }
        // The folder's entry of the finished file: the backup's, or temp.bak's.
        const bool named = restore ? QDir::cleanPath(folder) == QDir::cleanPath(p.folder()) &&
                                         QFile::exists(p.path(QStringLiteral("temp.bak"))) &&
                                         !QFile::exists(p.st.datafile + QStringLiteral(".safety"))
                                   : QDir::cleanPath(folder) == QDir::cleanPath(store.path()) &&
                                         !QFile::exists(bak + QStringLiteral(".new"));
        if (waitAt == QLatin1String("name") && named && !slowedOnce) {
            slowedOnce = true;
            slow();
        }
        // The folder's entry of the data file replaced by the backup's copy.
        if (waitAt == QLatin1String("data file") && restore && !slowedOnce &&
            QDir::cleanPath(folder) == QDir::cleanPath(p.folder()) &&
            !QFile::exists(p.st.datafile + QStringLiteral(".restore"))) {
            slowedOnce = true;
            slow();
        }
        return platform::systemSyncFolder(folder);
    };
    const platform::DiskSteps usual = platform::useDiskSteps(steps);
    if (restore)
        p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    else
        p.prompter.answer({Prompter::AnswerYes});
    const BackdataOutcome outcome = shell::backdata(
        p.st, [&] { return store.path(); }, {}, clerk.window());
    const bool cameBackFirst = clerk.diskStillBusy();
    platform::useDiskSteps(usual); // waits for the disk
    QVERIFY(clerk.clicked());
    QVERIFY(p.db.isOpen());
    QCOMPARE(strayFiles(store.path(), QStringLiteral("ulvix1.bak")), QStringList());
    if (stopped) {
        QCOMPARE(outcome, BackdataOutcome::Stopped);
        // The stop came back at once: what the disk still does is of a copy no longer wanted.
        QVERIFY(cameBackFirst);
        QCOMPARE(p.prompter.shown().size(), restore ? 2 : 1); // the questions only
        QCOMPARE(bytes(bak), older.oldBackup);
        QCOMPARE(bytes(p.st.datafile), older.data);
        QCOMPARE(older.filesOfProgram(), older.programFiles);
        QCOMPARE(p.st.kbid, older.open);
        QVERIFY(!clerk.refused());
        QVERIFY2(clerk.toldStopping(), qPrintable(clerk.seen().join(QLatin1Char(','))));
        return;
    }
    QCOMPARE(outcome, restore ? BackdataOutcome::Restored : BackdataOutcome::BackedUp);
    QCOMPARE(p.prompter.last(), restore ? QStringLiteral("恢复完成!") : QStringLiteral("备份完成!"));
    // Greyed, with the words, before the disk was waited for.
    QVERIFY2(clerk.toldFinishing(), qPrintable(clerk.seen().join(QLatin1Char(','))));
    if (restore) {
        QCOMPARE(timetables(p), 1);
        QCOMPARE(bytes(p.path(QStringLiteral("temp.bak"))), older.data);
    } else {
        QCOMPARE(dump(bak), dump(p.st.datafile));
    }
}

void tst_backup::aStopIsHeardWhileTheCopyIsChecked_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("checked"); // the copy whose check reads slowly
    QTest::newRow("backup") << false << "ulvix1.bak.new";
    QTest::newRow("restore") << true << "ulvix.dat.restore";
}

// The whole check of a copy reads every page of it, the longest step of a backup or a restore: it reads on a
// thread of its own while the window has its turns, so the clerk's 停止, clicked while a slow disk keeps the
// check reading, is heard then and given up with the check, without waiting for the read in flight, which
// ends on its own. Nothing is left beside the older files.
void tst_backup::aStopIsHeardWhileTheCopyIsChecked()
{
    QFETCH(bool, restore);
    QFETCH(QString, checked);
    OlderBackup older(QStringLiteral("上周的"), QStringLiteral("这周的"));
    QVERIFY(older.made);
    TempProgram &p = older.p;
    testing::StopWhileTheDiskWaits clerk;
    std::atomic<bool> slowedOnce{false};
    const platform::DiskSteps usual = platform::useDiskSteps({});
    const testing::WatchedFiles slowDisk({}, [&](const QString &path) {
        // The check's first read of the copy, not the window's own look at the file.
        if (QFileInfo(path).fileName() == checked && QThread::currentThread() != qApp->thread() &&
            !slowedOnce.exchange(true))
            clerk.wait();
    });
    if (restore)
        p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    else
        p.prompter.answer({Prompter::AnswerYes});
    const BackdataOutcome outcome = shell::backdata(
        p.st, [&] { return older.store.path(); }, {}, clerk.window());
    const bool cameBackFirst = clerk.diskStillBusy();
    platform::useDiskSteps(usual); // waits for the check given up
    QVERIFY(slowedOnce);
    QVERIFY(clerk.clicked());
    QVERIFY2(cameBackFirst, "the stop waited for the check's read");
    QCOMPARE(outcome, BackdataOutcome::Stopped);
    QVERIFY2(clerk.toldStopping(), qPrintable(clerk.seen().join(QLatin1Char(','))));
    QCOMPARE(p.prompter.shown().size(), restore ? 2 : 1); // the questions only
    QCOMPARE(bytes(older.bak), older.oldBackup);
    QCOMPARE(strayFiles(older.store.path(), QStringLiteral("ulvix1.bak")), QStringList());
    QCOMPARE(bytes(p.st.datafile), older.data);
    QCOMPARE(older.filesOfProgram(), older.programFiles);
}

// A restore whose new data file cannot be used puts the data file from before back from the safety copy,
// which was never checked: the file put back is checked aside as at a start, and holds every write until it
// has passed.
void tst_backup::aDataFilePutBackIsCheckedAgain()
{
    TempProgram p;
    QTemporaryDir store, sound;
    p.addTimetable(QStringLiteral("备份里的"));
    QVERIFY(shell::backupTo(p.st, store.path()));
    QVERIFY(shell::backupTo(p.st, sound.path()));
    // A restore that went well: the file in use is the backup's copy, checked whole, and no check runs.
    QString error;
    QCOMPARE(shell::restoreFrom(p.st, sound.path(), &error), shell::RestoreResult::Done);
    {
        // A backup from before the rule table, with an index of that name: the table cannot be added.
        platform::Db old;
        QVERIFY(old.open(store.filePath(QStringLiteral("ulvix1.bak"))));
        QVERIFY(old.exec(QStringLiteral("drop table rule")));
        QVERIFY(old.exec(QStringLiteral("create index rule on info(title)")));
        old.close();
    }
    const int open = p.addTimetable(QStringLiteral("现在的"));
    const QStringList data = dump(p.st.datafile);
    QVERIFY(!p.st.fileCheck);
    QCOMPARE(shell::restoreFrom(p.st, store.path(), &error), shell::RestoreResult::Failed);
    QVERIFY2(error.contains(QStringLiteral("rule")), qPrintable(error));
    QCOMPARE(dump(p.st.datafile), data);
    QVERIFY(p.db.isOpen());
    QVERIFY(p.st.fileCheck);
    QCOMPARE(shell::integrityFindings(p.st.fileCheck->wait(), QStringLiteral("ulvix.dat")).kind,
             shell::DataFileCheck::Ours);
    QCOMPARE(p.st.kbid, open);
}

void tst_backup::restoreRefusesForeignFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text file") << QByteArray("not a database at all\n") << ""
                               << "不是数据库文件";
    QTest::newRow("empty file") << QByteArray() << ""
                                << "不是数据库文件";
    QTest::newRow("SQLite header, damaged")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(600, 'x') << ""
        << "已损坏";
    QTest::newRow("other SQLite database") << QByteArray() << "foreign"
                                           << "缺少数据表 info";
    QTest::newRow("school program's file") << QByteArray() << "odrix"
                                           << "是 Zorvik(中小学版) 的数据文件";
}

void tst_backup::restoreRefusesForeignFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempProgram p;
    const int open = p.addTimetable();
    QTemporaryDir store;
    const QString bak = store.filePath(QStringLiteral("ulvix1.bak"));
    if (kind == QLatin1String("foreign")) {
        platform::Db other;
        QFile f(bak);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(other.open(bak));
        QVERIFY(other.exec(QStringLiteral("create table notes (x integer)")));
        other.close();
    } else if (kind == QLatin1String("odrix")) {
        TempProgram school(true, &school::odrixEdition());
        school.addTimetable();
        school.db.close();
        QVERIFY(QFile::copy(school.st.datafile, bak));
    } else {
        QFile f(bak);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QByteArray backupBytes = bytes(bak);
    const QByteArray dataBytes = bytes(p.st.datafile);
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    const Run r = backdata(p, store.path());
    QCOMPARE(r.outcome, BackdataOutcome::Failed);
    const QStringList lines = p.prompter.last().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("此文件夹中的 ulvix1.bak 不是本系统的数据文件，恢复不成功！"));
    QVERIFY2(lines.at(1).contains(reason), qPrintable(lines.at(1)));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QCOMPARE(bytes(bak), backupBytes);
    QVERIFY(!QFile::exists(p.path(QStringLiteral("temp.bak"))));
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".restore")));
    QVERIFY(p.db.isOpen());
    QCOMPARE(timetables(p), 1);
    QCOMPARE(p.st.kbid, open);
    QCOMPARE(r.panel, QStringLiteral("<untouched>"));
}

void tst_backup::restoreWithoutBackup()
{
    TempProgram p;
    const int open = p.addTimetable();
    QTemporaryDir store;
    const QByteArray dataBytes = bytes(p.st.datafile);
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    QCOMPARE(backdata(p, store.path()).outcome, BackdataOutcome::Failed);
    QCOMPARE(p.prompter.last(), QStringLiteral("此文件夹没有备份文件，恢复不成功！"));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QVERIFY(p.db.isOpen());
    QCOMPARE(p.st.kbid, open);
}

void tst_backup::cancelledOnTheWay_data()
{
    QTest::addColumn<int>("first");   // answer to the first question
    QTest::addColumn<int>("confirm"); // answer to the restore question, -1 none asked
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("boxes");
    QTest::newRow("cancel") << int(Prompter::AnswerCancel) << -1 << "/tmp" << 1;
    QTest::newRow("restore not confirmed")
        << int(Prompter::AnswerNo) << int(Prompter::AnswerNo) << "/tmp" << 2;
    QTest::newRow("backup, no folder") << int(Prompter::AnswerYes) << -1 << "" << 1;
    QTest::newRow("restore, blank folder")
        << int(Prompter::AnswerNo) << int(Prompter::AnswerYes) << "  " << 2;
}

void tst_backup::cancelledOnTheWay()
{
    QFETCH(int, first);
    QFETCH(int, confirm);
    QFETCH(QString, folder);
    QFETCH(int, boxes);
    TempProgram p;
    const int open = p.addTimetable();
    const QByteArray dataBytes = bytes(p.st.datafile);
    p.prompter.answer({Prompter::Answer(first)});
    if (confirm >= 0) p.prompter.answer({Prompter::Answer(confirm)});
    QCOMPARE(backdata(p, folder).outcome, BackdataOutcome::Nothing);
    QCOMPARE(p.prompter.shown().size(), boxes);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QVERIFY(p.db.isOpen());
    QCOMPARE(p.st.kbid, open);
}

void tst_backup::backupIntoAFolderThatCannotBeWritten()
{
    TempProgram p;
    p.addTimetable();
    p.prompter.answer({Prompter::AnswerYes});
    QCOMPARE(backdata(p, p.path(QStringLiteral("no/such/folder"))).outcome, BackdataOutcome::Failed);
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("设备错误，操作不成功！\n不能在文件夹")));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QCOMPARE(p.prompter.shown().size(), 2);
    QVERIFY(p.db.isOpen());
    QCOMPARE(timetables(p), 1);
}

void tst_backup::restoreFailureKeepsTheDataFile()
{
    TempProgram p;
    QTemporaryDir store;
    p.addTimetable(QStringLiteral("备份里的"));
    QVERIFY(shell::backupTo(p.st, store.path()));
    const int open = p.addTimetable(QStringLiteral("现在的"));
    const QByteArray dataBytes = bytes(p.st.datafile);
    // The safety copy cannot be written: a folder stands in its place.
    QVERIFY(QDir(p.folder()).mkpath(QStringLiteral("temp.bak/kept")));
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    QCOMPARE(backdata(p, store.path()).outcome, BackdataOutcome::Failed);
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("设备错误，操作不成功！数据仍是恢复前的数据。")));
    // The reason in words, as the file write tells it.
    QVERIFY2(p.prompter.last().endsWith(QStringLiteral("无法写入文件 %1：已有同名的文件夹（%2）")
                                            .arg(QDir::toNativeSeparators(p.path(QStringLiteral("temp.bak"))),
                                                 qt_error_string(EISDIR))),
             qPrintable(p.prompter.last()));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QVERIFY(p.db.isOpen());
    QCOMPARE(timetables(p), 2);
    QCOMPARE(p.st.kbid, open);
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".restore")));
}

void tst_backup::restoreOntoANearlyFullDisk_data()
{
    QTest::addColumn<int>("left"); // free bytes on the program's disk, in parts of the backup's size
    QTest::newRow("nothing left") << 0;
    QTest::newRow("half a backup left") << 50;
    QTest::newRow("room for the backup's copy, not for the safety copy") << 150;
}

void tst_backup::restoreOntoANearlyFullDisk()
{
    // The copy of the backup beside the data file, or the safety copy of the data file, does not fit: the
    // system's reason is told, and the data file stays, with nothing left beside it.
    QFETCH(int, left);
    testing::SmallDisk disk(2 * 1024 * 1024);
    SMALLDISK_OR_SKIP(disk);
    TempProgram p(true, nullptr, disk.path());
    QTemporaryDir store;
    p.addTimetable(QStringLiteral("备份里的"));
    QVERIFY(shell::backupTo(p.st, store.path()));
    const int open = p.addTimetable(QStringLiteral("现在的"));
    const QByteArray dataBytes = bytes(p.st.datafile);
    const QStringList before = QDir(p.folder()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(disk.fill(QFileInfo(store.filePath(QStringLiteral("ulvix1.bak"))).size() * left / 100));

    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    QCOMPARE(backdata(p, store.path()).outcome, BackdataOutcome::Failed);
    QVERIFY2(p.prompter.last().startsWith(QStringLiteral("设备错误，操作不成功！数据仍是恢复前的数据。")),
             qPrintable(p.prompter.last()));
    QVERIFY2(p.prompter.last().contains(QStringLiteral("磁盘空间不足（%1）").arg(qt_error_string(ENOSPC))),
             qPrintable(p.prompter.last()));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QCOMPARE(QDir(p.folder()).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(p.db.isOpen());
    QCOMPARE(timetables(p), 2);
    QCOMPARE(p.st.kbid, open);
}

void tst_backup::onlyWhileTheProgramHoldsTheFile()
{
    TempProgram p;
    QTemporaryDir store;
    const int open = p.addTimetable(QStringLiteral("现在的"));
    QVERIFY(shell::backupTo(p.st, store.path()));
    const QByteArray backupBytes = bytes(store.filePath(QStringLiteral("ulvix1.bak")));
    const QByteArray dataBytes = bytes(p.st.datafile);
    // Someone removed the lock file: another program may have the data file now.
    QVERIFY(QFile::remove(platform::DataFileLock::lockPath(p.st.datafile)));

    p.prompter.answer({Prompter::AnswerYes});
    QCOMPARE(backdata(p, store.path()).outcome, BackdataOutcome::Failed);
    QVERIFY(p.prompter.last().contains(QStringLiteral("本程序已不再独占数据文件")));
    p.prompter.clear();
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    QCOMPARE(backdata(p, store.path()).outcome, BackdataOutcome::Failed);
    QVERIFY(p.prompter.last().contains(QStringLiteral("本程序已不再独占数据文件")));

    QCOMPARE(bytes(store.filePath(QStringLiteral("ulvix1.bak"))), backupBytes);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QVERIFY(!QFile::exists(p.path(QStringLiteral("temp.bak"))));
    QCOMPARE(p.st.kbid, open);
}

void tst_backup::aHoldIsNoDeviceError_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("hold"); // "connection": another connection holds the data file (its commit);
                                       // "lock file": this program's lock file was removed
    for (const bool restore : {false, true})
        for (const char *hold : {"connection", "lock file"})
            QTest::addRow("%s, %s", restore ? "restore" : "backup", hold) << restore << hold;
}

void tst_backup::aHoldIsNoDeviceError()
{
    // A copy that another program's hold stands in the way of is refused with that reason, and not led by
    // the device: nothing is wrong with the disk. Nothing changed.
    QFETCH(bool, restore);
    QFETCH(QString, hold);
    TempProgram p;
    QTemporaryDir store;
    p.addTimetable(QStringLiteral("备份里的"));
    QVERIFY(shell::backupTo(p.st, store.path()));
    const QByteArray backupBytes = bytes(store.filePath(QStringLiteral("ulvix1.bak")));
    const int open = p.addTimetable(QStringLiteral("现在的"));
    const QByteArray dataBytes = bytes(p.st.datafile);
    std::unique_ptr<testing::LockedElsewhere> other;
    QString reason;
    if (hold == QLatin1String("connection")) {
        other = std::make_unique<testing::LockedElsewhere>(p);
        reason = QStringLiteral("无法读取数据文件 %1：%2")
                     .arg(QDir::toNativeSeparators(p.st.datafile), testing::LockedElsewhere::reason());
    } else {
        QVERIFY(QFile::remove(platform::DataFileLock::lockPath(p.st.datafile)));
        reason = QStringLiteral("本程序已不再独占数据文件 %1").arg(QDir::toNativeSeparators(p.st.datafile));
    }
    if (restore) p.prompter.answerNo();
    p.prompter.answerYes();
    QCOMPARE(backdata(p, store.path()).outcome, BackdataOutcome::Failed);
    const QString lead =
        restore ? QStringLiteral("恢复不成功！数据仍是恢复前的数据。\n") : QStringLiteral("备份不成功！\n");
    QVERIFY2(p.prompter.last().startsWith(lead + reason), qPrintable(p.prompter.last()));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    other.reset();
    QCOMPARE(bytes(store.filePath(QStringLiteral("ulvix1.bak"))), backupBytes);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QCOMPARE(strayFiles(store.path(), QStringLiteral("ulvix1.bak")), QStringList());
    QVERIFY(p.db.isOpen());
    QCOMPARE(p.st.kbid, open);
}

void tst_backup::restoreClosesEveryWindowOfTheOldFile()
{
    TempProgram p;
    QTemporaryDir store;
    p.addTimetable(QStringLiteral("备份里的"), 4, 4, 2, 18, 1);
    QVERIFY(shell::backupTo(p.st, store.path()));
    p.addTimetable(QStringLiteral("现在的"), 4, 4, 2, 18, 1);

    shell::Services s;
    shell::install(s);
    auto child = [](shell::Child kind, const char *caption) {
        return [=](shell::MDIForm1 *f) -> shell::MdiChild * {
            return new PlainChild(f, kind, QString::fromUtf8(caption));
        };
    };
    s.children[shell::Child::Dictionary] = child(shell::Child::Dictionary, "当前[字典项]");
    s.children[shell::Child::ConditionList] = child(shell::Child::ConditionList, "当前[分解条件]");
    s.children[shell::Child::Manual] = child(shell::Child::Manual, "当前[目的课表]");
    s.children[shell::Child::Report1] = child(shell::Child::Report1, "当前[单元课表]");
    // The period search is a modeless window of the frame, like the university's.
    QPointer<QDialog> search;
    s.commands.add(platform::ToolId::PeriodSearch, shell::periodSearchCommand([&search](shell::MDIForm1 *f) {
                       search = new QDialog(f);
                       search->setAttribute(Qt::WA_DeleteOnClose);
                       search->show();
                   }));
    shell::MDIForm1 f(p.st, s);
    f.show();
    for (int tool : {100, 13, 16, 20, 18})
        f.toolClick(ToolId(tool));
    QCOMPARE(f.mdiArea()->subWindowList().size(), 4);
    QVERIFY(search && search->isVisible());
    QCOMPARE(f.indicator(), QStringLiteral("当前[单元课表]"));

    // 数据备份: restore, confirmed, from the folder chosen in the folder picker.
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    bool picked = false;
    QTimer::singleShot(0, [&] {
        auto *picker = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(picker);
        picker->setDirectory(store.path());
        static_cast<QDialog *>(picker)->accept(); // as the OK button does
        picked = true;
    });
    f.toolClick(ToolId::Backup);
    QVERIFY(picked);
    QCOMPARE(p.prompter.last(), QStringLiteral("恢复完成!"));
    QTRY_VERIFY(!search);
    QTRY_COMPARE(f.mdiArea()->subWindowList().size(), 0);
    QCOMPARE(f.indicator(), QStringLiteral("当前[无]"));
    QCOMPARE(p.st.kbid, 0);
    QCOMPARE(p.db.scalar(QStringLiteral("select title from info")).toString(), QStringLiteral("备份里的"));

    // The timetable commands now ask for a timetable to be opened first.
    f.toolClick(ToolId::Conditions);
    QCOMPARE(p.prompter.last(), QStringLiteral("您还没有打开课表，不能进行此项操作！"));
    QCOMPARE(f.mdiArea()->subWindowList().size(), 0);
    p.prompter.answerYes();
    f.close();
}

void tst_backup::killedCopyIsCleanedUp_data()
{
    QTest::addColumn<QString>("left");  // how the unfinished copy came about
    QTest::addColumn<QString>("where"); // "backup folder" or "program folder"
    QTest::addColumn<QString>("then");  // what comes next: a "start" or a "backup"
    QTest::newRow("backup killed, next start") << "killed"
                                               << "backup folder"
                                               << "start";
    QTest::newRow("backup killed, next backup") << "killed"
                                                << "backup folder"
                                                << "backup";
    QTest::newRow("copy and journal left, next backup") << "files"
                                                        << "backup folder"
                                                        << "backup";
    QTest::newRow("safety copy and journal left, next start") << "files"
                                                              << "program folder"
                                                              << "start";
}

// What a copy killed half-way leaves is replaced by the next backup into that folder and removed by the
// next start, which then holds the data file.
void tst_backup::killedCopyIsCleanedUp()
{
    QFETCH(QString, left);
    QFETCH(QString, where);
    QFETCH(QString, then);
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"));
    QTemporaryDir store;
    const QString folder = where == QLatin1String("program folder") ? p.folder() : store.path();
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    if (left == QLatin1String("killed")) {
        // A second program backs the data file up and is killed while its copy is being written: this
        // process holds the data file locked for writing, so the copy cannot finish before the kill.
        p.db.unlock();
        std::unique_ptr<QProcess> other = testing::startHelper({"backup", p.folder(), "ulvix", store.path()});
        QVERIFY(testing::waitReady(*other));
        platform::Db writer;
        QVERIFY(writer.open(p.st.datafile));
        QVERIFY(writer.exec(QStringLiteral("begin exclusive")));
        other->write("go\n");
        QVERIFY(other->waitForBytesWritten(60000));
        QDeadlineTimer giveUp(120000); // a guard against a helper that hangs, not a measure of speed
        while (QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty() && !giveUp.hasExpired() &&
               other->state() == QProcess::Running)
            QThread::msleep(2);
        QVERIFY2(other->state() == QProcess::Running, other->readAllStandardOutput().constData());
        other->kill();
        QVERIFY(other->waitForFinished(60000));
        QVERIFY(writer.exec(QStringLiteral("rollback")));
        writer.close();
    } else {
        // The files a killed copy leaves: part of a database and the journal SQLite kept beside it.
        const QString part =
            folder + (where == QLatin1String("program folder") ? QStringLiteral("ulvix.dat.safety")
                                                               : QStringLiteral("/ulvix1.bak.new"));
        QFile copy(part);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(bytes(p.st.datafile).left(2048));
        copy.close();
        QFile journal(part + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(1024, '\0'));
        journal.close();
        if (then == QLatin1String("start")) {
            p.db.unlock();
        }
    }
    QVERIFY2(QDir(folder).entryList(QDir::Files | QDir::Hidden) != before, "nothing was left to clean up");
    // The program starts again (after the kill), or goes on.
    if (!p.db.isOpen()) QVERIFY(shell::opendb(p.st, p.folder()));

    if (then == QLatin1String("start")) {
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    } else {
        QString error;
        QVERIFY2(shell::backupTo(p.st, folder, &error), qPrintable(error));
        QCOMPARE(strayFiles(folder, QStringLiteral("ulvix1.bak")), QStringList());
        QCOMPARE(dump(store.filePath(QStringLiteral("ulvix1.bak"))), dump(p.st.datafile));
    }
    QVERIFY(p.prompter.shown().isEmpty());
    QVERIFY(p.db.hold().holds(p.st.datafile));
    // Nothing of the copy is named beside the data file any more.
    QCOMPARE(QDir(p.folder()).entryList({QStringLiteral("ulvix.dat.*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("ulvix.dat.lock")});
}

void tst_backup::backupOntoAFullDisk()
{
    // The backup does not fit on the disk: told as the file write tells it, and the older backup stays.
    testing::SmallDisk disk(2 * 1024 * 1024);
    SMALLDISK_OR_SKIP(disk);
    TempProgram p;
    p.addTimetable(QStringLiteral("上周的"));
    QVERIFY(shell::backupTo(p.st, disk.path()));
    const QString bak = disk.path(QStringLiteral("ulvix1.bak"));
    const QByteArray oldBackup = bytes(bak);
    p.addTimetable(QStringLiteral("这周的"));
    QVERIFY(disk.fill(0));

    p.prompter.answer({Prompter::AnswerYes});
    QCOMPARE(backdata(p, disk.path()).outcome, BackdataOutcome::Failed);
    QCOMPARE(p.prompter.last(), QStringLiteral("设备错误，操作不成功！\n无法写入文件 %1：磁盘空间不足（%2）")
                                    .arg(QDir::toNativeSeparators(bak), qt_error_string(ENOSPC)));
    QCOMPARE(bytes(bak), oldBackup);
    QCOMPARE(strayFiles(disk.path(), QStringLiteral("ulvix1.bak")), QStringList{QStringLiteral("filler")});
    QVERIFY(p.db.isOpen());
}

void tst_backup::everyCopyIsRenamedOneWay_data()
{
    QTest::addColumn<QString>("copy");
    QTest::newRow("backup") << "backup";
    QTest::newRow("restore and its safety copy") << "restore";
    QTest::newRow("new data file") << "new data file";
}

void tst_backup::everyCopyIsRenamedOneWay()
{
    // Every finished copy is renamed into place by the one rename, which forces the folder's new entry onto
    // the disk: the folder is synced once the copy has its name and its temporary name is gone.
    QFETCH(QString, copy);
    TempProgram p(copy != QLatin1String("new data file"));
    QTemporaryDir store;
    if (copy == QLatin1String("restore")) {
        p.addTimetable(QStringLiteral("备份里的"));
        QVERIFY(shell::backupTo(p.st, store.path()));
    }
    const QString program = QDir::cleanPath(p.folder());
    struct Synced {
        QString folder;
        QStringList files;
    };
    QList<Synced> synced;
    platform::DiskSteps watched;
    watched.syncFolder = [&](const QString &folder) {
        synced << Synced{QDir::cleanPath(folder), QDir(folder).entryList(QDir::Files | QDir::Hidden)};
        return platform::systemSyncFolder(folder);
    };
    const platform::DiskSteps usual = platform::useDiskSteps(watched);
    // (folder, the copy's name, its temporary name)
    QList<std::tuple<QString, QString, QString>> renamed;
    QString error;
    if (copy == QLatin1String("backup")) {
        QVERIFY2(shell::backupTo(p.st, store.path(), &error), qPrintable(error));
        renamed << std::tuple(store.path(), QStringLiteral("ulvix1.bak"), QStringLiteral("ulvix1.bak.new"));
    } else if (copy == QLatin1String("restore")) {
        QCOMPARE(shell::restoreFrom(p.st, store.path(), &error), shell::RestoreResult::Done);
        renamed << std::tuple(program, QStringLiteral("temp.bak"), QStringLiteral("ulvix.dat.safety"))
                << std::tuple(program, QStringLiteral("ulvix.dat"), QStringLiteral("ulvix.dat.restore"));
    } else {
        QVERIFY(shell::opendb(p.st, p.folder()));
        renamed << std::tuple(program, QStringLiteral("ulvix.dat"), QStringLiteral("ulvix.dat.new"));
    }
    platform::useDiskSteps(usual);
    for (const auto &[folder, name, part] : renamed) {
        const bool seen = std::any_of(synced.cbegin(), synced.cend(), [&](const Synced &s) {
            return s.folder == folder && s.files.contains(name) && !s.files.contains(part);
        });
        QVERIFY2(seen,
                 qPrintable(QStringLiteral("%1 renamed into place without the folder synced").arg(name)));
    }
}

void tst_backup::unfinishedCopiesBesideTheDataFile_data()
{
    QTest::addColumn<QString>("killed"); // the program killed while it wrote a copy
    QTest::addColumn<bool>("restore");   // while it restored, else while it started
    // The copy it was killed at, whole and not yet in place, as it is left: "<name>.XXXXXX" (six letters or
    // digits) when written beside its name, else its name (the new data file, forced onto the disk as it is).
    QTest::addColumn<QString>("leaves");
    QTest::addColumn<QString>("started"); // the program started next in the folder
    QTest::newRow("restore killed while copying the backup") << "ulvix" << true << "ulvix.dat.restore.XXXXXX"
                                                             << "ulvix";
    QTest::newRow("first start killed while building the data file") << "ulvix" << false << "ulvix.dat.new"
                                                                     << "ulvix";
    QTest::newRow("school: first start killed while copying the template")
        << "odrix" << false << "odrix.tmp.XXXXXX"
        << "odrix";
    QTest::newRow("school: first start killed while building the data file")
        << "odrix" << false << "odrix.dat.new"
        << "odrix";
    QTest::newRow("school: restore killed while copying the backup")
        << "odrix" << true << "odrix.dat.restore.XXXXXX"
        << "odrix";
    // The programs share their folder: one never removes what the other may be writing.
    QTest::newRow("the school's copy stays at the university's start") << "odrix" << false << "odrix.dat.new"
                                                                       << "ulvix";
    QTest::newRow("the university's copy stays at the school's start")
        << "ulvix" << true << "ulvix.dat.restore.XXXXXX"
        << "odrix";
}

void tst_backup::unfinishedCopiesBesideTheDataFile()
{
    // A program killed while it writes a copy leaves it whole under its temporary name. The next start of
    // that program removes it, with every other unfinished copy beside its data file, and nothing else.
    QFETCH(QString, killed);
    QFETCH(bool, restore);
    QFETCH(QString, leaves);
    QFETCH(QString, started);
    const shell::Edition &edition =
        killed == QLatin1String("odrix") ? school::odrixEdition() : shell::ulvixEdition();
    TempProgram p(restore, &edition);
    QTemporaryDir store;
    if (restore) {
        p.addTimetable(QStringLiteral("备份里的"));
        QVERIFY(shell::backupTo(p.st, store.path()));
    }
    p.db.unlock();
    // Files that only look like copies, and a copy that is not beside the data file.
    const QStringList lookalikes = {
        QStringLiteral("ulvix.dat.restore.notes"), QStringLiteral("ulvix.dat.new.Ab12Cde"),
        QStringLiteral("ulvix.dat.restored"),      QStringLiteral("课表.xlsx.Ab12Cd"),
        QStringLiteral("odrix.dat.new.Ab12C"),     QStringLiteral("sub/ulvix.dat.new.Ab12Cd")};

    QVERIFY(QDir(p.folder()).mkdir(QStringLiteral("sub")));
    for (const QString &name : lookalikes) {
        QFile f(p.path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QRegularExpression unfinished(QStringLiteral("^%1$").arg(QRegularExpression::escape(leaves).replace(
        QStringLiteral("XXXXXX"), QStringLiteral("[A-Za-z0-9]{6}"))));
    const auto copiesLeft = [&] {
        return QDir(p.folder()).entryList(QDir::Files | QDir::Hidden).filter(unfinished);
    };

    QStringList args{QStringLiteral("killed"), QString(leaves).remove(QStringLiteral(".XXXXXX")), p.folder(),
                     killed};
    if (restore) args << store.path();
    std::unique_ptr<QProcess> killedProgram = testing::startHelper(args);
    QVERIFY(killedProgram->waitForFinished(120000));
    QCOMPARE(killedProgram->exitStatus(), QProcess::CrashExit);
    const QStringList left = copiesLeft();
    QCOMPARE(left.size(), 1);
    QVERIFY(QFileInfo(p.path(left.first())).size() > 0);
    // The other program's whole copies (made once the killed program is gone), which only it removes.
    const QStringList othersCopies =
        started == QLatin1String("ulvix")
            ? QStringList{QStringLiteral("odrix.dat.new"), QStringLiteral("odrix.dat.restore")}
            : QStringList{QStringLiteral("ulvix.dat.new"), QStringLiteral("ulvix.dat.restore")};
    for (const QString &name : othersCopies) {
        QFile f(p.path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    std::unique_ptr<QProcess> next = testing::startHelper({QStringLiteral("start"), p.folder(), started});
    QVERIFY(next->waitForFinished(120000));
    QCOMPARE(next->exitCode(), 0);
    QCOMPARE(copiesLeft(), started == killed ? QStringList() : left);
    for (const QString &name : lookalikes + othersCopies)
        QVERIFY2(QFileInfo::exists(p.path(name)), qPrintable(name));
}

// A program killed while it exports leaves the unfinished file beside the clerk's and the spreadsheet
// writer's folder in the temporary folder. Its next start removes both, as the program's own list names
// them, and nothing that only looks like them: the clerk's file of such a name, another folder of such a
// name, the clerk's older file.
void tst_backup::aKilledExportIsCleanedUp()
{
    TempProgram p;
    p.db.unlock();
    QTemporaryDir exports, temp;
    const QByteArray usualTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString target = exports.filePath(QStringLiteral("课表.xlsx"));
    const QStringList clerks = {QStringLiteral("课表.xlsx"), QStringLiteral("课表.xlsx.Ab12Cd")};
    for (const QString &name : clerks) {
        QFile f(exports.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the clerk's");
    }
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("zorvik-draft-Ab12Cd")));
    const auto drafts = [&] {
        return QDir(temp.path())
            .entryList({QStringLiteral("zorvik-draft-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const auto unfinished = [&] {
        return QDir(exports.path())
            .entryList(QDir::Files)
            .filter(QRegularExpression(QStringLiteral("^课表\\.xlsx\\.[A-Za-z0-9]{6}$")));
    };

    std::unique_ptr<QProcess> killed =
        testing::startHelper({QStringLiteral("exported"), p.folder(), QStringLiteral("ulvix"), target});
    QVERIFY(killed->waitForFinished(120000));
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    QCOMPARE(unfinished().size(), 2);
    const bool drafted = platform::Workbook::available();
    QCOMPARE(drafts().size(), drafted ? 2 : 1);

    std::unique_ptr<QProcess> next =
        testing::startHelper({QStringLiteral("start"), p.folder(), QStringLiteral("ulvix")});
    QVERIFY(next->waitForFinished(120000));
    qputenv("TMPDIR", usualTemp);
    QCOMPARE(next->exitCode(), 0);
    QCOMPARE(unfinished(), QStringList{QStringLiteral("课表.xlsx.Ab12Cd")});
    QCOMPARE(drafts(), QStringList{QStringLiteral("zorvik-draft-Ab12Cd")});
    for (const QString &name : clerks)
        QCOMPARE(bytes(exports.filePath(name)), QByteArray("the clerk's"));
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".writing")));
}

void tst_backup::diskFailuresAreTold_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("step");    // the disk step that fails: "fsync", "close", "folder", or "safety
                                          // close", the close of the restore's safety copy only
    QTest::addColumn<int>("code");        // with this error
    QTest::addColumn<QString>("message"); // what is said, with the name of the file: %1
    QTest::addColumn<QString>("file");    // the file named: in the backup folder, or in the program's
    const QString eio = QStringLiteral("磁盘读写出错（%1）").arg(qt_error_string(EIO));
    const QString notWritten = QStringLiteral("设备错误，操作不成功！\n无法写入文件 %1：") + eio;
    QTest::newRow("backup: the disk fails when the copy is forced onto it")
        << false << "fsync" << EIO << notWritten << "ulvix1.bak";
    QTest::newRow("backup: the disk fails when the copy is closed")
        << false << "close" << EIO << notWritten << "ulvix1.bak";
    // The file has its name, but the disk did not say it keeps it.
    QTest::newRow("backup: the disk does not take the backup's new name")
        << false << "folder" << EIO
        << QStringLiteral("设备错误，操作不成功！\n文件 %1 已经写入，但磁盘没有确认已把它保存好：") + eio
        << "ulvix1.bak";
    // The unfinished copy's own name is not taken: no new backup exists, the older one stays.
    QTest::newRow("backup: the disk does not take the unfinished copy's name")
        << false << "copy folder" << EIO << notWritten << "ulvix1.bak";
    QTest::newRow("backup: a file system that cannot force a folder")
        << false << "folder" << EINVAL << QStringLiteral("备份完成!") << "ulvix1.bak";
    const QString keptData =
        QStringLiteral("设备错误，操作不成功！数据仍是恢复前的数据。\n无法写入文件 %1：") + eio;
    QTest::newRow("restore: the disk fails when a copy is closed")
        << true << "close" << EIO << keptData << "ulvix.dat.restore";
    QTest::newRow("restore: the disk fails when the safety copy is closed")
        << true << "safety close" << EIO << keptData << "temp.bak";
    QTest::newRow("restore: the disk does not take the data file's new name")
        << true << "folder" << EIO
        << QStringLiteral("设备错误，操作不成功！恢复的数据已经在使用，请检查磁盘后再恢复一次。\n"
                          "文件 %1 已经写入，但磁盘没有确认已把它保存好：") +
               eio
        << "ulvix.dat";
}

void tst_backup::diskFailuresAreTold()
{
    // The disk fails under the copy, through the checked write's own steps: the copy is not said to be
    // done. A copy that did not reach the disk is not put in place: the older backup, or the data file,
    // stays byte for byte, with nothing left beside it. A new name the disk did not take is told too.
    QFETCH(bool, restore);
    QFETCH(QString, step);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, file);
    OlderBackup older(QStringLiteral("备份里的"), QStringLiteral("现在的"));
    QVERIFY(older.made);
    TempProgram &p = older.p;
    const QTemporaryDir &store = older.store;
    const QString &bak = older.bak;
    const QString named = restore ? p.path(file) : store.filePath(file);
    const auto failed = [code](int (*call)(int)) {
        return [=](int fd) {
            call(fd);
            errno = code;
            return -1;
        };
    };
    platform::DiskSteps steps;
    if (step == QLatin1String("fsync")) steps.fsync = failed(::fsync);
    if (step == QLatin1String("close")) steps.close = failed(::close);
    if (step == QLatin1String("safety close"))
        steps.close = [&](int fd) {
            const QString name = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
            return name.contains(QStringLiteral("ulvix.dat.safety")) ? failed(::close)(fd) : ::close(fd);
        };
    if (step == QLatin1String("copy folder"))
        steps.syncFolder = [&](const QString &folder) {
            // The copy has just taken its own name beside the backup.
            if (QDir::cleanPath(folder) == QFileInfo(named).absolutePath() &&
                QFile::exists(bak + QStringLiteral(".new"))) {
                errno = code;
                return -1;
            }
            return platform::systemSyncFolder(folder);
        };
    if (step == QLatin1String("folder"))
        steps.syncFolder = [&](const QString &folder) {
            // Only once the file has its name and the copy that took it is gone.
            const QString copy =
                restore ? p.st.datafile + QStringLiteral(".restore") : bak + QStringLiteral(".new");
            if (QDir::cleanPath(folder) == QFileInfo(named).absolutePath() && !QFile::exists(copy)) {
                errno = code;
                return -1;
            }
            return platform::systemSyncFolder(folder);
        };
    const platform::DiskSteps usual = platform::useDiskSteps(steps);
    if (restore)
        p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    else
        p.prompter.answer({Prompter::AnswerYes});
    const Run r = backdata(p, store.path());
    platform::useDiskSteps(usual);
    QCOMPARE(p.prompter.last(),
             message.contains(QStringLiteral("%1")) ? message.arg(QDir::toNativeSeparators(named)) : message);
    const bool done = message == QStringLiteral("备份完成!");
    QCOMPARE(p.prompter.lastIcon(), done ? Prompter::Information : Prompter::Critical);
    QCOMPARE(r.outcome, done ? BackdataOutcome::BackedUp : BackdataOutcome::Failed);
    QVERIFY(p.db.isOpen());
    if (!restore) {
        // The backup is written, or the older one stays; the data file is untouched.
        if (step != QLatin1String("folder"))
            QCOMPARE(bytes(bak), older.oldBackup);
        else
            QCOMPARE(dump(bak), dump(p.st.datafile));
        QCOMPARE(strayFiles(store.path(), QStringLiteral("ulvix1.bak")), QStringList());
        QCOMPARE(p.st.kbid, older.open);
        return;
    }
    if (step == QLatin1String("folder")) {
        // The backup's data is in use; no timetable of the old file is open.
        QCOMPARE(timetables(p), 1);
        QCOMPARE(p.st.kbid, 0);
        QVERIFY(p.db.hold().holds(p.st.datafile));
        return;
    }
    QCOMPARE(bytes(p.st.datafile), older.data);
    QCOMPARE(older.filesOfProgram(), older.programFiles);
    QCOMPARE(timetables(p), 2);
    QCOMPARE(p.st.kbid, older.open);
}

void tst_backup::theHoldFollowsTheNewDataFile_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("made"); // how the data file now of the name came about
    for (const char *edition : {"ulvix", "odrix"}) {
        QTest::addRow("%s: the first start built it", edition) << edition << "built";
        QTest::addRow("%s: a restore put the backup in its place", edition) << edition << "restored";
    }
}

void tst_backup::theHoldFollowsTheNewDataFile()
{
    // The program holds the file that has the data file's name, not the one it held before: once the start
    // has built the data file, or a restore has put another file in its place, a second program that
    // reaches it through a link from another folder is refused.
    QFETCH(QString, edition);
    QFETCH(QString, made);
    const shell::Edition &ed =
        edition == QLatin1String("odrix") ? school::odrixEdition() : shell::ulvixEdition();
    const bool restored = made == QLatin1String("restored");
    TempProgram p(restored, &ed);
    QTemporaryDir store;
    if (restored) {
        p.addTimetable(QStringLiteral("备份里的"));
        QVERIFY(shell::backupTo(p.st, store.path()));
        p.addTimetable(QStringLiteral("现在的"));
        QString error;
        QCOMPARE(shell::restoreFrom(p.st, store.path(), &error), shell::RestoreResult::Done);
    } else {
        QVERIFY(!QFile::exists(p.st.datafile));
        QVERIFY(shell::opendb(p.st, p.folder()));
    }
    TempProgram linked(false, &ed);
    QVERIFY(QFile::link(p.st.datafile, linked.st.datafile));
    std::unique_ptr<QProcess> second = testing::startHelper({"start", linked.folder(), edition});
    QVERIFY(second->waitForFinished(120000));
    const QString said = QString::fromUtf8(second->readAllStandardOutput()).trimmed();
    QCOMPARE(second->exitCode(), 3);
    QVERIFY2(said.startsWith(QStringLiteral("本系统已经在运行：数据文件 %1 正由另一个程序使用")
                                 .arg(QDir::toNativeSeparators(linked.st.datafile))),
             qPrintable(said));
    QVERIFY(p.db.hold().holds(p.st.datafile));
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from info")).toInt(), restored ? 1 : 0);
}

int main(int argc, char *argv[])
{
    // exported FOLDER ulvix FILE: starts as the program would in FOLDER, then exports a workbook to FILE and
    // is killed when its copy is whole but not yet renamed into place.
    const testing::HelperStep exported = [](int argc, char **argv, const QStringList &a) {
        QCoreApplication app(argc, argv);
        shell::AppState st;
        st.edition = &shell::ulvixEdition();
        st.otherEdition = &school::odrixEdition();
        platform::Db db;
        st.conn = &db;
        testing::ScriptedPrompter prompter;
        st.prompter = &prompter;
        if (!shell::opendb(st, a.value(1))) return 3;
        platform::DiskSteps steps;
        steps.fsync = [](int) {
            ::raise(SIGKILL);
            return 0;
        };
        platform::useDiskSteps(steps);
        platform::Workbook wb;
        wb.setCell(0, 0, QStringLiteral("课表"));
        if (platform::Workbook::available()) wb.save(a.value(3));
        platform::writeWholeFile(a.value(3), "written");
        return 4;
    };
    if (testing::isHelperRun(argc, argv))
        return testing::runHelper(argc, argv, {{QStringLiteral("exported"), exported}});
    QApplication app(argc, argv);
    tst_backup tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_backup.moc"
