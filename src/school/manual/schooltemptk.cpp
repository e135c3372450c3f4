#include "school/manual/schooltemptk.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include "engine/checks.h"
#include "engine/weekmeet.h"
#include "engine/writeguard.h"
#include "manual/manualplace.h"
#include "manual/roomgrid.h"
#include "platform/db.h"
#include "platform/statement.h"
#include "school/manual/schoolmanswap.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"
#include "shell/weekshape.h"

namespace school
{

namespace
{
struct Row {
    bool found = false;
    int concid = 0, jsid = 0, lx = 1, w12 = 0, roomid = 0;
    QString bans, lesson, room;
};

// The first row the condition where (with its bound values) selects, in table order; a failed read hands
// back its reason.
platform::DbResult firstRow(const shell::AppState &st, const QString &where, const QVariantList &binds,
                            Row &r)
{
    r = Row{};
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select concid, jsid, lx, w12, bans, roomid, lesson, room from ") +
                           st.conc() + QStringLiteral(" where ") + where + QStringLiteral(" order by concid"),
                       binds);
    if (q.next())
        r = Row{true,
                q.value(0).toInt(),
                q.value(1).toInt(),
                q.value(2).toInt(),
                q.value(3).toInt(),
                q.value(5).toInt(),
                q.value(4).toString(),
                q.value(6).toString(),
                q.value(7).toString()};
    return q.result();
}

// What a pick-up at one cell asks of the temporary table, read in two passes however many cells the week
// has: the class's rows, and then every row once, kept only where a check of some cell asks about it.
class PickFacts
{
  public:
    using Cell = QPair<int, int>; // weekday, period

    // The class's first row (in table order) at each cell it has a row at.
    platform::DbResult readClass(const shell::AppState &st, int banid)
    {
        platform::Statement q(*st.conn,
                              QStringLiteral("select concid, jsid, lx, w12, bans, roomid, lesson, room, xq, "
                                             "jieno from ") +
                                  st.conc() + QStringLiteral(" where instr(bans,?)>0 order by concid"));
        q.bind(0, shell::IdList::framed(banid));
        while (q.next()) {
            const Cell cell(q.toInt(8), q.toInt(9));
            if (m_class.contains(cell)) continue;
            m_class.insert(cell, Row{true, q.toInt(0), q.toInt(1), q.toInt(2), q.toInt(3), q.toInt(5),
                                     q.toString(4), q.toString(6), q.toString(7)});
        }
        return q.result();
    }
    Row classRowAt(const Cell &cell) const { return m_class.value(cell); }

    // The rows the checks of a pick-up of picked (the class's row at source, if any) ask about: the cells
    // where the picked teacher has a row, the rows at the source, and the placed rows of the picked row's
    // classes.
    platform::DbResult readRows(const shell::AppState &st, const Row &picked, const Cell &source)
    {
        const QList<int> classes = shell::IdList::eitherReading(picked.bans);
        platform::Statement q(
            *st.conn, QStringLiteral("select concid, jsid, w12, bans, xq, jieno, flag from ") + st.conc());
        QHash<QByteArray, bool> holds; // by the class list's text: whether it holds a class of picked
        while (q.next()) {
            const Cell cell(q.toInt(4), q.toInt(5));
            const int concid = q.toInt(0), jsid = q.toInt(1), w12 = q.toInt(2);
            const bool placed = q.toInt(6) == 1;
            if (picked.jsid > 0 && jsid == picked.jsid) m_teacherBusy.insert(cell);
            if (cell == source) m_atSource << Held{concid, jsid, w12, placed, q.toString(3)};
            if (!placed || !picked.found) continue;
            const QByteArrayView bans = q.utf8(3);
            auto it = holds.constFind(QByteArray::fromRawData(bans.data(), bans.size()));
            if (it == holds.cend())
                it = holds.insert(bans.toByteArray(), engine::holdsAnyOf(QString::fromUtf8(bans), classes));
            if (*it) m_pickedClasses[cell] << Held{concid, jsid, w12, placed, QString()};
        }
        return q.result();
    }

    // Whether the picked row may go to cell, target being the class's row there (found or not).
    bool goesTo(const Row &picked, const Cell &cell, const Row &target) const
    {
        // The picked teacher has no row there.
        if (picked.jsid > 0 && m_teacherBusy.contains(cell)) return false;
        if (target.found) {
            // The target's teacher has no row at the source, and no class of the target's row a placed one
            // there (the two rows that change places apart, the week parity rule applied).
            const QList<int> classes = shell::IdList::eitherReading(target.bans);
            for (const Held &h : m_atSource) {
                if (target.jsid > 0 && h.jsid == target.jsid) return false;
                if (h.placed && h.concid != target.concid && h.concid != picked.concid &&
                    engine::paritiesMeet(target.w12, h.w12) && engine::holdsAnyOf(h.bans, classes))
                    return false;
            }
        }
        // No class of the picked row has a placed row there, apart from the target.
        if (picked.found)
            for (const Held &h : m_pickedClasses.value(cell))
                if (h.concid != picked.concid && h.concid != target.concid &&
                    engine::paritiesMeet(picked.w12, h.w12))
                    return false;
        return true;
    }

  private:
    struct Held {
        int concid = 0, jsid = 0, w12 = 0;
        bool placed = false;
        QString bans;
    };
    QMap<Cell, Row> m_class;
    QSet<Cell> m_teacherBusy;
    QList<Held> m_atSource;
    QHash<Cell, QList<Held>> m_pickedClasses;
};

// How the temporary adjustment leads the reason of a read or write that failed.
QString tempFailedLead()
{
    return QStringLiteral("临时调课失败：");
}
// Row concid as it stands (found false for none).
platform::DbResult rowOf(const shell::AppState &st, int concid, Row &r)
{
    r = Row{};
    return concid > 0 ? firstRow(st, QStringLiteral("concid=?"), {concid}, r) : platform::DbResult{};
}

// Whether row r, going to (xq, jieno) in a drop with row other, keeps its special room there: no other placed
// row holds the room at that period (the week parity rule; the two rows that change places apart). A room
// it would have to give up is added to givenUp.
engine::Answer keepsRoom(const shell::AppState &st, const Row &r, int xq, int jieno, int other,
                         QList<RoomGivenUp> &givenUp)
{
    if (r.roomid <= 0) return engine::Answer::of(false);
    QString sql =
        QStringLiteral("select count(*) from ") + st.conc() +
        QStringLiteral(" where flag=1 and roomid=? and xq=? and jieno=? and concid<>? and concid<>?");
    QVariantList binds{r.roomid, xq, jieno, r.concid, other};
    engine::addParityFilter(sql, binds, r.w12);
    const engine::Answer free = engine::noneCounted(st, sql, binds);
    if (free.no()) givenUp << RoomGivenUp{r.lesson, r.roomid, r.room, xq, jieno};
    return free;
}
} // namespace

platform::DbResult tempClassCells(const shell::AppState &st, int banid, QList<TempCell> &out)
{
    out.clear();
    if (!st.conn) return engine::noDataFile();
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select xq, jieno, lesson, teacher from ") + st.conc() +
                           QStringLiteral(" where flag=1 and instr(bans,?)>0 order by concid"),
                       {shell::IdList::framed(banid)});
    while (q.next()) {
        const QString teacher = q.value(3).toString().trimmed();
        out << TempCell{q.value(0).toInt(), q.value(1).toInt(),
                        q.value(2).toString() +
                            (teacher.isEmpty() ? QString() : manual::CellBreak + teacher)};
    }
    if (!q.result()) out.clear();
    return q.result();
}

bool tempShowClass(const shell::AppState &st, platform::GridModel &g, int banid)
{
    manual::clearLessonCells(g);
    QList<TempCell> cells;
    if (const platform::DbResult read = tempClassCells(st, banid, cells); !read) {
        shell::warnFailure(st, QStringLiteral("无法显示此班的课表："), read);
        return false;
    }
    for (const TempCell &c : std::as_const(cells))
        if (c.xq > 0 && c.jieno > 0 && g.contains(c.jieno, c.xq + 1)) g.setText(c.jieno, c.xq + 1, c.text);
    return true;
}

bool tempStartDt(const shell::AppState &st, platform::GridModel &g, int banid, int xq, int jieno,
                 TempPick &pick)
{
    if (!st.conn) return false;
    PickFacts facts;
    if (const platform::DbResult read = facts.readClass(st, banid); !read) {
        shell::warnFailure(st, tempFailedLead(), read);
        return false;
    }
    const PickFacts::Cell source(xq, jieno);
    const Row picked = facts.classRowAt(source);
    const bool noFixed = st.settings && shell::ValInt(shell::option(*st.settings, QStringLiteral("TempPrePk"),
                                                                    QStringLiteral("0"))) == 1;
    if (noFixed && picked.found && picked.lx == 3) {
        st.warn(QStringLiteral("手工预排课不允许临时调动！"));
        return false;
    }
    // Targets that could not all be worked out are none: no pick-up.
    if (const platform::DbResult read = facts.readRows(st, picked, source); !read) {
        shell::warnFailure(st, tempFailedLead(), read);
        return false;
    }
    TempPick found{xq, jieno, picked.concid, picked.jsid, {}};
    const shell::WeekShape week = shell::WeekShape::of(st);
    const int periods = week.periodsPerDay();
    // A row left in a period the week has lost since may be moved out of it, but no row may go into it: from
    // such a cell only an empty cell is offered, where nothing comes back in exchange.
    const bool sourceOpen = week.hasPeriod(xq, jieno);
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= periods; ++j) {
            if (!g.contains(j, i + 1)) continue;
            if (!week.hasPeriod(i, j)) continue;
            if (i == xq && j == jieno) continue;
            const PickFacts::Cell cell(i, j);
            const Row target = facts.classRowAt(cell);
            if (target.found && !sourceOpen) continue;
            if (facts.goesTo(picked, cell, target)) found.targets.insert(cell, target.concid);
        }
    pick = found;
    tempPaintPick(g, pick);
    return true;
}

void tempPaintPick(platform::GridModel &g, const TempPick &pick)
{
    if (g.contains(pick.srcjieno, pick.srcxq + 1))
        g.setCellBackground(pick.srcjieno, pick.srcxq + 1, shell::kcbcolor::picked());
    for (auto it = pick.targets.keyBegin(); it != pick.targets.keyEnd(); ++it)
        if (g.contains(it->second, it->first + 1))
            g.setCellBackground(it->second, it->first + 1, shell::kcbcolor::candidate());
}

bool tempDrop(const shell::AppState &st, int banid, TempPick pick, int dstxq, int dstjieno, TempTkLog &log)
{
    // A run changes the lessons the temporary table was copied from: moves wait for it like every change
    // by hand.
    const auto it = pick.targets.constFind(qMakePair(dstxq, dstjieno));
    if (!st.conn || it == pick.targets.constEnd() || shell::refusedWhileRunning(st)) return false;
    const int targetId = *it;
    // The two rows as they stand, and which keeps its room, settled and asked about before the write; the
    // guard refuses a room taken meanwhile.
    Row target, picked;
    QList<RoomGivenUp> givenUp;
    engine::Answer targetKeeps = engine::Answer::of(false), pickedKeeps = engine::Answer::of(false);
    platform::DbResult read = rowOf(st, targetId, target);
    if (read) read = rowOf(st, pick.concid, picked);
    const bool targetMoves = target.found && target.concid != pick.concid;
    if (read && picked.found) {
        pickedKeeps = keepsRoom(st, picked, dstxq, dstjieno, target.concid, givenUp);
        read = pickedKeeps.result();
    }
    if (read && targetMoves) {
        targetKeeps = keepsRoom(st, target, pick.srcxq, pick.srcjieno, picked.concid, givenUp);
        read = targetKeeps.result();
    }
    const engine::Answer agreed = read ? movesWithoutRooms(st, givenUp) : engine::Answer::failure(read);
    if (!agreed.asked()) shell::warnFailure(st, tempFailedLead(), agreed.result());
    if (!agreed.yes()) return false;
    engine::GuardedWrite guard(st, engine::GuardedWrite::Table::Temporary);
    guard.touched(targetId);
    guard.touched(pick.concid);
    bool ok = guard.ok();
    const QString table = st.conc(), id = QStringLiteral("concid");
    if (ok && targetMoves)
        ok = guard.step(swapMove(st, table, id, targetKeeps.yes(), pick.srcxq, pick.srcjieno, target.concid));
    if (ok && picked.found)
        ok = guard.step(swapMove(st, table, id, pickedKeeps.yes(), dstxq, dstjieno, picked.concid));
    ok = ok && guard.commit();
    if (!ok) {
        guard.showFailure(tempFailedLead());
        return false;
    }
    const QString full = QStringLiteral("对不起，您今天的临时调课已超过100次了，超出了缓冲区的范围！");
    if (!log.put(pick.concid, pick.srcxq, pick.srcjieno, dstxq, dstjieno, banid, pick.jsid)) st.warn(full);
    if (target.found &&
        !log.put(target.concid, dstxq, dstjieno, pick.srcxq, pick.srcjieno, banid, target.jsid))
        st.warn(full);
    return true;
}

} // namespace school
