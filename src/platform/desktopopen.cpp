/*
 * Starts xdg-open with no parent and reports its failures through the caller's callback: a missing
 * opener at once, and a failed start, a crash or a nonzero exit from the event loop.
 * desktopOpenFailure builds the sentence shown for such a reason.
 */
#include "platform/desktopopen.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform
{

QPointer<QObject> openOnDesktop(const QString &path, QObject *context, OpenFailed failed)
{
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    auto fail = [&failed](const QString &reason) {
        if (failed) failed(reason);
    };
    const QString opener = QStringLiteral("xdg-open");
    const QString program = QStandardPaths::findExecutable(opener);
    if (program.isEmpty()) {
        fail(QStringLiteral("没有找到 %1").arg(opener));
        return nullptr;
    }
    // No parent: the opener, and the program it started, may well outlive the window that asked.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({native});
    // All three streams go to the null device, so the opener neither waits on input nor writes
    // into the program's console.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // A guarded pointer: it turns null once deleteLater has destroyed the process, which is how
    // the caller sees that the opener ended.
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
    // Deletion on both paths: finished after a run, and errorOccurred for a start that never ran,
    // since finished then never comes.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) process->deleteLater();
    });
    process->start();
    return running;
}

QString desktopOpenFailure(const QString &what, const QString &path, const QString &reason)
{
    return QStringLiteral("桌面无法打开%1 %2（%3）。")
        .arg(what, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason);
}

} // namespace platform
