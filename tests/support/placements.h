// Placement: where a lesson row of the open timetable stands, as the scheduler tests compare two runs.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace testing
{

class TempProgram;

struct Placement {
    int conbid = 0, flag = 0, roomid = 0, xq = 0, jieno = 0;
    QString room; // "<null>" for a row without a room name
    bool operator==(const Placement &o) const = default;
};
// How QCOMPARE prints a placement: "lesson 3: flag 1 room 2 'A101' at 1/4".
char *toString(const Placement &p);

// Every row of the open timetable's lesson table, by conbid.
QList<Placement> placements(TempProgram &p);
// The row of lesson conbid; a default Placement when there is none.
Placement placementOf(TempProgram &p, int conbid);
// Where lesson conbid stands: (xq, jieno), (0, 0) when it is not there.
QPair<int, int> placeOf(TempProgram &p, int conbid);

} // namespace testing
