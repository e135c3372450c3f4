#include "platform/desktopopen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform
{

namespace
{
// How long the opener is waited for. Openers that hand the file to a running desktop end within a second;
// one still running after this runs the program that shows the file itself.
constexpr int OpenerWaitMs = 5000;
} // namespace

DesktopOpen openOnDesktop(const QString &path)
{
    DesktopOpen result;
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
#if defined(Q_OS_WIN)
    // The shell answers whether it opened the file.
    result.opened = QDesktopServices::openUrl(QUrl::fromLocalFile(native));
    if (!result.opened) result.reason = QStringLiteral("系统没有可以打开它的程序");
    return result;
#else
#if defined(Q_OS_MACOS)
    const QString opener = QStringLiteral("open");
#else
    const QString opener = QStringLiteral("xdg-open");
#endif
    const QString program = QStandardPaths::findExecutable(opener);
    if (program.isEmpty()) {
        result.reason = QStringLiteral("没有找到 %1").arg(opener);
        return result;
    }
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({native});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        result.reason = QStringLiteral("无法启动 %1：%2").arg(program, process->errorString());
        delete process;
        return result;
    }
    if (!process->waitForFinished(OpenerWaitMs) && process->state() == QProcess::Running) {
        // Still showing the file: left running, and gone once it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        result.opened = true;
        return result;
    }
    if (process->exitStatus() != QProcess::NormalExit)
        result.reason = QStringLiteral("%1 异常结束").arg(opener);
    else if (process->exitCode() != 0)
        result.reason = QStringLiteral("%1 返回代码 %2").arg(opener).arg(process->exitCode());
    else
        result.opened = true;
    delete process;
    return result;
#endif
}

QString desktopOpenFailure(const QString &what, const QString &path, const DesktopOpen &result)
{
    return QStringLiteral("桌面无法打开%1 %2（%3）。")
        .arg(what, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), result.reason);
}

} // namespace platform
