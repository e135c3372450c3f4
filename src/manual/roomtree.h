// roomtree: the nodes of the room tree of manual scheduling ("[不安排课室]", the room types and their
// rooms) and the choice of one node.
#pragma once

#include <QList>
#include <QString>

#include "manual/manstate.h"
#include "shell/dbread.h"

namespace shell
{
struct AppState;
}

namespace manual
{

struct RoomNode {
    QString key;  // "D", "A<lbid>" or "B<roomid>"
    QString text; // "[不安排课室]", the type's name, or "name[seats座][area]"
    QList<RoomNode> children;
};
// The two lists are the same nodes, with the same keys, texts and children in the same order.
bool sameNodes(const QList<RoomNode> &a, const QList<RoomNode> &b);

// The root nodes: "[不安排课室]" first, then the room types by name, each with its rooms by name. Rooms
// whose area is missing from zdarea are left out. A tree that cannot be read whole hands back the reason.
shell::Read<QList<RoomNode>> roomTree(const shell::AppState &st);

// tw_DblClick: applies the choice of the node (key, text) to ms. Returns false for a room type, and for a
// room whose seats and area cannot be read (the reason shown); nothing changes then. True when a room or
// "[不安排课室]" is now chosen.
bool chooseNode(const shell::AppState &st, ManState &ms, const QString &key, const QString &text);

} // namespace manual
