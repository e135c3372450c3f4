/*
 * Keeps one entry per moved row: a row that moves again keeps its first place and takes only its
 * newest one.
 */
#include "school/manual/temptklog.h"

namespace school
{

bool TempTkLog::put(int cid, int xqa, int jienoa, int xqb, int jienob, int banid, int jsid)
{
    if (cid == 0) return true;
    // A second move updates only the latest place, so a row moved (1,2)->(3,4)->(5,6) logs
    // (1,2)->(5,6).
    for (Entry &e : m_entries)
        if (e.concid == cid) {
            e.xqb = xqb;
            e.jienob = jienob;
            return true;
        }
    // A full log turns away only new rows; rows already logged still update above.
    if (m_entries.size() >= Capacity) return false;
    m_entries.append(Entry{cid, xqa, jienoa, xqb, jienob, banid, jsid});
    return true;
}

QList<int> TempTkLog::banids() const
{
    QList<int> out;
    for (const Entry &e : m_entries)
        if (e.banid != 0 && !out.contains(e.banid)) out << e.banid;
    return out;
}

QList<int> TempTkLog::jsids() const
{
    QList<int> out;
    for (const Entry &e : m_entries)
        if (e.jsid != 0 && !out.contains(e.jsid)) out << e.jsid;
    return out;
}

} // namespace school
