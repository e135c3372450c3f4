#include "engine/splitcona.h"

#include <optional>
#include <vector>

#include "engine/runpace.h"
#include "engine/schedulerrun.h"
#include "platform/statement.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbcomm.h"
#include "shell/progress.h"

namespace engine
{

namespace
{

// The turns a decomposition of every condition gives the event loop through its window, at a scheduling
// run's pace: a turn once the turn interval of work has passed since the last, the conditions' read
// included; the lessons' pages go into the file (without a commit) at the first turn once the commit
// interval has passed since they last went, so that the one commit at the end has little left to write;
// and the end's steps (the last inserts, the last pages, the commit) are apart by a turn each. Without a
// window there is no turn, and the commit comes at once.
class SplitTurns
{
  public:
    SplitTurns(platform::Db &db, shell::Progress *window, const PaceClock &clock)
        : m_db(db), m_window(window),
          m_pace(clock, window && window->yieldAtEveryPoint() ? 0 : RunContext().yieldIntervalMs,
                 RunContext().commitIntervalMs)
    {
        m_pace.start();
    }
    // A point of the work where a turn may come. Fails when the pages could not be written.
    platform::DbResult step()
    {
        if (!m_window || !m_pace.turnDue()) return {};
        m_window->yield();
        platform::DbResult written;
        if (m_pace.commitDue()) {
            written = writeAhead();
            // The interval starts again: the transaction stays open, the decomposition commits once.
            m_pace.committed();
        }
        m_pace.turned();
        return written;
    }
    // The decomposition's one commit.
    platform::DbResult commit(platform::Transaction &tx)
    {
        if (m_window) {
            m_window->yield();
            if (m_pace.commitStep(true, true) == RunPace::CommitStep::WritePages)
                if (const platform::DbResult written = writeAhead(); !written) return written;
        }
        return tx.commit();
    }

  private:
    // The pages written since the last time go into the file, then to the disk, a turn after each: what
    // the commit would otherwise write and sync all at once at the end.
    platform::DbResult writeAhead()
    {
        if (const platform::DbResult flushed = m_db.cacheFlush(); !flushed) return flushed;
        m_window->yield();
        if (const platform::DbResult synced = m_db.syncFile(); !synced) return synced;
        m_window->yield();
        return {};
    }

    platform::Db &m_db;
    shell::Progress *m_window;
    RunPace m_pace;
};

// The conditions to decompose: their ids and the values of their pattern digits, in the order read.
struct Conditions {
    struct Row {
        int conaid;
        int digits[3]; // how many digits each pattern has, its values following the last row's in values
    };
    std::vector<Row> rows;
    std::vector<int> values;
};

} // namespace

SplitColumns SplitColumns::university()
{
    // Columns a lesson copies from its condition as they stand.
    SplitColumns c;
    c.copied = QStringList{QStringLiteral("lx"),      QStringLiteral("bans"),   QStringLiteral("banc"),
                           QStringLiteral("kid"),     QStringLiteral("lesson"), QStringLiteral("jsid"),
                           QStringLiteral("teacher"), QStringLiteral("qyid"),   QStringLiteral("area"),
                           QStringLiteral("man"),     QStringLiteral("woman"),  QStringLiteral("allren"),
                           QStringLiteral("rooms"),   QStringLiteral("roomc"),  QStringLiteral("times"),
                           QStringLiteral("weeks1"),  QStringLiteral("weeks2")};
    return c;
}

qint64 lessonsOf(const QString &every, const QString &odd, const QString &even)
{
    return shell::Trim(every).size() + shell::Trim(odd).size() + shell::Trim(even).size();
}

platform::DbResult lessonIdsLeft(const shell::AppState &st, qint64 count)
{
    return shell::idsLeft(*st.conn, st.conb(), QStringLiteral("conbid"), count, QStringLiteral("课"));
}

bool splitcona(shell::AppState &st, int conaid, shell::Progress *progress, const PaceClock *clock)
{
    return splitcona(st, conaid, progress, SplitColumns::university(), clock);
}

namespace
{

// The decomposition's reads and writes, in one transaction: committed when everything was written,
// otherwise rolled back (with the reason returned). inserted tells whether a lesson was written on the
// way.
platform::DbResult decompose(shell::AppState &st, int conaid, shell::Progress *progress,
                             const SplitColumns &how, SplitTurns &turns, bool &inserted)
{
    platform::Db &db = *st.conn;
    const bool all = conaid == 0;
    platform::Transaction tx(db);
    if (!tx.ok()) return tx.begun();
    // The lessons are given the ids of their conditions: read into 32-bit ids, larger ones would name other
    // conditions, or none (0: every condition again).
    if (const platform::DbResult fit = shell::conditionIdsFit(st, st.kbid); !fit) return fit;

    QString columns;
    for (const QString &c : how.copied)
        columns += c + QLatin1Char(',');
    QString fixedColumns, fixedMarks;
    for (const auto &f : how.fixed) {
        fixedColumns += f.first + QLatin1Char(',');
        fixedMarks += QStringLiteral("?,");
    }
    // Only the patterns are read here: the database copies the other columns itself, as they stand. They
    // are read all first: the bar needs their number, and the insert below reuses the connection.
    Conditions conds;
    {
        platform::Statement read;
        if (!read.prepare(
                db,
                all ? QStringLiteral("select conaid,jspw,jspw1,jspw2 from %1 order by conaid").arg(st.cona())
                    : QStringLiteral("select conaid,jspw,jspw1,jspw2 from %1 where conaid=?").arg(st.cona())))
            return read.result();
        if (!all) read.bind(0, conaid);
        while (read.next()) {
            Conditions::Row r{read.toInt(0), {}};
            for (int w = 0; w < 3; ++w) {
                const QString pattern = shell::Trim(read.toString(w + 1));
                r.digits[w] = int(pattern.size());
                for (const QChar c : pattern)
                    conds.values.push_back(shell::ValInt(QString(c)));
            }
            conds.rows.push_back(r);
            if (const platform::DbResult flushed = turns.step(); !flushed) return flushed;
        }
        // A condition that could not be read would leave its lessons out of a decomposition reported as
        // done.
        if (read.failed()) return read.result();
    }

    // A lesson the program could not name by its id is never written: the decomposition adds none.
    if (const platform::DbResult left = lessonIdsLeft(st, qint64(conds.values.size())); !left) return left;

    // One lesson per pattern digit: the row of its condition with the lesson's length and week parity.
    platform::Statement ins(db, QStringLiteral("insert into %1 (conaid,%2%3js,w12,flag,roomid,xq,jieno) "
                                               "select conaid,%2%4?,?,0,0,0,0 from %5 where conaid=?")
                                    .arg(st.conb(), columns, fixedColumns, fixedMarks, st.cona()));
    if (!ins.isPrepared()) return ins.result();
    const int nfixed = int(how.fixed.size());
    for (int k = 0; k < nfixed; ++k)
        ins.bind(k, how.fixed.at(k).second);

    const int n = int(conds.rows.size());
    const int *value = conds.values.data();
    for (int i = 0; i < n; ++i) {
        const Conditions::Row &r = conds.rows.at(size_t(i));
        if (all && progress) progress->setBar(int(float(i + 1) / float(n) * 100));
        ins.bind(nfixed + 2, r.conaid);
        for (int w = 0; w < 3; ++w) {
            ins.bind(nfixed + 1, w);
            for (int d = 0; d < r.digits[w]; ++d) {
                ins.bind(nfixed, *value++);
                if (!ins.exec()) return ins.result();
                inserted = true;
                if (const platform::DbResult flushed = turns.step(); !flushed) return flushed;
            }
        }
    }
    conds = {};

    const bool moveState = st.curzt == 0 && (!how.stateNeedsRows || n > 0);
    if (moveState) {
        if (const platform::DbResult moved =
                db.exec(QStringLiteral("update info set curzt=1 where kbid=?"), {st.kbid});
            !moved)
            return moved;
    }
    if (const platform::DbResult done = turns.commit(tx); !done) return done;
    if (moveState) st.curzt = 1;
    return {};
}

} // namespace

bool splitcona(shell::AppState &st, int conaid, shell::Progress *progress, const SplitColumns &how,
               const PaceClock *clock)
{
    if (!st.conn) return false;
    const bool all = conaid == 0;
    if (progress) progress->setLabel(QStringLiteral("正在分解条件，请稍候..."));
    if (all && progress) progress->show();
    // The decomposition of every condition gives the event loop its turns through its window. Meanwhile the
    // commands that would change what it reads or writes wait for it, as they wait for a run, and an exit
    // asked for then ends the program once it has returned.
    shell::Progress *window = all ? progress : nullptr;
    std::optional<shell::SchedulingRunScope> busy;
    if (window) busy.emplace(st, shell::AppState::RunState::Decomposing);
    SplitTurns turns(*st.conn, window, clock ? *clock : PaceClock::wall());

    bool inserted = false;
    const platform::DbResult done = decompose(st, conaid, progress, how, turns, inserted);
    // Windows opened during a turn may have shown lessons that a failure has taken back.
    if (done || inserted) st.placementsChanged();
    if (window) window->close();
    if (!done) shell::warnFailure(st, QStringLiteral("分解条件失败："), done);
    return done.ok();
}

} // namespace engine
