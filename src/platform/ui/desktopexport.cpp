#include "platform/ui/desktopexport.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

namespace platform
{

ExportDesk desktopExport(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    ExportDesk desk;
    desk.askPath = [owner](const QString &suggested, const QString &filter) {
        return QFileDialog::getSaveFileName(owner.data(), QStringLiteral("保存"), suggested, filter);
    };
    return desk;
}

} // namespace platform
