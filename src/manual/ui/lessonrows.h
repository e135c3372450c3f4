// lessonrows: the rows of the lists that show lessons in manual scheduling (the lesson list and the pick
// list): a tree item made from a LessonItem, its key and picture number kept under its roles, and the small
// pictures made once for the program and shared by every row (an item of its own would decode the picture
// for every row it shows).
#pragma once

#include <QIcon>
#include <QList>
#include <QStyle>

#include "manual/lessonitem.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace manual
{

// The item's key and picture number are kept under these roles of column 0.
constexpr int LessonKeyRole = Qt::UserRole;
constexpr int LessonIconRole = Qt::UserRole + 1;

// The small picture of a lesson row: 2 not yet scheduled (picture2), 3 placed, 4 unplaced after scheduling.
// The same picture is the same shared icon every time.
QIcon lessonPicture(int icon, QStyle::StandardPixmap picture2);

// A new row for lesson it, outside any list.
QTreeWidgetItem *lessonRow(const LessonItem &it, QStyle::StandardPixmap picture2);
// Rewrites row with it: only what differs is set, so an unchanged row costs the list nothing.
void rewriteLessonRow(QTreeWidgetItem *row, const LessonItem &it, QStyle::StandardPixmap picture2);
// Fills list anew with the rows of items, in one insertion; the first row selected.
void fillLessonRows(QTreeWidget *list, const QList<LessonItem> &items, QStyle::StandardPixmap picture2);
// A list of lessons: one row per lesson, every row as high as the first (the list need not measure them).
void setUpLessonList(QTreeWidget *list);

} // namespace manual
