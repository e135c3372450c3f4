/*
 * Gives the result column of each school search kind and builds the entity query of the period
 * search. The test against placed lessons is left to reports::ksMatches.
 */
#include "school/reports/schoolks.h"

#include "school/reports/schoolfind.h"
#include "shell/appstate.h"

namespace school
{

reports::KsColumn schoolKsColumn(int kslx)
{
    // The second value is the column's share of the list width.
    if (kslx == 0) return {QStringLiteral("班名"), 0.5};
    if (kslx == 1) return {QStringLiteral("姓名"), 0.5};
    return {QStringLiteral("专用室"), 1.0};
}

reports::KsResult schoolSearchks(const shell::AppState &st, const reports::KsSlots &ask, int kslx, int ksmode,
                                 const QString &member)
{
    QString sql;
    QString idColumn;
    if (kslx == 0) {
        sql = QStringLiteral("select banid as id,name as f1 from zdban");
        idColumn = QStringLiteral("banid");
    } else if (kslx == 1) {
        sql = QStringLiteral("select jsid as id,name as f1 from zdteacher");
        idColumn = QStringLiteral("jsid");
    } else {
        sql = QStringLiteral("select roomid as id,name as f1 from zdroom");
        idColumn = QStringLiteral("roomid");
    }
    // Only kinds 0 and 1 take a group term.
    const QString in = kslx <= 1 ? memberInList(member) : QString();
    // For example, kind 1 with member ":3:7:" gives "… where jsid in (3,7) order by name collate
    // zh, jsid". Without a group, entities are ordered by the id column alone.
    if (!in.isEmpty())
        sql += QStringLiteral(" where ") + idColumn + QStringLiteral(" in ") + in +
               QStringLiteral(" order by name collate zh, ") + idColumn;
    else
        sql += QStringLiteral(" order by ") + idColumn;
    // The bind list is empty because the ids are written into the text.
    return reports::ksMatches(st, ask, kslx, ksmode, sql, {});
}

} // namespace school
