/*
 * Reads the open timetable's lesson table into Placement values ordered by conbid; placementOf and
 * placeOf go through placements, so each call reads the whole table again. A conbid with no row
 * gives a default Placement, whose place is (0, 0).
 */
#include "support/placements.h"

#include <QVariant>

#include "support/tempprogram.h"

namespace testing
{

char *toString(const Placement &p)
{
    // qstrdup hands QTest a heap copy, which QTest frees once it has printed it.
    return qstrdup(QStringLiteral("lesson %1: flag %2 room %3 '%4' at %5/%6")
                       .arg(p.conbid)
                       .arg(p.flag)
                       .arg(p.roomid)
                       .arg(p.room)
                       .arg(p.xq)
                       .arg(p.jieno)
                       .toUtf8());
}

QList<Placement> placements(TempProgram &p)
{
    QList<Placement> out;
    platform::DbQuery q = p.db.query(
        QStringLiteral("select conbid,flag,roomid,xq,jieno,room from %1 order by conbid").arg(p.st.conb()));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                    q.value(4).toInt(),
                    q.value(5).isNull() ? QStringLiteral("<null>") : q.value(5).toString()});
    return out;
}

Placement placementOf(TempProgram &p, int conbid)
{
    for (const Placement &x : placements(p))
        if (x.conbid == conbid) return x;
    return {};
}

QPair<int, int> placeOf(TempProgram &p, int conbid)
{
    const Placement x = placementOf(p, conbid);
    return qMakePair(x.xq, x.jieno);
}

} // namespace testing
