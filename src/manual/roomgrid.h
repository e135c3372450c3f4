// roomgrid: the weekly grid of manual scheduling: lesson texts in cells, filling the whole grid (showkcb),
// redrawing one part of a day (showroomxq) and the band colours (ClsGreen). The university grid shows one
// room; the fills take what the grid shows and how a lesson's text reads, so the school's class and special
// room grids are drawn by the same code.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "manual/manstate.h"
#include "platform/db.h"
#include "platform/gridmodel.h"

namespace shell
{
struct AppState;
struct WeekShape;
} // namespace shell

namespace manual
{

// A line break inside a cell.
inline const QString CellBreak = QStringLiteral("\r\n");

// The placed lessons a grid shows: a term on the lesson table with one bound value ("roomid=?" for a room,
// "instr(bans,?)>0" for a class and its framed id). An empty term: nothing is chosen and nothing is read.
struct GridLessons {
    QString term;
    QVariant bind;
};
// The lessons of room roomid (0: the placed lessons without a room).
GridLessons roomLessons(int roomid);

// The text of the lesson row q stands on, as a fill writes it.
using CellTextOf = std::function<QString(const platform::DbQuery &q)>;

// Text of a lesson as the whole-grid fill writes it: trimmed course, break, trimmed classes, "(单)"/"(双)",
// "(实)" for a practical lesson.
QString kcbText(const QString &lesson, const QString &banc, int w12, int lx);
// Text of a lesson as the part redraw and a drop write it: course, break, classes as stored, "(实操)" for a
// practical lesson, then "(单)"/"(双)".
QString xqText(const QString &lesson, const QString &banc, int w12, int lx);
// Adds text to a cell by the rule for shared cells: the trimmed old text, a break, the new text; the new
// text alone in an empty cell. Cells outside the grid are skipped.
void appendCell(platform::GridModel &g, int row, int col, const QString &text);
// Writes text into the rows jieno..jieno+js-1 of weekday xq's column by the rule for shared cells.
void writeLesson(platform::GridModel &g, int xq, int jieno, int js, const QString &text);
// Empties the text of every weekday cell; headers and labels stay.
void clearLessonCells(platform::GridModel &g);
// The first and last period of the part of the day that holds period jieno; a period outside the day
// (after a smaller week left a lesson there) is a part of its own.
void partPeriods(const shell::WeekShape &week, int jieno, int &first, int &last);

// Every weekday cell emptied, then each lesson of shown written into its rows with textOf. A failed read
// hands back its reason, the cells then left empty.
platform::DbResult fillGrid(const shell::AppState &st, platform::GridModel &g, const GridLessons &shown,
                            const CellTextOf &textOf);
// The parts of the day holding periods jieno..jieno+js-1 emptied in weekday xq's column, then the shown
// lessons that start in them written again. A block that runs from one part into the next takes that part
// into the redraw too, so that it is neither written twice nor left half standing. A failed read hands back
// its reason.
platform::DbResult fillPart(const shell::AppState &st, platform::GridModel &g, const GridLessons &shown,
                            int xq, int jieno, int js, const CellTextOf &textOf);

// showkcb: every weekday cell emptied, then the placed lessons of the chosen room (or those without a room
// for "[不安排课室]") written in.
platform::DbResult showkcb(const shell::AppState &st, platform::GridModel &g, const ManState &ms);
// showroomxq: empties and refills the part of the day holding period jieno of weekday xq (and the parts the
// js periods from it reach), for room roomid.
platform::DbResult showroomxq(const shell::AppState &st, platform::GridModel &g, int roomid, int xq,
                              int jieno, int js = 1);
// What a window says before the reason when its grid could not be read.
QString gridFailedLead();
// ClsGreen: every period cell of the weekday columns back to its band colour (shell::bandColour: a slot the
// week does not have grey).
void ClsGreen(const shell::AppState &st, platform::GridModel &g);

} // namespace manual
