// taskword: the teaching-task book of one class as a word-processor document (wordrws): school, heading,
// class block, course table, teaching calendar and the weekly timetable of a day of 4 + 3 periods.
#pragma once

#include <QString>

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

// Builds the task book of class banid into doc (an empty document).
void buildTaskDocument(const shell::AppState &st, int banid, platform::WordDocument &doc);

// Where the document is written: temp.odt in the program's per-user data folder.
QString taskDocumentPath();

// Builds, writes and opens the task book of class banid. Class 0 does nothing. A document that cannot be
// written or opened gives one critical message. True when the document was written and opened.
bool wordrws(const shell::AppState &st, int banid);

} // namespace reports
