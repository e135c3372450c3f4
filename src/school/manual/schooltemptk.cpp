#include "school/manual/schooltemptk.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "engine/checks.h"
#include "engine/weekmeet.h"
#include "engine/writeguard.h"
#include "manual/manualplace.h"
#include "manual/roomgrid.h"
#include "platform/db.h"
#include "school/manual/schoolmanswap.h"
#include "shell/appstate.h"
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

// The first row of the class at a cell, in table order.
platform::DbResult rowAt(const shell::AppState &st, int banid, int xq, int jieno, Row &r)
{
    return firstRow(st, QStringLiteral("instr(bans,?)>0 and xq=? and jieno=?"),
                    {shell::IdList::framed(banid), xq, jieno}, r);
}

// Every class of row r is free at (xq, jieno) apart from the two rows that change places (the week parity
// rule applied): a row of several classes moves for all of them, and a cell may hold a row of the other
// parity besides the one exchanged.
engine::Answer classesFree(const shell::AppState &st, const Row &r, int xq, int jieno, int other)
{
    // Every list is read both ways, the moving row's and those of the rows at the cell.
    QString sql = QStringLiteral("select bans from ") + st.conc() +
                  QStringLiteral(" where flag=1 and xq=? and jieno=? and concid<>? and concid<>?");
    QVariantList binds{xq, jieno, r.concid, other};
    engine::addParityFilter(sql, binds, r.w12);
    return engine::noneHoldClasses(st, sql, binds, shell::IdList::eitherReading(r.bans));
}

// Teacher jsid has no row at (xq, jieno); a teacher of none (0) is always free.
engine::Answer teacherFree(const shell::AppState &st, int jsid, int xq, int jieno)
{
    if (jsid <= 0) return engine::Answer::of(true);
    return engine::noneCounted(st,
                               QStringLiteral("select count(*) from ") + st.conc() +
                                   QStringLiteral(" where jsid=? and xq=? and jieno=?"),
                               {jsid, xq, jieno});
}

// Whether the picked row may go to cell (i, j) of the class, target receiving the class's row there.
engine::Answer goesTo(const shell::AppState &st, int banid, const Row &picked, const TempPick &pick, int i,
                      int j, Row &target)
{
    target = Row{};
    if (const engine::Answer free = teacherFree(st, pick.jsid, i, j); !free.yes()) return free;
    // What the cell holds is read from the table, whatever the grid shows.
    if (const platform::DbResult read = rowAt(st, banid, i, j, target); !read)
        return engine::Answer::failure(read);
    if (target.found) {
        if (const engine::Answer free = teacherFree(st, target.jsid, pick.srcxq, pick.srcjieno); !free.yes())
            return free;
        if (const engine::Answer free = classesFree(st, target, pick.srcxq, pick.srcjieno, picked.concid);
            !free.yes())
            return free;
    }
    return picked.found ? classesFree(st, picked, i, j, target.concid) : engine::Answer::of(true);
}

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
        st.warn(QStringLiteral("无法显示此班的课表：") + read.reason());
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
    Row picked;
    if (const platform::DbResult read = rowAt(st, banid, xq, jieno, picked); !read) {
        st.warn(tempFailedLead() + read.reason());
        return false;
    }
    const bool noFixed = st.settings && shell::ValInt(shell::option(*st.settings, QStringLiteral("TempPrePk"),
                                                                    QStringLiteral("0"))) == 1;
    if (noFixed && picked.found && picked.lx == 3) {
        st.warn(QStringLiteral("手工预排课不允许临时调动！"));
        return false;
    }
    TempPick found{xq, jieno, picked.concid, picked.jsid, {}};
    const shell::WeekShape week = shell::WeekShape::of(st);
    const int periods = week.periodsPerDay();
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= periods; ++j) {
            if (!g.contains(j, i + 1)) continue;
            if (!week.hasPeriod(i, j)) continue;
            if (i == xq && j == jieno) continue;
            Row target;
            const engine::Answer goes = goesTo(st, banid, picked, found, i, j, target);
            if (!goes.asked()) {
                // Targets that could not all be worked out are none: no pick-up.
                st.warn(tempFailedLead() + goes.result().reason());
                return false;
            }
            if (goes.yes()) found.targets.insert(qMakePair(i, j), target.concid);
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
    if (!agreed.asked()) st.warn(tempFailedLead() + agreed.result().reason());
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
