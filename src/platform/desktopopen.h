// desktopopen: hands a file or folder to the desktop's opener (xdg-open on Linux) without waiting for it, and
// tells the caller when the opener answers that it could not open it.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>

class QObject;

namespace platform
{

// Called with the reason, for the user ("没有找到 xdg-open", "xdg-open 返回代码 4" ...), when the desktop
// could not open the file.
using OpenFailed = std::function<void(const QString &reason)>;

// Opens path (a file or a folder) with the desktop's program for it and returns at once: nothing waits for
// the desktop in the window's thread. It starts xdg-open, found on PATH. An opener that is missing or cannot
// start calls failed before this returns; one that ends with a code other than 0, or crashes, calls it from
// the event loop when it ends. An opener still running is running the program that shows the file (many
// desktops' openers wait for it): that is an opening, and it is left running. failed is not called once
// context (when given) is gone. The result is the opener while it runs (null when none started, and once it
// has ended).
QPointer<QObject> openOnDesktop(const QString &path, QObject *context, OpenFailed failed);

// "桌面无法打开<what> <path>（<reason>）。": the file or folder the desktop could not open, and why. what is
// "文件" or "文件夹".
QString desktopOpenFailure(const QString &what, const QString &path, const QString &reason);

} // namespace platform
