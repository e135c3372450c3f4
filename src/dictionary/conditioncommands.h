// conditioncommands: the writes behind the commands of the condition list window (delete a condition or a
// lesson, clear the decomposition, import conditions) with their questions and messages. Each command
// that writes several rows does so in one transaction; a failed write shows one warning with the
// database's error text and leaves the file, and the open-timetable state, as they were.
#pragma once

#include <QString>

#include "platform/db.h"

namespace shell
{
struct AppState;
class Progress;
} // namespace shell

namespace dictionary
{

// "由于已经排过课，若删除此条件，将会直接从课表中删除相关信息。" in front of a question when it applies.
QString scheduledPrefix();
// The question before deleting a condition; carries the prefix once the timetable is scheduled.
QString deleteConditionQuestion(int curzt);
// The question before deleting a lesson; carries the prefix for a placed lesson.
QString deleteLessonQuestion(bool placed);
QString splitQuestion();
QString clearQuestion();
QString placedLessonWarning();

// The one warning of a failed write: what failed and the database's error text.
void writeFailed(const shell::AppState &st, const QString &what, const platform::DbResult &failed);

// Deletes the condition conaid and, once decomposed (curzt above 0), every lesson decomposed from it (for
// conaid 0, the fixed lessons). True when the deletion was written.
bool deleteCondition(shell::AppState &st, int conaid);
// Deletes the lesson conbid. True when the deletion was written.
bool deleteLesson(shell::AppState &st, int conbid);
// Deletes every lesson of the open timetable (fixed ones too), or those the constant clause `which` selects,
// and moves the timetable to state 0; curzt changes only when both writes succeeded. True on success.
bool clearDecomposition(shell::AppState &st, const QString &which = QString());
// Copies every condition of timetable srcKbid into the open timetable as new conditions (new ids, the
// other columns unchanged, in the source's id order) and shows "共成功引入条件<n>条。". On a failed write
// nothing is kept and the failure is reported instead. Returns the number of rows written, -1 on failure.
int importConditions(shell::AppState &st, int srcKbid, shell::Progress *progress = nullptr);

} // namespace dictionary
