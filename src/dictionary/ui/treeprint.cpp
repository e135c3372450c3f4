#include "dictionary/ui/treeprint.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace dictionary
{

PrintSection printSection(const QTreeWidget *list, const QString &title)
{
    PrintSection s;
    s.title = title;
    const int n = list->columnCount();
    const QTreeWidgetItem *head = list->headerItem();
    for (int i = 0; i < n; ++i)
        s.columns << PrintColumn{head ? head->text(i) : QString(),
                                 list->header()->sectionSize(i) * TwipsPerPixel};
    const int count = list->topLevelItemCount();
    s.rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        const QTreeWidgetItem *item = list->topLevelItem(r);
        QStringList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << item->text(i);
        s.rows << row;
    }
    return s;
}

} // namespace dictionary
