// workload: the teacher-workload (gzlreport, "工作量") and room-use (lylreport, "利用率") statistics of the
// open timetable as fixed-width text lines, and the reports of every teacher and room (outgzl, outlyl).
#pragma once

#include "shell/dbread.h"
#include "shell/textreport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace shell
{
struct AppState;
}

namespace reports
{

// Periods of the whole term of one teacher's placed lessons, by lesson type.
struct Workload {
    int lecture = 0;
    int practical = 0;
    int pe = 0;
    int total() const { return lecture + practical + pe; }
};

// Periods of the term one lesson of js periods counts with its week parity and week bits.
int termLessonPeriods(int weeks, const QString &weeks2, int w12, int js);
// Periods a week the day patterns offer (the same for every room).
int possiblePeriods(const shell::AppState &st);

// One line of each layout.
QString gzlLine(const QString &name, const Workload &w);
QString lylLine(const QString &name, int possible, double used);
// The number as it prints in a print list: sign blank (or "-"), shortest digits (.5), one blank after.
QString printNumber(double v);

// The reports' names: their headings and the titles of their windows.
inline QString gzlTitle()
{
    return QStringLiteral("教师工作量统计表");
}
inline QString lylTitle()
{
    return QStringLiteral("课室利用率统计表");
}

// A report of entities (name, id) in the order given; no lines when the placed lessons cannot be read.
shell::Read<QStringList> gzlreport(const shell::AppState &st, const QList<QPair<QString, int>> &teachers);
shell::Read<QStringList> lylreport(const shell::AppState &st, const QList<QPair<QString, int>> &rooms);
// Shows a report made (showTextReport), or tells why it could not be made; true when it was shown.
bool showReadReport(const shell::AppState &st, const QString &title, const shell::Read<QStringList> &report);

// Every teacher (room) of the dictionary by name; nothing unless a timetable is open and decomposed.
// Writes temp.txt and shows it under the report's name; false when nothing was shown (a read that failed
// is told with its reason).
bool outgzl(const shell::AppState &st);
bool outlyl(const shell::AppState &st);

using shell::showTextReport;
using shell::textReportPath;

} // namespace reports
