// TextViewer: shows a written text report to the user (the desktop's default application for the file).
#pragma once

#include <QString>

namespace platform
{

class TextViewer
{
  public:
    virtual ~TextViewer() = default;
    // Opens the file; false when the platform could not open it.
    virtual bool open(const QString &path) = 0;
};

} // namespace platform
