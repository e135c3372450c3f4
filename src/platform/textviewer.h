// TextViewer: shows a written text report (or the help file) to the user.
#pragma once

#include <QString>
#include <functional>

namespace platform
{

class TextViewer
{
  public:
    virtual ~TextViewer() = default;
    // Shows the file in a window titled title, or brings forward the window that shows it still; false when
    // it could not be shown.
    virtual bool open(const QString &path, const QString &title) = 0;
    // A point of a long work between its parts, with how much of it is done (a whole term's report goes into
    // its window a part at a time); false once the clerk has stopped the work.
    using Step = std::function<bool(qint64 done, qint64 total)>;
    // Shows a text report (its lines ended by CR LF, as written to its file) in a window titled title. The
    // window needs no file: the report is seen even when its file could not be written. With step, the text
    // goes into the window a part at a time, step between the parts; a stop leaves no window, and the answer
    // is false.
    virtual bool showText(const QString &text, const QString &title, const Step &step = {}) = 0;
};

} // namespace platform
