#include "desktoptextviewer.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform
{

bool DesktopTextViewer::open(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
