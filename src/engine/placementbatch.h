// PlacementBatch: the placements a scheduling run makes between two commits. They are kept and written
// together just before the commit, in the order of their rows (the file's pages in order, each read and
// changed once, however large the table). The batch is paced by the wall clock with its writes counted in:
// it is due once the time since it began and the time its writes will take (at the pace the batches before
// wrote) reach the interval, so that commits, and the event loop's turns beside them, come at that pace
// however long the writes take. The scheduler run and the benchmarks' floor go by it alike.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <vector>

#include "platform/db.h"

namespace engine
{

struct KeptPlacement {
    int conbid = 0, roomid = 0, xq = 0, jieno = 0;
    bool writesRoomId = true; // false: the row keeps its room id (a lesson placed without a room)
    QString room;
};

class PlacementBatch
{
  public:
    // The statements that write a placement into the lesson table conb; false when they cannot be made
    // (result() says why).
    bool prepare(platform::Db &db, const QString &conb, bool keepsRoomIdWithoutRoom);
    // A batch begins: its clock starts.
    void begin() { m_clock.start(); }
    void keep(KeptPlacement p) { m_kept.push_back(std::move(p)); }
    bool isEmpty() const { return m_kept.empty(); }
    // The interval (ms) is spent, counting the writes still to come; always with an interval of 0.
    bool due(int intervalMs) const;
    // Writes the kept placements in the order of their rows and empties the batch; stops at the first
    // write that fails. The number written is added to written.
    platform::DbResult write(int &written);
    // Forgets the kept placements unwritten.
    void drop() { m_kept.clear(); }
    platform::DbResult result() const { return m_prepared; }

  private:
    platform::Statement m_withRoom, m_withoutRoom;
    platform::DbResult m_prepared;
    std::vector<KeptPlacement> m_kept;
    QElapsedTimer m_clock;
    qint64 m_nsPerWrite = 8000; // learnt from every batch large enough to tell
};

} // namespace engine
