// TextViewer: shows a written text report (or the help file) to the user.
#pragma once

#include <QString>

namespace platform
{

class TextViewer
{
  public:
    virtual ~TextViewer() = default;
    // Shows the file in a window titled title, or brings forward the window that shows it still; false when
    // it could not be shown.
    virtual bool open(const QString &path, const QString &title) = 0;
    // Shows a text report (its lines ended by CR LF, as written to its file) in a window titled title. The
    // window needs no file: the report is seen even when its file could not be written.
    virtual void showText(const QString &text, const QString &title) = 0;
};

} // namespace platform
