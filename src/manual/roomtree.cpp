/*
 * Reads the room tree of manual scheduling from the database and applies a chosen node to the
 * manual state. roomTree puts a fixed "D" node first, then one "A<lbid>" node per room type in
 * name order, each filled by its own query with its "B<roomid>" rooms. chooseNode parses those
 * keys back, reading the room's area and seats into ManState, and sameNodes compares two trees
 * node by node, children included.
 */
#include "manual/roomtree.h"

#include <QVariant>
#include <algorithm>

#include "shell/appstate.h"
#include "shell/dbread.h"

namespace manual
{

shell::Read<QList<RoomNode>> roomTree(const shell::AppState &st)
{
    using Tree = shell::Read<QList<RoomNode>>;
    QList<RoomNode> out{RoomNode{QStringLiteral("D"), QStringLiteral("[不安排课室]"), {}}};
    // Without a connection the tree is just the "D" node.
    if (!st.conn) return out;
    platform::DbQuery types =
        st.conn->query(QStringLiteral("select lbid, name from zdroomlb order by name collate zh, lbid"));
    while (types.next()) {
        RoomNode t;
        const int lbid = types.value(0).toInt();
        t.key = QStringLiteral("A") + QString::number(lbid);
        t.text = types.value(1).toString(); // a null name is an empty text
        // One query per type, and the join with zdarea drops rooms whose qyid has no area. A room
        // "101" with 60 seats in area "东区" reads "101[60座][东区]".
        const platform::DbResult rooms = shell::eachRow(
            *st.conn,
            QStringLiteral(
                "select roomid, zdroom.name, seat, zdarea.name from zdroom, zdarea where zdroom.lbid=? "
                "and zdroom.qyid=zdarea.qyid order by zdroom.name collate zh, roomid"),
            {lbid}, [&t](const platform::DbQuery &r) {
                t.children << RoomNode{QStringLiteral("B") + QString::number(r.value(0).toInt()),
                                       r.value(1).toString() + QStringLiteral("[") +
                                           QString::number(r.value(2).toInt()) + QStringLiteral("座][") +
                                           r.value(3).toString() + QStringLiteral("]"),
                                       {}};
            });
        // One failed room query fails the whole tree, and the types already read are dropped.
        if (!rooms) return Tree::failed(rooms);
        out << t;
    }
    return {out, types.result()};
}

bool chooseNode(const shell::AppState &st, ManState &ms, const QString &key0, const QString &text0)
{
    const QString key = key0.trimmed();
    const QString text = text0.trimmed();
    if (key.startsWith(QLatin1Char('A'))) return false;
    if (key.startsWith(QLatin1Char('B'))) {
        // "B12" gives room 12.
        const int roomid = key.mid(1).toInt();
        if (st.conn) {
            // The seats and the area of another room would pass for this one's: a room that cannot be read
            // is not chosen.
            platform::DbQuery q =
                st.conn->query(QStringLiteral("select qyid, seat from zdroom where roomid=?"), {roomid});
            // Only a failed read refuses. A room with no row is still chosen and keeps the
            // previous curqyid and curseat.
            if (!q.next() && !q.result()) {
                shell::warnFailure(st, QStringLiteral("无法选择此课室："), q.result());
                return false;
            }
            if (q.isValid()) {
                ms.curqyid = q.value(0).toInt();
                ms.curseat = q.value(1).toInt();
            }
        }
        ms.curroom = roomid;
    } else {
        // "D" and any key starting with neither A nor B set -1, not 0, which frmman treats as no
        // choice.
        ms.curroom = -1;
    }
    ms.curnode = text;
    return true;
}

bool sameNodes(const QList<RoomNode> &a, const QList<RoomNode> &b)
{
    // The four-iterator std::equal also fails on lists of different lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RoomNode &x, const RoomNode &y) {
        return x.key == y.key && x.text == y.text && sameNodes(x.children, y.children);
    });
}

} // namespace manual
