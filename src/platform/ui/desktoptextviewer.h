// DesktopTextViewer: shows a text report: with the desktop's default application for the file, or, when the
// desktop has none, in a text window of the program's own, so the report is always seen.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "textviewer.h"

namespace platform
{

class DesktopTextViewer : public TextViewer
{
  public:
    DesktopTextViewer();
    // False only when the file can be neither opened by the desktop nor read into the text window.
    bool open(const QString &path) override;

    // Opens a file with the desktop's default application; false when none did (tests put theirs here).
    std::function<bool(const QString &path)> desktopOpen;
    // The text window shown last, when the desktop could not open the file (null otherwise).
    QWidget *lastWindow() const { return m_last; }

  private:
    QPointer<QWidget> m_last; // clears itself when the window closes
};

} // namespace platform
