#include "shell/startup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <optional>

#include "platform/dbdamage.h"
#include "platform/filewrite.h"
#include "shell/backup.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbcomm.h"
#include "shell/termwork.h"

namespace shell
{

namespace
{
const QString kSettings = QStringLiteral("Settings");
const QString kSchoolKey = QStringLiteral("set1001");
const QString kUserKey = QStringLiteral("set1002");
// What earlier versions stored for a names dialog left empty or cancelled.
const QString kSchoolPlaceholder = QStringLiteral("学校名称");
const QString kUserPlaceholder = QStringLiteral("用户名");

void say(const AppState &st, const QString &text, platform::Prompter::Icon icon)
{
    if (st.prompter) st.prompter->say(text, icon);
}

// The start cannot go on: the usual message, with the real reason on the line below it; the file is let go.
QString refusal(const QString &reason)
{
    return QString::fromUtf8(kDriverBroken) + QLatin1Char('\n') + QStringLiteral("原因：") + reason;
}

// The one road of a data file refused once the program runs, whoever found it so first (the check aside,
// a command's read): nothing more is written into it, the clerk is told once, and the program ends.
void refuseOpenFile(const AppState &st, const QString &message)
{
    st.dataFileRefused = true;
    if (st.dataFileRefusalTold) return;
    st.dataFileRefusalTold = true;
    // Also after a check that had passed: what SQLite finds damaged now was not so then.
    if (st.conn) st.conn->setWriteGate([] { return false; });
    say(st, message, platform::Prompter::Critical);
    if (st.hooks.endProgram) st.hooks.endProgram();
}

bool refuse(AppState &st, platform::Prompter::Icon icon, const QString &reason)
{
    st.fileCheck.reset();
    st.conn->unlock();
    say(st, refusal(reason), icon);
    return false;
}

// A file SQLite found damaged is refused as that, not as the drivers: reinstalling would not help, a
// backup put in its place does.
bool refuseDamaged(AppState &st, const QString &reason)
{
    st.fileCheck.reset();
    st.conn->unlock();
    say(st, damagedDataFile(st, reason), platform::Prompter::Critical);
    return false;
}

// How the start refuses a file it looked at and found not to be one it runs on.
bool refuse(AppState &st, const DataFileCheck &found)
{
    return found.kind == DataFileCheck::Damaged ? refuseDamaged(st, found.reason)
                                                : refuse(st, platform::Prompter::Critical, found.reason);
}

// Opens the data file as a database, or refuses it (false) as the start refuses a file.
bool openDataFile(AppState &st)
{
    bool damaged = false;
    const QString why = whyNotADatabase(st.datafile, *st.conn, &damaged);
    if (why.isEmpty()) return true;
    return damaged ? refuseDamaged(st, why) : refuse(st, platform::Prompter::Critical, why);
}

QString inUse(const AppState &st, const platform::LockHolder &h)
{
    // The other program reached the same file by another name: its lock file is beside that name, not here.
    if (h.byAnotherName)
        return QStringLiteral("本系统已经在运行：数据文件 %1 正由另一个程序使用，"
                              "那个程序经由另一个路径（链接或另一个文件夹）打开了同一个文件。\n"
                              "同一个数据文件只能由一个程序使用，请先关闭那个程序，再启动本系统。")
            .arg(QDir::toNativeSeparators(st.datafile));
    QString who;
    if (h.pid > 0)
        who = QStringLiteral("（计算机 %1，进程号 %2）")
                  .arg(h.hostname.isEmpty() ? QStringLiteral("?") : h.hostname)
                  .arg(h.pid);
    return QStringLiteral("本系统已经在运行：数据文件 %1 正由另一个程序使用%2。\n"
                          "同一个数据文件只能由一个程序使用，请先关闭那个程序，再启动本系统。\n锁文件：%3")
        .arg(QDir::toNativeSeparators(st.datafile), who,
             QDir::toNativeSeparators(platform::DataFileLock::lockPath(st.datafile)));
}

// The lock names a program of another computer: a program folder copied while the program ran, or a folder
// that several computers share. Only the user can tell whether that program still runs.
QString onOtherComputer(const AppState &st, const platform::LockHolder &h)
{
    const QString program =
        h.appname.isEmpty() ? QStringLiteral("程序") : QStringLiteral("程序 %1").arg(h.appname);
    return QStringLiteral("数据文件 %1 已被计算机 %2 上的%3（进程号 %4）锁定，锁文件：%5。\n"
                          "这可能是程序运行时复制了程序文件夹，或者几台计算机共用这个文件夹。"
                          "同一个数据文件只能由一个程序使用。\n"
                          "如果确定该计算机上的程序已经退出，是否解除锁定并继续？")
        .arg(QDir::toNativeSeparators(st.datafile), h.hostname.isEmpty() ? QStringLiteral("?") : h.hostname,
             program)
        .arg(h.pid)
        .arg(QDir::toNativeSeparators(platform::DataFileLock::lockPath(st.datafile)));
}

// The lock file may not be read: another user's program made it for its own user only, and it may be running
// on the data file this moment. Only the user can tell.
QString unreadableLock(const AppState &st, const platform::LockHolder &h)
{
    const QString owner = h.owner.isEmpty() ? QStringLiteral("?") : h.owner;
    const QString written =
        h.written.isValid()
            ? QStringLiteral("，锁定时间 %1").arg(h.written.toString(QStringLiteral("yyyy年MM月dd日 hh:mm")))
            : QString();
    return QStringLiteral("数据文件 %1 已被用户 %2 的程序锁定，锁文件：%3%4。\n"
                          "本系统无权读取这个锁文件，不能判断那个程序是否还在运行：它可能正由另一位用户使用，"
                          "或者几台计算机共用这个文件夹。同一个数据文件只能由一个程序使用。\n"
                          "如果确定该计算机上的程序已经退出，是否解除锁定并继续？")
        .arg(QDir::toNativeSeparators(st.datafile), owner,
             QDir::toNativeSeparators(platform::DataFileLock::lockPath(st.datafile)), written);
}

// Why the lock file could not be made: the lock does not say, so a file of its size is written beside it to
// find the reason (a full disk, no right to write ...).
QString whyNoLockFile(const AppState &st)
{
    const QString lock = platform::DataFileLock::lockPath(st.datafile);
    if (const QString why = platform::whyNotWritable(lock, 512); !why.isEmpty()) return why;
    if (QFileInfo::exists(lock)) return QStringLiteral("原有的锁文件不能删除");
    return QStringLiteral("系统没有说明原因");
}

// Takes the lock file beside the data file's name (the file itself is held once the start has found it one
// this program runs on), asking before the lock of another computer's program, or a lock that cannot be
// read, is taken over. False (after its message) when the start cannot go on; No to the question ends the
// program without more. whileWaiting: the start's turns while the disk takes the lock file.
bool lockDataFile(AppState &st, const std::function<bool()> &whileWaiting)
{
    platform::LockHolder holder;
    platform::DataFileLock::Result r = st.conn->claim(st.datafile, &holder, whileWaiting);
    if (r == platform::DataFileLock::Result::HeldByOtherComputer ||
        r == platform::DataFileLock::Result::Unreadable) {
        const QString question = r == platform::DataFileLock::Result::Unreadable
                                     ? unreadableLock(st, holder)
                                     : onOtherComputer(st, holder);
        if (!st.ask(question)) return false;
        r = st.conn->takeOver(st.datafile, &holder, whileWaiting);
    }
    switch (r) {
    case platform::DataFileLock::Result::Locked:
        return true;
    case platform::DataFileLock::Result::HeldByOther:
    case platform::DataFileLock::Result::HeldByOtherComputer:
    case platform::DataFileLock::Result::Unreadable:
        say(st, inUse(st, holder), platform::Prompter::Exclamation);
        return false;
    case platform::DataFileLock::Result::NotWritable:
        return refuse(st, platform::Prompter::Critical,
                      QStringLiteral("程序文件夹 %1 是只读的，本系统不能在其中写入。")
                          .arg(QDir::toNativeSeparators(st.apppath)));
    case platform::DataFileLock::Result::Failed:
        break;
    }
    return refuse(
        st, platform::Prompter::Critical,
        QStringLiteral("不能建立锁文件 %1：%2。")
            .arg(QDir::toNativeSeparators(platform::DataFileLock::lockPath(st.datafile)), whyNoLockFile(st)));
}
} // namespace

QString damagedDataFile(const AppState &st, const QString &reason)
{
    const QFileInfo file(st.datafile);
    return QStringLiteral(
               "数据文件 %1 已损坏，本系统不能使用它。\n原因：%2\n"
               "请用备份的数据替换它：先把损坏的文件改名保存，再把用“数据备份”备份在备份文件夹中的 "
               "%3 复制到文件夹 %4 中，改名为 %5，然后重新启动本系统。")
        .arg(QDir::toNativeSeparators(file.absoluteFilePath()), reason,
             st.edition ? st.edition->backupFile : QString(), QDir::toNativeSeparators(file.absolutePath()),
             file.fileName());
}

void getschool(AppState &st)
{
    // No name stored reads as no name: a print that said "制表：学校名称" would name a school that is none.
    if (st.settings) {
        const Names names = storedNames(st);
        st.schoolname = names.school;
        st.username = names.user;
    }
    if (st.hooks.statusPanel) st.hooks.statusPanel(2, st.schoolname);
}

Names storedNames(const AppState &st)
{
    if (!st.settings) return {};
    // The placeholders are what earlier versions stored for a names dialog left empty or cancelled: no names.
    const auto stored = [&](const QString &key, const QString &placeholder) {
        const QString name = st.settings->get(kSettings, key, QString()).trimmed();
        return name == placeholder ? QString() : name;
    };
    return {stored(kSchoolKey, kSchoolPlaceholder), stored(kUserKey, kUserPlaceholder)};
}

bool namesMissing(const AppState &st)
{
    return st.settings && st.settings->unreadable().isEmpty() && storedNames(st).school.isEmpty();
}

void tellUnreadableSettings(AppState &st)
{
    if (!st.settings || st.settings->unreadable().isEmpty()) return;
    say(st,
        st.settings->unreadable() +
            QStringLiteral("。\n本次运行使用默认的设置；为了不覆盖这个文件，所做的设置都不会保存。"),
        platform::Prompter::Exclamation);
}

bool storeNames(AppState &st, const QString &school, const QString &user)
{
    const QString s = school.trimmed();
    if (!st.settings || s.isEmpty()) return false;
    st.settings->set(kSettings, kSchoolKey, s);
    st.settings->set(kSettings, kUserKey, user.trimmed());
    // Names that could not be stored are asked again at the next start: say why now (a save the clerk stopped
    // needs no words).
    if (st.settings->sync()) return true;
    if (!st.settings->stopped())
        say(st, QStringLiteral("保存学校名称和用户名失败：") + st.settings->errorText(),
            platform::Prompter::Exclamation);
    return false;
}

QString programFolder(const QString &folder)
{
    QString p = folder;
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

// The whole check of the data file (pragma quick_check, seconds at the largest sizes: a third of the start)
// runs aside, on a connection and a thread of its own, while the first window shows and the clerk reads.
// What must not come before its findings is a write: every statement that would write the file waits for
// them (Db::setWriteGate), and a file found damaged is refused as at the start, with the reason, and nothing
// written into it; the program then ends. A check only after an unclean end would miss a file damaged while
// the program was not running (a damaged copy put in its place, a failing disk), and a check in parts on
// the window's thread would still hold up the window for every part. A copy cut short is found at once:
// SQLite refuses it at the first read.
QString checkingLabel()
{
    return QStringLiteral("正在检查数据文件，请稍候...");
}

QString startingLabel()
{
    return QStringLiteral("正在准备数据文件，请稍候...");
}

void checkAside(AppState &st)
{
    const QString name = QFileInfo(st.datafile).fileName();
    AppState *const state = &st;
    auto check = std::make_shared<platform::CheckAside>(st.datafile, [state,
                                                                      name](const platform::DbValue &f) {
        const DataFileCheck found = integrityFindings(f, name);
        if (found.kind == DataFileCheck::Ours) return;
        // The one message of a refused file: a write that waited for these findings has been refused
        // without a word of its own (AppState::warn).
        refuseOpenFile(*state, found.kind == DataFileCheck::Damaged ? damagedDataFile(*state, found.reason)
                                                                    : refusal(found.reason));
    });
    const std::weak_ptr<platform::CheckAside> aside = check;
    st.conn->setWriteGate([aside, name, state] {
        const std::shared_ptr<platform::CheckAside> c = aside.lock();
        if (c && !c->finished()) {
            // The write waits for the check as work waits for the disk: the window keeps its turns, and
            // the progress window says why once the wait has taken ShowAfterMs. Nothing stops a check: the
            // write goes on once it has passed.
            TermWork work(state->hooks.progressWindow, checkingLabel());
            work.pastStop(checkingLabel());
            while (!c->waitFor(TermWork::TurnMs))
                work.step();
        }
        if (!c || integrityFindings(c->wait(), name).kind == DataFileCheck::Ours) return true;
        // The findings' own call is in the event queue already (CheckAside), and tells the clerk once the
        // refused write has returned; the write's failure says nothing beside it (AppState::warn).
        state->dataFileRefused = true;
        return false;
    });
    st.fileCheck = std::move(check);
}

bool refusedAsDamaged(const AppState &st, const platform::DbResult &failed)
{
    if (!platform::damagedFile(failed)) return false;
    // Told in the words of the check's own findings.
    const DataFileCheck found =
        integrityFindings(platform::DbValue(QVariant(), failed), QFileInfo(st.datafile).fileName());
    refuseOpenFile(st, damagedDataFile(st, found.reason));
    return true;
}

bool opendb(AppState &st, const QString &folder)
{
    st.kbid = 0;
    st.ndays = 6;
    st.pkrunning = false;
    st.apppath = programFolder(folder);
    st.datafile = st.apppath + st.edition->dataFile;
    st.createfile = st.apppath + st.edition->templateFile;

    // The lock file and the copies of the template wait for the disk (Qt syncs its lock file as it takes
    // it; a copy is on the disk before it takes its name), seconds each on a disk slow to confirm, before
    // the main window can show: the start's progress window says so meanwhile, from ShowAfterMs on, and
    // the waits are made aside while it has its turns. Nothing stops the start.
    std::optional<TermWork> waits;
    std::function<bool()> turns;
    QElapsedTimer waited;
    if (st.hooks.progressWindow) {
        waits.emplace(st.hooks.progressWindow, startingLabel());
        waits->pastStop(startingLabel());
        waited.start();
        // No window of the program is up to be drawn until this one shows: no turn before.
        turns = [&waits, &waited] { return waited.elapsed() < TermWork::ShowAfterMs || waits->step(); };
    }

    // One program per data file: the lock file beside the name comes before anything looks at the file, so
    // a second program of this folder, or one that finds the file held through another name, ends without
    // touching it.
    if (!lockDataFile(st, turns)) return false;

    QString why;
    const CreateResult made = createdb(st, &why, turns);
    waits.reset();
    switch (made) {
    case CreateResult::TemplateMissing:
        st.conn->unlock();
        say(st, QString::fromUtf8(kTemplateMissing), platform::Prompter::Exclamation);
        return false;
    case CreateResult::Failed:
        return refuse(st, platform::Prompter::Exclamation, why);
    case CreateResult::Ready:
        break;
    }
    const QString name = QFileInfo(st.datafile).fileName();
    if (!QFileInfo(st.datafile).isWritable())
        return refuse(st, platform::Prompter::Critical,
                      QStringLiteral("数据文件 %1 是只读文件，本系统不能写入。").arg(name));
    if (!openDataFile(st)) return false;
    // A file that is not one of ours is refused and left exactly as it is; the edition's own file that lacks
    // some of its base tables gets them.
    const DataFileCheck check = checkDataFile(*st.conn, st, name, Integrity::Aside);
    switch (check.kind) {
    case DataFileCheck::Ours:
    case DataFileCheck::Incomplete:
        break;
    case DataFileCheck::Unreadable:
    case DataFileCheck::Damaged:
    case DataFileCheck::OtherEdition:
    case DataFileCheck::Foreign:
        return refuse(st, check);
    }

    // Only now that this program runs on the file is the file itself held: the file now of that name, which
    // may have been made, or made anew, since the name was locked. A program that refuses the file never
    // holds it, so of programs started together on one file, by whatever names, the one that holds it
    // stays and every other one is told so.
    if (platform::LockHolder holder;
        st.conn->lock(st.datafile, &holder) != platform::DataFileLock::Result::Locked) {
        st.conn->unlock();
        say(st, inUse(st, holder), platform::Prompter::Exclamation);
        return false;
    }
    // Holding the file closed the connection.
    if (!openDataFile(st)) return false;
    // The whole check reads every page: it runs aside while the first window shows, and holds every write
    // until it has passed.
    checkAside(st);
    if (check.kind == DataFileCheck::Incomplete) {
        // The tables are made only in a sound file.
        if (const DataFileCheck found = integrityFindings(st.fileCheck->wait(), name);
            found.kind != DataFileCheck::Ours)
            return refuse(st, found);
        if (const platform::DbResult completed = completeDataFile(*st.conn, check.missing); !completed)
            return refuse(st, platform::Prompter::Critical,
                          QStringLiteral("不能补建 %1 缺少的数据表（%2）。").arg(name, completed.reason()));
    }

    // Nothing else works on this data file now: what a backup or restore killed half-way left can go.
    removeUnfinishedCopies(st);

    st.js1 = 4;
    st.js2 = 3;
    st.js3 = 0;
    for (int d = 1; d <= 6; ++d)
        st.days[d] = QStringLiteral("110");
    st.days[7] = QStringLiteral("000");
    return true;
}

} // namespace shell
