#include "shell/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/filewrite.h"
#include "platform/unfinished.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbcomm.h"
#include "shell/startup.h"

namespace shell
{

namespace
{
const char *const kDeviceError = "设备错误，操作不成功！";
const QString kSafetyCopy = QStringLiteral("temp.bak");

// A backup is written into a file of one fixed name beside it and renamed over it when it is complete: the
// next backup into the same folder replaces what a copy killed half-way left there.
QString partOf(const QString &target)
{
    return target + QStringLiteral(".new");
}

// Beside the data file while a copy is being written: the path of its part file, so that the next start
// can remove what a copy killed half-way left in the folder the user chose.
QString markerOf(const AppState &st)
{
    return st.datafile + QStringLiteral(".copying");
}

// Beside the data file: the list of what this program writes aside (platform::keepUnfinishedList).
QString unfinishedListOf(const AppState &st)
{
    return st.datafile + QStringLiteral(".writing");
}

// Removes a part file and the journal files SQLite keeps beside it. A journal left by a killed copy must
// go with it: SQLite would play it back into the next copy of that name.
bool removePart(const QString &part, QString *error)
{
    const QFileInfo info(part);
    QStringList files;
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        files << part + QLatin1String(suffix);
    // And what the checked write of the part left of it, killed half-way.
    for (const QString &name : info.absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (platform::isUnfinishedWrite(name, info.fileName())) files << info.absoluteDir().filePath(name);
    for (const QString &f : files) {
        if (QFileInfo(f).exists() && !QFile::remove(f)) {
            if (error)
                *error = QStringLiteral("不能删除上次未写完的文件 %1。").arg(QDir::toNativeSeparators(f));
            return false;
        }
    }
    return true;
}

// A copy's step: a turn of the work, false once the clerk stopped it (none without a work).
std::function<bool()> stepsOf(TermWork *work)
{
    if (!work) return {};
    return [work] { return work->step(); };
}

// Why a step of a backup or a restore did not go through: the reason in the user's words; or a hold stood in
// the way (held); or the clerk stopped the work (stopped: nothing to say).
struct NotDone {
    QString why;
    bool held = false;
    bool stopped = false;
    static NotDone byStop()
    {
        NotDone n;
        n.stopped = true;
        return n;
    }
};

// False, with what the checked write of path said in notDone.
bool notDone(NotDone *notDone, const QString &path, const platform::SaveError &failed)
{
    if (notDone) {
        notDone->stopped = failed.stopped;
        notDone->held = failed.held;
        notDone->why = platform::saveFailure(path, failed);
    }
    return false;
}

// Copies src to dst, which is either the old file or the whole new one, on the disk. Only for files no
// connection has open.
bool copyFile(const QString &src, const QString &dst, NotDone *failure, TermWork *work = nullptr)
{
    platform::SaveError failed;
    return platform::copyWholeFile(src, dst, &failed, stepsOf(work)) || notDone(failure, dst, failed);
}

// Backup and restore act on the data file only while this program owns it. *held: it does not (another
// program's lock, not the device, stands in the way).
bool holdsDataFile(AppState &st, QString *error, bool *held)
{
    if (st.conn->hold().holds(st.datafile)) return true;
    if (held) *held = true;
    if (error)
        *error =
            QStringLiteral("本程序已不再独占数据文件 %1（锁文件 %2 被删除或改动），为了数据的安全，不能备份"
                           "或恢复。请退出本系统后重新启动。")
                .arg(QDir::toNativeSeparators(st.datafile),
                     QDir::toNativeSeparators(platform::DataFileLock::lockPath(st.datafile)));
    return false;
}

// How renaming a whole copy over to went (done, the rename's failure in failed): false with the reason, in
// the user's words, in *error. *renamed: the copy has the name, though the disk did not take the folder's
// new entry.
bool renameTold(bool done, const platform::SaveError &failed, const QString &to, QString *error,
                bool *renamed)
{
    if (renamed) *renamed = done || failed.renamed;
    if (!done && error) *error = platform::saveFailure(to, failed);
    return done;
}

bool renameCopy(const QString &from, const QString &to, QString *error, TermWork *work)
{
    platform::SaveError failed;
    return renameTold(platform::renameOver(from, to, &failed, stepsOf(work)), failed, to, error, nullptr);
}

// Renames the whole copy from over the data file, which stays held throughout (Db::replaceFile); the
// connection is closed. *renamed: the copy has the data file's name, whatever the disk said. The work, past
// its last undoable step by then, keeps giving its turns while the disk takes the new entry.
bool replaceDataFile(AppState &st, const QString &from, QString *error, bool *renamed, TermWork *work)
{
    platform::SaveError failed;
    return renameTold(st.conn->replaceFile(from, &failed, stepsOf(work)), failed, st.datafile, error,
                      renamed);
}

// Writes a copy of the open data file to target: the file's bytes go into the part file, in target's folder,
// through the checked write (on the disk, the close checked), which (when checked is set) must pass the
// integrity check and hold the edition's tables before it is renamed over target. On failure target stays
// as it was and the part file is gone, unless the disk failed to take the folder's entry after the rename:
// target is then the new copy, and the failure is told all the same. A stop until the rename leaves target
// as it was (failure->stopped).
bool writeCopy(AppState &st, const QString &target, const QString &part, bool checked, NotDone *failure,
               TermWork *work = nullptr)
{
    if (!removePart(part, failure ? &failure->why : nullptr)) return false;
    // Written before the part file exists and removed once it is gone; a marker that could not be written
    // costs only the clean-up at the next start.
    QFile marker(markerOf(st));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        marker.write(QFile::encodeName(part));
        marker.close();
    }
    auto done = [&](const NotDone &why) {
        if (failure) *failure = why;
        removePart(part, nullptr);
        QFile::remove(markerOf(st));
        return false;
    };
    // Made here rather than by the database, so that a folder that cannot be written is told as such.
    QFile created(part);
    if (!created.open(QIODevice::WriteOnly))
        return done(
            {QStringLiteral("不能在文件夹 %1 中写入文件（%2）。")
                 .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), created.errorString())});
    created.close();
    if (platform::SaveError failed; !st.conn->copyTo(part, &failed, stepsOf(work))) {
        // The copy's own name in the folder not taken by the disk leaves target as it was: no new copy
        // has target's name.
        failed.renamed = false;
        NotDone copied;
        notDone(&copied, target, failed);
        return done(copied);
    }
    QString why;
    // A check given up by the stop tells no reason.
    if (checked && !isDataFile(part, st, &why, false, work))
        return done(why.isEmpty() ? NotDone::byStop()
                                  : NotDone{QStringLiteral("写成的副本没有通过检查：%1").arg(why)});
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The rename is the last step that can be undone: a stop by now, during the disk's last wait or the
    // check's end included, leaves target as it was; from here on the work goes to its end.
    if (!termCommit(work)) return done(NotDone::byStop());
    if (!renameCopy(part, target, &why, work)) return done({why});
    QFile::remove(markerOf(st));
    return true;
}

bool reopen(AppState &st, QString *error)
{
    platform::DbResult opened = st.conn->open(st.datafile);
    // A data file has the table info.
    if (opened) opened = st.conn->exec(QStringLiteral("select * from info limit 0"));
    if (opened) return true;
    if (error) *error = opened.reason();
    st.conn->close();
    return false;
}

void report(AppState &st, const QString &text, platform::Prompter::Icon icon)
{
    if (st.prompter) st.prompter->say(text, icon);
}
} // namespace

void removeUnfinishedCopies(const AppState &st)
{
    // Beside the data file: the copies of every kind, with SQLite's journals of them, and what the checked
    // write left of them, of the spare copy of the template, or of a look at whether the lock file could be
    // written. Only these names; nothing of the other program, whose data file may lie in the same folder.
    const QDir folder = QFileInfo(st.datafile).absoluteDir();
    QStringList copies;
    for (const CopyBeside kind : kCopiesBeside)
        copies << QFileInfo(copyBeside(st, kind)).fileName();
    QStringList written = {QFileInfo(platform::DataFileLock::lockPath(st.datafile)).fileName()};
    if (!st.edition->templateCopy.isEmpty() && QFileInfo(st.createfile).absoluteDir() == folder)
        written << st.edition->templateCopy;
    const auto unfinished = [&](const QString &name) {
        for (const QString &copy : copies) {
            if (name == copy || platform::isUnfinishedWrite(name, copy)) return true;
            for (const char *journal : {"-journal", "-wal", "-shm"})
                if (name == copy + QLatin1String(journal)) return true;
        }
        return std::any_of(written.cbegin(), written.cend(),
                           [&](const QString &file) { return platform::isUnfinishedWrite(name, file); });
    };
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (unfinished(name)) QFile::remove(folder.filePath(name));

    QFile marker(markerOf(st));
    if (marker.open(QIODevice::ReadOnly)) {
        // Only a part file of a backup: a damaged marker never names another file to remove.
        const QString part = QFile::decodeName(marker.read(4096));
        if (QFileInfo(part).fileName() == partOf(st.edition->backupFile)) removePart(part, nullptr);
        marker.close();
    }
    QFile::remove(markerOf(st));

    // What the checked write and the spreadsheet writer left aside when killed: files beside a clerk's
    // exported file, draft folders in the temporary folder, as the program's own list names them.
    platform::keepUnfinishedList(unfinishedListOf(st));
}

bool isDataFile(const QString &path, const AppState &st, QString *why, bool allowIncomplete, TermWork *work)
{
    const QString name = QFileInfo(path).fileName();
    platform::Db db;
    QString reason = whyNotADatabase(path, db);
    if (reason.isEmpty()) {
        // The whole check reads every page of the file, the longest part of a backup and of a restore: it
        // runs on a connection and a thread of its own while the work gives the window its turns, and a
        // stop ends it at once.
        platform::CheckAside check(path, {}, false);
        while (!check.waitFor(TermWork::TurnMs))
            if (!termStep(work)) {
                db.close();
                if (why) *why = QString();
                return false;
            }
        DataFileCheck c = integrityFindings(check.wait(), name);
        if (c.kind == DataFileCheck::Ours) c = checkDataFile(db, st, name, Integrity::Aside);
        if (c.kind != DataFileCheck::Ours && !(allowIncomplete && c.kind == DataFileCheck::Incomplete))
            reason = c.reason;
    }
    db.close();
    if (why) *why = reason;
    return reason.isEmpty();
}

namespace
{
// backupTo, with what stood in its way.
bool backUp(AppState &st, const QString &folder, NotDone *failure, TermWork *work)
{
    const QString target = programFolder(folder) + st.edition->backupFile;
    if (!holdsDataFile(st, failure ? &failure->why : nullptr, failure ? &failure->held : nullptr))
        return false;
    return writeCopy(st, target, partOf(target), true, failure, work);
}
} // namespace

bool backupTo(AppState &st, const QString &folder, QString *error, bool *held, TermWork *work)
{
    NotDone failure;
    if (backUp(st, folder, &failure, work)) return true;
    if (error) *error = failure.why;
    if (held) *held = failure.held;
    return false;
}

RestoreResult restoreFrom(AppState &st, const QString &folder, QString *error, TermWork *work)
{
    if (!holdsDataFile(st, error, nullptr)) return RestoreResult::Held;
    const QString backup = programFolder(folder) + st.edition->backupFile;
    if (!QFile::exists(backup)) return RestoreResult::NoBackup;

    // The backup is copied beside the data file first and checked there, so the data file is replaced
    // only by a complete copy of a sound data file.
    const QString staged = copyBeside(st, CopyBeside::Restored);
    NotDone failure;
    const auto failed = [&](RestoreResult result) {
        if (error) *error = failure.why;
        QFile::remove(staged);
        return failure.stopped ? RestoreResult::Stopped : result;
    };
    if (!copyFile(backup, staged, &failure, work)) return failed(RestoreResult::Failed);
    // A backup of an older data file may lack base tables added since: start-up accepts such a file and
    // adds them, so a restore does too. A check given up by the stop tells no reason.
    if (!isDataFile(staged, st, &failure.why, true, work)) {
        failure.stopped = failure.why.isEmpty();
        return failed(RestoreResult::NotADataFile);
    }
    // The data file as it is now is kept as temp.bak, copied while the connection is still open; it is kept
    // even when it fails the check, since a damaged file is just what a restore may replace.
    if (!writeCopy(st, st.apppath + kSafetyCopy, copyBeside(st, CopyBeside::Safety), false, &failure, work))
        return failed(failure.held ? RestoreResult::Held : RestoreResult::Failed);
    // From here on (the safety copy renamed into place was the last step that could be undone) the work goes
    // to its end: the data file is replaced, or put back. The start's check of the file being replaced is
    // given up.
    const bool checking = st.fileCheck != nullptr;
    st.fileCheck.reset();
    // The data file as it was, the replacement refused (checked again when the start's check had not
    // ended), or put back from the safety copy: that copy was never checked, so it is checked as at a start.
    const auto reopenOld = [&](bool putBack) {
        reopen(st, nullptr);
        if ((checking || putBack) && st.conn->isOpen()) checkAside(st);
    };
    // Why the disk did not take the data file's new name, when it has it all the same.
    QString unsynced;
    bool renamed = false;
    if (!replaceDataFile(st, staged, &unsynced, &renamed, work) && !renamed) {
        if (error) *error = unsynced;
        QFile::remove(staged);
        reopenOld(false);
        return RestoreResult::Failed;
    }
    // Whatever follows, the data file is another one.
    st.placementsChanged();
    QString why;
    if (reopen(st, &why)) {
        // The file is the copy that passed the whole check above, renamed.
        const DataFileCheck c =
            checkDataFile(*st.conn, st, QFileInfo(st.datafile).fileName(), Integrity::Aside);
        const platform::DbResult completed = c.kind == DataFileCheck::Incomplete
                                                 ? completeDataFile(*st.conn, c.missing)
                                                 : platform::DbResult();
        if (completed && unsynced.isEmpty()) return RestoreResult::Done;
        if (completed) {
            if (error) *error = unsynced;
            return RestoreResult::NotOnDisk;
        }
        why = completed.reason();
        st.conn->close();
    }

    // The new file cannot be used: the safety copy goes back in its place.
    if (error) *error = why;
    const QString back = copyBeside(st, CopyBeside::PutBack);
    if (!copyFile(st.apppath + kSafetyCopy, back, nullptr, work) ||
        (!replaceDataFile(st, back, nullptr, &renamed, work) && !renamed)) {
        QFile::remove(back);
        return RestoreResult::SafetyCopyOnly;
    }
    reopenOld(true);
    return RestoreResult::Failed;
}

BackdataOutcome backdata(AppState &st, const std::function<QString()> &getfolder,
                         const std::function<void()> &closeWindows, const TermWork::MakeWindow &window)
{
    if (!st.prompter) return BackdataOutcome::Nothing;
    const QString question = QStringLiteral("    为了您的数据的安全，请注意及时进行备份，本备份程序完成"
                                            "把系统数据分离开来，并存放于您指定的文件夹中，恢复则能够"
                                            "让您的系统数据重新回到备份前的状态。\r\n\r\n"
                                            "    请选择您要备份还是恢复数据：\r\n\r\n"
                                            "    是（Y）：备份数据\r\n\r\n"
                                            "    否（N）：恢复数据\r\n\r\n"
                                            "    取消   ：返回");
    const platform::Prompter::Answer a =
        st.prompter->box(question, platform::Prompter::YesNoCancel, platform::Prompter::Question);
    if (a != platform::Prompter::AnswerYes && a != platform::Prompter::AnswerNo)
        return BackdataOutcome::Nothing;
    const bool restore = a == platform::Prompter::AnswerNo;
    if (restore &&
        !st.ask(QStringLiteral("恢复数据，要求其他用户必须关闭系统，并且恢复后，现有数据将不复存在，所有数据"
                               "恢复到备份前的状态，您确定要恢复吗？")))
        return BackdataOutcome::Nothing;
    QString folder = Trim(getfolder ? getfolder() : QString());
    if (folder.isEmpty()) return BackdataOutcome::Nothing;
    folder = programFolder(folder);

    QString error;
    const QString device = QString::fromUtf8(kDeviceError);
    // A stop says nothing: the backup, or the data file, is as it was.
    TermWork work(window, restore ? QStringLiteral("正在恢复数据，请稍候...")
                                  : QStringLiteral("正在备份数据，请稍候..."));
    if (!restore) {
        // Success is reported only for a backup that was written whole and passed its check.
        NotDone failure;
        const bool backedUp = backUp(st, folder, &failure, &work);
        work.finish();
        // A stop comes too late once the backup replaced the older one: it is told as done.
        if (!backedUp && failure.stopped) return BackdataOutcome::Stopped;
        if (!backedUp) {
            report(st,
                   (failure.held ? QStringLiteral("备份不成功！") : device) + QLatin1Char('\n') + failure.why,
                   platform::Prompter::Critical);
            return BackdataOutcome::Failed;
        }
        st.inform(QStringLiteral("备份完成!"));
        return BackdataOutcome::BackedUp;
    }
    const RestoreResult restored = restoreFrom(st, folder, &error, &work);
    work.finish();
    switch (restored) {
    case RestoreResult::Stopped:
        return BackdataOutcome::Stopped;
    case RestoreResult::NoBackup:
        report(st, QStringLiteral("此文件夹没有备份文件，恢复不成功！"), platform::Prompter::Critical);
        return BackdataOutcome::Failed;
    case RestoreResult::NotADataFile:
        report(st,
               QStringLiteral("此文件夹中的 %1 不是本系统的数据文件，恢复不成功！\n")
                       .arg(st.edition->backupFile) +
                   error,
               platform::Prompter::Critical);
        return BackdataOutcome::Failed;
    case RestoreResult::Failed:
    case RestoreResult::Held:
        report(st,
               (restored == RestoreResult::Held ? QStringLiteral("恢复不成功！") : device) +
                   QStringLiteral("数据仍是恢复前的数据。\n") + error,
               platform::Prompter::Critical);
        return BackdataOutcome::Failed;
    case RestoreResult::SafetyCopyOnly:
        report(st,
               device + QStringLiteral("恢复前的数据保存在 %1 中。\n").arg(st.apppath + kSafetyCopy) + error,
               platform::Prompter::Critical);
        return BackdataOutcome::Failed;
    case RestoreResult::Done:
    case RestoreResult::NotOnDisk:
        break;
    }
    // The timetable that was open is gone with the old file: no timetable is open, and the windows of the
    // old file close before anything is said, so that none reads for a timetable that is gone.
    st.kbid = 0;
    st.curzt = 0;
    // The title panel would otherwise still name a timetable of the old file.
    setstatus(st, QString());
    if (closeWindows) closeWindows();
    if (restored == RestoreResult::NotOnDisk) {
        report(st, device + QStringLiteral("恢复的数据已经在使用，请检查磁盘后再恢复一次。\n") + error,
               platform::Prompter::Critical);
        return BackdataOutcome::Failed;
    }
    st.inform(QStringLiteral("恢复完成!"));
    return BackdataOutcome::Restored;
}

} // namespace shell
