// takeout: taking a placed lesson out of the room grid (its placed flag cleared, nothing else), the lessons
// a cell holds, and the question asked for one lesson.
#pragma once

#include <QList>
#include <QString>

#include "lessonitem.h"

namespace shell
{
struct AppState;
}

namespace manual
{

// The placed lessons of room roomid (0 none) on weekday xq whose periods cover row, as pick-list items,
// in the order they were added.
QList<LessonItem> cellLessons(const shell::AppState &st, int roomid, int xq, int row);
// A cell's text shows one lesson: after its first line break there is no other.
bool singleLessonText(const QString &cellText);
// The question before taking out one lesson of js periods.
QString takeOutQuestion(int js, const QString &banc, const QString &lesson);
// Reads js, banc and lesson of a lesson; false when it is missing.
bool lessonBrief(const shell::AppState &st, int conbid, int &js, QString &banc, QString &lesson);

// addbanlesson: marks lesson conbid unplaced (flag 0 only) and gives its item for the lesson list (key
// "F<conbid>", picture 2). False when the row is missing or the write failed (the warning is shown then).
bool addbanlesson(const shell::AppState &st, int conbid, LessonItem &item);

} // namespace manual
