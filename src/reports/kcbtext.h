// kcbtext ("课程表" text): the text of one placed lesson in a timetable cell, the item switches that shape
// it, and viewkcb, which fills a weekly grid with the placed lessons of one class, teacher or room.
#pragma once

#include <QString>

#include "gridmodel.h"

class QSqlQuery;

namespace platform
{
class Settings;
}
namespace shell
{
struct AppState;
}

namespace reports
{

// The fields of a lesson row that its cell text is made of. teacher and room are taken as stored (a blank
// counts as present); lesson and banc are trimmed by the reader.
struct LessonFields {
    QString lesson;
    QString banc;
    QString teacher;
    QString room;
    int lx = 1;
    int w12 = 0;
    QString weeks1;
};

// The three item switches of one kind of timetable and the weeks switch.
struct KcbSwitches {
    bool lesson = true; // course name
    bool second = true; // class: teacher; teacher and room: class names
    bool third = true;  // class and teacher: room; room: teacher
    bool weeks = false; // the teaching weeks in brackets at the end
};

// The switches of the single timetable for kind lb (0 class, 1 teacher, any other room).
KcbSwitches kcbSwitches(const platform::Settings *settings, int lb);
// The switches of the master timetable for kind lb.
KcbSwitches zkcbSwitches(const platform::Settings *settings, int lb);

// The cell text of one lesson for kind lb (0 class, 1 teacher, any other room).
QString lessonCellText(int lb, const KcbSwitches &sw, const LessonFields &l);

// The fields of the present row of a query over conb<kbid>.
LessonFields lessonFields(const QSqlQuery &q);

// Line break inside a cell.
inline QString cellBreak()
{
    return QStringLiteral("\r\n");
}

// Appends text under what cell (row, col) holds (its blanks trimmed), or makes it the cell's text when the
// cell is empty. Cells outside the grid are left alone.
void stackCellText(platform::GridModel &grid, int row, int col, const QString &text);

// Clears the lesson cells of fgrid (rows 1.., columns 2..) and writes the placed lessons of class, teacher
// or room id into it, with the single timetable's switches. fgrid must have the weekly layout of setkcbgrid.
void viewkcb(const shell::AppState &st, platform::GridModel &fgrid, int lb, int id);

} // namespace reports
