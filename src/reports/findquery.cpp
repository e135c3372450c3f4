#include "reports/findquery.h"

#include <QSqlQuery>

#include "shell/appstate.h"
#include "shell/kcbcomm.h"

namespace reports
{

shell::Read<QList<FindFilter>> findFilters(const shell::AppState &st, int lb)
{
    shell::Read<QList<FindFilter>> list;
    const bool rooms = lb == 2;
    list.value.append({0, rooms ? QStringLiteral("<全部课室类别>") : QStringLiteral("<全部系别>")});
    if (!st.conn) return list;
    list.result = shell::eachRow(
        *st.conn,
        rooms ? QStringLiteral("select lbid as id,name from zdroomlb order by name collate zh, lbid")
              : QStringLiteral("select xbid as id,name from zdpart order by name collate zh, xbid"),
        {}, [&list](const platform::DbQuery &q) {
            list.value.append({q.value(0).toInt(), q.value(1).toString()});
        });
    return list;
}

QString findPattern(const QString &typed)
{
    QString p = shell::Trim(typed);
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
        q.sql += lb == 0 || lb == 1 ? QStringLiteral(" and xbid=?") : QStringLiteral(" and lbid=?");
        q.binds << filterId;
    }
    q.sql += QStringLiteral(" order by name collate zh");
    return q;
}

shell::Read<QList<QPair<int, QString>>> runFind(const shell::AppState &st, const FindQuery &fq)
{
    shell::Read<QList<QPair<int, QString>>> rows;
    if (!st.conn || fq.isEmpty()) return rows;
    rows.result = shell::eachRow(*st.conn, fq.sql, fq.binds, [&rows](const platform::DbQuery &q) {
        rows.value.append({q.value(0).toInt(), q.value(1).toString()});
    });
    return rows;
}

} // namespace reports
