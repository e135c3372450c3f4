// takeout: taking a placed lesson out of the manual scheduling grid (its placed flag cleared, nothing else):
// the lessons a cell holds, the question asked for one lesson, the pick list for several, and the write.
#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "manual/lessonitem.h"
#include "manual/roomgrid.h"
#include "platform/db.h"

namespace shell
{
struct AppState;
}

namespace manual
{

// The placed lessons of the shown grid on weekday xq whose periods cover row, as items made by itemOf, in
// the order they were added. A failed read hands back its reason (out then holds nothing).
platform::DbResult cellLessons(const shell::AppState &st, const GridLessons &shown, int xq, int row,
                               ItemOf itemOf, QList<LessonItem> &out);
// The same for room roomid (0 none), as pick-list items.
platform::DbResult cellLessons(const shell::AppState &st, int roomid, int xq, int row,
                               QList<LessonItem> &out);
// A cell's text shows one lesson: after its first line break there is no other.
bool singleLessonText(const QString &cellText);
// The classes banc as a question names them: the names, wrapped in open and close, then 班 unless the names
// already end in it ("计科2401班、计科2402班" stays as it is, "计科2401" reads "计科2401班").
QString classesNamed(const QString &banc, const QString &open = {}, const QString &close = {});
// The question before taking out one lesson of js periods, its classes worded by classesNamed.
QString takeOutQuestionFor(int js, const QString &classes, const QString &lesson);
// The same with the classes as stored (banc).
QString takeOutQuestion(int js, const QString &banc, const QString &lesson);
// Reads js, banc and lesson of a lesson (js 0 when it is missing); a failed read hands back its reason.
platform::DbResult lessonBrief(const shell::AppState &st, int conbid, int &js, QString &banc,
                               QString &lesson);
// Reads where the block of lesson conbid starts in its day (jieno) and its periods (js; 0 when the lesson is
// missing); a failed read hands back its reason.
platform::DbResult lessonBlock(const shell::AppState &st, int conbid, int &jieno, int &js);

// How taking out leads the reason of a read or write that failed.
QString takeOutFailedLead();

// addbanlesson: marks lesson conbid unplaced (flag 0 only) and gives its item for the lesson list (key
// "F<conbid>", picture 2). False when the row is missing, or its read or the write failed (the warning,
// with the reason, is shown then).
bool addbanlesson(const shell::AppState &st, int conbid, LessonItem &item, ItemOf itemOf = lessonListItem);

// What an edition's take-out differs in.
struct TakeOutRules {
    GridLessons shown;                // the lessons the grid shows
    ItemOf pickItem = pickListItem;   // rows of the pick list
    ItemOf listItem = lessonListItem; // the item the lesson list gets back
    // One lesson is asked about, other counts go to the pick list. The university counts the lessons the
    // cell's text shows, the school the lessons that cover the cell.
    bool oneByText = true;
    QString (*question)(int js, const QString &banc, const QString &lesson) = takeOutQuestion;
};
// The pick list: the conbid chosen among the items, 0 for none.
using PickOut = std::function<int(const QList<LessonItem> &items)>;

// Takes a lesson out of cell (xq, row) of the shown grid, whose text is cellText: after the question for one
// lesson, or the lesson pick chose among several. Refused while a scheduling run is in progress. Returns the
// conbid taken out, with item its new list item; 0 when nothing was taken out (a read that failed is shown,
// with its reason).
int takeOut(const shell::AppState &st, const TakeOutRules &rules, int xq, int row, const QString &cellText,
            const PickOut &pick, LessonItem &item);

} // namespace manual
