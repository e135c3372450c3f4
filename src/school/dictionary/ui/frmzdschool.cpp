/*
 * Extends the shared dictionary window with two popup commands, group member management and
 * printing the list, both routed through menuzd by the number stored in each action's data. The
 * constructor appends actions carrying 5 and 6 after a separator carrying 4. enableItems runs each
 * time the popup is about to show. members() reads the group kind and the group id from the
 * current selections and hands them to the replaceable openMembers.
 */
#include "school/dictionary/ui/frmzdschool.h"

#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>

#include "school/dictionary/schoolkinds.h"
#include "school/dictionary/ui/frmzdz.h"

namespace school
{

frmzd::frmzd(shell::AppState &st, shell::MDIForm1 *frame, QWidget *parent)
    : dictionary::frmzd(st, frame, parent, school::zdkinds()), m_st(st)
{
    // The default opens the editor modally; its exec() rejects at once when its lists could not be
    // read.
    openMembers = [this](int zulx, int zuid) {
        frmzdz dialog(m_st, zulx, zuid, this);
        dialog.exec();
    };
    mzd->addSeparator()->setData(4);
    const QStringList items = {QStringLiteral("管理组成员"), QStringLiteral("输出字典")};
    for (int i = 0; i < items.size(); ++i) {
        QAction *a = mzd->addAction(items.at(i));
        a->setData(5 + i);
        connect(a, &QAction::triggered, this, [this, i] { menuzd(5 + i); });
    }
    connect(mzd, &QMenu::aboutToShow, this, &frmzd::enableItems);
}

void frmzd::enableItems()
{
    const bool any = lv->topLevelItemCount() > 0;
    const QListWidgetItem *kind = List1->currentItem();
    for (QAction *a : mzd->actions()) {
        const int i = a->data().toInt();
        // Only the two added actions are touched here; the shared window's own actions keep their
        // state.
        if (i == 5) a->setEnabled(kind && groupKind(kind->text()) != 0);
        if (i == 6) a->setEnabled(any);
    }
}

void frmzd::menuzd(int index)
{
    if (index == 5)
        members();
    else if (index == 6)
        curprint();
    else
        dictionary::frmzd::menuzd(index);
}

void frmzd::members()
{
    const QListWidgetItem *kind = List1->currentItem();
    const int zulx = kind ? groupKind(kind->text()) : 0;
    // The popup already disables the command for such kinds, but menuzd(5) can still be called
    // directly.
    if (zulx == 0) return;
    int zuid = 0;
    if (lv->topLevelItemCount() > 0 && lv->currentItem())
        zuid = lv->currentItem()->data(0, Qt::UserRole).toString().mid(1).toInt();
    if (openMembers) openMembers(zulx, zuid);
}

} // namespace school
