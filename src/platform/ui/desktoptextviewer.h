// DesktopTextViewer: opens a text report with the desktop's default application.
#pragma once

#include "textviewer.h"

namespace platform
{

class DesktopTextViewer : public TextViewer
{
  public:
    bool open(const QString &path) override;
};

} // namespace platform
