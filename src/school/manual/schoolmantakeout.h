// schoolmantakeout: the lesson lists of school manual scheduling (unplaced lessons, pick list) and taking a
// placed lesson off a class's or special room's grid: the shared take-out with the school's rules.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "manual/lessonitem.h"
#include "manual/takeout.h"
#include "school/manual/schoolgridchoice.h"

namespace shell
{
struct AppState;
}

namespace school
{

// The item of the lesson row q stands on: key "T"/"F" and conbid; texts class names, course, teacher,
// periods, week text, room text, time text; picture 2 before scheduling, then 3 placed, 4 unplaced.
extern const manual::ItemOf manLessonItem;
// Column headers of the lesson list and of the pick list.
QStringList manLessonHeaders();
// refreshconb: every unplaced lesson of the open timetable, in the order they were added.
platform::DbResult manRefreshconb(const shell::AppState &st, QList<manual::LessonItem> &out);
// The same as the rows of the list, their texts shared with those out has.
platform::DbResult manRefreshconb(const shell::AppState &st, manual::LessonRows &out);
// The placed lessons of the shown grid on weekday xq whose periods cover period row; a failed read hands
// back its reason.
platform::DbResult manCellLessons(const shell::AppState &st, const SchoolGridChoice &ch, int xq, int row,
                                  QList<manual::LessonItem> &out);
// The question before taking out one lesson.
QString manTakeOutQuestion(int js, const QString &banc, const QString &lesson);
// addbanlesson: marks lesson conbid unplaced (its place is kept) and gives its list item (picture 2). False
// when it is missing, or its read or the write failed (the warning is shown then).
bool manAddbanlesson(const shell::AppState &st, int conbid, manual::LessonItem &item);
// How the school takes a lesson out of the chosen grid: one lesson covering the cell is asked about.
manual::TakeOutRules manTakeOutRules(const SchoolGridChoice &ch);

} // namespace school
