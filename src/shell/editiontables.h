// editiontables: the building blocks both editions' data are made of: the column helper, the columns
// whose meaning is the same in both programs, and the tools both main windows carry alike. Each edition's
// own file puts its tables and tool table together from these and its own rows.
#pragma once

#include <QList>
#include <initializer_list>
#include <utility>

#include "shell/edition.h"

namespace shell::editiontables
{

// Columns from {name, type} pairs.
QList<ColumnDef> cols(std::initializer_list<std::pair<const char *, const char *>> l);

// info: the periods of the parts of the day and the day patterns of a timetable.
QList<ColumnDef> periodColumns();
// rule: custom scheduling rules, at most one per course.
TableDef ruleTable();
// Conditions, lessons and temporary lessons: who takes the lesson, which course, who teaches it.
QList<ColumnDef> classCourseTeacherColumns();
// Conditions: the lessons per week, every week and odd and even weeks only.
QList<ColumnDef> patternColumns();
// Lessons: the length of a lesson and the weeks it is held in.
QList<ColumnDef> lengthColumns();
// Lessons and temporary lessons: where and when a lesson is placed.
QList<ColumnDef> placementColumns();

// The tools both main windows carry alike: every one but 5, 30, 111, 114 and 115.
QList<platform::ToolDef> sharedTools();
// The bands both main windows carry alike, after their toolbar and the File and Scheduling menus: the find
// and report menus, the menu bar, help, the export band with the current-window indicator, the window menu.
QList<platform::BandDef> sharedBands();

} // namespace shell::editiontables
