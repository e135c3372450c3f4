// PlacementBatch: the placements a scheduling run makes between two turns of the event loop. They are kept
// and written together at the turn, in the order of their rows (the file's pages in order, each read and
// changed once, however large the table). The batch tells how long its writes will take, at the pace the
// batches before wrote, so that the run's pace (RunPace) counts them in and the turns come at that pace
// however long the writes take. The scheduler run and the benchmarks' floor go by it alike.
#pragma once

#include <QString>
#include <vector>

#include "engine/runpace.h"
#include "platform/db.h"
#include "platform/statement.h"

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
    // The time writes take is measured on clock.
    explicit PlacementBatch(const PaceClock &clock = PaceClock::wall()) : m_clock(clock) {}
    // The statements that write a placement into the lesson table conb; false when they cannot be made
    // (result() says why).
    bool prepare(platform::Db &db, const QString &conb, bool keepsRoomIdWithoutRoom);
    void keep(KeptPlacement p) { m_kept.push_back(std::move(p)); }
    bool isEmpty() const { return m_kept.empty(); }
    // The time (ns) the kept placements will take to write, at the pace learnt so far.
    qint64 writesNs() const { return qint64(m_kept.size()) * m_nsPerWrite; }
    // Writes the kept placements in the order of their rows and empties the batch; stops at the first
    // write that fails or finds no row of its id. The number written is added to written.
    platform::DbResult write(int &written);
    // Forgets the kept placements unwritten.
    void drop() { m_kept.clear(); }
    platform::DbResult result() const { return m_prepared; }

  private:
    platform::Statement m_withRoom, m_withoutRoom;
    platform::DbResult m_prepared;
    std::vector<KeptPlacement> m_kept;
    const PaceClock &m_clock;
    qint64 m_nsPerWrite = 8000; // learnt from every batch large enough to tell
};

} // namespace engine
