// findquery: the search of the timetable windows (findkcb): the filter list of a kind and the query that
// returns the id and name of every class, teacher or room whose name matches a pattern.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "shell/dbread.h"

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

// "<全部系别>" (kinds 0 and 1) or "<全部课室类别>" (kind 2), then the departments or room types by name;
// the reason when they cannot be read.
shell::Read<QList<FindFilter>> findFilters(const shell::AppState &st, int lb);

// The name pattern as the query compares it: blanks trimmed, empty -> "*", then "*" -> "%", "?" -> "_";
// a typed "%" or "_" is a wildcard as well, every other character (a quote too) stands for itself.
QString findPattern(const QString &typed);

// The start of the query of kind lb (0 classes, 1 teachers, any other rooms) for a typed pattern: columns id
// and name of the names that match, no order yet.
FindQuery findByName(int lb, const QString &typed);

// The query of kind lb (0 classes, 1 teachers, 2 rooms) for a typed pattern and a filter id (department of
// classes and teachers, room type of rooms; 0 or less = none). The columns are id and name, ordered by name.
FindQuery findkcbQuery(int lb, const QString &typed, int filterId);

// The (id, name) rows of a finished search, or the reason it could not be run.
shell::Read<QList<QPair<int, QString>>> runFind(const shell::AppState &st, const FindQuery &q);

// The nodes of a filter list: text and data.
using FindNodes = QList<QPair<QString, QVariant>>;
// findFilters as the nodes of a filter list: the names, each with its id.
shell::Read<FindNodes> findFilterNodes(const shell::AppState &st, int lb);
// The lead of the message of a filter list that could not be read.
inline QString filtersReadFailed()
{
    return QStringLiteral("读取搜索范围失败，没有列出搜索范围：");
}

// The lead of the message of a search that could not be run.
inline QString findFailed()
{
    return QStringLiteral("查找失败，没有列出找到的名单：");
}

} // namespace reports
