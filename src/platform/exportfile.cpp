#include "platform/exportfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/prompter.h"
#include "platform/settings.h"

namespace platform
{

namespace
{
const QString Section = QStringLiteral("Settings");
const QString FolderKey = QStringLiteral("ExportFolder");
} // namespace

QString exportSuggestion(const Settings *settings, const QString &fileName)
{
    QString folder = settings ? settings->get(Section, FolderKey, QString()) : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // A dialog given a folder that does not exist starts in the process's folder: make Documents.
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
    }
    return QDir(folder).filePath(fileName);
}

QString fileNameOf(const QString &name)
{
    constexpr qsizetype MaxBytes = 255 - 15;
    const QStringView refused = u"\\/:*?\"<>|";
    QString out;
    qsizetype bytes = 0;
    for (const char32_t ch : name.toUcs4()) {
        const bool safe = ch >= 0x20 && ch != 0x7f && !(ch < 0x80 && refused.contains(QChar(ch)));
        const QString c = safe ? QString::fromUcs4(&ch, 1) : QStringLiteral("_");
        bytes += c.toUtf8().size();
        if (bytes > MaxBytes) break;
        out += c;
    }
    const auto goes = [](QChar c) { return c.isSpace() || c == QLatin1Char('.'); };
    qsizetype from = 0, to = out.size();
    while (from < to && goes(out.at(from)))
        ++from;
    while (to > from && goes(out.at(to - 1)))
        --to;
    return out.mid(from, to - from);
}

void rememberExportFolder(Settings *settings, const QString &savedPath)
{
    if (settings) settings->set(Section, FolderKey, QFileInfo(savedPath).absolutePath());
}

ExportOutcome exportFile(const ExportDesk &desk, Prompter *prompter, Settings *settings,
                         const QString &fileName, const QString &filter,
                         const std::function<bool(const QString &path, SaveError *error)> &write,
                         const QString &failure)
{
    if (!desk.askPath) return ExportOutcome::Cancelled;
    QString path = desk.askPath(exportSuggestion(settings, fileName), filter);
    if (path.isEmpty()) return ExportOutcome::Cancelled;
    const QString suffix = QFileInfo(fileName).suffix();
    if (QFileInfo(path).suffix().isEmpty() && !suffix.isEmpty()) path += QLatin1Char('.') + suffix;

    SaveError error;
    if (!write(path, &error)) {
        if (error.stopped) return ExportOutcome::Stopped;
        // failure tells of the part that makes the content; a file that could not be written is told as
        // such, with its place, so that the user looks at the folder and the disk, not the office suite.
        const QString text = error.file               ? saveFailure(path, error)
                             : error.reason.isEmpty() ? failure
                                                      : failure + QStringLiteral("\n") + error.reason;
        if (prompter) prompter->say(text, Prompter::Critical);
        return ExportOutcome::Failed;
    }
    const QString folder = QFileInfo(path).absolutePath();
    rememberExportFolder(settings, path);
    const QString saved = QStringLiteral("文件已保存在：\n%1")
                              .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    if (prompter && prompter->offer(saved, Prompter::Information, QStringLiteral("打开所在文件夹")) &&
        desk.open) {
        // The file is there and whole: only the desktop failed to show its folder.
        desk.open(folder, [prompter, folder](const QString &reason) {
            prompter->say(desktopOpenFailure(QStringLiteral("文件夹"), folder, reason) +
                              QStringLiteral("\n文件已经保存好，不受影响；请用文件管理器打开这个文件夹。"),
                          Prompter::Exclamation);
        });
    }
    return ExportOutcome::Saved;
}

} // namespace platform
