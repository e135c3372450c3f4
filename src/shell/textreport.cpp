#include "shell/textreport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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

bool writeTextReport(const QString &path, const QStringList &lines, QString *error)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        if (error) *error = QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool showTextReport(const AppState &st, const QString &title, const QStringList &lines)
{
    const QString path = textReportPath();
    QString error;
    if (!writeTextReport(path, lines, &error)) {
        st.warn(QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    // Should even the program's own window fail to show it, the user learns where the report is.
    if (st.textviewer && !st.textviewer->open(path, title))
        st.warn(QStringLiteral("报表已写入文件 %1，但无法打开它。").arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace shell
