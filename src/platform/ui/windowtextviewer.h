// WindowTextViewer: shows a text report, or the help file, in a text window of the program's own
// (TextWindow), whatever programs the desktop has: the report is always seen, under its own name, and can
// be copied and saved. Each window stands on its own, whichever window was in front when it opened; those
// still open when the viewer goes are closed with it. It stays in front of the program's main window (the
// owner), and of a modal dialog that opened it, which leaves it free to use: clicking the main window does
// not hide it behind.
#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/textviewer.h"

namespace platform
{

class Settings;
class TextWindow;

class WindowTextViewer : public TextViewer
{
  public:
    // settings: where the windows' save dialogs start and remember the folder (none: Documents).
    explicit WindowTextViewer(Settings *settings = nullptr) : m_settings(settings) {}
    ~WindowTextViewer() override;
    WindowTextViewer(const WindowTextViewer &) = delete;
    WindowTextViewer &operator=(const WindowTextViewer &) = delete;

    // A file whose name ends in .html or .htm is shown as a page, any other as plain text. A file whose
    // window is still open is not shown twice: that window is brought forward. False only when the file
    // cannot be read.
    bool open(const QString &path, const QString &title) override;
    bool showText(const QString &text, const QString &title, const Step &step = {}) override;

    // The program's main window, which the text windows stay in front of.
    void setOwner(QWidget *owner) { m_owner = owner; }

    // The text window shown last (null once it is closed).
    QWidget *lastWindow() const { return m_last; }

  private:
    void show(TextWindow *w);
    // Makes w stand in front of anchor (a window of the desktop's stacking, not a parent that would take it
    // along when it closes).
    static void keepInFront(QWidget *w, QWidget *anchor);

    Settings *m_settings;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_last;                 // clears itself when the window closes
    QList<QPointer<QWidget>> m_windows;       // every window shown that is still there
    QMap<QString, QPointer<QWidget>> m_files; // the window of each file shown, by its absolute path
};

} // namespace platform
