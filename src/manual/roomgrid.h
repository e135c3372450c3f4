// roomgrid: the weekly grid of one room in manual scheduling: lesson texts in cells, filling the whole
// grid (showkcb), redrawing one part of a day (showroomxq) and the band colours (ClsGreen).
#pragma once

#include <QSqlQuery>
#include <QString>

#include "gridmodel.h"
#include "manstate.h"

namespace shell
{
struct AppState;
}

namespace manual
{

// A line break inside a cell.
inline const QString CellBreak = QStringLiteral("\r\n");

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

// Band colour of period row i.
QColor bandColour(const shell::AppState &st, int row);

// showkcb: every weekday cell emptied, then the placed lessons of the chosen room (or those without a room
// for "[不安排课室]") written in.
void showkcb(const shell::AppState &st, platform::GridModel &g, const ManState &ms);
// showroomxq: empties and refills the part of the day holding period jieno of weekday xq, for room roomid.
void showroomxq(const shell::AppState &st, platform::GridModel &g, int roomid, int xq, int jieno);
// ClsGreen: every period cell of the weekday columns back to its band colour.
void ClsGreen(const shell::AppState &st, platform::GridModel &g);

} // namespace manual
