// ManState: the room or node chosen in the manual scheduling window, which placement, marking, taking out
// and printing all act on.
#pragma once

#include <QString>
#include <QVariant>

namespace manual
{

struct ManState {
    int curroom = 0;  // 0 nothing chosen, -1 the node "[不安排课室]", otherwise the room's id
    QString curnode;  // text of the chosen node: "name[seats座][area]" or "[不安排课室]"
    QVariant curqyid; // area of the last room chosen; no value until a room has been chosen
    int curseat = 0;  // seats of the last room chosen

    // The room name a placement stores: the node text before its first "[" (all of it when it has none).
    QString roomName() const
    {
        const int i = curnode.indexOf(QLatin1Char('['));
        return i < 0 ? curnode : curnode.left(i);
    }
    // The room id the grid shows: the chosen room, or 0 (lessons without a room) for "[不安排课室]".
    int gridRoomid() const { return curroom < 0 ? 0 : curroom; }
};

} // namespace manual
