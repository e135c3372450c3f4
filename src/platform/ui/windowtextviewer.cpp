#include "platform/ui/windowtextviewer.h"

#include <QFile>
#include <QFileInfo>

#include "platform/ui/textwindow.h"

namespace platform
{

WindowTextViewer::~WindowTextViewer()
{
    for (const QPointer<QWidget> &w : std::as_const(m_windows))
        delete w.data();
}

bool WindowTextViewer::open(const QString &path, const QString &title)
{
    m_last = nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    const QString suffix = QFileInfo(path).suffix().toLower();
    const auto format = suffix == QLatin1String("html") || suffix == QLatin1String("htm") ? TextWindow::Html
                                                                                          : TextWindow::Plain;
    show(new TextWindow(text, title, nullptr, format));
    return true;
}

void WindowTextViewer::showText(const QString &text, const QString &title)
{
    show(new TextWindow(text, title, nullptr, TextWindow::Plain));
}

void WindowTextViewer::show(TextWindow *w)
{
    // No parent: a report asked for from a dialog stays when the dialog closes.
    w->settings = m_settings;
    m_windows.removeAll(nullptr);
    m_windows.append(w);
    w->show();
    w->raise();
    w->activateWindow();
    m_last = w;
}

} // namespace platform
