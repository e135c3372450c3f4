// schoolmangrid: the weekly grid of one class or special room in school manual scheduling: the lessons it
// shows, the text of a placed lesson, the whole-grid fill (showkcb) and the redraw of one part of one day
// (showroomxq).
#pragma once

#include <QString>

#include "manual/roomgrid.h"
#include "platform/gridmodel.h"
#include "school/manual/schoolgridchoice.h"

namespace shell
{
struct AppState;
}
namespace platform
{
class Settings;
}

namespace school
{

// The placed lessons of the chosen grid: a class's by its framed id in the class list, a special room's by
// its id; nothing while nothing is chosen.
manual::GridLessons shownLessons(const SchoolGridChoice &ch);
// The cell text of one placed lesson: course, teacher, room by the options kcbbanlesson, kcbbanjs and
// kcbbanroom (default 1), lines 2 and 3 each behind a break, then "(单)"/"(双)".
QString manCellText(const platform::Settings *settings, const QString &lesson, const QString &teacher,
                    const QString &room, int w12);
// showkcb: every weekday cell emptied, then the placed lessons of the chosen class or special room written.
void manShowkcb(const shell::AppState &st, platform::GridModel &g, const SchoolGridChoice &ch);
// showroomxq: the part of the day holding period jieno of weekday xq (and the parts the js periods from it
// reach) emptied and refilled.
void manShowroomxq(const shell::AppState &st, platform::GridModel &g, const SchoolGridChoice &ch, int xq,
                   int jieno, int js = 1);
// A member id list ":3:12:" as the list of an "in" term "(3,12)"; empty when it holds no id (IdList).
QString memberTerm(const QString &member);

} // namespace school
