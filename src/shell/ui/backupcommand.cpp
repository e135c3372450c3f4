#include "shell/ui/backupcommand.h"

#include <QDialog>

#include "platform/ui/filechooser.h"
#include "shell/backup.h"
#include "shell/ui/mdiform1.h"

namespace shell
{

void closeDataWindows(MDIForm1 *f)
{
    for (Child k : {Child::ConditionList, Child::Dictionary, Child::Report1, Child::Report2, Child::Manual})
        f->closeChild(k);
    // A modeless dialog of the frame lists rows of the file it was opened on.
    const QList<QDialog *> dialogs = f->findChildren<QDialog *>();
    for (QDialog *d : dialogs)
        if (!d->isModal()) d->close();
}

void backupCommand(MDIForm1 *f)
{
    backupOrRestore(f, [f] { return platform::chooseFolder(f, QStringLiteral("请选择软件安装路径：")); });
}

void backupOrRestore(MDIForm1 *f, const std::function<QString()> &chooseFolder)
{
    backdata(
        f->state(), chooseFolder, [f] { closeDataWindows(f); }, f->progressMaker());
}

} // namespace shell
