// findquery: the search of the timetable windows (findkcb): the filter list of a kind and the query that
// returns the id and name of every class, teacher or room whose name matches a pattern.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace shell
{
struct AppState;
}

namespace reports
{

// A finished search: the query and its bound values. An empty query means "cancelled".
struct FindQuery {
    QString sql;
    QVariantList binds;
    bool isEmpty() const { return sql.isEmpty(); }
};

// One node of the filter list: the filter id (0 = no filter) and its text.
struct FindFilter {
    int id = 0;
    QString name;
};

// "<全部系别>" (kinds 0 and 1) or "<全部课室类别>" (kind 2), then the departments or room types by name.
QList<FindFilter> findFilters(const shell::AppState &st, int lb);

// The name pattern as the query compares it: blanks trimmed, empty -> "*", then "*" -> "%", "?" -> "_";
// a typed "%" or "_" is a wildcard as well, every other character (a quote too) stands for itself.
QString findPattern(const QString &typed);

// The start of the query of kind lb (0 classes, 1 teachers, any other rooms) for a typed pattern: columns id
// and name of the names that match, no order yet.
FindQuery findByName(int lb, const QString &typed);

// The query of kind lb (0 classes, 1 teachers, 2 rooms) for a typed pattern and a filter id (department of
// classes and teachers, room type of rooms; 0 or less = none). The columns are id and name, ordered by name.
FindQuery findkcbQuery(int lb, const QString &typed, int filterId);

// The (id, name) rows of a finished search; empty when it cannot be run.
QList<QPair<int, QString>> runFind(const shell::AppState &st, const FindQuery &q);

} // namespace reports
