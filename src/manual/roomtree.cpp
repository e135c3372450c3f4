#include "manual/roomtree.h"

#include <QSqlQuery>
#include <QVariant>

#include "shell/appstate.h"

namespace manual
{

QList<RoomNode> roomTree(const shell::AppState &st)
{
    QList<RoomNode> out;
    out << RoomNode{QStringLiteral("D"), QStringLiteral("[不安排课室]"), {}};
    if (!st.conn) return out;
    QSqlQuery types =
        st.conn->query(QStringLiteral("select lbid, name from zdroomlb order by name collate zh, lbid"));
    while (types.isActive() && types.next()) {
        RoomNode t;
        const int lbid = types.value(0).toInt();
        t.key = QStringLiteral("A") + QString::number(lbid);
        t.text = types.value(1).toString(); // a null name is an empty text
        QSqlQuery rooms = st.conn->query(
            QStringLiteral(
                "select roomid, zdroom.name, seat, zdarea.name from zdroom, zdarea where zdroom.lbid=? "
                "and zdroom.qyid=zdarea.qyid order by zdroom.name collate zh, roomid"),
            {lbid});
        while (rooms.isActive() && rooms.next()) {
            t.children << RoomNode{QStringLiteral("B") + QString::number(rooms.value(0).toInt()),
                                   rooms.value(1).toString() + QStringLiteral("[") +
                                       QString::number(rooms.value(2).toInt()) + QStringLiteral("座][") +
                                       rooms.value(3).toString() + QStringLiteral("]"),
                                   {}};
        }
        out << t;
    }
    return out;
}

bool chooseNode(const shell::AppState &st, ManState &ms, const QString &key0, const QString &text0)
{
    const QString key = key0.trimmed();
    const QString text = text0.trimmed();
    if (key.startsWith(QLatin1Char('A'))) return false;
    ms.curnode = text;
    if (key.startsWith(QLatin1Char('B'))) {
        ms.curroom = key.mid(1).toInt();
        if (st.conn) {
            QSqlQuery q =
                st.conn->query(QStringLiteral("select qyid, seat from zdroom where roomid=?"), {ms.curroom});
            if (q.isActive() && q.next()) {
                ms.curqyid = q.value(0).toInt();
                ms.curseat = q.value(1).toInt();
            }
        }
    } else {
        ms.curroom = -1;
    }
    return true;
}

} // namespace manual
