// TempTkLog: the swap log of a temporary adjustment (tkarray): one entry per moved row of the temporary
// table with its first place, its latest place, the class shown and its teacher; at most 100 rows.
#pragma once

#include <QList>

namespace school
{

class TempTkLog
{
  public:
    struct Entry {
        int concid = 0;
        int xqa = 0, jienoa = 0; // where the row stood before its first logged move
        int xqb = 0, jienob = 0; // after its latest move
        int banid = 0;
        int jsid = 0;
    };
    static constexpr int Capacity = 100;

    // PutToArray: a move of row cid; 0 records nothing. False when the log is full (the row is not logged).
    bool put(int cid, int xqa, int jienoa, int xqb, int jienob, int banid, int jsid);
    void clear() { m_entries.clear(); }
    const QList<Entry> &entries() const { return m_entries; }
    // The distinct class ids or teacher ids of the log, in the order first met; zeros are skipped.
    QList<int> banids() const;
    QList<int> jsids() const;

  private:
    QList<Entry> m_entries;
};

} // namespace school
