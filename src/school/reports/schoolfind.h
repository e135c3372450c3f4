// schoolfind: the search of the school's timetable windows: the groups a class or teacher search can be
// narrowed to (class groups, teacher groups) and the query of the found classes, teachers or rooms. The
// name pattern and the running of the query are the university's.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "reports/findquery.h"

namespace shell
{
struct AppState;
}

namespace school
{

// One group of the filter: its name and member list as stored (":12:15:"); the first, "all", has none.
struct FindGroup {
    int id = 0;
    QString name;
    QString member;
};

// "<全部班别组>" (kind 0) or "<全部教师组>" (kind 1), then the class or teacher groups by name; rooms
// (any other kind) have no filter. The reason when the groups cannot be read.
shell::Read<QList<FindGroup>> schoolFindGroups(const shell::AppState &st, int lb);

// The groups of kind lb as filter nodes: name and member list.
shell::Read<reports::FindNodes> schoolFindNodes(const shell::AppState &st, int lb);

// The ids of a member list (IdList) as an "in" term: ":12:15:" gives "(12,15)". A list without members
// (empty, ":" or "::") gives the empty text (no term). Only ids reach the query: ":x:1:" gives "(1)", and
// ":x:" or ":01:" "()", which finds nobody.
QString memberInList(const QString &member);

// The query of kind lb for a typed pattern and a group member list (empty: no group). Columns id and name,
// ordered by name.
reports::FindQuery schoolFindQuery(int lb, const QString &typed, const QString &member);

} // namespace school
