#include "shell/textreport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/filewrite.h"
#include "platform/textviewer.h"
#include "shell/appstate.h"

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
QByteArray reportBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}
} // namespace

bool writeTextReport(const QString &path, const QStringList &lines, QString *error)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        if (error) *error = QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    platform::SaveError failed;
    if (platform::writeWholeFile(path, reportBytes(lines), &failed)) return true;
    if (error) *error = platform::saveFailure(path, failed);
    return false;
}

bool showTextReport(const AppState &st, const QString &title, const QStringList &lines)
{
    // temp.txt keeps the last report, as it always has; the window shows the text itself, so a file that
    // cannot be written (a full disk, a folder without rights) does not keep the report from the user.
    writeTextReport(textReportPath(), lines);
    if (!st.textviewer) return false;
    st.textviewer->showText(QString::fromUtf8(reportBytes(lines)), title);
    return true;
}

} // namespace shell
