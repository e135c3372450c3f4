// taskbook: the teaching-task book ("教学任务书") of a class: its figures (room names, periods of a period
// pattern, periods of the term), the class block, the course rows and the placed lessons it shows.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "shell/dbread.h"

namespace shell
{
struct AppState;
class TermWork;
} // namespace shell

namespace reports
{

// Name of room roomid, empty when there is none.
shell::Read<QString> getroomname(const shell::AppState &st, int roomid);
// Periods of one week of a period pattern: the digits added up (blanks and letters count 0).
int sumjspw(const QString &pattern);
// Periods of the term of a condition (weeks2 its week bits, e/o/v the periods of every, odd and even weeks),
// or the number of teaching weeks and "周" when it has no periods, or one blank.
QString termperiods(int weeks, const QString &weeks2, int e, int o, int v);
// Periods a week e + (o + v) / 2 in its shortest form: "4", "4.5", "0".
QString weekPeriods(int e, int o, int v);

// The class block of the book: class, boys, girls, head teacher, department. found is false when the class
// has no row (the fields then stay empty); a class whose department has no row keeps its own fields.
struct TaskClass {
    bool found = false;
    QString name, bzr, part;
    QString man, woman;
    int total = 0;
    QString line1() const; // "一、班别：..."
    QString line2() const; // "    系别：..."
};
shell::Read<TaskClass> taskClass(const shell::AppState &st, int banid);

// One course row: column 0 the course, 1..4 the lecture group, 5..8 the practical group (teacher, periods a
// week, teaching weeks, term periods).
using CourseRow = std::array<QString, 9>;
// The course rows of a class from its conditions, by course and type. A lecture or PE condition takes a new
// row; a practical joins the first row of its course (trimmedMatch: that row's name compared without its
// surrounding blanks) or takes a new row.
shell::Read<QList<CourseRow>> courseRows(const shell::AppState &st, int banid, bool trimmedMatch = true);

// One placed lesson of a class as the book shows it.
struct TaskLesson {
    int xq = 0, jieno = 0, js = 0;
    QString text; // course, markers, teaching weeks when asked for, class names of a shared lesson
    QString room;
};
// The placed lessons of a class, in table order; weeks: the option TastWeeks is on.
shell::Read<QList<TaskLesson>> taskLessons(const shell::AppState &st, int banid, bool weeks);

// Everything the book of one class shows, read before any of it is drawn: a book is made whole or not at
// all.
struct TaskBook {
    TaskClass cls;
    QList<CourseRow> rows;
    QList<TaskLesson> lessons;
};
shell::Read<TaskBook> readTaskBook(const shell::AppState &st, int banid, bool trimmedMatch);
// The names of the rooms by id, as getroomname gives them.
shell::Read<QHash<int, QString>> roomNames(const shell::AppState &st);
// The books of the classes banids, in that order, each as readTaskBook gives it, with one read of the
// conditions and one of the placed lessons for all of them. A work the clerk stopped hands back a read that
// is stopped() and not ok(), never what it had read so far.
shell::Read<QList<TaskBook>> readTaskBooks(const shell::AppState &st, const QList<int> &banids,
                                           bool trimmedMatch, shell::TermWork *work = nullptr);
// The lead of the message of a book that could not be read.
inline QString taskBookReadFailed()
{
    return QStringLiteral("读取教学任务书的数据失败，没有输出教学任务书：");
}
// The option TastWeeks.
bool tastWeeks(const shell::AppState &st);

} // namespace reports

// A lesson is moved as its bytes when a list of them grows: a term's lessons are gathered class by class.
Q_DECLARE_TYPEINFO(reports::TaskLesson, Q_RELOCATABLE_TYPE);
