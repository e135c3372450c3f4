// WindowTextViewer: shows a text report, or the help file, in a text window of the program's own
// (TextWindow), whatever programs the desktop has: the report is always seen, under its own name, and can
// be copied and saved.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/textviewer.h"

namespace platform
{

class WindowTextViewer : public TextViewer
{
  public:
    // A file whose name ends in .html or .htm is shown as a page, any other as plain text. False only when
    // the file cannot be read.
    bool open(const QString &path, const QString &title) override;

    // The text window shown last (null once it is closed).
    QWidget *lastWindow() const { return m_last; }

  private:
    QPointer<QWidget> m_last; // clears itself when the window closes
};

} // namespace platform
