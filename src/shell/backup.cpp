#include "backup.h"

#include <QFile>
#include <QSaveFile>
#include <filesystem>

#include "createdata.h"
#include "edition.h"
#include "kcbcomm.h"
#include "startup.h"

namespace shell
{

namespace
{
const char *const kDeviceError = "设备错误，操作不成功！";
const QString kSafetyCopy = QStringLiteral("temp.bak");

// Copies src to dst through a temporary file beside dst that is renamed over dst when complete, so dst is
// either the old file or the whole new one.
bool copyFile(const QString &src, const QString &dst, QString *error)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(src, in.errorString());
        return false;
    }
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(dst, out.errorString());
        return false;
    }
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty()) {
        if (out.write(buf) != buf.size()) {
            if (error) *error = QStringLiteral("%1: %2").arg(dst, out.errorString());
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFile::NoError) {
        if (error) *error = QStringLiteral("%1: %2").arg(src, in.errorString());
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(dst, out.errorString());
        return false;
    }
    return true;
}

bool renameOver(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec && error) *error = QStringLiteral("%1: %2").arg(to, QString::fromLocal8Bit(ec.message().c_str()));
    return !ec;
}

bool reopen(AppState &st, QString *error)
{
    if (st.conn->open(st.datafile) && tableexists(*st.conn, QStringLiteral("info"))) return true;
    if (error) *error = st.conn->lastError();
    st.conn->close();
    return false;
}

void report(AppState &st, const QString &text, platform::Prompter::Icon icon)
{
    if (st.prompter) st.prompter->say(text, icon);
}
} // namespace

bool isDataFile(const QString &path, const Edition *edition)
{
    if (!platform::isSqliteFile(path)) return false;
    platform::Db db;
    if (!db.open(path)) return false;
    bool ok = tableexists(db, QStringLiteral("info")) &&
              db.scalar(QStringLiteral("pragma quick_check")).toString() == QLatin1String("ok");
    if (edition)
        for (const TableDef &t : edition->dataTables)
            if (ok) ok = tableexists(db, t.name);
    db.close();
    return ok;
}

bool backupTo(AppState &st, const QString &folder, QString *error)
{
    st.conn->close();
    const bool copied = copyFile(st.datafile, programFolder(folder) + st.edition->backupFile, error);
    QString reopenError;
    const bool reopened = reopen(st, &reopenError);
    if (copied && !reopened && error) *error = reopenError;
    return copied && reopened;
}

RestoreResult restoreFrom(AppState &st, const QString &folder, QString *error)
{
    const QString backup = programFolder(folder) + st.edition->backupFile;
    if (!QFile::exists(backup)) return RestoreResult::NoBackup;

    // The backup is copied beside the data file first and checked there, so the data file is replaced
    // only by a complete copy of a real data file.
    const QString staged = st.datafile + QStringLiteral(".restore");
    if (!copyFile(backup, staged, error)) {
        QFile::remove(staged);
        return RestoreResult::Failed;
    }
    if (!isDataFile(staged, st.edition)) {
        QFile::remove(staged);
        return RestoreResult::NotADataFile;
    }

    st.conn->close();
    if (!copyFile(st.datafile, st.apppath + kSafetyCopy, error) || !renameOver(staged, st.datafile, error)) {
        QFile::remove(staged);
        reopen(st, nullptr);
        return RestoreResult::Failed;
    }
    QString why;
    if (reopen(st, &why)) return RestoreResult::Done;

    // The new file cannot be used: the safety copy goes back in its place.
    if (error) *error = why;
    const QString back = st.datafile + QStringLiteral(".back");
    if (!copyFile(st.apppath + kSafetyCopy, back, nullptr) || !renameOver(back, st.datafile, nullptr)) {
        QFile::remove(back);
        return RestoreResult::SafetyCopyOnly;
    }
    reopen(st, nullptr);
    return RestoreResult::Failed;
}

void backdata(AppState &st, const std::function<QString()> &getfolder,
              const std::function<void()> &closeChildren)
{
    if (!st.prompter) return;
    const QString question = QStringLiteral("    为了您的数据的安全，请注意及时进行备份，本备份程序完成"
                                            "把系统数据分离开来，并存放于您指定的文件夹中，恢复则能够"
                                            "让您的系统数据重新回到备份前的状态。\r\n\r\n"
                                            "    请选择您要备份还是恢复数据：\r\n\r\n"
                                            "    是（Y）：备份数据\r\n\r\n"
                                            "    否（N）：恢复数据\r\n\r\n"
                                            "    取消   ：返回");
    const platform::Prompter::Answer a =
        st.prompter->box(question, platform::Prompter::YesNoCancel, platform::Prompter::Question);
    if (a != platform::Prompter::AnswerYes && a != platform::Prompter::AnswerNo) return;
    const bool restore = a == platform::Prompter::AnswerNo;
    if (restore &&
        !st.ask(QStringLiteral("恢复数据，要求其他用户必须关闭系统，并且恢复后，现有数据将不复存在，所有数据"
                               "恢复到备份前的状态，您确定要恢复吗？")))
        return;
    QString folder = Trim(getfolder ? getfolder() : QString());
    if (folder.isEmpty()) return;
    folder = programFolder(folder);

    QString error;
    if (!restore) {
        if (backupTo(st, folder, &error))
            st.warn(QStringLiteral("备份完成!"));
        else
            report(st, QString::fromUtf8(kDeviceError) + QStringLiteral("\n") + error,
                   platform::Prompter::Critical);
        return;
    }
    switch (restoreFrom(st, folder, &error)) {
    case RestoreResult::NoBackup:
        report(st, QStringLiteral("此文件夹没有备份文件，恢复不成功！"), platform::Prompter::Critical);
        return;
    case RestoreResult::NotADataFile:
        report(
            st,
            QStringLiteral("此文件夹中的 %1 不是本系统的数据文件，恢复不成功！").arg(st.edition->backupFile),
            platform::Prompter::Critical);
        return;
    case RestoreResult::Failed:
        report(st, QString::fromUtf8(kDeviceError) + QStringLiteral("数据仍是恢复前的数据。\n") + error,
               platform::Prompter::Critical);
        return;
    case RestoreResult::SafetyCopyOnly:
        report(st,
               QString::fromUtf8(kDeviceError) +
                   QStringLiteral("恢复前的数据保存在 %1 中。\n").arg(st.apppath + kSafetyCopy) + error,
               platform::Prompter::Critical);
        return;
    case RestoreResult::Done:
        break;
    }
    st.warn(QStringLiteral("恢复完成!"));
    if (closeChildren) closeChildren();
    st.kbid = 0;
    st.curzt = 0;
    // The title panel would otherwise still name a timetable of the old file.
    setstatus(st, QString());
}

} // namespace shell
