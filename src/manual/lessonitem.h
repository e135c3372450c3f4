// LessonItem: one row of the lesson lists of manual scheduling (the unplaced-lesson list and the pick
// list): its key, small picture and column texts, built from a lesson row of conb<kbid>.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db.h"
#include "shell/lessonkey.h"

namespace shell
{
struct AppState;
}

namespace manual
{

struct LessonItem {
    QString key;       // "T<conbid>" placed, "F<conbid>" unplaced (shell::lessonKey)
    int icon = 2;      // 2 not yet scheduled, 3 placed, 4 unplaced (after scheduling)
    QStringList texts; // position 0 the first column, then the sub-items

    // The lesson the item stands for.
    int conbid() const { return shell::lessonKeyId(key); }
};

// The item of the lesson row q stands on. The last column is the area in the lesson list and the teaching
// weeks as typed in the pick list.
enum class LastColumn { Area, Weeks };
LessonItem lessonItem(const platform::DbQuery &q, int curzt, LastColumn last = LastColumn::Area);

// How an edition lays out the item of a lesson row; the university's two lists by their last column.
using ItemOf = LessonItem (*)(const platform::DbQuery &q, int curzt);
LessonItem lessonListItem(const platform::DbQuery &q, int curzt);
LessonItem pickListItem(const platform::DbQuery &q, int curzt);

// refreshconb: the items of the lesson list. showAll lists placed lessons too; lx 0 every type, 1..3 one
// type. Rows in the order they were added. A failed read hands back its reason (out then holds nothing).
platform::DbResult refreshconb(const shell::AppState &st, bool showAll, int lx, QList<LessonItem> &out,
                               ItemOf itemOf = lessonListItem);
// What a window says before the reason when its lesson list could not be read.
QString listFailedLead();

// Column headers of the lesson list and of the pick list.
QStringList lessonHeaders();
QStringList pickHeaders();

// Whether lesson conbid (an item of a list of unplaced lessons) is no longer unplaced: placed or deleted
// since the list was filled. False when the table cannot be read.
bool noLongerUnplaced(const shell::AppState &st, int conbid);

// The list menu's "删除": asks "您确定要删除此条记录吗？" and deletes lesson conbid. Refused while a
// scheduling run is in progress. False when nothing was deleted (refused, No, or a failed write with its
// warning).
bool deleteLesson(const shell::AppState &st, int conbid);

} // namespace manual
