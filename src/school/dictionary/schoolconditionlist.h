// schoolconditionlist: the school program's condition list as a variant of the shared window: conditions
// keyed "K" by their classes, lessons keyed "P", "T", "F", fixed lessons told by lx 3 and kept when the
// decomposition is cleared, lessons listed also before decomposition, and the school decomposition.
#pragma once

#include "dictionary/conditionlistvariant.h"

namespace school
{

const dictionary::ConditionListVariant &conditionList();

// The rows and writes of the variant, by themselves.
dictionary::ListRows conditionRows(const shell::AppState &st);
dictionary::ListRows lessonRowsOf(const shell::AppState &st, const QString &conditionKey);
dictionary::ListRows allLessonRows(const shell::AppState &st);
// One lesson as the list of a condition (allList false) or of every lesson shows it now; empty when gone.
dictionary::ListRowNow lessonRowNow(const shell::AppState &st, int conbid, bool allList);
QString deleteConditionQuestion(int curzt, const QString &key);
QString deleteLessonQuestion(const QString &key);
// "P": every fixed lesson; otherwise the condition and, once decomposed, its lessons.
bool deleteCondition(shell::AppState &st, const QString &key);
// Deletes the decomposed lessons (fixed lessons stay) and moves the timetable to state 0.
bool clearDecomposition(shell::AppState &st);
dictionary::LessonMenu lessonMenu(int rowCount, int curzt);

} // namespace school
