#include "engine/schedulerrun.h"

#include <QVariant>
#include <algorithm>
#include <optional>
#include <utility>

#include "engine/checks.h"
#include "engine/writeguard.h"
#include "platform/freeelsewhere.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbcomm.h"
#include "shell/kcbinfo.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "shell/termwork.h"

namespace engine
{

namespace
{

// The lead of every failure's warning, before the database's reason.
const QString kFailed = QStringLiteral("自动排课失败：");

// "计01、计02/高等数学/2节/单周": classes, course, length and weeks of the lesson being placed.
// The progress line of a lesson after its class list: "/" course "/" periods "节/" parity "周".
QString progressTail(const SchedLesson &l)
{
    static const QString parity = QStringLiteral("全单双");
    return QLatin1Char('/') + l.lesson() + QLatin1Char('/') + QString::number(l.js) + QStringLiteral("节/") +
           (l.w12 >= 0 && l.w12 <= 2 ? parity.mid(l.w12, 1) : QString()) + QStringLiteral("周");
}

} // namespace

SchedulerRun::SchedulerRun(shell::AppState &st, std::unique_ptr<SchedulerPolicy> policy, int conbid,
                           const RunContext &ctx)
    : m_st(st), m_db(*st.conn), m_held(std::move(policy)), m_policy(*m_held), m_ctx(ctx),
      m_progress(ctx.progress), m_conbid(conbid),
      m_pace(ctx.clock ? *ctx.clock : PaceClock::wall(), ctx.yieldIntervalMs, ctx.commitIntervalMs,
             ctx.commitInTwoTurns),
      m_batch(m_pace.clock())
{
}

RunOutcome SchedulerRun::run(shell::AppState &st, std::unique_ptr<SchedulerPolicy> policy, int conbid,
                             const RunContext &ctx)
{
    RunOutcome out;
    if (!st.conn) return out;
    const shell::SchedulingRunScope running(st);
    SchedulerRun r(st, std::move(policy), conbid, ctx);
    if (!r.start()) return out;
    out.reachedLessons = true;
    r.placeAll();
    r.finish(out);
    return out;
}

bool SchedulerRun::start()
{
    // The window closes before the one box that tells why. A read that met a damaged data file (the start's
    // check, aside, may not have come to its page yet) is told as that, in the check's words, not SQLite's.
    auto giveUp = [&](const QString &message, const platform::DbResult &failed = {}) {
        if (m_shown) m_progress->close();
        if (!shell::refusedAsDamaged(m_st, failed)) m_st.warn(message);
        return false;
    };
    auto readFailed = [&](const platform::DbResult &failed) {
        return giveUp(kFailed + failed.reason(), failed);
    };
    // The run may be stopped from its start: the decomposition first gives the event loop its turns too,
    // and a stop or an exit given then ends the run at its first look at the stop signal.
    m_st.pkrunning = true;
    m_startNs = m_pace.clock().nowNs();
    if (!decomposeFirst(
            m_st, m_progress,
            [this](shell::AppState &s, shell::Progress *p) { return m_policy.decompose(s, p); }, m_shown))
        return false;

    // The run stays on the timetable that was open when it started.
    m_kbid = m_st.kbid;
    m_conb = m_st.conb();
    const QString cona = m_st.cona();
    // The event loop gets its turns while the lessons are read and sorted, and the placed ones loaded, as
    // well: a stop or an exit given then ends the run before it places anything.
    m_pace.start();
    const auto turn = [this] { turnIfDue(); };
    // The run reads and writes its lessons by 32-bit ids: a lesson whose id does not fit would be placed in
    // another lesson's row or in none.
    if (const platform::DbResult fit = shell::idsFit(m_db, m_conb, QStringLiteral("conbid")); !fit)
        return readFailed(fit);
    // And spreads a condition's lessons by its 32-bit id.
    if (const platform::DbResult fit = shell::lessonConditionsFit(m_db, m_conb, turn); !fit)
        return readFailed(fit);
    if (const platform::DbResult read = m_policy.readLessons(m_db, m_conb, m_conbid, m_lessons, turn); !read)
        return readFailed(read);
    if (m_lessons.isEmpty()) return giveUp(QStringLiteral("没有需要排课的条件，排课不成功！"));

    m_policy.readOptions(m_st);
    // The periods and days of the timetable the run started on, whatever a command does meanwhile.
    const shell::WeekShape week = shell::WeekShape::of(m_st);
    if (const platform::DbResult loaded = m_policy.load(m_db, cona, m_conb, week, turn); !loaded)
        return readFailed(loaded);

    if (!m_batch.prepare(m_db, m_conb, m_policy.keepsRoomIdWithoutRoom)) return readFailed(m_batch.result());

    if (m_progress) {
        if (!m_shown) m_progress->show();
        m_shown = true;
        m_progress->setBar2Visible(true);
    }
    // While the run commits, the journal file stays from one commit to the next (journal_mode=persist: a
    // commit clears its header) instead of being made, synced and deleted at every commit, which costs the
    // file system more than the pages a commit writes when it commits often. The end deletes it
    // (journal_mode=delete). A data file in another mode (in memory) is left as it is.
    m_journalKept =
        m_db.scalar(QStringLiteral("pragma journal_mode")).toString() == QLatin1String("delete") &&
        m_db.scalar(QStringLiteral("pragma journal_mode=persist")).toString() == QLatin1String("persist");
    beginBatch();
    m_pace.committed();
    return true;
}

void SchedulerRun::placeAll()
{
    const int n = int(m_lessons.size());
    for (int i = 0; i < n && !failed(); ++i) {
        const SchedLesson &l = m_lessons.at(i);
        m_current = &l;
        m_slotCount = 0;
        m_bar = int(float(i) / float(n) * 100);
        tick();
        if (failed()) break;
        if (placeLesson(l) == Pass::Stopped) {
            m_stopped = !failed();
            break;
        }
    }
}

SchedulerRun::Pass SchedulerRun::placeLesson(const SchedLesson &l)
{
    const std::vector<const SchedRoom *> *rooms = nullptr;
    const bool needsRoom = m_policy.roomsFor(l, rooms);
    if (needsRoom && (!rooms || rooms->empty())) return Pass::NotPlaced;
    m_policy.candidates(l, m_saved);
    // A lesson without candidates is passed over without a look at the stop flag.
    if (m_saved.isEmpty()) return Pass::NotPlaced;

    const int m = needsRoom ? int(rooms->size()) : 1;
    // The list a room gives depends only on which saved codes it leaves, and no slot check looks at the
    // room, so a room leaving the same codes as one that failed fails too: its slots are passed over. Only
    // with throttled yields, so that a run yielding at every point yields at every slot.
    const bool memo = !m_pace.atEveryPoint() && m_saved.size() <= 64;
    m_failedSets.clear();
    // The saved codes as periods per weekday, when all of them can be written so.
    quint64 savedBits[BusyMask::kDays] = {};
    bool savedSimple = true;
    for (const Code &c : std::as_const(m_saved)) {
        if (c.canon && c.xq >= 0 && c.xq < BusyMask::kDays && c.p >= 0 && c.p < 64)
            savedBits[c.xq] |= quint64(1) << c.p;
        else
            savedSimple = false;
    }
    for (int k = 1; k <= m; ++k) {
        const SchedRoom *room = needsRoom ? (*rooms)[size_t(k - 1)] : nullptr;
        if (m_policy.progressStyle == ProgressStyle::BarsAtEveryYield) m_bar2 = k * 100 / m;
        quint64 survivors = 0;
        if (room) {
            m_mask.clear();
            m_policy.roomBusy(l, room->roomid, m_mask);
            if (savedSimple && m_mask.extra.isEmpty()) {
                bool anyLeft = false;
                for (int d = 0; d < BusyMask::kDays && !anyLeft; ++d)
                    anyLeft = (savedBits[d] & ~m_mask.bits[d]) != 0;
                if (!anyLeft) continue; // the room is taken at every saved code: an empty list
            }
            m_cand.resize(m_saved.size());
            Code *kept = m_cand.data();
            for (qsizetype x = 0; x < m_saved.size(); ++x) {
                const Code &c = m_saved.at(x);
                if (c.canon && m_mask.has(c.xq, c.p)) continue;
                *kept++ = c;
                if (x < 64) survivors |= quint64(1) << x;
            }
            m_cand.resize(kept - m_cand.constData());
            if (m_cand.isEmpty()) continue;
            if (memo && std::find(m_failedSets.begin(), m_failedSets.end(), survivors) != m_failedSets.end())
                continue;
        } else {
            m_cand = m_saved;
        }
        m_policy.cutList(l, m_cand);
        const Pass pass = trySlots(l, room);
        if (pass != Pass::NotPlaced) return pass;
        if (room && memo) m_failedSets.push_back(survivors);
    }
    return Pass::NotPlaced;
}

SchedulerRun::Pass SchedulerRun::trySlots(const SchedLesson &l, const SchedRoom *room)
{
    m_member.build(m_cand);
    const int count = int(m_cand.size());
    for (int idx = 0; idx < count; ++idx) {
        m_slotNo = idx + 1;
        m_slotCount = count;
        if (m_policy.progressStyle == ProgressStyle::BarPerStep) m_bar2 = (idx + 1) * 100 / count;
        tick();
        if (!m_st.pkrunning || failed()) return Pass::Stopped;
        const int xq = m_cand.at(idx).xq, jieno = m_cand.at(idx).p;
        if (!m_policy.accepts(l, m_member, xq, jieno)) continue;
        return write(l, room, xq, jieno) ? Pass::Placed : Pass::Stopped;
    }
    return Pass::NotPlaced;
}

bool SchedulerRun::write(const SchedLesson &l, const SchedRoom *room, int xq, int jieno)
{
    const QString roomName = room ? room->name : QString(QLatin1String(""));
    const bool writesRoomId = room || !m_policy.keepsRoomIdWithoutRoom;
    // One lesson asked for from the manual window is a write by hand: it goes through the guard, in a
    // transaction of its own, and is written at once. A whole run checks its placements against its
    // occupancy alone and writes them with its batch.
    std::optional<GuardedWrite> guard;
    if (m_conbid > 0) {
        if (!commitBatch()) return false;
        guard.emplace(m_st);
        guard->touched(l.conbid);
        if (!guard->ok()) return fail(guard->failure());
    }
    m_batch.keep({l.conbid, room ? room->roomid : 0, xq, jieno, writesRoomId, roomName});
    if (guard && !writeKept()) return false;
    PlacedLesson pl;
    pl.conbid = l.conbid;
    pl.conaid = l.conaid;
    pl.jsid = l.jsid;
    pl.lx = l.lx;
    pl.kid = l.kid;
    pl.js = l.js;
    pl.w12 = l.w12;
    pl.roomid = room ? room->roomid : writesRoomId ? 0 : l.roomid;
    pl.xq = xq;
    pl.jieno = jieno;
    pl.bans = l.bans();
    pl.weeks = l.weeks();
    pl.numbers = l.numbers;
    m_policy.placed(pl);

    if (m_conbid > 0) {
        // One lesson asked for: it is in the file before the message says so.
        if (!guard->commit()) {
            // A refusal has been shown as it is; a failed commit is reported as every failure of the run.
            m_failureShown = guard->refused();
            return fail(guard->failure());
        }
        m_placedOne = true;
        m_stateKept = true;
        m_stateInBatch = false;
        m_keptCount = 1;
        static const QString weekdays = QStringLiteral("一二三四五六日");
        m_placedText = QStringLiteral("此条件已成功排入到课室：") + roomName +
                       QStringLiteral("，时间：星期") +
                       (xq >= 1 && xq <= 7 ? weekdays.mid(xq - 1, 1) : QString()) + QStringLiteral("第") +
                       QString::number(jieno) + QStringLiteral("节");
    }
    return true;
}

bool SchedulerRun::writeKept()
{
    // The first placements carry the state with them (for one lesson asked for, in its guarded write).
    if (!failed() && !m_batch.isEmpty()) markScheduled();
    if (failed()) {
        m_batch.drop();
        return false;
    }
    const platform::DbResult done = m_batch.write(m_batchCount);
    return done ? true : fail(done);
}

void SchedulerRun::finish(RunOutcome &out)
{
    // The end keeps the run's pace: a turn between its steps (the last writes, the pages, the commit, the
    // journal file's removal), and what the run built is freed on another thread once the window is closed.
    writeKept();
    const bool committing = m_inTx;
    if (committing) turnBetweenSteps();
    // Stopped or finished, the run leaves the timetable scheduled with what it placed (one lesson asked for
    // and not placed: in the last batch, with nothing else).
    if (m_inTx && !failed()) markScheduled();
    if (m_pace.commitStep(m_inTx && !failed(), true) == RunPace::CommitStep::WritePages) {
        flushCache();
        turnBetweenSteps();
    }
    commitBatch();
    if (m_journalKept) {
        if (committing) turnBetweenSteps();
        m_db.scalar(QStringLiteral("pragma journal_mode=delete"));
    }
    out.stateWritten = m_stateKept;
    if (out.stateWritten && m_st.kbid == m_kbid) m_st.curzt = 2;
    if (m_progress) m_progress->setBar2Visible(false);
    // One box at most tells the run, and the statistics go with it: read before anything is said, so that
    // statistics that cannot be read (the file held by another program, as it may be when the run failed)
    // are told in the same box, with what the run did, and no empty page follows. They count every lesson
    // of the table: read while the window still shows, at the run's pace.
    const platform::Read<QString> statistics =
        m_ctx.showStatistics ? shell::setinfo(m_st, [this] { turnIfDue(); }) : platform::Read<QString>();
    if (m_progress) m_progress->close();
    m_current = nullptr;
    platform::freeElsewhere(std::move(m_lessons), std::move(m_held));
    // A whole run is one write of placements (one lesson asked for was counted by its guard).
    if (m_conbid == 0) m_st.placementsChanged();
    // Every placement is committed: the windows may draw them while the end is told, commands still wait.
    if (m_st.runState == shell::AppState::RunState::Running)
        m_st.runState = shell::AppState::RunState::Ending;
    if (m_ctx.written) m_ctx.written();
    QStringList told;
    // A write that met a damaged data file has it told as that, once, and the run shows nothing after it
    // (AppState::warn is quiet once the file is refused).
    if (failed() && !m_failureShown && !shell::refusedAsDamaged(m_st, m_failure))
        told << kFailed + m_failure.reason() + keptText();
    else if (m_placedOne)
        told << m_placedText;
    else if (m_conbid > 0 && !failed())
        told << QStringLiteral("此课没有排成功！");
    if (!statistics.ok()) {
        if (told.isEmpty() && !failed() && m_conbid == 0) told << endedText();
        told << QStringLiteral("读取课表的统计数据失败，没有统计：") + statistics.result().reason();
    }
    if (!told.isEmpty()) m_st.warn(told.join(QLatin1Char('\n')));
    if (m_ctx.showStatistics && !m_st.dataFileRefused) m_ctx.showStatistics(statistics);
    out.failed = failed();
    out.placedOne = m_placedOne;
}

// How much of a failed whole run is in the file (one lesson asked for: nothing, it says so itself).
QString SchedulerRun::keptText() const
{
    if (m_conbid > 0) return QString();
    if (m_keptCount == 0) return QStringLiteral("\n本次没有保存任何一节课，课表状态没有改变。");
    return QStringLiteral("\n本次已排入并保存了%1节课。").arg(m_keptCount);
}

QString SchedulerRun::endedText() const
{
    const QString how = m_stopped ? QStringLiteral("自动排课已停止，") : QStringLiteral("自动排课已完成，");
    if (m_keptCount == 0) return how + QStringLiteral("本次没有排入任何一节课。");
    return how + QStringLiteral("本次已排入并保存了%1节课。").arg(m_keptCount);
}

platform::DbResult SchedulerRun::scheduledState()
{
    return m_db.exec(QStringLiteral("update info set curzt=2 where kbid=?"), {m_kbid});
}

void SchedulerRun::markScheduled()
{
    if (m_stateKept || m_stateInBatch) return;
    const platform::DbResult done = scheduledState();
    if (!done) {
        fail(done);
        return;
    }
    m_stateInBatch = true;
}

// The event loop gets a turn (and the placements so far are written) at every lesson and before every
// candidate slot, but at most once per interval, the batch's writes counted in. The clock is read at every
// eighth point, a few microseconds of work apart, so that the window never waits much longer than the
// interval.
void SchedulerRun::tick()
{
    if (!m_pace.atEveryPoint() && ((++m_ticks & 7) != 0 || !m_pace.turnDue(m_batch.writesNs()))) return;
    yieldNow();
}

void SchedulerRun::yieldNow()
{
    writeKept();
    commitWhenDue();
    if (m_progress && !failed()) report();
    m_pace.turned();
}

void SchedulerRun::turnIfDue()
{
    if (!m_progress || m_pace.atEveryPoint() || !m_pace.turnDue()) return;
    // A read that takes longer than a moment (a large term) shows the window while it reads, as work on the
    // whole term does: the clerk sees the run begin, and may stop it, within the moment of the click.
    if (!m_shown && m_pace.clock().nowNs() - m_startNs >= qint64(shell::TermWork::ShowAfterMs) * 1000000) {
        m_progress->setLabel(QStringLiteral("正在读取排课条件，请稍候..."));
        m_progress->show();
        m_shown = true;
    }
    m_progress->yield();
    m_pace.turned();
}

void SchedulerRun::commitWhenDue()
{
    const RunPace::CommitStep step = m_pace.commitStep(m_inTx && !failed());
    if (step == RunPace::CommitStep::None) return;
    // The writes of this turn and the commit's step are apart by a turn as well.
    if (m_inTx) turnBetweenSteps();
    if (step == RunPace::CommitStep::WritePages) {
        flushCache(); // the commit comes at the next turn
        return;
    }
    commitBatch();
    if (!failed()) beginBatch();
    m_pace.committed();
}

void SchedulerRun::flushCache()
{
    if (const platform::DbResult flushed = m_db.cacheFlush(); !flushed) fail(flushed);
}

void SchedulerRun::turnBetweenSteps()
{
    if (m_progress && !m_pace.atEveryPoint()) m_progress->yield();
}

void SchedulerRun::beginBatch()
{
    const platform::DbResult begun = m_db.begin();
    m_inTx = begun.ok();
    if (!begun) fail(begun);
}

bool SchedulerRun::commitBatch()
{
    if (!m_inTx) return !failed();
    m_inTx = false;
    const int count = std::exchange(m_batchCount, 0);
    const bool withState = std::exchange(m_stateInBatch, false);
    // A batch is kept whole or not at all: after a failed write (on a full disk SQLite may already have
    // undone part of it) it is rolled back.
    if (failed()) {
        m_db.rollback();
        return false;
    }
    const platform::DbResult done = m_db.commitOrRollback();
    if (!done) return fail(done);
    m_keptCount += count;
    m_stateKept = m_stateKept || withState;
    return true;
}

bool SchedulerRun::fail(const platform::DbResult &failure)
{
    if (!failed()) m_failure = failure;
    return false;
}

void SchedulerRun::report()
{
    // A long class list gives way in the window; the lesson and the pass counter stay.
    const QString classes = m_current->banc(), tail = progressTail(*m_current);
    const QString counted =
        m_slotCount == 0 ? tail : tail + QStringLiteral("  %1/%2").arg(m_slotNo).arg(m_slotCount);
    if (m_policy.progressStyle == ProgressStyle::BarsAtEveryYield) {
        m_progress->setLabelKeeping(classes, counted);
        m_progress->setBar(m_bar);
        m_progress->setBar2(m_bar2);
    } else if (m_slotCount == 0) {
        m_progress->setLabelKeeping(classes, tail);
        m_progress->setBar(m_bar);
    } else {
        m_progress->setBar2(m_bar2);
        m_progress->setLabelKeeping(classes, counted);
    }
    m_progress->yield();
}

} // namespace engine
