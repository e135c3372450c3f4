#include "exportfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "prompter.h"
#include "settings.h"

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
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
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
        // failure tells of the part that makes the content; a file that could not be written is told as
        // such, with its place, so that the user looks at the folder and the disk, not the office suite.
        const QString text =
            error.file ? QStringLiteral("无法写入文件 %1：%2")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), error.reason)
            : error.reason.isEmpty() ? failure
                                     : failure + QStringLiteral("\n") + error.reason;
        if (prompter) prompter->say(text, Prompter::Critical);
        return ExportOutcome::Failed;
    }
    if (settings) settings->set(Section, FolderKey, QFileInfo(path).absolutePath());
    if (desk.open && desk.open(path)) return ExportOutcome::Opened;
    // The file is there and whole: only the program to show it is missing. Say where it is.
    if (prompter)
        prompter->say(QStringLiteral("文件已保存在：\n%1\n没有找到可以打开它的程序，请用您的办公软件打开它。")
                          .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                      Prompter::Information);
    return ExportOutcome::Saved;
}

} // namespace platform
