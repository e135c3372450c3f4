/*
 * Turns LessonItem values into QTreeWidget rows that keep the lesson's key and picture number
 * under column 0 roles, with icons from one cache shared by every row. lessonRow builds a row,
 * rewriteLessonRow updates an existing one, and fillLessonRows replaces a list's rows.
 */
#include "manual/ui/lessonrows.h"

#include <QApplication>
#include <QHash>
#include <QTreeWidget>

namespace manual
{

QIcon lessonPicture(int icon, QStyle::StandardPixmap picture2)
{
    QStyle::StandardPixmap picture = QStyle::SP_FileIcon;
    // Numbers other than 2, 3 and 4 (0 or 5, say) keep the file icon; picture2 is used only for 2.
    if (icon == 2) picture = picture2;
    if (icon == 3) picture = QStyle::SP_ArrowRight;
    if (icon == 4) picture = QStyle::SP_DialogCancelButton;
    // One icon a picture for the program: its images are decoded once, when first drawn, and shared.
    static QHash<int, QIcon> made;
    // The cache is keyed by the chosen picture, so number 3 from any row yields the same QIcon.
    auto found = made.constFind(int(picture));
    if (found == made.constEnd())
        found = made.insert(int(picture), QApplication::style()->standardIcon(picture));
    return *found;
}

QTreeWidgetItem *lessonRow(const LessonItem &it, QStyle::StandardPixmap picture2)
{
    auto *row = new QTreeWidgetItem(it.texts);
    row->setData(0, LessonKeyRole, it.key);
    row->setData(0, LessonIconRole, it.icon);
    row->setIcon(0, lessonPicture(it.icon, picture2));
    return row;
}

void rewriteLessonRow(QTreeWidgetItem *row, const LessonItem &it, QStyle::StandardPixmap picture2)
{
    // Columns past the end of it.texts keep their old text.
    for (int i = 0; i < it.texts.size(); ++i)
        if (row->text(i) != it.texts.at(i)) row->setText(i, it.texts.at(i));
    if (row->data(0, LessonKeyRole).toString() != it.key) row->setData(0, LessonKeyRole, it.key);
    // The icon is set again only when the picture number changes.
    if (row->data(0, LessonIconRole).toInt() != it.icon) {
        row->setData(0, LessonIconRole, it.icon);
        row->setIcon(0, lessonPicture(it.icon, picture2));
    }
}

void fillLessonRows(QTreeWidget *list, const QList<LessonItem> &items, QStyle::StandardPixmap picture2)
{
    list->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(items.size());
    for (const LessonItem &it : items)
        rows << lessonRow(it, picture2);
    list->addTopLevelItems(rows);
    // When items is empty, the list has no current row.
    if (!rows.isEmpty()) list->setCurrentItem(rows.first());
}

void setUpLessonList(QTreeWidget *list)
{
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformRowHeights(true);
}

} // namespace manual
