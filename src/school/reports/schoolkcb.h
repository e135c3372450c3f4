// schoolkcb ("课程表" of the school): the school edition's single timetable: its list entries, the text of a
// lesson in a cell, the cell font size, and the grid filled from the placed lessons of one class, teacher or
// special room. The switches, list entry format and cell stacking are the university's.
#pragma once

#include <QString>
#include <QStringList>

#include "gridmodel.h"
#include "kcbtext.h"

namespace platform
{
class Settings;
}
namespace shell
{
struct AppState;
}

namespace school
{

// The cell font size of school timetables: the numeric value of "kbfontsize" (default "9"); below 8 gives 9,
// above 40 gives 40, anything between (fractions too) is used as it stands.
double kbfontsize(const platform::Settings *settings);

// The cell text of one lesson of a school timetable of kind lb (0 class, 1 teacher, any other special room).
// Teacher and room count only when not empty; a room timetable adds the classes line always.
QString schoolCellText(int lb, const reports::KcbSwitches &sw, const reports::LessonFields &l);

// The entries of kind lb (0 classes, 1 teachers, any other special rooms), ordered by name, names as stored.
QStringList schoolRefreshdw(const shell::AppState &st, int lb);

// Clears the lesson cells of fgrid and writes the placed lessons of class, teacher or special room id into
// it; every written cell gets the cell font size.
void schoolViewkcb(const shell::AppState &st, platform::GridModel &fgrid, int lb, int id);

} // namespace school
