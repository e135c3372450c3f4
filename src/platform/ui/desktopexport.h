// desktopExport: the desktop's save dialog and opener as the export's desk.
#pragma once

#include "platform/exportfile.h"

class QWidget;

namespace platform
{

// The save dialog over parent (it asks before replacing a file) and the desktop's opener, whose failure is
// told while parent is there.
ExportDesk desktopExport(QWidget *parent);

} // namespace platform
