// schoolchecks: the school edition's own tests on the placed lessons of the open timetable, each asking
// the database (the scheduler answers the same questions from its in-memory occupancy).
#pragma once

#include <QString>

#include "engine/checks.h"

namespace shell
{
struct AppState;
}

namespace school
{

// Whether teacher jsid may take the block of js periods from jieno on weekday xq: always for a teacher
// with fewer than two registered conditions or without a placed lesson that day; otherwise only when the
// block ends right before, or starts right after, the teacher's first placed lesson of that day (in the
// order the lessons were written). A failed query answers that it could not ask.
engine::Answer ChkJsAdjacent(const shell::AppState &st, int jsid, int xq, int jieno, int js);

// True when no placed lesson of course kid for exactly the class list bans (compared as text, whatever its
// type) lies on weekday xq in a week it shares with a lesson of parity w12, apart from lesson except (0
// none), the one being placed. A failed query answers that it could not ask.
engine::Answer ChkLessonDay(const shell::AppState &st, int kid, const QString &bans, int w12, int xq,
                            int except = 0);

} // namespace school
