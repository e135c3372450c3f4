#include "platform/ui/windowtextviewer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWindow>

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

bool WindowTextViewer::showText(const QString &text, const QString &title, const Step &step)
{
    auto *w = new TextWindow(QString(), title, nullptr, TextWindow::Plain);
    if (!w->setReport(text, step)) {
        delete w;
        return false;
    }
    show(w);
    return true;
}

void WindowTextViewer::show(TextWindow *w)
{
    // No parent: a report asked for from a dialog stays when the dialog closes.
    w->settings = m_settings;
    m_windows.removeAll(nullptr);
    m_windows.append(w);
    // In front of the modal dialog that asked for it (which would block it if it stood in front of the main
    // window) and, once that dialog is gone, of the main window.
    QWidget *modal = QApplication::activeModalWidget();
    keepInFront(w, modal ? modal : m_owner.data());
    if (modal && m_owner && modal->windowHandle())
        QObject::connect(modal->windowHandle(), &QWindow::visibleChanged, w,
                         [w, owner = m_owner](bool visible) {
                             if (visible || !owner) return;
                             const bool shown = w->isVisible();
                             const QRect at = w->geometry();
                             // The desktop takes the new anchor when the window is shown again, where it was.
                             if (shown) w->hide();
                             keepInFront(w, owner);
                             if (!shown) return;
                             w->show();
                             w->setGeometry(at);
                         });
    w->show();
    w->raise();
    w->activateWindow();
    m_last = w;
}

void WindowTextViewer::keepInFront(QWidget *w, QWidget *anchor)
{
    if (!anchor) return;
    w->winId();
    anchor = anchor->window();
    anchor->winId();
    w->windowHandle()->setTransientParent(anchor->windowHandle());
}

} // namespace platform
