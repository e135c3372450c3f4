/*
 * Builds throwaway program folders for tests, and helper processes that act as a second program on
 * the same files. TempProgram copies the built template into a temporary folder and wires an
 * AppState to its own connection, settings file and scripted prompter, creating the data file
 * through the program's own start-up call when asked. The lock fixtures open a second connection
 * on that file and hold a transaction until they go; the failAtLastRow functions rewrite a table
 * so that reads fail at its greatest key. runHelper dispatches a re-started test executable by its
 * first argument, after setting its user, umask and parent-death signal.
 */
#include "support/tempprogram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filewrite.h"
#include "platform/useraction.h"
#include "school/shell/odrixedition.h"
#include "shell/backup.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/startup.h"

namespace testing
{

namespace
{

// Sets st up for edition as its program does: the data file of the other edition is refused by its title.
void useEdition(shell::AppState &st, const shell::Edition &edition)
{
    const shell::Edition &school = school::odrixEdition();
    st.edition = &edition;
    // The school edition is paired with ulvix as the other edition; any edition with another title
    // is paired with the school edition.
    st.otherEdition = edition.title == school.title ? &shell::ulvixEdition() : &school;
}

} // namespace

QString TempProgram::builtProgramFolder()
{
    return shell::programFolder(QStringLiteral(ZORVIK_BIN));
}

QString TempProgram::templatePath()
{
    return builtProgramFolder() + QStringLiteral("create.dll");
}

TempProgram::TempProgram(bool withDataFile, const shell::Edition *edition, const QString &under)
    : m_dir(under.isEmpty() ? QDir::tempPath() + QStringLiteral("/zorvik-XXXXXX")
                            : under + QStringLiteral("/program-XXXXXX"))
{
    // A program of its own: what an earlier test's program did is no action of this one.
    platform::UserAction::begin();
    // The settings file lies in the temporary folder, so the user's real settings are never read
    // or written.
    settings = std::make_unique<platform::Settings>(QStringLiteral("test"),
                                                    m_dir.filePath(QStringLiteral("settings.ini")));
    useEdition(st, edition ? *edition : shell::ulvixEdition());
    st.conn = &db;
    st.settings = settings.get();
    st.prompter = &prompter;
    // The template is copied under the edition's own template name, the name createfile below
    // points at.
    QFile::copy(templatePath(), folder() + st.edition->templateFile);
    st.apppath = folder();
    st.datafile = folder() + st.edition->dataFile;
    st.createfile = folder() + st.edition->templateFile;
    if (withDataFile) {
        // opendb creates the data file from the template as start-up does. A failure ends the
        // whole run, because every later step needs the file.
        if (!shell::opendb(st, folder())) qFatal("cannot create the test data file");
        st.schoolname = QStringLiteral("测试学校");
    }
}

TempProgram::~TempProgram()
{
    db.unlock(); // before the folder with the lock file goes
}

QString TempProgram::folder() const
{
    return shell::programFolder(m_dir.path());
}

int TempProgram::addTimetable(const QString &title, int js1, int js2, int js3, int weeks, int curzt)
{
    // Indexed 1..7 like st.days, with slot 0 unused. Weekdays 1-5 get one digit per session count
    // that is nonzero, and days 6 and 7 get "000"; for example js1=4, js2=4, js3=0 gives "110".
    QString days[8];
    for (int d = 1; d <= 7; ++d)
        days[d] = d <= 5 ? QString::fromLatin1("%1%2%3").arg(js1 ? 1 : 0).arg(js2 ? 1 : 0).arg(js3 ? 1 : 0)
                         : QStringLiteral("000");
    bool hasWeeks = false;
    // The edition's table definition decides whether info has a weeks column, so one insert path
    // serves both editions.
    if (const shell::TableDef *info = st.edition->dataTable(QStringLiteral("info")))
        for (const shell::ColumnDef &c : info->columns)
            if (c.name == QLatin1String("weeks")) hasWeeks = true;
    if (hasWeeks)
        exec(QStringLiteral(
                 "insert into info (title,near,js1,js2,js3,day1,day2,day3,day4,day5,day6,day7,weeks,"
                 "curzt) values (?,0,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {title, js1, js2, js3, days[1], days[2], days[3], days[4], days[5], days[6], days[7], weeks,
              curzt});
    else
        exec(QStringLiteral("insert into info (title,js1,js2,js3,day1,day2,day3,day4,day5,day6,day7,curzt)"
                            " values (?,?,?,?,?,?,?,?,?,?,?,?)"),
             {title, js1, js2, js3, days[1], days[2], days[3], days[4], days[5], days[6], days[7], curzt});
    // The new info row's id becomes the timetable id kbid.
    const int kbid = static_cast<int>(db.lastInsertId());
    st.kbid = kbid;
    // createkcb runs with st.kbid already set; the timetable's fields are then copied into st, and
    // computeNdays comes last because it takes st with days and weeks filled.
    shell::createkcb(st, kbid);
    st.kbtitle = title;
    st.js1 = js1;
    st.js2 = js2;
    st.js3 = js3;
    for (int d = 1; d <= 7; ++d)
        st.days[d] = days[d];
    st.weeks = weeks;
    st.curzt = curzt;
    st.ndays = shell::computeNdays(st);
    return kbid;
}

void TempProgram::exec(const QString &sql, const QVariantList &binds)
{
    // A failed fixture statement aborts the run through qFatal, naming the statement and the
    // reason, rather than failing a single check.
    if (const platform::DbResult done = db.exec(sql, binds); !done)
        qFatal("fixture statement failed: %s: %s", qPrintable(sql), qPrintable(done.reason()));
}

bool TempProgram::noOpenTransaction()
{
    // begin fails while a transaction is open; the rollback undoes this probe's own begin, leaving
    // the connection as it was found.
    if (!db.begin()) return false;
    db.rollback();
    return true;
}

WriteLockedElsewhere::WriteLockedElsewhere(TempProgram &p, const char *begin) : m_p(p)
{
    // The start's check of the file reads it aside: the lock is taken once it has ended, so that taking it
    // never waits (a wait a test would count as its own).
    if (p.st.fileCheck) p.st.fileCheck->wait();
    if (const platform::DbResult opened = m_other.open(p.db.path()); !opened)
        qFatal("cannot open the data file again: %s", qPrintable(opened.reason()));
    if (const platform::DbResult locked = m_other.exec(QString::fromLatin1(begin)); !locked)
        qFatal("cannot take the write lock: %s", qPrintable(locked.reason()));
    // p's busy wait drops to 20 so that its writes fail quickly against the held lock; the
    // destructor restores 5000.
    p.db.setBusyWait(20);
}

WriteLockedElsewhere::~WriteLockedElsewhere()
{
    // Rolling back releases the lock that the begin statement took.
    m_other.exec(QStringLiteral("rollback"));
    m_p.db.setBusyWait(5000);
    // What the test does next is another action, as after a click of the user.
    platform::UserAction::begin();
}

void failAtLastRow(TempProgram &p, const QString &table, const QString &column, const QString &key)
{
    // The real table moves to <table>_rows and a view with the table's name takes its place, so
    // the code under test reads through the view unchanged.
    const QString rows = table + QStringLiteral("_rows");
    const platform::Read<QStringList> read = p.db.columns(table);
    QStringList columns;
    // Every column passes through as is, except column. It yields its value below the greatest
    // key, and in the last row yields abs of the smallest 64-bit integer, which SQLite cannot
    // represent and so reports as integer overflow.
    for (const QString &name : read.value())
        columns << (name != column ? name
                                   : QStringLiteral("case when %1<(select max(%1) from %2) then %3 "
                                                    "else abs(-9223372036854775807-1) end as %3")
                                         .arg(key, rows, column));
    // The check needs at least two columns. On failure QVERIFY2 returns from this function, so
    // nothing has been renamed yet.
    QVERIFY2(read.ok() && columns.size() > 1, qPrintable(table));
    p.exec(QStringLiteral("alter table %1 rename to %2").arg(table, rows));
    p.exec(QStringLiteral("create view %1 as select %2 from %3")
               .arg(table, columns.join(QLatin1Char(',')), rows));
}

void failAtLastRowOfTable(TempProgram &p, const QString &table, const QString &column, const QString &key)
{
    // The greatest key is read once and built into the column as a literal, so rows added later
    // with larger keys fail too.
    const platform::DbValue last = p.db.scalar(QStringLiteral("select max(%1) from %2").arg(key, table));
    QVERIFY2(last.isValid(), qPrintable(table));
    // The stored values move to <column>_kept, and a virtual generated column under the old name
    // computes from them. The table keeps its key, and only rows at or above that key fail.
    p.exec(QStringLiteral("alter table %1 rename column %2 to %2_kept").arg(table, column));
    p.exec(QStringLiteral("alter table %1 add column %2 generated always as (case when %3<%4 then %2_kept "
                          "else abs(-9223372036854775807-1) end) virtual")
               .arg(table, column, key)
               .arg(last.toLongLong()));
}

// For example, rows (1,'a') and (2,'b') give "1:a 2:b"; a NULL turns into an empty string through
// toString.
QString rowsOf(TempProgram &p, const QString &sql)
{
    QStringList rows;
    platform::DbQuery q = p.db.query(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(QLatin1Char(':'));
    }
    return rows.join(QLatin1Char(' '));
}

bool tableAbsent(platform::Db &db, const QString &name)
{
    const shell::Read<bool> there = shell::tableexists(db, name);
    // A failed read gives false, so a read error is never taken for an absent table.
    return there.ok() && !there.value();
}

namespace
{
const char *const kHelperFlag = "--helper";

const shell::Edition &editionNamed(const QString &name)
{
    // Any name other than "odrix" selects ulvix.
    return name == QLatin1String("odrix") ? school::odrixEdition() : shell::ulvixEdition();
}

void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed at each line, so the test reading the pipe sees the line at once rather than when
    // the helper exits.
    std::fflush(stdout);
}

// The state of a helper that runs as the program of edition does, on a connection of its own.
struct HelperProgram {
    explicit HelperProgram(const QString &edition)
    {
        useEdition(st, editionNamed(edition));
        st.conn = &db;
        st.prompter = &prompter;
    }
    shell::AppState st;
    platform::Db db;
    ScriptedPrompter prompter;
};

int startLikeTheProgram(const QStringList &a, bool hold)
{
    // Ends with 2 for too few arguments, 3 when opendb refuses, and 0 otherwise.
    if (a.size() < 3) return 2;
    HelperProgram h(a.at(2));
    if (a.contains(QStringLiteral("yes")))
        h.prompter.answerBy([](const QString &) { return platform::Prompter::AnswerYes; });
    const bool ok = shell::opendb(h.st, a.at(1));
    // The prompter's messages are printed whether or not the start succeeded.
    for (const QString &t : h.prompter.texts())
        print(t);
    if (!ok) return 3;
    if (!hold) return 0;
    print(QStringLiteral("ready"));
    // Reads stdin until EOF, which comes when the test closes the channel or kills the helper; the
    // data file stays open until then.
    while (std::getchar() != EOF) {
    }
    return 0;
}

int startTogether(const QStringList &a)
{
    if (a.size() < 3) return 2;
    HelperProgram h(a.at(2));
    print(QStringLiteral("set"));
    char line[64];
    // Blocks for one line of input, so that helpers started at different times can all call opendb
    // at nearly the same moment. EOF ends the helper quietly with 0.
    if (!std::fgets(line, sizeof line, stdin)) return 0;
    const bool ok = shell::opendb(h.st, a.at(1));
    // The message texts are joined and their newlines flattened, so the whole answer is one line
    // the test can take with readLine.
    print((ok ? QStringLiteral("stayed ") : QStringLiteral("refused ")) +
          h.prompter.texts().join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (!ok) return 3;
    while (std::getchar() != EOF) {
    }
    return 0;
}

int backupOnRequest(const QStringList &a)
{
    if (a.size() < 4) return 2;
    HelperProgram h(a.at(2));
    if (!shell::opendb(h.st, a.at(1))) return 3;
    print(QStringLiteral("ready"));
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return 0;
    QString error;
    // Exits with 0 whether the backup succeeded or not; the printed line tells which.
    print(shell::backupTo(h.st, a.at(3), &error) ? QStringLiteral("backed up") : error);
    return 0;
}

int killedWhileCopying(const QStringList &a)
{
    if (a.size() < 4) return 2;
    const QString at = a.at(1);
    // Installs a disk-step fsync hook that finds the file's name through /proc/self/fd. It raises
    // SIGKILL when the name begins with NAME and syncs any other file normally.
    const auto killAt = [&] {
        platform::DiskSteps steps;
        steps.fsync = [at](int fd) {
            // Every byte is in the file, which is not yet renamed into place.
            if (QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)))
                    .fileName()
                    .startsWith(at))
                ::raise(SIGKILL);
            return ::fsync(fd);
        };
        platform::useDiskSteps(steps);
    };
    HelperProgram h(a.at(3));
    const bool restore = a.size() > 4;
    // Without BACKUPFOLDER, the hook goes in before opendb and targets the files start-up writes.
    // With it, the hook goes in only after opendb, so only the restore's files are targeted.
    // Reaching a return 4 means no matching file was synced.
    if (!restore) killAt();
    if (!shell::opendb(h.st, a.at(2))) return 3;
    if (!restore) return 4;
    killAt();
    shell::restoreFrom(h.st, a.at(4));
    return 4;
}

int saveFile(const QStringList &a)
{
    if (a.size() < 2) return 2;
    platform::SaveError e;
    if (platform::writeWholeFile(a.at(1), QByteArray(64 * 1024, 'x'), &e)) return 0;
    print(e.reason);
    // e.file tells whether the file itself failed (3) or something else did (4).
    return e.file ? 3 : 4;
}

int saveSettings(const QStringList &a)
{
    if (a.size() < 4) return 2;
    platform::Settings store(QStringLiteral("test"), a.at(1));
    if (!store.unreadable().isEmpty()) print(store.unreadable());
    // Each pass adds one key and saves, so the file gains one entry per sync; the first failed
    // sync prints its error text and ends with 3.
    for (int i = 0; i < a.at(3).toInt(); ++i) {
        store.set(QStringLiteral("Option"), a.at(2) + QString::number(i), QStringLiteral("值 %1").arg(i));
        if (!store.sync()) {
            print(store.errorText());
            return 3;
        }
    }
    return 0;
}

int saveThroughQt(const QStringList &a)
{
    if (a.size() < 4) return 2;
    QSettings qt(a.at(1), QSettings::IniFormat);
    for (int i = 0; i < a.at(3).toInt(); ++i) {
        qt.setValue(QStringLiteral("Option/") + a.at(2) + QString::number(i), QStringLiteral("值 %1").arg(i));
        qt.sync();
        // QSettings reports a write error only through status() after sync().
        if (qt.status() != QSettings::NoError) {
            print(QStringLiteral("Qt's settings class could not save, status %1").arg(int(qt.status())));
            return 3;
        }
    }
    return 0;
}

int writeIgnoringTheLock(const QStringList &a)
{
    if (a.size() < 2) return 2;
    platform::Db db;
    if (!db.open(a.at(1)) || !db.exec(QStringLiteral("pragma cache_size=8"))) return 4;
    const QString name = QStringLiteral("并发写入的教师").repeated(4);
    // The loop has no exit but a failure: the helper runs until the test kills it.
    for (int i = 1;; ++i) {
        if (!db.begin()) return 5;
        for (int k = 0; k < 2; ++k)
            if (!db.exec(QStringLiteral("insert into zdteacher (name,xbid) values (?,?)"), {name, i}))
                return 5;
        // Every class row changes in every transaction. The small page cache writes the changed pages into
        // the file before the commit, and the transaction stays open for a while: a copy of the file's
        // bytes taken then mixes two transactions.
        if (!db.exec(QStringLiteral("update zdban set xbid=?"), {i})) return 5;
        QThread::msleep(30);
        if (!db.commit()) return 5;
        // "ready" comes only after the first commit, so at least one whole transaction is in the
        // file once the test reads it.
        if (i == 1) print(QStringLiteral("ready"));
        QThread::msleep(20);
    }
}
} // namespace

bool isHelperRun(int argc, char **argv)
{
    // Needs the flag and at least one helper argument after it.
    return argc >= 3 && qstrcmp(argv[1], kHelperFlag) == 0;
}

int runHelper(int argc, char **argv, const QMap<QString, HelperStep> &own)
{
    QStringList a;
    // Only the arguments after --helper are kept, so a.first() is the step name.
    for (int i = 2; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
    // Permissions do not hold for root; the helper runs as the user with no rights of its own, or as
    // another such user (daemon).
    const bool unprivileged = a.contains(QStringLiteral("unprivileged"));
    if ((unprivileged || a.contains(QStringLiteral("colleague"))) && ::getuid() == 0) {
        // When run as root, the helper switches to id 65534 for unprivileged or 1 for colleague.
        // Supplementary groups and the gid are dropped before the uid, because setgid is no longer
        // allowed once setuid gives up root; any failure ends with 77.
        const uid_t id = unprivileged ? 65534 : 1;
        if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) return 77;
    }
    // The files it makes are for its own user only.
    if (a.contains(QStringLiteral("private"))) ::umask(077);
    // A helper never outlives the test that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A test file's own steps are looked up first and so take precedence over built-in names. They
    // run before any QCoreApplication exists and make their own.
    if (const auto step = own.constFind(a.first()); step != own.cend()) return (*step)(argc, argv, a);
    QCoreApplication app(argc, argv);
    if (a.first() == QLatin1String("hold")) return startLikeTheProgram(a, true);
    if (a.first() == QLatin1String("start")) return startLikeTheProgram(a, false);
    if (a.first() == QLatin1String("together")) return startTogether(a);
    if (a.first() == QLatin1String("save")) return saveFile(a);
    if (a.first() == QLatin1String("settings")) return saveSettings(a);
    if (a.first() == QLatin1String("qtsettings")) return saveThroughQt(a);
    if (a.first() == QLatin1String("write")) return writeIgnoringTheLock(a);
    if (a.first() == QLatin1String("backup")) return backupOnRequest(a);
    if (a.first() == QLatin1String("killed")) return killedWhileCopying(a);
    // An unknown step name ends with 2, as missing arguments do.
    return 2;
}

std::unique_ptr<QProcess> startHelper(const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    // The helper's stderr goes straight to the test's stderr, leaving stdout alone for waitReady
    // and the tests to read.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(kHelperFlag)} + args);
    if (!p->waitForStarted(30000)) qFatal("cannot start the helper program");
    return p;
}

bool waitReady(QProcess &helper)
{
    QDeadlineTimer giveUp(120000); // a guard against a helper that hangs, not a measure of speed
    while (!helper.canReadLine()) {
        // Gives up when the helper has exited or the deadline has passed; otherwise it waits for
        // output in one-second slices.
        if (helper.state() != QProcess::Running || giveUp.hasExpired()) return false;
        helper.waitForReadyRead(1000);
    }
    // Only the first line counts: a message printed before "ready", as a start helper's prompts
    // would be, makes this false.
    return helper.readLine().trimmed() == "ready";
}

} // namespace testing
