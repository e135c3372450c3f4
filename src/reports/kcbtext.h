// kcbtext ("课程表" text): the text of one placed lesson in a timetable cell, the item switches that shape
// it, what the editions' timetables differ in, and viewkcb, which fills a weekly grid with the placed lessons
// of one class, teacher or room.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "platform/db.h"
#include "platform/gridmodel.h"
#include "platform/statement.h"
#include "shell/dbread.h"
#include "shell/idlist.h"

namespace platform
{
class Settings;
}
namespace shell
{
struct AppState;
class TermWork;
} // namespace shell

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

// Removes the blanks around course, class, teacher and room names.
void trimNames(LessonFields &l);

// The lessons of one class, teacher or room: a condition on conb<kbid> with its one bound value. A class
// is found in the id list of the lesson's classes. The default, no condition, is every lesson.
struct EntityLessons {
    QString where;
    QVariant key;
};
EntityLessons entityLessons(int lb, int id);

// The placed lessons of conb<kbid> that match of, in conbid order, read straight through SQLite (a view
// reads thousands of them): only the columns their place and cell text come from, and the extra columns
// asked for. A column the table does not have (the school's lessons have no teaching weeks) reads as empty
// or 0. Nothing is read when the open file has no open timetable's lessons.
class PlacedLessons
{
  public:
    PlacedLessons(const shell::AppState &st, const EntityLessons &of, const QStringList &extra = {});
    // Steps to the next lesson: false after the last one, or when the lessons cannot be read (result()).
    bool next() { return m_read && m_columnsRead && m_q.next(); }
    // Done, or why the lessons could not be read (the table's columns, the query, or a step to a later
    // lesson, failed).
    platform::DbResult result() const
    {
        if (!m_columnsRead) return m_columnsRead;
        return m_read ? m_q.result() : platform::DbResult();
    }
    // The fields of the present lesson, as stored.
    LessonFields fields() const;
    int xq() const { return number(m_xq); }
    int jieno() const { return number(m_jieno); }
    int js() const { return number(m_js); }
    // The place of extra column name in the row, -1 when the table has no such column.
    int column(const QString &name) const { return int(m_columns.indexOf(name)); }
    // The present lesson's columns.
    const platform::Statement &row() const { return m_q; }

  private:
    int number(int column) const;
    QString text(int column) const;
    platform::Statement m_q;
    bool m_read = false;              // there are lessons to read: a timetable is open
    platform::DbResult m_columnsRead; // how the read of the table's columns went
    QStringList m_columns;
    int m_lesson, m_banc, m_teacher, m_room, m_lx, m_w12, m_weeks1, m_xq, m_jieno, m_js;
};

// Line break inside a cell.
inline QString cellBreak()
{
    return QStringLiteral("\r\n");
}

// Appends text under what cell (row, col) holds (its blanks trimmed), or makes it the cell's text when the
// cell is empty. Cells outside the grid are left alone.
void stackCellText(platform::GridModel &grid, int row, int col, const QString &text);

// The ids of kind lb (0 class, 1 teacher, any other room) the present lesson of a read belongs to, as the
// condition of entityLessons finds them: the classes its id list at column holds (what instr finds), or its
// teacher or room when column holds that id as an integer.
shell::IdList::Ids lessonEntities(const platform::Statement &q, int column, int lb);

// One placed lesson in a single timetable: its cell text, its weekday's grid column and its periods.
struct KcbCell {
    QString text;
    int c = 0, jieno = 0, js = 0;
};
using KcbCells = QList<KcbCell>;

// The single timetables of the entities ids of kind lb, by id, each lesson in conbid order as viewkcb
// shows it, read with one pass over the placed lessons: the lessons of an entity are what entityLessons
// finds for it. An id without lessons has no entry. A work the clerk stopped hands back a read that is
// stopped() and not ok(), never what it had read so far.
shell::Read<QHash<int, KcbCells>> readKcbCells(const shell::AppState &st, int lb, const QList<int> &ids,
                                               const KcbStyle &style = {}, shell::TermWork *work = nullptr);

// Clears the lesson cells of fgrid (rows 1.., columns 2..) and writes cells into it. fgrid must have the
// weekly layout of setkcbgrid.
void fillkcb(const shell::AppState &st, platform::GridModel &fgrid, const KcbCells &cells,
             const KcbStyle &style = {});

// Clears the lesson cells of fgrid and writes the placed lessons of class, teacher or room id into it, with
// the single timetable's switches (fillkcb). When the lessons cannot be read, fgrid is left as it was and the
// reason handed back.
platform::DbResult viewkcb(const shell::AppState &st, platform::GridModel &fgrid, int lb, int id,
                           const KcbStyle &style = {});

} // namespace reports
