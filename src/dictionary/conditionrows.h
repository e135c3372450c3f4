// conditionrows: the rows of the condition list (registered conditions) and of the lesson list (lessons
// decomposed from them) as the list window shows them: key, type text, small icon and columns.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "shell/dbread.h"
#include "shell/kcbcomm.h"

namespace shell
{
struct AppState;
}

namespace dictionary
{

// One list item: its key ("P", "A<conaid>", "T<conbid>", "F<conbid>"), its text (column 0), its small icon
// (1 condition, 2 lesson not yet scheduled, 3 placed lesson, 4 unplaced lesson) and columns 1..n.
struct ListRow {
    QString key;
    QString text;
    int icon = 1;
    QStringList columns;
};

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

// A cell of the present row of q as the database returns it: numbers as decimal text, Null as an empty cell.
QString rowCell(const platform::DbQuery &q, const char *column);
// A whole-number cell, 0 for Null.
int rowInt(const platform::DbQuery &q, const char *column);
// The readable time restriction of the row's "times", empty for Null.
QString rowTimes(const platform::DbQuery &q);

// The row "预排课" (key "P", the fixed lessons) and one row per registered condition that the constant
// clause `where` selects, in table order, each made by makeRow.
ListRows conditionRowsWhere(const shell::AppState &st, const QString &where,
                            const std::function<ListRow(const platform::DbQuery &)> &makeRow);
// The lessons that the constant clause `where` (with its bound values) selects, in table order, each made by
// makeRow.
ListRows lessonRowsWhere(const shell::AppState &st, const QString &where, const QVariantList &binds,
                         const std::function<ListRow(const platform::DbQuery &)> &makeRow);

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
