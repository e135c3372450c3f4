// taskword: the teaching-task book of one class as a word-processor document (wordrws): school, heading,
// class block, course table, teaching calendar and the weekly timetable of a day of 4 + 3 periods.
#pragma once

#include <QString>

#include "platform/db.h"
#include "platform/exportfile.h"
#include "shell/termwork.h"

namespace platform
{
class WordDocument;
}
namespace shell
{
struct AppState;
}

namespace reports
{

// Table numbers of the document.
constexpr int WordCourseTable = 1;
constexpr int WordCalendarTable = 2;
constexpr int WordTimetableTable = 3;

// The timetable table's column of period jieno (1-4 morning: 2-5; 5-7 afternoon: 7-9; evening: 11).
int wordPeriodColumn(int jieno);

// Builds the task book of class banid into doc (an empty document); doc stays empty when the book cannot
// be read (the reason handed back) or the work was stopped (a result that is stopped()). className, when
// given, receives the name of the class.
platform::DbResult buildTaskDocument(const shell::AppState &st, int banid, platform::WordDocument &doc,
                                     QString *className = nullptr, shell::TermWork *work = nullptr);

// The file name the save dialog offers for the task book of a class: "教学任务书_" and the class's name.
QString taskDocumentName(const QString &className);

// Builds the task book of class banid, asks where to save it, writes it there and opens it. Class 0 does
// nothing (Cancelled). A file that cannot be written gives "无法写入文件 <path>：" and the reason; one no
// program opens, a notice of where it is. A book that cannot be read is told with its reason (Failed), and
// nothing is asked or written. A book whose work the clerk stopped is not asked for or written either
// (Cancelled).
platform::ExportOutcome wordrws(const shell::AppState &st, int banid, const platform::ExportDesk &desk,
                                const shell::TermWork::MakeWindow &progress = {});

} // namespace reports
