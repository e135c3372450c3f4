// desktopExport: the desktop's save dialog and default programs as the export's desk.
#pragma once

#include "exportfile.h"

class QWidget;

namespace platform
{

// The save dialog over parent (it asks before replacing a file) and the desktop's default program.
ExportDesk desktopExport(QWidget *parent);

} // namespace platform
