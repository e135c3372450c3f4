// schoolkcb ("课程表" of the school): what the school edition's timetables differ in (no joint, practical or
// weeks marks, names trimmed, the cell font size of the options), its list entries, and the single
// timetable of one class, teacher or special room in the school's style.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/gridmodel.h"
#include "reports/kcbtext.h"
#include "shell/dbread.h"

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

// The school's timetable style: no marks, every name trimmed, lesson cells in kbfontsize.
const reports::KcbStyle &schoolKcb();

// The entries of kind lb (0 classes, 1 teachers, any other special rooms), ordered by name, names as stored.
shell::Read<QStringList> schoolRefreshdw(const shell::AppState &st, int lb);

// Clears the lesson cells of fgrid and writes the placed lessons of class, teacher or special room id into
// it; every written cell gets the cell font size. When the lessons cannot be read, fgrid is left as it was
// and the reason handed back.
platform::DbResult schoolViewkcb(const shell::AppState &st, platform::GridModel &fgrid, int lb, int id);

} // namespace school
