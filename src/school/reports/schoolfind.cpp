#include "schoolfind.h"

#include <QSqlQuery>

#include "appstate.h"
#include "kcbcomm.h"

namespace school
{

QList<FindGroup> schoolFindGroups(const shell::AppState &st, int lb)
{
    QList<FindGroup> list;
    if (lb != 0 && lb != 1) return list;
    list.append({0, lb == 0 ? QStringLiteral("<全部班别组>") : QStringLiteral("<全部教师组>"), QString()});
    if (!st.conn) return list;
    QSqlQuery q = st.conn->query(
        lb == 0 ? QStringLiteral("select xbid as id,name,member from zdpart order by name collate zh, xbid")
                : QStringLiteral("select kzid as id,name,member from zdkz order by name collate zh, kzid"));
    while (q.isActive() && q.next())
        list.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return list;
}

QString memberInList(const QString &member)
{
    const QString m = shell::Trim(member);
    if (m.size() < 3) return {};
    // The text between the first and the last character, its colons as commas; every part must be a whole
    // number, so a damaged list can never change the query.
    QStringList ids;
    for (const QString &part : m.mid(1, m.size() - 2).split(QLatin1Char(':'))) {
        if (part.trimmed().isEmpty()) continue;
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok) return {};
        ids << QString::number(id);
    }
    if (ids.isEmpty()) return {};
    return QStringLiteral("(") + ids.join(QLatin1Char(',')) + QStringLiteral(")");
}

reports::FindQuery schoolFindQuery(int lb, const QString &typed, const QString &member)
{
    reports::FindQuery q;
    QString idColumn;
    if (lb == 0) {
        q.sql = QStringLiteral("select banid as id,name from zdban where name like ?");
        idColumn = QStringLiteral("banid");
    } else if (lb == 1) {
        q.sql = QStringLiteral("select jsid as id,name from zdteacher where name like ?");
        idColumn = QStringLiteral("jsid");
    } else {
        q.sql = QStringLiteral("select roomid as id,name from zdroom where name like ?");
    }
    q.binds << reports::findPattern(typed);
    const QString in = idColumn.isEmpty() ? QString() : memberInList(member);
    if (!in.isEmpty()) q.sql += QStringLiteral(" and ") + idColumn + QStringLiteral(" in ") + in;
    q.sql += QStringLiteral(" order by name collate zh");
    return q;
}

} // namespace school
