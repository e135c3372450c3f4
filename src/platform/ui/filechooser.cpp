#include "platform/ui/filechooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace platform
{

namespace
{

// The dialogs of the run, one to save files and one to choose folders (what one of them was left holding
// is of its own kind), each made at its first choice, over whichever window asks.
enum class Kind { SaveFile, Folder };
QFileDialog &chooser(Kind kind, QWidget *parent)
{
    static QPointer<QFileDialog> kept[2];
    QPointer<QFileDialog> &d = kept[int(kind)];
    if (!d) {
        d = new QFileDialog;
        if (kind == Kind::SaveFile) {
            d->setAcceptMode(QFileDialog::AcceptSave);
            d->setFileMode(QFileDialog::AnyFile);
        } else {
            d->setAcceptMode(QFileDialog::AcceptOpen);
            d->setFileMode(QFileDialog::Directory);
            d->setOption(QFileDialog::ShowDirsOnly, true);
        }
        // Never destroyed: its destructor is where Qt saves its settings, which would wait for the disk on
        // the window's thread at the program's end (the process, still holding on, out of sight). The
        // system takes it back with the process.
    }
    d->setParent(parent, d->windowFlags());
    return *d;
}

// The dialog's answer; it goes back to no window, so that it outlives the one it was shown over.
QString chosen(QFileDialog &d)
{
    const bool accepted = d.exec() == QDialog::Accepted;
    const QString path = accepted ? d.selectedFiles().value(0) : QString();
    d.setParent(nullptr, d.windowFlags());
    return path;
}

} // namespace

QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &suggested,
                         const QString &filter)
{
    QFileDialog &d = chooser(Kind::SaveFile, parent);
    d.setWindowTitle(caption);
    d.setNameFilter(filter);
    const QFileInfo at(suggested);
    if (at.isDir()) {
        d.setDirectory(at.absoluteFilePath());
    } else if (!suggested.isEmpty()) {
        d.setDirectory(at.absolutePath());
        d.selectFile(at.fileName());
    }
    return chosen(d);
}

QString chooseFolder(QWidget *parent, const QString &caption)
{
    QFileDialog &d = chooser(Kind::Folder, parent);
    d.setWindowTitle(caption);
    return chosen(d);
}

} // namespace platform
