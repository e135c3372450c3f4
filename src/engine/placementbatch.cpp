/*
 * Writes the kept placements back to the lesson table through two prepared updates: one that also
 * sets roomid, and one that leaves it as it is. prepare() must succeed before write() is called.
 * write() updates the rows in conbid order and stops at the first failure. It times batches of 64
 * or more to keep a per-write pace.
 */
#include "engine/placementbatch.h"

#include <algorithm>

namespace engine
{

bool PlacementBatch::prepare(platform::Db &db, const QString &conb, bool keepsRoomIdWithoutRoom)
{
    // The result is cleared first, so a failure from an earlier prepare does not carry over.
    m_prepared = {};
    if (!m_withRoom.prepare(
            db, QStringLiteral("update %1 set flag=1,roomid=?,room=?,xq=?,jieno=? where conbid=?").arg(conb)))
        m_prepared = m_withRoom.result();
    else if (keepsRoomIdWithoutRoom &&
             !m_withoutRoom.prepare(
                 db, QStringLiteral("update %1 set flag=1,room=?,xq=?,jieno=? where conbid=?").arg(conb)))
        m_prepared = m_withoutRoom.result();
    return m_prepared.ok();
}

platform::DbResult PlacementBatch::write(int &written)
{
    std::sort(m_kept.begin(), m_kept.end(),
              [](const KeptPlacement &a, const KeptPlacement &b) { return a.conbid < b.conbid; });
    const qint64 start = m_clock.nowNs();
    platform::DbResult done;
    for (const KeptPlacement &k : m_kept) {
        platform::Statement &w = k.writesRoomId ? m_withRoom : m_withoutRoom;
        // The bind position counts up from 0, so the statement without roomid binds room first.
        int b = 0;
        if (k.writesRoomId) w.bind(b++, k.roomid);
        w.bind(b++, k.room);
        w.bind(b++, k.xq);
        w.bind(b++, k.jieno);
        w.bind(b++, k.conbid);
        if (!w.exec()) {
            done = w.result();
            break;
        }
        // A placement counts as written only when its row took it.
        if (w.changes() != 1) {
            done = platform::DbResult::failure(
                QStringLiteral("编号为%1的课已不在课表中，它的位置没有写入").arg(k.conbid));
            break;
        }
        ++written;
    }
    // A few writes tell little of the pace of many.
    if (done && m_kept.size() >= 64)
        m_nsPerWrite = std::max<qint64>(1, (m_clock.nowNs() - start) / qint64(m_kept.size()));
    // The kept placements are cleared even after a failure, so unwritten ones are dropped from the
    // batch.
    m_kept.clear();
    return done;
}

} // namespace engine
