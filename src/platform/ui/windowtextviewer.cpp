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
    const QString key = QFileInfo(path).absoluteFilePath();
    if (QWidget *shown = m_files.value(key)) {
        // The file's window is still open: it comes forward, however it was left (behind others, minimised).
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
        shown->show();
        shown->raise();
        shown->activateWindow();
        m_last = shown;
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    const QString suffix = QFileInfo(path).suffix().toLower();
    const auto format = suffix == QLatin1String("html") || suffix == QLatin1String("htm") ? TextWindow::Html
                                                                                          : TextWindow::Plain;
    auto *w = new TextWindow(text, title, nullptr, format);
    show(w);
    m_files.insert(key, w);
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
