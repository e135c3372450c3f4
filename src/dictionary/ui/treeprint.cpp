/*
 * Copies a QTreeWidget into a PrintSection: one column per list column, titled by its header text
 * and sized from its on-screen width, then the texts of every top-level item in the order shown.
 */
#include "dictionary/ui/treeprint.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "shell/termwork.h"

namespace dictionary
{

std::optional<PrintSection> printSection(const QTreeWidget *list, const QString &title, shell::TermWork *work)
{
    PrintSection s;
    s.title = title;
    const int n = list->columnCount();
    const QTreeWidgetItem *head = list->headerItem();
    // A 100-pixel header section becomes 1500 twips; with no header item the column title is
    // empty.
    for (int i = 0; i < n; ++i)
        s.columns << PrintColumn{head ? head->text(i) : QString(),
                                 list->header()->sectionSize(i) * TwipsPerPixel};
    const int count = list->topLevelItemCount();
    s.rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        // termStep is asked before each row; once it refuses, the partly built section is dropped
        // and nullopt returned.
        if (!shell::termStep(work, r, count)) return std::nullopt;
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
