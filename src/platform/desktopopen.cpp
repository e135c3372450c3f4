#include "platform/desktopopen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform
{

QPointer<QObject> openOnDesktop(const QString &path, QObject *context, OpenFailed failed)
{
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    auto fail = [&failed](const QString &reason) {
        if (failed) failed(reason);
    };
#if defined(Q_OS_WIN)
    // The shell answers at once whether it opened the file.
    Q_UNUSED(context);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(native)))
        fail(QStringLiteral("系统没有可以打开它的程序"));
    return nullptr;
#else
#if defined(Q_OS_MACOS)
    const QString opener = QStringLiteral("open");
#else
    const QString opener = QStringLiteral("xdg-open");
#endif
    const QString program = QStandardPaths::findExecutable(opener);
    if (program.isEmpty()) {
        fail(QStringLiteral("没有找到 %1").arg(opener));
        return nullptr;
    }
    // No parent: the opener, and the program it started, may well outlive the window that asked.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({native});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QPointer<QObject> running(process);
    if (failed) {
        // The answer goes to the caller only while its context lives.
        QObject *receiver = context ? context : process;
        QObject::connect(process, &QProcess::finished, receiver,
                         [failed, opener](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit)
                                 failed(QStringLiteral("%1 异常结束").arg(opener));
                             else if (code != 0)
                                 failed(QStringLiteral("%1 返回代码 %2").arg(opener).arg(code));
                         });
        QObject::connect(process, &QProcess::errorOccurred, receiver,
                         [failed, program, process](QProcess::ProcessError e) {
                             if (e == QProcess::FailedToStart)
                                 failed(
                                     QStringLiteral("无法启动 %1：%2").arg(program, process->errorString()));
                         });
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) process->deleteLater();
    });
    process->start();
    return running;
#endif
}

QString desktopOpenFailure(const QString &what, const QString &path, const QString &reason)
{
    return QStringLiteral("桌面无法打开%1 %2（%3）。")
        .arg(what, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason);
}

} // namespace platform
