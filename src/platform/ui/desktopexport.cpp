#include "platform/ui/desktopexport.h"

#include <QPointer>
#include <QWidget>

#include "platform/ui/filechooser.h"

namespace platform
{

ExportDesk desktopExport(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    ExportDesk desk;
    desk.askPath = [owner](const QString &suggested, const QString &filter) {
        return chooseFileToSave(owner.data(), QStringLiteral("保存"), suggested, filter);
    };
    // The desktop's answer about the folder is told while the window that exported is there.
    desk.open = [owner](const QString &folder, const OpenFailed &failed) {
        if (owner) openOnDesktop(folder, owner.data(), failed);
    };
    return desk;
}

} // namespace platform
