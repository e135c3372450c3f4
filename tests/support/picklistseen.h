// PickListSeen: the pick list (调出课次) a double click on a cell opens, as the clerk sees it: each row's
// picture, the list's width when shown and each column's width. The list is closed with 取消.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QStyle>
#include <QTimer>
#include <functional>

#include "manual/ui/frmpupout.h"

namespace testing
{

struct PickListSeen {
    QList<QImage> pictures;
    QList<int> widths;
    int listWidth = 0;

    // The widths the columns take as shares of the list's width (width / divisor each).
    QList<int> shares(std::initializer_list<int> divisors) const
    {
        QList<int> out;
        for (const int divisor : divisors)
            out << listWidth / divisor;
        return out;
    }
};

// A picture as the list draws it, to compare with.
inline QImage listPicture(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

inline QImage informationPicture()
{
    return listPicture(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation));
}

// Runs doubleClick, which opens the pick list modally, and reads the list once it is up.
inline PickListSeen pickListOpenedBy(QObject *context, const std::function<void()> &doubleClick)
{
    PickListSeen seen;
    QTimer::singleShot(0, context, [&seen] {
        auto *d = qobject_cast<manual::frmpupout *>(QApplication::activeModalWidget());
        if (!d) return;
        for (int r = 0; r < d->lv->model()->rowCount(); ++r)
            seen.pictures << listPicture(d->lv->model()->index(r, 0).data(Qt::DecorationRole).value<QIcon>());
        seen.listWidth = d->lv->width();
        for (int c = 0; c < d->lv->model()->columnCount(); ++c)
            seen.widths << d->lv->columnWidth(c);
        d->cmd_Click(1);
    });
    doubleClick();
    return seen;
}

} // namespace testing
