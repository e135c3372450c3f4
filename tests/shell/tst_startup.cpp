// Start-up: one program per data file, the data file made from the template, its schema, files that are
// not ours (refused with their reason and left alone), files that hold nothing, and the names.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/autopk.h"
#include "platform/exportfile.h"
#include "platform/filewrite.h"
#include "platform/ui/statuspanels.h"
#include "school/shell/odrixedition.h"
#include "shell/clearpk.h"
#include "shell/createdata.h"
#include "shell/dbread.h"
#include "shell/edition.h"
#include "shell/services.h"
#include "shell/startup.h"
#include "shell/ui/frmschool.h"
#include "shell/ui/mainflow.h"
#include "shell/ui/mdiform1.h"
#include "support/progressrecorder.h"
#include "support/smalldisk.h"
#include "support/tempprogram.h"
#include "support/watchedfiles.h"

using testing::LockedElsewhere;
using testing::tableAbsent;
using testing::TempProgram;

namespace
{
QByteArray bytes(const QString &path)
{
    // A pipe is not opened: that would wait for a program at its other end.
    QFile f(path);
    return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

QStringList tablesOf(platform::Db &db)
{
    platform::DbQuery t = db.query(QStringLiteral(
        "select name from sqlite_master where type='table' and name not like 'sqlite_%' order by rowid"));
    QStringList tables;
    while (t.next())
        tables << t.value(0).toString();
    return tables;
}

const QStringList kUlvixTables = {"info",  "rule",      "zdarea",   "zdpart",   "zdzy",
                                  "zdban", "zdteacher", "zdlesson", "zdroomlb", "zdroom"};

// A data file of edition with a timetable and a teacher, written into path by a program run that has ended.
void makeDataFile(const QString &path, const shell::Edition &edition)
{
    TempProgram other(true, &edition);
    other.addTimetable(QStringLiteral("别处的课表"));
    other.exec(QStringLiteral("insert into zdteacher (name) values ('张三')"));
    other.db.close();
    QFile::remove(path);
    QVERIFY(QFile::copy(other.st.datafile, path));
}

// The lines of a refused start: the usual message, then the reason.
void checkRefusal(const TempProgram &p, const QString &reasonPart)
{
    QCOMPARE(p.prompter.shown().size(), 1);
    const QStringList lines = p.prompter.last().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QString::fromUtf8(shell::kDriverBroken));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("原因：")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).contains(reasonPart), qPrintable(lines.at(1)));
}

// The message of a data file SQLite found damaged: the file named with its path, what was found, and how
// the backup takes its place, as the only box; nothing of the drivers, nor SQLite's own words.
void checkDamaged(const TempProgram &p, const QString &reasonPart)
{
    QCOMPARE(p.prompter.shown().size(), 1);
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
    const QString text = p.prompter.last();
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("数据文件 %1 已损坏，本系统不能使用它。")
                              .arg(QDir::toNativeSeparators(QFileInfo(p.st.datafile).absoluteFilePath())));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("原因：")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).contains(reasonPart), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).contains(p.st.edition->backupFile) &&
                 lines.at(2).contains(QDir::toNativeSeparators(QFileInfo(p.st.datafile).absolutePath())) &&
                 lines.at(2).contains(QStringLiteral("改名为 ulvix.dat")),
             qPrintable(lines.at(2)));
    QVERIFY2(!text.contains(QString::fromUtf8(shell::kDriverBroken)), qPrintable(text));
    for (const char *english : {"malformed", "database", "not a"})
        QVERIFY2(!text.contains(QLatin1String(english)), qPrintable(text));
}

// A data file of edition whose header SQLite does not take for a database's (its page size torn), though it
// begins as one.
void tearHeader(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(16));
    QCOMPARE(f.write(QByteArray("\x00\x03", 2)), qint64(2));
}

// A data file with a torn page in the middle, as a failing disk leaves it, its header and its tables' list
// sound, written where p's data file goes: the whole check cannot read the page. Hands back the id of its
// timetable; incomplete: a base table is missing too; inLessons: the page is one of the timetable's lessons
// (2,000 of them), which a run reads first, otherwise of a table nothing but the check reads.
int fileWithATornPage(TempProgram &p, bool incomplete, bool inLessons = false)
{
    TempProgram other;
    const int kbid = other.addTimetable(QStringLiteral("已排课表"), 4, 4, 2, 18, 2);
    const QString torn = inLessons ? other.st.conb() : QStringLiteral("notes");
    if (inLessons) {
        other.exec(
            QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
                           "insert into %1 (conaid,lx,bans,banc,lesson,teacher,js,w12,times,flag,xq,jieno) "
                           "select 1,1,':1:','班1','语文',hex(randomblob(100)),1,0,'C',0,0,0 from n")
                .arg(torn));
    } else {
        other.exec(QStringLiteral("create table notes (x blob)"));
        other.exec(
            QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
                           "insert into notes select randomblob(200) from n"));
    }
    if (incomplete) other.exec(QStringLiteral("drop table rule"));
    const int page = other.db
                         .scalar(QStringLiteral("select pageno from dbstat where name=? and pagetype='leaf' "
                                                "order by pageno limit 1 offset 20"),
                                 {torn})
                         .toInt();
    const int pageSize = other.db.scalar(QStringLiteral("pragma page_size")).toInt();
    other.db.close();
    if (page <= 1 || !QFile::copy(other.st.datafile, p.st.datafile)) return 0;
    QFile f(p.st.datafile);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(qint64(page - 1) * pageSize) ||
        f.write(QByteArray(pageSize, '\xff')) != pageSize)
        return 0;
    return kbid;
}

const shell::Edition &editionNamed(const QString &name)
{
    return name == QLatin1String("odrix") ? school::odrixEdition() : shell::ulvixEdition();
}

const QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions kReadWrite = kReadOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
const QFile::Permissions kEnter = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
} // namespace

class tst_startup : public QObject
{
    Q_OBJECT
  private slots:
    void firstStartCreatesTheTenTables();
    void theStartsDiskWaitsKeepTheWindowTurning_data();
    void theStartsDiskWaitsKeepTheWindowTurning();
    void missingTemplateEndsTheProgram_data();
    void missingTemplateEndsTheProgram();
    void fileNotOursIsRefusedWithItsReason_data();
    void fileNotOursIsRefusedWithItsReason();
    void damagedFileIsRefusedBeforeTheFirstWrite_data();
    void damagedFileIsRefusedBeforeTheFirstWrite();
    void aWriteThatWaitsForTheCheckSaysSo_data();
    void aWriteThatWaitsForTheCheckSaysSo();
    void aRunThatMeetsTheDamageFirstTellsItOnce();
    void fileThatHoldsNothingIsBuiltAfresh_data();
    void fileThatHoldsNothingIsBuiltAfresh();
    void missingBaseTablesAreCreated();
    void failedCreationLeavesNoDataFile();
    void fileHeldByAnotherConnectionIsNamed_data();
    void fileHeldByAnotherConnectionIsNamed();
    void secondProgramOnTheSameFileIsRefused();
    void secondProgramThroughALinkIsRefused_data();
    void secondProgramThroughALinkIsRefused();
    void programsStartedTogether_data();
    void programsStartedTogether();
    void lockOfAKilledProgramDoesNotLockTheUserOut_data();
    void lockOfAKilledProgramDoesNotLockTheUserOut();
    void lockFileOfNoRunningProgram_data();
    void lockFileOfNoRunningProgram();
    void unreadableLockOfAnotherUsersProgram_data();
    void unreadableLockOfAnotherUsersProgram();
    void readOnlyFilesAreNamed_data();
    void readOnlyFilesAreNamed();
    void lockFileThatCannotBeMadeIsToldWhy_data();
    void lockFileThatCannotBeMadeIsToldWhy();
    void namesAreAskedUntilStored_data();
    void namesAreAskedUntilStored();
    void blankSchoolNameIsRefused_data();
    void blankSchoolNameIsRefused();
    void unreadableSettingsAreToldOnce_data();
    void unreadableSettingsAreToldOnce();
    void createkcbAndTableexists();
    void namesFromSettings();
    void programFolderEndsInOneSlash();
};

void tst_startup::firstStartCreatesTheTenTables()
{
    TempProgram p(false);
    QVERIFY(!QFile::exists(p.st.datafile));
    QVERIFY(shell::opendb(p.st, p.folder()));
    QVERIFY(p.prompter.shown().isEmpty());
    QCOMPARE(p.st.kbid, 0);
    QCOMPARE(p.st.ndays, 6);
    QCOMPARE(p.st.js1, 4);
    QCOMPARE(p.st.js2, 3);
    QCOMPARE(p.st.js3, 0);
    QCOMPARE(p.st.days[1], QStringLiteral("110"));
    QCOMPARE(p.st.days[7], QStringLiteral("000"));
    // The file was built aside and renamed into place; the program holds it.
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".new")));
    QVERIFY(p.db.hold().holds(p.st.datafile));

    QCOMPARE(tablesOf(p.db), kUlvixTables);
    const QHash<QString, QStringList> expected = {
        {"info",
         {"kbid", "title", "near", "js1", "js2", "js3", "day1", "day2", "day3", "day4", "day5", "day6",
          "day7", "weeks", "curzt", "jhid"}},
        {"rule", {"gzid", "kid", "times", "text"}},
        {"zdarea", {"qyid", "name"}},
        {"zdpart", {"xbid", "qyid", "name"}},
        {"zdzy", {"zyid", "xbid", "name"}},
        {"zdban", {"banid", "name", "xbid", "zyid", "man", "woman", "allren", "bzr"}},
        {"zdteacher", {"jsid", "name", "xbid"}},
        {"zdlesson", {"lessonid", "name", "xbid"}},
        {"zdroomlb", {"lbid", "name", "qyid"}},
        {"zdroom", {"roomid", "name", "seat", "lbid", "qyid"}},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        platform::DbQuery q = p.db.query(QStringLiteral("pragma table_info(%1)").arg(it.key()));
        QStringList columns;
        while (q.next())
            columns << q.value(1).toString();
        QCOMPARE(columns, it.value());
        QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(it.key())).toInt(), 0);
    }
}

void tst_startup::theStartsDiskWaitsKeepTheWindowTurning_data()
{
    QTest::addColumn<QString>("program");
    // The files whose bytes the first start forces onto the disk (without the letters of a file written
    // beside), the folder entries it forces, and whether the disk takes the first two together.
    QTest::addColumn<QStringList>("forced");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("together");
    QTest::newRow("ulvix, first start") << "ulvix" << QStringList{"ulvix.dat.new"} << 1 << false;
    QTest::newRow("odrix, first start: the spare copy of the template too")
        << "odrix" << QStringList{"odrix.dat.new", "odrix.tmp"} << 2 << true;
}

// The start waits for a disk slow to confirm before the main window can show, seconds each time on a slow
// stick, so it waits as few times as it can: the new data file is made with SQLite's syncs off and forced
// onto the disk whole once, then its new name; the spare copy of the template is written meanwhile. The waits
// are made aside while the start's progress window has its turns and says why (nothing stops the start), and
// the window is gone once the start is done.
void tst_startup::theStartsDiskWaitsKeepTheWindowTurning()
{
    QFETCH(QString, program);
    QFETCH(QStringList, forced);
    QFETCH(int, entries);
    QFETCH(bool, together);
    TempProgram p(false, &editionNamed(program));
    std::atomic<int> turns{0}, slowed{0}, turned{0}, waiting{0}, mostWaiting{0}, folders{0}, sqliteSyncs{0};
    QStringList seen, forcedSeen;
    QMutex forcedLock;
    p.st.hooks.progressWindow = [&]() -> std::unique_ptr<shell::Progress> {
        auto rec = std::make_unique<testing::KeptProgress>(&seen, true);
        rec->onYield = [&turns](int) { ++turns; };
        return rec;
    };
    // Each step of the disk answers once the window had two turns while it waited, or after two seconds.
    const auto slow = [&] {
        ++slowed;
        const int now = ++waiting;
        for (int most = mostWaiting; now > most && !mostWaiting.compare_exchange_weak(most, now);) {
        }
        const int at = turns;
        QDeadlineTimer late(2000);
        while (turns < at + 2 && !late.hasExpired())
            QThread::msleep(1);
        if (turns >= at + 2) ++turned;
        --waiting;
    };
    platform::DiskSteps steps;
    steps.fsync = [&](int fd) {
        QString name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd))).fileName();
        name.remove(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}$")));
        {
            const QMutexLocker held(&forcedLock);
            forcedSeen << name;
        }
        slow();
        return ::fsync(fd);
    };
    steps.syncFolder = [&](const QString &folder) {
        ++folders;
        slow();
        return platform::systemSyncFolder(folder);
    };
    const testing::WatchedFiles sqlite({}, {}, [&](const QString &) { ++sqliteSyncs; });
    const platform::DiskSteps usual = platform::useDiskSteps(steps);
    const bool started = shell::opendb(p.st, p.folder());
    platform::useDiskSteps(usual);
    QVERIFY(started);
    forcedSeen.sort();
    QCOMPARE(forcedSeen, forced);
    QCOMPARE(folders.load(), entries);
    QCOMPARE(sqliteSyncs.load(), 0);
    if (together) QCOMPARE(mostWaiting.load(), 2);
    QCOMPARE(turned.load(), slowed.load());
    QVERIFY2(seen.contains(QStringLiteral("label ") + shell::startingLabel()),
             qPrintable(seen.join(QLatin1Char(','))));
    QCOMPARE(seen.last(), QStringLiteral("close"));
    QVERIFY(p.db.hold().holds(p.st.datafile));
}

void tst_startup::missingTemplateEndsTheProgram_data()
{
    QTest::addColumn<bool>("dataFilePresent");
    QTest::newRow("no data file") << false;
    QTest::newRow("data file present") << true;
}

void tst_startup::missingTemplateEndsTheProgram()
{
    QFETCH(bool, dataFilePresent);
    TempProgram p(false);
    if (dataFilePresent) QVERIFY(QFile::copy(TempProgram::templatePath(), p.st.datafile));
    QVERIFY(QFile::remove(p.st.createfile));
    QVERIFY(!shell::opendb(p.st, p.folder()));
    QCOMPARE(p.prompter.texts(), QStringList{QString::fromUtf8(shell::kTemplateMissing)});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QCOMPARE(QFile::exists(p.st.datafile), dataFilePresent);
    QVERIFY(!p.db.isOpen());
    QVERIFY(!p.db.hold().holds(p.st.datafile));
}

void tst_startup::fileNotOursIsRefusedWithItsReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("damaged"); // told as a damaged data file, not with the usual message
    QTest::newRow("text file") << "text"
                               << "ulvix.dat 不是数据库文件" << false;
    QTest::newRow("truncated data file")
        << "truncated"
        << "ulvix.dat 已损坏，不能作为数据库打开（文件中的数据已损坏，不能读取）" << true;
    QTest::newRow("data file with a torn header")
        << "torn header"
        << "ulvix.dat 已损坏，不能作为数据库打开（文件头已损坏，不能识别为数据库）" << true;
    QTest::newRow("school program's file") << "odrix"
                                           << "ulvix.dat 是 Zorvik(中小学版) 的数据文件" << false;
    QTest::newRow("database with a foreign info table")
        << "foreign info"
        << "ulvix.dat 不是本系统的数据文件：数据表 info 缺少列 title、near" << false;
    QTest::newRow("database without info")
        << "no info"
        << "ulvix.dat 不是本系统的数据文件：缺少数据表 info、rule、zdarea" << false;
}

void tst_startup::fileNotOursIsRefusedWithItsReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, damaged);
    TempProgram p(false);
    if (kind == QLatin1String("text")) {
        writeFile(p.st.datafile, "名单\r\nnot a database at all\r\n");
    } else if (kind == QLatin1String("truncated")) {
        makeDataFile(p.st.datafile, shell::ulvixEdition());
        // A copy cut short, as an interrupted transfer leaves it.
        QFile f(p.st.datafile);
        QVERIFY(f.resize(f.size() / 2));
    } else if (kind == QLatin1String("torn header")) {
        makeDataFile(p.st.datafile, shell::ulvixEdition());
        tearHeader(p.st.datafile);
    } else if (kind == QLatin1String("odrix")) {
        makeDataFile(p.st.datafile, school::odrixEdition());
    } else {
        platform::Db other;
        writeFile(p.st.datafile, QByteArray());
        QVERIFY(other.open(p.st.datafile));
        if (kind == QLatin1String("foreign info")) {
            QVERIFY(other.exec(QStringLiteral("create table info (kbid integer, note text)")));
            QVERIFY(other.exec(QStringLiteral("insert into info values (1, 'x')")));
        } else {
            QVERIFY(other.exec(QStringLiteral("create table notes (x integer)")));
            QVERIFY(other.exec(QStringLiteral("insert into notes values (1)")));
        }
        other.close();
    }
    const QByteArray before = bytes(p.st.datafile);

    QVERIFY(!shell::opendb(p.st, p.folder()));
    if (damaged)
        checkDamaged(p, reason);
    else
        checkRefusal(p, reason);
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
    QCOMPARE(bytes(p.st.datafile), before);
    QVERIFY(!p.db.isOpen());
    // The refused program lets the file go: nothing else is locked out by it.
    QVERIFY(!QFile::exists(platform::DataFileLock::lockPath(p.st.datafile)));
}

void tst_startup::damagedFileIsRefusedBeforeTheFirstWrite_data()
{
    QTest::addColumn<bool>("incomplete");
    QTest::newRow("every base table there") << false;
    QTest::newRow("a base table missing") << true;
}

// A data file with a torn page in the middle, as a failing disk leaves it, its header and its tables'
// list sound: the check cannot read the page. The start does not wait for the whole check, but nothing is
// written into the file before the check has found it sound: a damaged file is refused before the first
// write, told once as a damaged file, and the program ends. Reads never wait for the check: the columns of
// a table, read as every open of a timetable reads them, go through. A file that lacks a base table is made
// complete only when it is sound.
void tst_startup::damagedFileIsRefusedBeforeTheFirstWrite()
{
    QFETCH(bool, incomplete);
    TempProgram p(false);
    const int kbid = fileWithATornPage(p, incomplete);
    QVERIFY(kbid > 0);
    const QByteArray before = bytes(p.st.datafile);

    const QString damaged = QStringLiteral("ulvix.dat 已损坏（文件中的数据已损坏，不能读取）");
    if (incomplete) {
        QVERIFY(!shell::opendb(p.st, p.folder()));
        checkDamaged(p, damaged);
        QCOMPARE(bytes(p.st.datafile), before);
        return;
    }
    QVERIFY(shell::opendb(p.st, p.folder()));
    bool ended = false;
    p.st.hooks.endProgram = [&ended] { ended = true; };
    // The first read of a table's columns on the connection, as opening a timetable makes it.
    QVERIFY(shell::idsFit(p.db, QStringLiteral("conb%1").arg(kbid), QStringLiteral("conbid")));
    QVERIFY(p.db.columns(QStringLiteral("zdban")).ok());
    QVERIFY(!p.st.dataFileRefused);
    // A command's write waits for the check and is refused; the command's own failure says nothing beside
    // the refusal.
    p.st.kbid = kbid;
    p.st.curzt = 2;
    p.prompter.answerYes();
    QVERIFY(!shell::clearpk(p.st));
    QVERIFY(!p.db.exec(QStringLiteral("insert into zdteacher (name) values ('李四')")));
    QVERIFY(!p.db.exec(QStringLiteral("create table more (x integer)")));
    QCOMPARE(bytes(p.st.datafile), before);
    QCOMPARE(p.prompter.shown().size(), 1); // the question of 清除排课
    p.prompter.clear();
    // The findings reach the window's thread through its event loop.
    QCoreApplication::sendPostedEvents();
    checkDamaged(p, damaged);
    QVERIFY(p.st.dataFileRefused);
    QVERIFY(ended);
    // A temporary table is no write into the file.
    QVERIFY(p.db.exec(QStringLiteral("create temp table scratch (x integer)")));
    QVERIFY(p.db.exec(QStringLiteral("insert into scratch values (1)")));
    QCOMPARE(bytes(p.st.datafile), before);
}

void tst_startup::aWriteThatWaitsForTheCheckSaysSo_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound file: the write goes on") << false;
    QTest::newRow("damaged file: the write is refused, told once") << true;
}

// A write that must wait for the start's check (here the check itself waits for another program's lock on
// the file) gives the window its turns while it waits, and once the wait has taken 200 ms the progress
// window says that the data file is being checked; it cannot be stopped. The write then goes on, or, on a
// damaged file, is refused and told once, by the check's own message. A write that need not wait shows
// nothing.
void tst_startup::aWriteThatWaitsForTheCheckSaysSo()
{
    QFETCH(bool, damaged);
    TempProgram p(false);
    if (damaged) QVERIFY(fileWithATornPage(p, false) > 0);
    QVERIFY(shell::opendb(p.st, p.folder()));
    bool ended = false;
    p.st.hooks.endProgram = [&ended] { ended = true; };
    // The start's check is given up; another program holds the file while the check is made again.
    p.st.fileCheck.reset();
    std::optional<LockedElsewhere> held;
    held.emplace(p);
    shell::checkAside(p.st);

    int windows = 0;
    QStringList seen;
    p.st.hooks.progressWindow = [&]() -> std::unique_ptr<shell::Progress> {
        ++windows;
        auto rec = std::make_unique<testing::KeptProgress>(&seen);
        // The other program lets go once the window has shown and had a turn.
        rec->onYield = [&held, r = rec.get()](int) {
            if (r->shows > 0) held.reset();
        };
        return rec;
    };
    const QByteArray before = bytes(p.st.datafile);
    const platform::DbResult written =
        p.db.exec(QStringLiteral("insert into zdteacher (name) values ('李四')"));
    QVERIFY(!held);
    QCOMPARE(windows, 1);
    const qsizetype shown = seen.indexOf(QStringLiteral("show"));
    QVERIFY2(shown > 0, qPrintable(seen.join(QLatin1Char(','))));
    QVERIFY(seen.contains(QStringLiteral("stop refused")));
    QCOMPARE(seen.at(shown - 1), QStringLiteral("label ") + shell::checkingLabel());
    // Turns before the window showed, without the clerk's input, and after it.
    const qsizetype quiet = seen.indexOf(QStringLiteral("quiet yield"));
    QVERIFY(quiet >= 0 && quiet < shown);
    QVERIFY(seen.indexOf(QStringLiteral("yield"), shown) > shown);
    QCOMPARE(seen.last(), QStringLiteral("close"));
    QCoreApplication::sendPostedEvents();
    if (damaged) {
        QVERIFY(!written);
        QCOMPARE(bytes(p.st.datafile), before);
        checkDamaged(p, QStringLiteral("ulvix.dat 已损坏（文件中的数据已损坏，不能读取）"));
        QVERIFY(ended);
        return;
    }
    QVERIFY2(written, qPrintable(written.reason()));
    QVERIFY(p.prompter.shown().isEmpty());
    QVERIFY(!ended);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from zdteacher where name='李四'")).toInt(), 1);
    // The check has passed: the next write shows nothing.
    QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values ('王五')")));
    QCOMPARE(windows, 1);
}

// A run's first read comes to a damaged page of the lessons before the start's check, aside, has told its
// findings (a large file takes it seconds): the damage is told once, as a damaged data file and not in
// SQLite's words after the run's lead, nothing is written, and the program ends. The check's findings, when
// they reach the window's thread, say nothing more.
void tst_startup::aRunThatMeetsTheDamageFirstTellsItOnce()
{
    TempProgram p(false);
    const int kbid = fileWithATornPage(p, false, true);
    QVERIFY(kbid > 0);
    QVERIFY(shell::opendb(p.st, p.folder()));
    bool ended = false;
    p.st.hooks.endProgram = [&ended] { ended = true; };
    const QByteArray before = bytes(p.st.datafile);
    p.st.kbid = kbid;
    p.st.curzt = 1;
    // A run without a window gives the event loop no turn: the check's findings wait in its queue.
    QVERIFY(!engine::autopk(p.st, 0, engine::RunContext{}));
    const QString damaged = QStringLiteral("ulvix.dat 已损坏（文件中的数据已损坏，不能读取）");
    checkDamaged(p, damaged);
    QVERIFY(p.st.dataFileRefused);
    QVERIFY(ended);
    p.st.fileCheck->wait();
    QCoreApplication::sendPostedEvents();
    checkDamaged(p, damaged);
    QVERIFY(!p.db.exec(QStringLiteral("insert into zdteacher (name) values ('李四')")));
    QCOMPARE(bytes(p.st.datafile), before);
}

void tst_startup::fileThatHoldsNothingIsBuiltAfresh_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("zero bytes") << "empty";
    QTest::newRow("bare template copy") << "template";
    QTest::newRow("template copy and a half-built file with its journal") << "leftovers";
}

void tst_startup::fileThatHoldsNothingIsBuiltAfresh()
{
    QFETCH(QString, kind);
    TempProgram p(false);
    if (kind == QLatin1String("empty")) {
        writeFile(p.st.datafile, QByteArray());
    } else {
        QVERIFY(QFile::copy(TempProgram::templatePath(), p.st.datafile));
        if (kind == QLatin1String("leftovers")) {
            QVERIFY(QFile::copy(TempProgram::templatePath(), p.st.datafile + QStringLiteral(".new")));
            writeFile(p.st.datafile + QStringLiteral(".new-journal"), QByteArray(1024, '\x5a'));
        }
    }
    QVERIFY(shell::opendb(p.st, p.folder()));
    QVERIFY(p.prompter.shown().isEmpty());
    QCOMPARE(tablesOf(p.db), kUlvixTables);
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".new")));
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".new-journal")));
    QCOMPARE(p.db.checkIntegrity(false).toString(), QStringLiteral("ok"));
}

void tst_startup::missingBaseTablesAreCreated()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("秋季"));
    p.exec(QStringLiteral("insert into zdteacher (name) values ('张三')"));
    p.exec(QStringLiteral("drop table rule"));
    p.exec(QStringLiteral("drop table zdroom"));
    p.db.unlock();

    QVERIFY(shell::opendb(p.st, p.folder()));
    QVERIFY(p.prompter.shown().isEmpty());
    for (const QString &t : kUlvixTables)
        QVERIFY2(shell::tableexists(p.db, t).value(), qPrintable(t));
    QCOMPARE(p.db.scalar(QStringLiteral("select title from info")).toString(), QStringLiteral("秋季"));
    QCOMPARE(p.db.scalar(QStringLiteral("select name from zdteacher")).toString(), QStringLiteral("张三"));
    QVERIFY(shell::tableexists(p.db, QStringLiteral("cona1")).value());
    platform::DbQuery q = p.db.query(QStringLiteral("select name from pragma_table_info('zdroom')"));
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    QCOMPARE(columns, QStringList({"roomid", "name", "seat", "lbid", "qyid"}));
}

void tst_startup::failedCreationLeavesNoDataFile()
{
    TempProgram p(false);
    // A template that is not a database: the copy succeeds, the creation of the tables cannot.
    writeFile(p.st.createfile, "garbage");
    QVERIFY(!shell::opendb(p.st, p.folder()));
    checkRefusal(p, QStringLiteral("模板 create.dll 不是可用的数据库"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QVERIFY(!QFile::exists(p.st.datafile));
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".new")));

    // With a good template the next start creates the file.
    QVERIFY(QFile::remove(p.st.createfile));
    QVERIFY(QFile::copy(TempProgram::templatePath(), p.st.createfile));
    QVERIFY(shell::opendb(p.st, p.folder()));
    QCOMPARE(tablesOf(p.db), kUlvixTables);
}

// A data file another connection holds (a tool in the middle of its commit) is not called damaged or foreign:
// the start waits for it once and is refused with that reason, and the file is left as it is. So is the look
// at a data file that finds it held after it was opened.
void tst_startup::fileHeldByAnotherConnectionIsNamed_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("held before the start") << true;
    QTest::newRow("held after the file was opened") << false;
}

void tst_startup::fileHeldByAnotherConnectionIsNamed()
{
    QFETCH(bool, atStart);
    TempProgram p(false);
    makeDataFile(p.st.datafile, shell::ulvixEdition());
    const QByteArray before = bytes(p.st.datafile);
    platform::Db opened;
    if (!atStart) QVERIFY(opened.open(p.st.datafile));
    platform::Db other;
    QVERIFY(other.open(p.st.datafile));
    QVERIFY(other.exec(QStringLiteral("begin exclusive")));
    const QString reason = QStringLiteral("ulvix.dat 正被另一程序占用，现在不能读取（database is locked）。");
    if (atStart) {
        // The start is one action: of the connections that look at the file, only the first waits for it.
        const int waits = platform::Db::busyWaits();
        QVERIFY(!shell::opendb(p.st, p.folder()));
        checkRefusal(p, reason);
        QCOMPARE(platform::Db::busyWaits() - waits, 1);
    } else {
        const shell::DataFileCheck c = shell::checkDataFile(opened, p.st, QStringLiteral("ulvix.dat"), false);
        QCOMPARE(c.kind, shell::DataFileCheck::Unreadable);
        QCOMPARE(c.reason, reason);
    }
    QVERIFY(other.exec(QStringLiteral("rollback")));
    other.close();
    QCOMPARE(bytes(p.st.datafile), before);
}

void tst_startup::secondProgramOnTheSameFileIsRefused()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("正在排的课表"));
    const QByteArray before = bytes(p.st.datafile);
    const QString inUse =
        QStringLiteral("本系统已经在运行：数据文件 %1 正由另一个程序使用（计算机 %2，进程号 %3）。")
            .arg(QDir::toNativeSeparators(p.st.datafile), QSysInfo::machineHostName())
            .arg(QCoreApplication::applicationPid());

    // A second copy of the program started in the same folder.
    std::unique_ptr<QProcess> second = testing::startHelper({"start", p.folder(), "ulvix"});
    QVERIFY(second->waitForFinished(120000));
    QCOMPARE(second->exitCode(), 3);
    const QString said = QString::fromUtf8(second->readAllStandardOutput());
    QVERIFY2(said.startsWith(inUse), qPrintable(said));
    QVERIFY(said.contains(QStringLiteral("请先关闭那个程序")));
    QVERIFY2(said.contains(QDir::toNativeSeparators(platform::DataFileLock::lockPath(p.st.datafile))),
             qPrintable(said));
    QCOMPARE(bytes(p.st.datafile), before);
    QVERIFY(p.db.hold().holds(p.st.datafile));

    // The same inside one process: a second connection gets the same answer and the first keeps working.
    shell::AppState st2 = p.st;
    platform::Db db2;
    testing::ScriptedPrompter prompter2;
    st2.conn = &db2;
    st2.prompter = &prompter2;
    QVERIFY(!shell::opendb(st2, p.folder()));
    QCOMPARE(prompter2.shown().size(), 1);
    QVERIFY(prompter2.last().startsWith(inUse));
    QCOMPARE(prompter2.lastIcon(), platform::Prompter::Exclamation);
    QVERIFY(!db2.isOpen());
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from info")).toInt(), 1);

    // Once the first program has ended, the next start goes ahead.
    p.db.unlock();
    QVERIFY(shell::opendb(st2, p.folder()));
    QVERIFY(db2.hold().holds(p.st.datafile));
}

void tst_startup::secondProgramThroughALinkIsRefused_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("symbolic");  // the second folder's data file is a symbolic link, else a hard link
    QTest::addColumn<bool>("linkFirst"); // the program through the link is the one that runs first
    for (const char *edition : {"ulvix", "odrix"})
        for (const bool symbolic : {true, false})
            for (const bool linkFirst : {false, true})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1: %2 link, %3 first")
                        .arg(edition, symbolic ? "symbolic" : "hard", linkFirst ? "the link" : "the file")))
                    << edition << symbolic << linkFirst;
}

// Two program folders reach one data file: the second folder's data file is a link to the first's. Whichever
// starts second is refused, through the link or not, and leaves nothing behind; once the first has ended,
// the other starts.
void tst_startup::secondProgramThroughALinkIsRefused()
{
    QFETCH(QString, edition);
    QFETCH(bool, symbolic);
    QFETCH(bool, linkFirst);
    const shell::Edition &ed = editionNamed(edition);
    TempProgram p(true, &ed);
    p.addTimetable(QStringLiteral("正在排的课表"));
    p.db.unlock();
    TempProgram linked(false, &ed);
    if (symbolic)
        QVERIFY(QFile::link(p.st.datafile, linked.st.datafile));
    else
        QVERIFY(::link(QFile::encodeName(p.st.datafile).constData(),
                       QFile::encodeName(linked.st.datafile).constData()) == 0);
    const QByteArray before = bytes(p.st.datafile);
    TempProgram &first = linkFirst ? linked : p;
    TempProgram &second = linkFirst ? p : linked;

    std::unique_ptr<QProcess> running = testing::startHelper({"hold", first.folder(), edition});
    QVERIFY(testing::waitReady(*running));
    const QStringList beforeSecond =
        QDir(second.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // A program started in the second folder, and a second connection of this one.
    std::unique_ptr<QProcess> refused = testing::startHelper({"start", second.folder(), edition});
    QVERIFY(refused->waitForFinished(120000));
    QCOMPARE(refused->exitCode(), 3);
    const QString said = QString::fromUtf8(refused->readAllStandardOutput()).trimmed();
    QVERIFY(!shell::opendb(second.st, second.folder()));
    QCOMPARE(second.prompter.texts(), QStringList{said});
    QCOMPARE(second.prompter.lastIcon(), platform::Prompter::Exclamation);
    QVERIFY2(said.startsWith(QStringLiteral("本系统已经在运行：数据文件 %1 正由另一个程序使用")
                                 .arg(QDir::toNativeSeparators(second.st.datafile))),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("请先关闭那个程序")), qPrintable(said));
    QVERIFY(!second.db.isOpen());
    QCOMPARE(QDir(second.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             beforeSecond);
    QCOMPARE(bytes(p.st.datafile), before);
    QCOMPARE(running->state(), QProcess::Running);

    running->kill();
    QVERIFY(running->waitForFinished(60000));
    second.prompter.clear();
    QVERIFY(shell::opendb(second.st, second.folder()));
    QVERIFY(second.prompter.shown().isEmpty());
    QCOMPARE(second.db.scalar(QStringLiteral("select title from info")).toString(),
             QStringLiteral("正在排的课表"));
    // And now the first folder's program is the second one.
    QVERIFY(!shell::opendb(first.st, first.folder()));
    QVERIFY(first.prompter.last().startsWith(QStringLiteral("本系统已经在运行")));
}

void tst_startup::programsStartedTogether_data()
{
    QTest::addColumn<QString>("edition");
    // How each program reaches the one data file: "folder" from the folder that holds it, "hard" or
    // "symbolic" from a folder of its own whose data file is such a link to it, "other edition" as the
    // program of the other edition whose data file is a symbolic link to it (a program that refuses it).
    QTest::addColumn<QStringList>("reach");
    for (const char *edition : {"ulvix", "odrix"}) {
        const auto row = [&](const char *name) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(edition, name)));
        };
        *row("one folder") << edition << QStringList{"folder", "folder", "folder"};
        *row("one folder and a hard link") << edition << QStringList{"folder", "folder", "hard"};
        *row("one folder and a symbolic link") << edition << QStringList{"folder", "folder", "symbolic"};
        *row("three folders") << edition << QStringList{"folder", "hard", "symbolic"};
        *row("the other edition's link") << edition << QStringList{"folder", "hard", "other edition"};
    }
}

// Programs started at one instant on one data file, by whatever names: exactly one stays, every time, and
// each of the others ends with the reason: the file is in use, or it is the other edition's.
void tst_startup::programsStartedTogether()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, reach);
    const shell::Edition &ed = editionNamed(edition);
    const QString otherName =
        edition == QLatin1String("odrix") ? QStringLiteral("ulvix") : QStringLiteral("odrix");
    TempProgram p(true, &ed);
    p.addTimetable(QStringLiteral("正在排的课表"));
    p.db.unlock();
    std::vector<std::unique_ptr<TempProgram>> others;
    QList<QStringList> starts; // the helper's folder and edition, one per program
    for (const QString &how : reach) {
        if (how == QLatin1String("folder")) {
            starts << QStringList{p.folder(), edition};
            continue;
        }
        const bool otherEdition = how == QLatin1String("other edition");
        others.push_back(std::make_unique<TempProgram>(false, otherEdition ? &editionNamed(otherName) : &ed));
        const QString name = others.back()->st.datafile;
        if (how == QLatin1String("hard"))
            QVERIFY(::link(QFile::encodeName(p.st.datafile).constData(),
                           QFile::encodeName(name).constData()) == 0);
        else
            QVERIFY(QFile::link(p.st.datafile, name));
        starts << QStringList{others.back()->folder(), otherEdition ? otherName : edition};
    }
    // One line of a helper (a guard against one that hangs, not a measure of speed).
    const auto lineOf = [](QProcess &helper) {
        QDeadlineTimer giveUp(120000);
        while (!helper.canReadLine() && helper.state() == QProcess::Running && !giveUp.hasExpired())
            helper.waitForReadyRead(1000);
        return QString::fromUtf8(helper.readLine()).trimmed();
    };
    for (int round = 1; round <= 20; ++round) {
        std::vector<std::unique_ptr<QProcess>> programs;
        for (const QStringList &start : starts) {
            programs.push_back(testing::startHelper({"together", start.at(0), start.at(1)}));
            QCOMPARE(lineOf(*programs.back()), QStringLiteral("set"));
        }
        for (const auto &program : programs)
            program->write("go\n");
        for (const auto &program : programs)
            program->waitForBytesWritten(1000);
        QStringList said;
        int stayed = 0;
        for (const auto &program : programs) {
            said << lineOf(*program);
            if (said.last() == QLatin1String("stayed")) {
                ++stayed;
                continue;
            }
            QVERIFY2(said.last().startsWith(QStringLiteral("refused ")) &&
                         (said.last().contains(QStringLiteral("本系统已经在运行")) ||
                          said.last().contains(QStringLiteral("的数据文件，不能由本程序使用"))),
                     qPrintable(said.last()));
        }
        QVERIFY2(stayed == 1, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(said.join(" | "))));
        for (const auto &program : programs) {
            program->kill();
            QVERIFY(program->waitForFinished(60000));
        }
    }
    QVERIFY(shell::opendb(p.st, p.folder()));
    QCOMPARE(p.db.scalar(QStringLiteral("select title from info")).toString(),
             QStringLiteral("正在排的课表"));
}

void tst_startup::lockOfAKilledProgramDoesNotLockTheUserOut_data()
{
    QTest::addColumn<bool>("duringCreation");
    QTest::newRow("killed while running") << false;
    QTest::newRow("killed during its first creation") << true;
}

void tst_startup::lockOfAKilledProgramDoesNotLockTheUserOut()
{
    QFETCH(bool, duringCreation);
    TempProgram p(false);
    std::unique_ptr<QProcess> first = testing::startHelper({"hold", p.folder(), "ulvix"});
    QVERIFY(testing::waitReady(*first));
    const qint64 killedPid = first->processId();
    first->kill();
    QVERIFY(first->waitForFinished(60000));

    // The killed program's lock is still there and names it.
    QLockFile left(platform::DataFileLock::lockPath(p.st.datafile));
    qint64 pid = 0;
    QString host, app;
    QVERIFY(left.getLockInfo(&pid, &host, &app));
    QCOMPARE(pid, killedPid);
    if (duringCreation) {
        // What a first start killed half way leaves: the data file a bare copy of the template (as earlier
        // versions made it) and a file that was being built.
        QVERIFY(QFile::remove(p.st.datafile));
        QVERIFY(QFile::copy(TempProgram::templatePath(), p.st.datafile));
        QVERIFY(QFile::copy(TempProgram::templatePath(), p.st.datafile + QStringLiteral(".new")));
    } else {
        QVERIFY(p.db.open(p.st.datafile));
        p.exec(QStringLiteral("insert into zdteacher (name) values ('张三')"));
        p.db.close();
    }

    QVERIFY(shell::opendb(p.st, p.folder()));
    QVERIFY(p.prompter.shown().isEmpty());
    QVERIFY(p.db.hold().holds(p.st.datafile));
    QCOMPARE(tablesOf(p.db), kUlvixTables);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from zdteacher")).toInt(), duringCreation ? 0 : 1);
}

void tst_startup::lockFileOfNoRunningProgram_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("content"); // what the lock file holds
    QTest::addColumn<int>("answer");      // to the question about the other computer; -1: none is asked
    QTest::addColumn<bool>("started");
    const int yes = platform::Prompter::AnswerYes, no = platform::Prompter::AnswerNo;
    for (const char *edition : {"ulvix", "odrix"}) {
        auto row = [&](const char *name) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(edition, name)));
        };
        *row("empty") << edition << "empty" << -1 << true;
        *row("garbled") << edition << "garbled" << -1 << true;
        *row("another computer, Yes") << edition << "other host" << yes << true;
        *row("another computer, No") << edition << "other host" << no << false;
    }
    QTest::newRow("ulvix: no process number") << "ulvix"
                                              << "no pid" << -1 << true;
    QTest::newRow("ulvix: another computer of the same host name, Yes") << "ulvix"
                                                                        << "other machine" << yes << true;
    QTest::newRow("odrix: another computer of the same host name, No") << "odrix"
                                                                       << "other machine" << no << false;
    QTest::newRow("ulvix: empty, but a running program holds it") << "ulvix"
                                                                  << "held" << -1 << false;
}

// Real lock files that name no program running on this computer: an empty or garbled one is taken over; one
// of another computer's program is taken over only when the user says that program has ended.
void tst_startup::lockFileOfNoRunningProgram()
{
    QFETCH(QString, edition);
    QFETCH(QString, content);
    QFETCH(int, answer);
    QFETCH(bool, started);
    const shell::Edition &ed = editionNamed(edition);
    TempProgram p(false, &ed);
    makeDataFile(p.st.datafile, ed);
    const QByteArray dataBefore = bytes(p.st.datafile);
    const QString lock = platform::DataFileLock::lockPath(p.st.datafile);
    std::unique_ptr<QProcess> holder;
    if (content == QLatin1String("held")) {
        // A program that runs holds the lock; its lock file has lost what it said.
        holder = testing::startHelper({"hold", p.folder(), edition});
        QVERIFY(testing::waitReady(*holder));
        writeFile(lock, QByteArray());
    } else if (content == QLatin1String("empty")) {
        writeFile(lock, QByteArray());
    } else if (content == QLatin1String("garbled")) {
        writeFile(lock, QByteArray("\xff\xfe\x00\x13zq\r\n\x01", 9));
    } else if (content == QLatin1String("no pid")) {
        writeFile(lock, "ulvix\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    } else if (content == QLatin1String("other host")) {
        // As the program writes it on a computer named 机房-PC3: process number, program, host name, machine
        // id, boot id. The process number is one that runs here, so only the computer tells it apart.
        writeFile(lock, QByteArray::number(QCoreApplication::applicationPid()) + "\n" + edition.toUtf8() +
                            "\n" + QStringLiteral("机房-PC3").toUtf8() +
                            "\n0123456789abcdef0123456789abcdef\n5e6f7a8b-0000-4000-8000-123456789abc\n");
    } else {
        // Same host name, another machine id: another computer that kept the name it came with, whose
        // program's process number and name run here too.
        writeFile(lock, QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\n" +
                            QSysInfo::machineHostName().toUtf8() +
                            "\n0123456789abcdef0123456789abcdef\n5e6f7a8b-0000-4000-8000-123456789abc\n");
    }
    const QByteArray lockBefore = bytes(lock);
    if (answer >= 0) p.prompter.answer({platform::Prompter::Answer(answer)});

    QCOMPARE(shell::opendb(p.st, p.folder()), started);
    if (answer >= 0) {
        // One question names the computer, the process and the lock file.
        QCOMPARE(p.prompter.shown().size(), 1);
        const auto &asked = p.prompter.shown().first();
        QCOMPARE(asked.buttons, platform::Prompter::YesNo);
        QCOMPARE(asked.icon, platform::Prompter::Question);
        const QString host =
            content == QLatin1String("other host") ? QStringLiteral("机房-PC3") : QSysInfo::machineHostName();
        for (const QString &part : {QStringLiteral("计算机 ") + host,
                                    QStringLiteral("进程号 %1").arg(QCoreApplication::applicationPid()),
                                    QDir::toNativeSeparators(lock), QDir::toNativeSeparators(p.st.datafile)})
            QVERIFY2(asked.text.contains(part), qPrintable(asked.text + QStringLiteral(" / ") + part));
        QVERIFY(
            asked.text.endsWith(QStringLiteral("\n如果确定该计算机上的程序已经退出，是否解除锁定并继续？")));
        QCOMPARE(p.prompter.unanswered(), 0);
    } else if (started) {
        QVERIFY2(p.prompter.shown().isEmpty(), qPrintable(p.prompter.texts().join(QLatin1Char('\n'))));
    } else {
        // The lock file of a running program is never removed, whatever it holds.
        QCOMPARE(p.prompter.shown().size(), 1);
        QVERIFY2(p.prompter.last().startsWith(QStringLiteral("本系统已经在运行")),
                 qPrintable(p.prompter.last()));
        QVERIFY(p.prompter.last().contains(QDir::toNativeSeparators(lock)));
    }
    if (started) {
        QVERIFY(p.db.hold().holds(p.st.datafile));
        QCOMPARE(p.db.scalar(QStringLiteral("select name from zdteacher")).toString(),
                 QStringLiteral("张三"));
    } else {
        QVERIFY(!p.db.isOpen());
        QCOMPARE(bytes(lock), lockBefore);
    }
    QCOMPARE(bytes(p.st.datafile), dataBefore);
    QVERIFY(!QFile::exists(lock + QStringLiteral(".rmlock")));
    if (holder) {
        holder->kill();
        QVERIFY(holder->waitForFinished(60000));
    }
}

void tst_startup::unreadableLockOfAnotherUsersProgram_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("running"); // the first user's program still runs
    QTest::addColumn<bool>("yes");     // the answer to the question about the lock
    for (const char *edition : {"ulvix", "odrix"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1: ended, Yes").arg(edition))) << edition << false << true;
        QTest::newRow(qPrintable(QStringLiteral("%1: ended, No").arg(edition))) << edition << false << false;
        QTest::newRow(qPrintable(QStringLiteral("%1: running, Yes").arg(edition))) << edition << true << true;
    }
}

// Two users share the program folder. The first user's program runs with a private umask, so its lock file
// is for that user only; the second user's start cannot read it and must not take it for a stale one. Only
// the user can tell whether that program has ended, unless it holds the data file itself: then it runs.
void tst_startup::unreadableLockOfAnotherUsersProgram()
{
    QFETCH(QString, edition);
    QFETCH(bool, running);
    QFETCH(bool, yes);
    const shell::Edition &ed = editionNamed(edition);
    TempProgram p(false, &ed);
    makeDataFile(p.st.datafile, ed);
    // Every user may write in the folder and the data file.
    const QString dir = QDir::cleanPath(p.folder());
    QVERIFY(QFile::setPermissions(p.st.createfile, kReadOnly));
    QVERIFY(QFile::setPermissions(p.st.datafile, kReadWrite));
    QVERIFY(QFile::setPermissions(dir, kReadWrite | kEnter));
    const QString lock = platform::DataFileLock::lockPath(p.st.datafile);

    // Root reads every file: both programs run as users for whom permissions hold.
    std::unique_ptr<QProcess> first =
        testing::startHelper({"hold", p.folder(), edition, "colleague", "private"});
    if (!testing::waitReady(*first)) {
        first->waitForFinished(60000);
        if (first->exitCode() == 77)
            QSKIP("run as root and cannot give up its rights: permissions do not apply");
        QFAIL("the first program did not start");
    }
    QCOMPARE(QFileInfo(lock).owner(), QStringLiteral("daemon"));
    QVERIFY(!(QFileInfo(lock).permissions() & (QFile::ReadGroup | QFile::ReadOther)));
    const QByteArray dataBefore = bytes(p.st.datafile);
    if (!running) {
        // The first program was ended without letting its lock file go: by its user's log-out, a crash.
        first->kill();
        QVERIFY(first->waitForFinished(60000));
    }

    QStringList args = {"start", p.folder(), edition, "unprivileged"};
    if (yes) args << "yes";
    std::unique_ptr<QProcess> second = testing::startHelper(args);
    QVERIFY(second->waitForFinished(120000));
    const QString said = QString::fromUtf8(second->readAllStandardOutput()).trimmed();
    if (running) {
        // The program that holds the data file runs: nothing is asked, the start is refused.
        QCOMPARE(second->exitCode(), 3);
        QVERIFY2(said.startsWith(QStringLiteral("本系统已经在运行：数据文件 %1 正由另一个程序使用")
                                     .arg(QDir::toNativeSeparators(p.st.datafile))),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("如果确定")), qPrintable(said));
        QCOMPARE(QFileInfo(lock).owner(), QStringLiteral("daemon"));
        QCOMPARE(bytes(p.st.datafile), dataBefore);
        QCOMPARE(first->state(), QProcess::Running);
        first->kill();
        QVERIFY(first->waitForFinished(60000));
        return;
    }
    // One question names the data file, the lock file and its owner, and asks whether that program ended.
    for (const QString &part : {QDir::toNativeSeparators(p.st.datafile), QDir::toNativeSeparators(lock),
                                QStringLiteral("用户 daemon")})
        QVERIFY2(said.contains(part), qPrintable(said + QStringLiteral(" / ") + part));
    QVERIFY2(said.endsWith(QStringLiteral("\n如果确定该计算机上的程序已经退出，是否解除锁定并继续？")),
             qPrintable(said));
    QCOMPARE(said.count(QStringLiteral("如果确定")), 1);
    if (yes) {
        // The user said that program has ended: the lock is taken over and the start goes on (the second
        // program has ended since, letting its lock go).
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(!QFile::exists(lock));
    } else {
        // No ends the program; the other program's lock stays and the data file is as it was.
        QCOMPARE(second->exitCode(), 3);
        QCOMPARE(QFileInfo(lock).owner(), QStringLiteral("daemon"));
        QCOMPARE(bytes(p.st.datafile), dataBefore);
    }
    QVERIFY(!QFile::exists(lock + QStringLiteral(".rmlock")));
}

void tst_startup::readOnlyFilesAreNamed_data()
{
    QTest::addColumn<bool>("folderReadOnly");
    QTest::addColumn<bool>("dataFilePresent");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only folder, first start") << true << false << "是只读的，本系统不能在其中写入";
    QTest::newRow("read-only folder with a data file") << true << true << "是只读的，本系统不能在其中写入";
    QTest::newRow("read-only data file") << false << true << "数据文件 ulvix.dat 是只读文件";
}

void tst_startup::readOnlyFilesAreNamed()
{
    QFETCH(bool, folderReadOnly);
    QFETCH(bool, dataFilePresent);
    QFETCH(QString, reason);
    TempProgram p(false);
    if (dataFilePresent) makeDataFile(p.st.datafile, shell::ulvixEdition());
    const QByteArray before = bytes(p.st.datafile);
    // Everyone may read the template; the folder or the data file is read-only for everyone.
    const QString dir = QDir::cleanPath(p.folder());
    QVERIFY(QFile::setPermissions(p.st.createfile, kReadOnly));
    if (dataFilePresent)
        QVERIFY(QFile::setPermissions(p.st.datafile, folderReadOnly ? kReadWrite : kReadOnly));
    QVERIFY(QFile::setPermissions(dir, (folderReadOnly ? kReadOnly : kReadWrite) | kEnter));

    // Root writes anywhere, so the start runs as a user without rights of its own.
    std::unique_ptr<QProcess> start = testing::startHelper({"start", p.folder(), "ulvix", "unprivileged"});
    QVERIFY(start->waitForFinished(120000));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(p.st.datafile, kReadWrite);
    if (start->exitCode() == 77) QSKIP("run as root and cannot give up its rights: permissions do not apply");
    const QString said = QString::fromUtf8(start->readAllStandardOutput()).trimmed();
    QCOMPARE(start->exitCode(), 3);
    const QStringList lines = said.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QString::fromUtf8(shell::kDriverBroken));
    QVERIFY2(lines.at(1).contains(reason), qPrintable(said));
    QCOMPARE(QFile::exists(p.st.datafile), dataFilePresent);
    QCOMPARE(bytes(p.st.datafile), before);
}

void tst_startup::lockFileThatCannotBeMadeIsToldWhy_data()
{
    QTest::addColumn<QString>(
        "blocker"); // disk: the program's disk is full; folder: a folder of the lock's name
    QTest::addColumn<QString>("reason");
    QTest::newRow("the disk is full")
        << "disk" << QStringLiteral("磁盘空间不足（%1）").arg(qt_error_string(ENOSPC));
    QTest::newRow("a folder of the lock file's name") << "folder" << QStringLiteral("已有同名的文件夹");
}

void tst_startup::lockFileThatCannotBeMadeIsToldWhy()
{
    // The lock file cannot be made: the start ends, telling the reason in words, and leaves nothing behind.
    QFETCH(QString, blocker);
    QFETCH(QString, reason);
    testing::SmallDisk disk(1024 * 1024);
    if (blocker == QLatin1String("disk")) SMALLDISK_OR_SKIP(disk);
    TempProgram p(false, nullptr, blocker == QLatin1String("disk") ? disk.path() : QString());
    const QString lock = platform::DataFileLock::lockPath(p.st.datafile);
    if (blocker == QLatin1String("disk"))
        QVERIFY(disk.fill(0));
    else
        QVERIFY(QDir().mkpath(lock + QStringLiteral("/kept")));
    const QStringList before =
        QDir(p.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QVERIFY(!shell::opendb(p.st, p.folder()));
    QCOMPARE(
        p.prompter.texts(),
        QStringList{
            QString::fromUtf8(shell::kDriverBroken) +
            QStringLiteral("\n原因：不能建立锁文件 %1：%2。").arg(QDir::toNativeSeparators(lock), reason)});
    QCOMPARE(QDir(p.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void tst_startup::namesAreAskedUntilStored_data()
{
    QTest::addColumn<bool>("placeholders");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("user");
    QTest::newRow("names given") << false << true << "王老师";
    QTest::newRow("no user name") << false << true << "";
    QTest::newRow("cancelled") << false << false << "王老师";
    // What earlier versions stored for a dialog left empty or cancelled is no name.
    QTest::newRow("placeholders stored before") << true << true << "王老师";
}

// The names are asked at the start while no school name is stored: a cancelled dialog stores nothing and
// comes again at the next start; names given are stored and asked no more.
void tst_startup::namesAreAskedUntilStored()
{
    QFETCH(bool, placeholders);
    QFETCH(bool, accept);
    QFETCH(QString, user);
    TempProgram p(false);
    const QString section = QStringLiteral("Settings");
    if (placeholders) {
        p.settings->set(section, QStringLiteral("set1001"), QStringLiteral("学校名称"));
        p.settings->set(section, QStringLiteral("set1002"), QStringLiteral("用户名"));
    }
    shell::Services services;
    int asked = 0;
    // The user enters the names in the dialog (blanks around the school's) and confirms, or cancels it.
    auto answer = [&] {
        auto *d = qobject_cast<shell::frmschool *>(QApplication::activeModalWidget());
        QVERIFY(d);
        ++asked;
        QCOMPARE(d->schoolEdit()->text(), QString());
        // Chinese text comes in through the input method, as a whole.
        d->schoolEdit()->insert(QStringLiteral(" 东湖中学 "));
        d->userEdit()->insert(user);
        if (accept)
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        else
            d->reject();
    };
    // Once the dialog is up: the start may have given the event loop turns before, while the disk took its
    // files.
    QTimer dialogUp;
    QObject::connect(&dialogUp, &QTimer::timeout, [&] {
        if (!qobject_cast<shell::frmschool *>(QApplication::activeModalWidget())) return;
        dialogUp.stop();
        answer();
    });
    dialogUp.start(10);
    auto frame = shell::Main(p.st, services, p.folder(), shell::namesDialog(p.st));
    QVERIFY(frame);
    QCOMPARE(asked, 1);
    const QString school = accept ? QStringLiteral("东湖中学") : QString();
    if (accept) {
        QCOMPARE(p.settings->get(section, QStringLiteral("set1001"), QString()), school);
        QCOMPARE(p.settings->get(section, QStringLiteral("set1002"), QStringLiteral("none")), user);
    } else {
        QVERIFY(!p.settings->contains(section, QStringLiteral("set1001")));
        QVERIFY(!p.settings->contains(section, QStringLiteral("set1002")));
    }
    QCOMPARE(p.st.schoolname, school);
    QCOMPARE(frame->statusPanels()->text(2), school);
    frame.reset();

    // The next start asks again only while no school name is stored.
    p.db.unlock();
    frame = shell::Main(p.st, services, p.folder(), [&](QString &, QString &) {
        ++asked;
        return false;
    });
    QVERIFY(frame);
    QCOMPARE(asked, accept ? 1 : 2);
    QCOMPARE(p.st.schoolname, school);
}

void tst_startup::blankSchoolNameIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("full-width blanks") << "\u3000\u3000";
}

// 确定 without a school name asks for one and leaves the dialog open, with the cursor in the field.
void tst_startup::blankSchoolNameIsRefused()
{
    QFETCH(QString, typed);
    TempProgram p(false);
    shell::frmschool d(p.st, shell::frmschool::Occasion::FirstStart);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.schoolEdit()->insert(typed);
    d.userEdit()->insert(QStringLiteral("王老师"));
    d.userEdit()->setFocus();
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("请输入学校名称！")});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QVERIFY(d.isVisible());
    QVERIFY(d.schoolEdit()->hasFocus());
    QCOMPARE(d.userEdit()->text(), QStringLiteral("王老师"));

    d.schoolEdit()->insert(QStringLiteral("东湖中学"));
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.schoolName(), QStringLiteral("东湖中学"));
}

void tst_startup::unreadableSettingsAreToldOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in its place") << "folder" << QStringLiteral("该位置上是一个文件夹");
    QTest::newRow("a named pipe in its place") << "pipe" << QStringLiteral("它不是普通文件，而是命名管道");
    QTest::newRow("a line that is no key and value")
        << "garbled" << QStringLiteral("文件的格式有误，有的行不是“[名称]”或“键=值”");
}

// The settings' file cannot be read: the start says so once, at once (a pipe is not opened: that would wait
// for a program at its other end), and goes on with the defaults; it asks for no names it could not keep,
// and the end of the program neither writes over the file nor says it again.
void tst_startup::unreadableSettingsAreToldOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempProgram p(false);
    const QString file = p.path(QStringLiteral("settings.ini"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file + QStringLiteral("/kept")));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    else
        writeFile(file, "[Settings]\nset1001=东湖中学\n这一行写坏了\n");
    p.settings = std::make_unique<platform::Settings>(QStringLiteral("test"), file);
    p.st.settings = p.settings.get();
    const QByteArray before = bytes(file);
    const QString told =
        QStringLiteral(
            "无法读取设置文件 %1：%2。\n本次运行使用默认的设置；为了不覆盖这个文件，所做的设置都不会保存。")
            .arg(QDir::toNativeSeparators(file), reason);

    shell::Services services;
    int asked = 0;
    auto frame = shell::Main(p.st, services, p.folder(), [&](QString &, QString &) {
        ++asked;
        return false;
    });
    QVERIFY(frame);
    QCOMPARE(asked, 0);
    QCOMPARE(p.prompter.texts(), QStringList{told});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QCOMPARE(p.st.schoolname, QString());

    platform::rememberExportFolder(p.st.settings, QStringLiteral("/home/教务处/课表/课程总表.xlsx"));
    p.prompter.answerYes();
    QVERIFY(frame->close());
    QCOMPARE(p.prompter.texts(), (QStringList{told, QStringLiteral("您确定要退出系统吗？")}));
    frame.reset();
    QCOMPARE(bytes(file), before);
    QCOMPARE(QFileInfo(file).isDir(), kind == QLatin1String("folder"));
    QCOMPARE(QFileInfo(file).isFile(), kind == QLatin1String("garbled"));
}

void tst_startup::createkcbAndTableexists()
{
    TempProgram p;
    QVERIFY(tableAbsent(p.db, QStringLiteral("cona12")));
    QVERIFY(shell::createkcb(p.st, 12));
    QVERIFY(shell::tableexists(p.db, QStringLiteral("cona12")).value());
    QVERIFY(shell::tableexists(p.db, QStringLiteral("conb12")).value());
    platform::DbQuery q = p.db.query(QStringLiteral("pragma table_info(conb12)"));
    QStringList columns;
    while (q.next())
        columns << q.value(1).toString();
    QCOMPARE(columns, QStringList({"conbid", "conaid",  "lx",    "bans",  "banc",  "kid",    "lesson",
                                   "jsid",   "teacher", "qyid",  "area",  "man",   "woman",  "allren",
                                   "js",     "w12",     "rooms", "roomc", "times", "weeks1", "weeks2",
                                   "flag",   "roomid",  "room",  "xq",    "jieno"}));
    q = p.db.query(QStringLiteral("pragma table_info(cona12)"));
    columns.clear();
    while (q.next())
        columns << q.value(1).toString();
    QCOMPARE(columns, QStringList({"conaid",  "lx",    "bans",  "banc",  "kid",   "lesson", "jsid",
                                   "teacher", "qyid",  "area",  "man",   "woman", "allren", "jspw",
                                   "jspw1",   "jspw2", "rooms", "roomc", "times", "weeks1", "weeks2"}));

    // An existing table is left as it is, rows included.
    p.exec(QStringLiteral("insert into cona12 (lx) values (1)"));
    QVERIFY(shell::createkcb(p.st, 12));
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from cona12")).toInt(), 1);

    const shell::Read<bool> none = shell::tableexists(p.db, QStringLiteral("nosuch"));
    QVERIFY(none.ok() && !none.value());
    const shell::Read<bool> odd = shell::tableexists(p.db, QStringLiteral("info; drop table info"));
    QVERIFY(odd.ok() && !odd.value());
    QVERIFY(shell::tableexists(p.db, QStringLiteral("INFO")).value());

    // A file another program holds is not a file without the table: the read fails with its reason, and
    // no table is made in its place.
    {
        LockedElsewhere held(p);
        const shell::Read<bool> unread = shell::tableexists(p.db, QStringLiteral("cona12"));
        QVERIFY2(!unread.ok() && unread.result().reason().contains(LockedElsewhere::reason()),
                 qPrintable(unread.result().reason()));
        const platform::DbResult made = shell::createkcb(p.st, 13);
        QVERIFY2(!made && made.reason().contains(LockedElsewhere::reason()), qPrintable(made.reason()));
    }
    QVERIFY(tableAbsent(p.db, QStringLiteral("cona13")));
    p.db.close();
    QVERIFY(!shell::tableexists(p.db, QStringLiteral("info")).ok());
}

void tst_startup::namesFromSettings()
{
    TempProgram p;
    QString panel2;
    p.st.hooks.statusPanel = [&](int panel, const QString &t) {
        if (panel == 2) panel2 = t;
    };
    // No names stored, or the placeholders earlier versions stored: no names, printed or shown.
    panel2 = QStringLiteral("unset");
    shell::getschool(p.st);
    QCOMPARE(p.st.schoolname, QString());
    QCOMPARE(p.st.username, QString());
    QCOMPARE(panel2, QString());
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1001"), QStringLiteral("学校名称"));
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1002"), QStringLiteral("用户名"));
    shell::getschool(p.st);
    QCOMPARE(p.st.schoolname, QString());
    QCOMPARE(p.st.username, QString());
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1001"), QStringLiteral("  东湖大学 "));
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1002"), QStringLiteral(" 王 "));
    shell::getschool(p.st);
    QCOMPARE(p.st.schoolname, QStringLiteral("东湖大学"));
    QCOMPARE(p.st.username, QStringLiteral("王"));
    QCOMPARE(panel2, QStringLiteral("东湖大学"));
}

void tst_startup::programFolderEndsInOneSlash()
{
    QCOMPARE(shell::programFolder(QStringLiteral("/")), QStringLiteral("/"));
    QCOMPARE(shell::programFolder(QStringLiteral("/opt/zorvik")), QStringLiteral("/opt/zorvik/"));
    QCOMPARE(shell::programFolder(QStringLiteral("/opt/zorvik/")), QStringLiteral("/opt/zorvik/"));
}

int main(int argc, char *argv[])
{
    if (testing::isHelperRun(argc, argv)) return testing::runHelper(argc, argv);
    QApplication app(argc, argv);
    tst_startup tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_startup.moc"
