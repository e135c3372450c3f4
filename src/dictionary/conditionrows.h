// conditionrows: the rows of the condition list (registered conditions) and of the lesson list (lessons
// decomposed from them) as the list window shows them: key, type text, small icon and columns.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "shell/dbread.h"
#include "shell/kcbcomm.h"

namespace shell
{
struct AppState;
}
namespace platform
{
class Statement;
}

namespace dictionary
{

// One list item: its key ("P", "A<conaid>", "T<conbid>", "F<conbid>"), its text (column 0), its small icon
// (1 condition, 2 lesson not yet scheduled, 3 placed lesson, 4 unplaced lesson) and columns 1..n. A list of
// every lesson holds thousands of these: the key is kept as its letter and number and written out only when
// asked for.
struct ListRow {
    QChar keyLetter = QLatin1Char('P');
    bool numbered = false; // the key has a number after its letter
    int keyId = 0;
    int icon = 1;
    QString text;
    QStringList columns;

    QString key() const;
    bool operator==(const ListRow &) const = default;
    void setKey(QChar letter, int id)
    {
        keyLetter = letter;
        numbered = true;
        keyId = id;
    }
};

} // namespace dictionary
Q_DECLARE_TYPEINFO(dictionary::ListRow, Q_RELOCATABLE_TYPE);
namespace dictionary
{

// The rows of a list, or why they could not be read.
using ListRows = shell::Read<QList<ListRow>>;
// One lesson's row now (none when it is gone), or why it could not be read.
using ListRowNow = shell::Read<std::optional<ListRow>>;

// Small icons of the lists.
enum ListIcon { IconCondition = 1, IconLesson = 2, IconPlaced = 3, IconUnplaced = 4 };

using shell::lxname;
using shell::w12name;
// The id a list key stands for: the number after its first letter ("A12" -> 12, "P" -> 0).
int keyId(const QString &key);

// The present row of a list's read, its cells found by the names the query gives its columns. What many
// rows show alike (a class, a course, a teacher, a time restriction, a number) is made once in a read and
// shared by every row that shows it, so that a list of thousands of lessons holds each such text once.
class ListCells
{
  public:
    explicit ListCells(const platform::Statement &q);
    // A cell as the database returns it: numbers as decimal text, Null as an empty cell.
    QString cell(const char *column) const;
    // A whole-number cell, 0 for Null.
    int integer(const char *column) const;
    bool isNull(const char *column) const;
    // The readable time restriction of the row's "times", empty for Null.
    QString times() const;

  private:
    int index(const char *column) const;
    const platform::Statement &m_q;
    QList<QByteArray> m_names;
    // The columns asked for so far, by the address of the name the caller gave: every row asks with the
    // same few names, so a column is looked up by name once per read.
    mutable std::vector<std::pair<const char *, int>> m_asked;
    // A text or whole number held as the file holds it, made once into made(its text) and kept by its
    // bytes (texts) or its value (numbers); the other cells as the database returns them.
    QString shared(int column, QHash<QByteArray, QString> &texts, QHash<qint64, QString> &numbers,
                   QString (*made)(const QString &)) const;
    mutable QHash<QByteArray, QString> m_texts;   // each text read, by its bytes in the file
    mutable QHash<qint64, QString> m_numbers;     // each whole number read, as its digits
    mutable QHash<QByteArray, QString> m_times;   // each "times" read, readable
    mutable QHash<qint64, QString> m_timeNumbers; // each "times" held as a number, readable
    // Where the next column asked for most likely stands in m_asked: every row asks in the same order.
    mutable size_t m_next = 0;
    // What each column showed in the row before: the rows of one condition follow each other and show
    // the same class, course and teacher, so most cells are that text again and need no look-up.
    struct Last {
        bool set = false;
        bool integer = false;
        qint64 number = 0;
        QByteArrayView bytes; // the key of the text in its table, which keeps it
        QString text;
    };
    mutable std::vector<Last> m_last;
};

using MakeListRow = std::function<ListRow(const ListCells &)>;

// The row "预排课" (key "P", the fixed lessons) and one row per registered condition that the constant
// clause `where` selects, in table order, each made by makeRow.
ListRows conditionRowsWhere(const shell::AppState &st, const QString &where, const MakeListRow &makeRow);
// The lessons that the constant clause `where` (with its bound ids) selects, in table order, each made by
// makeRow from the constant list of columns it shows (a cell of a column not read is empty).
ListRows lessonRowsWhere(const shell::AppState &st, const char *columns, const QString &where,
                         const QList<int> &binds, const MakeListRow &makeRow);

// Column headers of the condition list (12) and of the lesson list (11), and their width divisors: a
// column is (inner width / divisor) wide when the window opens.
const QStringList &conditionHeaders();
const QList<int> &conditionDivisors();
const QStringList &lessonHeaders();
const QList<int> &lessonDivisors();

// The condition list: the row "预排课" (key "P", the fixed lessons) and one row per registered condition in
// table order (key "A<conaid>").
ListRows conditionRows(const shell::AppState &st);
// The lessons behind a condition row: "P" the fixed lessons (conaid 0), otherwise the lessons of the
// condition (lx below 4), in table order.
ListRows lessonRowsOf(const shell::AppState &st, const QString &conditionKey);
// Every lesson of the open timetable in table order, fixed lessons included.
ListRows allLessonRows(const shell::AppState &st);
// The lesson conbid as the lesson list would show it now (placed or not, as the table holds it); empty when
// the row is gone.
ListRowNow lessonRowNow(const shell::AppState &st, int conbid);
// The row of a list of one (none for an empty list), with how the read went.
ListRowNow firstRow(const ListRows &rows);

} // namespace dictionary
