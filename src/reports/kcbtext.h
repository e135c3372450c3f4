// kcbtext ("课程表" text): the text of one placed lesson in a timetable cell, the item switches that shape
// it, what the editions' timetables differ in, and viewkcb, which fills a weekly grid with the placed lessons
// of one class, teacher or room.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "platform/gridmodel.h"

class QSqlQuery;
class QSqlRecord;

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

// The fields of a lesson row that its cell text is made of. A blank teacher or room counts as present unless
// the names are trimmed.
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

// What the editions' timetables and master tables differ in. The default is the university's.
struct KcbStyle {
    // "(合)" after a lesson several classes share (class timetables), "(实操)" after a practical and, when
    // switched on, the teaching weeks in brackets.
    bool marks = true;
    // Course, class, teacher and room names lose their blanks. Otherwise the single timetable trims course
    // and class names only and the master table shows all four as stored.
    bool trimNames = false;
    // The font size of the lesson cells written; null: the single timetable keeps the grid's font and the
    // master table writes 9 points.
    double (*cellFontSize)(const platform::Settings *settings) = nullptr;
};

// The switches of the single timetable for kind lb (0 class, 1 teacher, any other room).
KcbSwitches kcbSwitches(const platform::Settings *settings, int lb);
// The switches of the master timetable for kind lb.
KcbSwitches zkcbSwitches(const platform::Settings *settings, int lb);

// The cell text of one lesson for kind lb (0 class, 1 teacher, any other room).
QString lessonCellText(int lb, const KcbSwitches &sw, const LessonFields &l, const KcbStyle &style = {});

// The columns of a query over conb<kbid> that a lesson's place and text are read from, found once by name;
// a column the table does not have reads as empty or 0. placedLessons selects them.
class LessonColumns
{
  public:
    explicit LessonColumns(const QSqlRecord &rec);
    // The fields of the query's present row, as stored.
    LessonFields fields(const QSqlQuery &q) const;
    int xq(const QSqlQuery &q) const { return number(q, m_xq); }
    int jieno(const QSqlQuery &q) const { return number(q, m_jieno); }
    int js(const QSqlQuery &q) const { return number(q, m_js); }

  private:
    static int number(const QSqlQuery &q, int column);
    int m_lesson, m_banc, m_teacher, m_room, m_lx, m_w12, m_weeks1, m_xq, m_jieno, m_js;
};

// The placed lessons of conb<kbid> that match where (a condition with its bound values; empty: every placed
// lesson), in conbid order, with the columns LessonColumns reads that the table has, then those extra names.
// The query is inactive when it cannot be run.
QSqlQuery placedLessons(const shell::AppState &st, const QString &where, const QVariantList &binds,
                        const QStringList &extra = {});

// Removes the blanks around course, class, teacher and room names.
void trimNames(LessonFields &l);

// The lessons of one class, teacher or room: a condition on conb<kbid> with its one bound value. A class
// is found in the id list of the lesson's classes.
struct EntityLessons {
    QString where;
    QVariant key;
};
EntityLessons entityLessons(int lb, int id);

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
void viewkcb(const shell::AppState &st, platform::GridModel &fgrid, int lb, int id,
             const KcbStyle &style = {});

} // namespace reports
