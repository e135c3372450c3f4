#include "platform/ui/windowtextviewer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/ui/textwindow.h"

namespace platform
{

bool WindowTextViewer::open(const QString &path, const QString &title)
{
    m_last = nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    const QString suffix = QFileInfo(path).suffix().toLower();
    const auto format = suffix == QLatin1String("html") || suffix == QLatin1String("htm") ? TextWindow::Html
                                                                                          : TextWindow::Plain;
    auto *w = new TextWindow(text, title, QApplication::activeWindow(), format);
    w->show();
    w->raise();
    w->activateWindow();
    m_last = w;
    return true;
}

} // namespace platform
