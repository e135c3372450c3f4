// SchedulerRun: one run of the automatic scheduler, the same for both editions. It offers the decomposition,
// loads the lessons and the occupancy through the edition's policy, tries every lesson's rooms (outer) and
// candidate slots (inner) until the policy accepts one, writes the placement, shows progress, yields to the
// event loop, stops when asked, and ends every run that got to its lessons in state 2 with the statistics.
#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include "engine/placementbatch.h"
#include "engine/runpace.h"
#include "engine/schedulerpolicy.h"
#include "platform/db.h"

namespace shell
{
struct AppState;
class Progress;
} // namespace shell

namespace engine
{

// What a run is given besides the program state: its window, what it shows at the end, and its pace.
struct RunContext {
    shell::Progress *progress = nullptr; // the progress window; nothing shown without it
    // At the end of every run that got to its lessons: the statistics of the timetable, read then, for the
    // properties dialog's statistics page. When they could not be read, the run's one warning has said so
    // (with what the run did), and no page is shown.
    std::function<void(const platform::Read<QString> &statistics)> showStatistics;
    // At the end of every run that got to its lessons, once its placements are committed and before its
    // end is told (its box, the statistics): the windows show what it placed behind them.
    std::function<void()> written;
    // The event loop gets a turn (and the placements so far are written) at every lesson and before every
    // candidate slot, but at most once per interval, the writes of the placements counted in; it gets
    // turns while the lessons are read and sorted too. 0: at every point, with a commit at each (tests that
    // stop a run at a given slot).
    int yieldIntervalMs = shell::TurnMs;
    // The placements written are committed at the first turn once this interval has passed since the last
    // commit, with a turn just before the commit: the window waits the turn interval, or the commit.
    int commitIntervalMs = 50;
    // The clock of both intervals; none: the wall clock (a test gives its own).
    const PaceClock *clock = nullptr;
    // false: each commit comes at one turn, its pages and all (what RunPace weighs the two-turn commit
    // against).
    bool commitInTwoTurns = true;
};

// How a run ended, for the editions to turn into their result.
struct RunOutcome {
    bool reachedLessons = false; // past the start: not declined, something to place, everything read
    bool failed = false;         // a write, a commit or the state update failed (its warning was shown)
    bool stateWritten = false;   // the timetable is marked as scheduled in info (with the first batch kept)
    bool placedOne = false;      // a single-lesson run placed its lesson
};

class SchedulerRun
{
  public:
    // conbid 0: every lesson the policy reads; otherwise that one lesson, with a message once it is placed
    // and "此课没有排成功！" when it could not be.
    // The run is in progress (st.runInProgress()) until this returns, on every path out. A failed read ends
    // the run before its lessons; a failed write or commit stops it. Either shows one warning,
    // "自动排课失败：" and the database's reason; a whole run adds how many lessons it kept. What was
    // committed stays; the timetable is marked as scheduled only when something (or, in a run that did not
    // fail, nothing at all) was kept. At its end a run that got to its lessons reads the statistics for
    // ctx.showStatistics; when they cannot be read, its one warning says so, with how the run ended and
    // what it kept. A run that got to its lessons frees them and the policy on a thread of its own once its
    // window has closed.
    static RunOutcome run(shell::AppState &st, std::unique_ptr<SchedulerPolicy> policy, int conbid,
                          const RunContext &ctx);

  private:
    SchedulerRun(shell::AppState &st, std::unique_ptr<SchedulerPolicy> policy, int conbid,
                 const RunContext &ctx);
    bool start();
    void placeAll();
    enum class Pass { NotPlaced, Placed, Stopped };
    Pass placeLesson(const SchedLesson &l);
    Pass trySlots(const SchedLesson &l, const SchedRoom *room);
    bool write(const SchedLesson &l, const SchedRoom *room, int xq, int jieno);
    // Writes the placements of the batch kept so far, in the order of their rows. False at the first failed
    // write, which stops the run.
    bool writeKept();
    void finish(RunOutcome &out);
    void tick();
    void yieldNow();
    // The event loop's turn while the run reads, when one is due.
    void turnIfDue();
    // Placements go to the file in batches, each in a transaction of its own: the one way a batch starts,
    // and the one way it ends, committed or, when the commit fails, rolled back with the run stopping at
    // the reason (false). A batch after a failure is rolled back whole.
    void beginBatch();
    bool commitBatch();
    // At a turn, when the commit is due: its first step (RunPace::commitStep), either the batch's pages
    // into the file (cacheflush) with the commit at the next turn, or the commit and the next batch begun.
    void commitWhenDue();
    // The pages the open batch changed go into the file (sqlite3_db_cacheflush); the run stops at a failure.
    void flushCache();
    // A turn of the event loop between two of the longer steps of writing and committing (at the program's
    // pace, with a window to turn), so the window waits for one of them at a time.
    void turnBetweenSteps();
    // The timetable marked as scheduled, in the open transaction: with the run's first placements, so that
    // the state goes to the file with them or not at all (a run that placed nothing: in its last batch).
    platform::DbResult scheduledState();
    void markScheduled();
    QString keptText() const;
    // How a whole run that did not fail ended, for a warning that has nothing else to say of it.
    QString endedText() const;
    // The run stops at its first failure, which is kept. Returns false, for the failing step to return.
    bool fail(const platform::DbResult &failure);
    bool failed() const { return !m_failure.ok(); }
    void report();

    shell::AppState &m_st;
    platform::Db &m_db;
    std::unique_ptr<SchedulerPolicy> m_held; // until the run's end hands it to be freed
    SchedulerPolicy &m_policy;
    const RunContext &m_ctx;
    shell::Progress *m_progress;
    const int m_conbid;
    int m_kbid = 0; // the timetable the run started on, whatever a command does meanwhile
    QString m_conb;
    QVector<SchedLesson> m_lessons;

    // Placements go to the file in batches: a whole run keeps the placements made between two turns of the
    // event loop and writes them at the turn (PlacementBatch); the batch is committed at the pace of
    // commits, and at the end, so a stop keeps everything placed so far and a crash leaves a consistent
    // file.
    RunPace m_pace;
    PlacementBatch m_batch;
    qint64 m_startNs = 0;         // the run's start on its clock: its window shows a moment after it
    bool m_shown = false;         // the window is shown (from the decomposition, while reading, or to place)
    bool m_journalKept = false;   // the run set journal_mode=persist: its end sets journal_mode=delete
    platform::DbResult m_failure; // the first failed read, write or commit; the run stops at it
    bool m_failureShown = false;  // the guard has shown its refusal already
    bool m_inTx = false;
    int m_batchCount = 0;        // placements written in the open batch
    int m_keptCount = 0;         // placements committed
    bool m_stateInBatch = false; // the open batch marks the timetable as scheduled
    bool m_stateKept = false;    // the mark is committed
    unsigned m_ticks = 0;
    bool m_placedOne = false;
    QString m_placedText;   // where the one lesson asked for went, said at the end
    bool m_stopped = false; // the stop signal ended the run before its last lesson

    // What the progress window shows at the next yield.
    const SchedLesson *m_current = nullptr;
    int m_slotNo = 0, m_slotCount = 0; // position in the pass's list, when inside the slot loop
    int m_bar = 0, m_bar2 = 0;

    // Working lists, kept to spare allocations.
    QVector<Code> m_saved, m_cand;
    CandSet m_member;
    BusyMask m_mask;
    std::vector<quint64> m_failedSets;
};

} // namespace engine
