/*
 * Shows a text file through desktopOpen, by default the desktop's opener for its file URL; when
 * that fails, it reads the file as UTF-8 into a TextWindow over the active window and keeps that
 * window as the last shown.
 */
#include "desktoptextviewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "textwindow.h"

namespace platform
{

DesktopTextViewer::DesktopTextViewer()
    : desktopOpen([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
}

bool DesktopTextViewer::open(const QString &path)
{
    // Cleared first, so lastWindow() is null after the desktop opened the file or the read failed.
    m_last = nullptr;
    // An empty desktopOpen goes straight to the program's own window.
    if (desktopOpen && desktopOpen(path)) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    auto *w = new TextWindow(text, QFileInfo(path).fileName(), QApplication::activeWindow());
    w->show();
    w->raise();
    w->activateWindow();
    m_last = w;
    return true;
}

} // namespace platform
