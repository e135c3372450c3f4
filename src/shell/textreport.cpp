#include "shell/textreport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

#include "platform/filewrite.h"
#include "platform/saveaside.h"
#include "platform/textviewer.h"
#include "shell/appstate.h"
#include "shell/termwork.h"

namespace shell
{

QString userDataFile(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

QString textReportPath()
{
    return userDataFile(QStringLiteral("temp.txt"));
}

namespace
{
// The report's text: every line ended by CR LF, made as one text (a whole term's report has tens of
// thousands of lines), a line at a time in work; nothing once the clerk has stopped it.
std::optional<QString> reportText(const QStringList &lines, TermWork *work = nullptr)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!termStep(work, i, lines.size())) return std::nullopt;
        text += lines.at(i);
        text += QLatin1String("\r\n");
    }
    return text;
}

// *stopped: the clerk stopped the write (nothing written, nothing to tell).
bool writeReportText(const QString &path, const QString &text, QString *error, bool *stopped = nullptr)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        if (error) *error = QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    platform::SaveError failed;
    // A whole term's report is tens of megabytes in UTF-8: made on the save's thread too.
    if (platform::saveFileAside(
            QStringLiteral("正在写入报表，请稍候..."),
            [&path, &text](const platform::SaveWaits &waits, platform::SaveError *error) {
                return platform::writeWholeFile(path, text.toUtf8(), error, waits.whileWaiting,
                                                waits.lastStep);
            },
            &failed))
        return true;
    if (stopped) *stopped = failed.stopped;
    if (error) *error = platform::saveFailure(path, failed);
    return false;
}
} // namespace

bool writeTextReport(const QString &path, const QStringList &lines, QString *error)
{
    return writeReportText(path, *reportText(lines), error);
}

bool showTextReport(const AppState &st, const QString &title, const QStringList &lines, TermWork *work)
{
    // temp.txt keeps the last report, as it always has; the window shows the text itself, so a file that
    // cannot be written (a full disk, a folder without rights) does not keep the report from the user.
    const std::optional<QString> text = reportText(lines, work);
    if (!text) return false;
    bool stopped = false;
    writeReportText(textReportPath(), *text, nullptr, &stopped);
    // A report whose writing the clerk stopped is not shown either: the command was stopped.
    if (stopped || !st.textviewer) return false;
    if (!work) return st.textviewer->showText(*text, title);
    // Once the whole text is in, the progress window goes before the report's window shows.
    return st.textviewer->showText(*text, title, [work](qint64 done, qint64 total) {
        const bool wanted = work->step(done, total);
        if (wanted && done >= total) work->finish();
        return wanted;
    });
}

} // namespace shell
