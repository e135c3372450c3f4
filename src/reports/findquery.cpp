/*
 * Builds and runs the name searches of the timetable windows. findkcbQuery extends findByName's
 * query with an optional filter and the name order. findPattern turns typed wildcards into LIKE
 * ones, and runFind reads the (id, name) rows. findFilters and findFilterNodes supply the filter
 * list, whose first node, id 0, stands for no filter.
 */
#include "reports/findquery.h"

#include "shell/appstate.h"
#include "shell/kcbcomm.h"

namespace reports
{

shell::Read<QList<FindFilter>> findFilters(const shell::AppState &st, int lb)
{
    const bool rooms = lb == 2;
    // The "all" node is always first and is returned alone without a connection. readRows starts
    // from this list, so the rows read follow it.
    QList<FindFilter> list{{0, rooms ? QStringLiteral("<全部课室类别>") : QStringLiteral("<全部系别>")}};
    if (!st.conn) return list;
    return shell::readRows(
        *st.conn,
        rooms ? QStringLiteral("select lbid as id,name from zdroomlb order by name collate zh, lbid")
              : QStringLiteral("select xbid as id,name from zdpart order by name collate zh, xbid"),
        {}, list, [](QList<FindFilter> &out, const platform::DbQuery &q) {
            out.append({q.value(0).toInt(), q.value(1).toString()});
        });
}

shell::Read<FindNodes> findFilterNodes(const shell::AppState &st, int lb)
{
    const shell::Read<QList<FindFilter>> filters = findFilters(st, lb);
    FindNodes nodes;
    for (const FindFilter &f : filters.value())
        nodes.append({f.name, f.id});
    // The read's result is passed on with the nodes, so a caller can report a list that failed to
    // read.
    return {nodes, filters.result()};
}

QString findPattern(const QString &typed)
{
    QString p = shell::Trim(typed);
    // An empty pattern becomes "*", then "%", which matches every name.
    if (p.isEmpty()) p = QStringLiteral("*");
    // The pattern is bound as a value, so whatever was typed stays a pattern: a "%" or "_" typed is a
    // wildcard of its own, as "*" and "?" are.
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    p.replace(QLatin1Char('?'), QLatin1Char('_'));
    return p;
}

FindQuery findByName(int lb, const QString &typed)
{
    FindQuery q;
    if (lb == 0)
        q.sql = QStringLiteral("select banid as id,name from zdban where name like ?");
    else if (lb == 1)
        q.sql = QStringLiteral("select jsid as id,name from zdteacher where name like ?");
    else
        q.sql = QStringLiteral("select roomid as id,name from zdroom where name like ?");
    q.binds << findPattern(typed);
    return q;
}

FindQuery findkcbQuery(int lb, const QString &typed, int filterId)
{
    FindQuery q = findByName(lb, typed);
    if (filterId > 0) {
        // The filter joins findByName's where clause with "and", ahead of the order clause. The
        // binds follow the placeholders: pattern, then filter id. For example, lb 1, filter 3 and
        // nothing typed give "…where name like ? and xbid=? order by name collate zh" with binds
        // ["%", 3].
        q.sql += lb == 0 || lb == 1 ? QStringLiteral(" and xbid=?") : QStringLiteral(" and lbid=?");
        q.binds << filterId;
    }
    q.sql += QStringLiteral(" order by name collate zh");
    return q;
}

shell::Read<QList<QPair<int, QString>>> runFind(const shell::AppState &st, const FindQuery &fq)
{
    using Rows = QList<QPair<int, QString>>;
    // Without a connection, or for a cancelled search, the result is no rows.
    if (!st.conn || fq.isEmpty()) return Rows();
    return shell::readRows(*st.conn, fq.sql, fq.binds, Rows(), [](Rows &rows, const platform::DbQuery &q) {
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    });
}

} // namespace reports
