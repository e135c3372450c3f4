// desktopopen: hands a file or folder to the desktop's opener (xdg-open on Linux) and waits for its answer,
// so that the program knows whether the desktop opened it, not only that a process was started.
#pragma once

#include <QString>

namespace platform
{

// What the desktop's opener answered.
struct DesktopOpen {
    bool opened = false; // the opener ended well (or is still showing the file: see openOnDesktop)
    QString reason;      // why not, for the user ("没有找到 xdg-open", "xdg-open 返回代码 4" ...)
};

// Opens path (a file or a folder) with the desktop's program for it. On Linux and the other free desktops
// this runs xdg-open, found on PATH, and waits for its exit code: an opener that is missing, cannot start
// or ends with a code other than 0 is a failure with its reason. An opener still running after a few
// seconds is running the program that shows the file (some desktops' openers wait for it) and counts as
// opened; it is left running.
DesktopOpen openOnDesktop(const QString &path);

// "桌面无法打开<what> <path>（<reason>）。": the file or folder the desktop could not open, and why. what is
// "文件" or "文件夹".
QString desktopOpenFailure(const QString &what, const QString &path, const DesktopOpen &result);

} // namespace platform
