/*
 * Builds the room tree from three reads plus one catch-all node: each class group with the classes
 * its member text lists, then every class no group took, then the special rooms. One counter
 * numbers group and class nodes in the order they are made. A set of grouped banids decides which
 * classes fall under the catch-all. Any failed read drops the partial tree and returns its reason.
 */
#include "school/manual/schoolmantree.h"

#include <QSet>
#include <QVariant>

#include "school/manual/schoolmangrid.h"
#include "shell/appstate.h"

namespace school
{

shell::Read<QList<manual::RoomNode>> schoolManTree(const shell::AppState &st)
{
    using Tree = shell::Read<QList<manual::RoomNode>>;
    QList<manual::RoomNode> out;
    // Without a connection the tree is empty, not failed.
    if (!st.conn) return out;
    int count = 0;
    QSet<int> grouped;
    // count rises before the key is built, so the first class after a group that took count 1 gets
    // n 2. A class listed by two groups appears under both, each time with a different n.
    auto addClass = [&count, &grouped](manual::RoomNode &top, const platform::DbQuery &c) {
        ++count;
        grouped.insert(c.value(0).toInt());
        top.children << manual::RoomNode{QStringLiteral("B") + QString::number(c.value(0).toInt()) +
                                             QStringLiteral("TTTTTTTTTT") + QString::number(count),
                                         c.value(1).toString(),
                                         {}};
    };
    platform::DbQuery g =
        st.conn->query(QStringLiteral("select xbid, name, member from zdpart order by name collate zh"));
    while (g.next()) {
        manual::RoomNode top{
            QStringLiteral("A") + QString::number(g.value(0).toInt()), g.value(1).toString(), {}};
        ++count;
        const QString term = memberTerm(g.value(2).toString());
        if (!term.isEmpty())
            if (const platform::DbResult read =
                    shell::eachRow(*st.conn,
                                   QStringLiteral("select banid, name from zdban where banid in ") + term +
                                       QStringLiteral(" order by name collate zh"),
                                   {}, [&](const platform::DbQuery &c) { addClass(top, c); });
                !read)
                return Tree::failed(read);
        out << top;
    }
    if (!g.result()) return Tree::failed(g.result());
    // A class that belongs to no group still has a timetable to work on: it is listed under a node of its
    // own.
    manual::RoomNode loose{QStringLiteral("AU"), QStringLiteral("未分组"), {}};
    if (const platform::DbResult read = shell::eachRow(
            *st.conn, QStringLiteral("select banid, name from zdban order by name collate zh"), {},
            [&](const platform::DbQuery &c) {
                if (grouped.contains(c.value(0).toInt())) return;
                // The catch-all node takes a number of its own, and only when its first class
                // arrives, so its classes' n follow it as a group's children do.
                if (loose.children.isEmpty()) ++count;
                addClass(loose, c);
            });
        !read)
        return Tree::failed(read);
    if (!loose.children.isEmpty()) out << loose;
    manual::RoomNode rooms{QStringLiteral("AZ"), QStringLiteral("专用室"), {}};
    if (const platform::DbResult read = shell::eachRow(
            *st.conn, QStringLiteral("select roomid, name from zdroom order by name collate zh"), {},
            [&rooms](const platform::DbQuery &r) {
                rooms.children << manual::RoomNode{
                    QStringLiteral("C") + QString::number(r.value(0).toInt()), r.value(1).toString(), {}};
            });
        !read)
        return Tree::failed(read);
    out << rooms;
    return out;
}

} // namespace school
