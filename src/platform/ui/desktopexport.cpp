#include "desktopexport.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QUrl>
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
    desk.open = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return desk;
}

} // namespace platform
