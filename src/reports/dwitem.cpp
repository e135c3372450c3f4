#include "dwitem.h"

#include <QSqlQuery>

#include "appstate.h"
#include "kcbcomm.h"

namespace reports
{

QString dwitem(const QString &name, int id)
{
    return name + QString(160, QLatin1Char(' ')) + QString::number(id);
}

int dwitemId(const QString &text)
{
    return shell::ValInt(text.right(20));
}

QString dwitemName(const QString &text)
{
    return shell::Trim(text.left(100));
}

QStringList refreshdw(const shell::AppState &st, int lb)
{
    QStringList items;
    if (!st.conn) return items;
    const QString sql =
        lb == 0 ? QStringLiteral("select banid as id,name from zdban order by name collate zh, banid")
        : lb == 1
            ? QStringLiteral("select jsid as id,name from zdteacher order by name collate zh, jsid")
            : QStringLiteral("select roomid as id,name,seat from zdroom order by name collate zh, roomid");
    QSqlQuery q = st.conn->query(sql);
    if (!q.isActive()) return items;
    while (q.next()) {
        QString name = q.value(1).toString();
        if (lb == 2) name += QStringLiteral("[") + q.value(2).toString() + QStringLiteral("座]");
        items << dwitem(name, q.value(0).toInt());
    }
    return items;
}

QString kindLabel(int lb)
{
    return QStringLiteral("班别教师课室").mid(lb * 2, 2);
}

} // namespace reports
