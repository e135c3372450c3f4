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

// The first row the condition where (with its bound values) selects, in table order.
Row firstRow(const shell::AppState &st, const QString &where, const QVariantList &binds)
{
    Row r;
    QSqlQuery q =
        st.conn->query(QStringLiteral("select concid, jsid, lx, w12, bans, roomid, lesson, room from ") +
                           st.conc() + QStringLiteral(" where ") + where + QStringLiteral(" order by concid"),
                       binds);
    if (q.isActive() && q.next())
        r = Row{true,
                q.value(0).toInt(),
                q.value(1).toInt(),
                q.value(2).toInt(),
                q.value(3).toInt(),
                q.value(5).toInt(),
                q.value(4).toString(),
                q.value(6).toString(),
                q.value(7).toString()};
    return r;
}

// The first row of the class at a cell, in table order.
Row rowAt(const shell::AppState &st, int banid, int xq, int jieno)
{
    return firstRow(st, QStringLiteral("instr(bans,?)>0 and xq=? and jieno=?"),
                    {shell::IdList::framed(banid), xq, jieno});
}

// Every class of row r is free at (xq, jieno) apart from the two rows that change places (the week parity
// rule applied): a row of several classes moves for all of them, and a cell may hold a row of the other
// parity besides the one exchanged.
bool classesFree(const shell::AppState &st, const Row &r, int xq, int jieno, int other)
{
    for (const int banid : shell::IdList(r.bans).ids()) {
        QString sql =
            QStringLiteral("select count(*) from ") + st.conc() +
            QStringLiteral(" where flag=1 and instr(bans,?)>0 and xq=? and jieno=? and concid<>? and "
                           "concid<>?");
        QVariantList binds{shell::IdList::framed(banid), xq, jieno, r.concid, other};
        engine::addParityFilter(sql, binds, r.w12);
        const QVariant n = st.conn->scalar(sql, binds);
        if (!n.isValid() || n.toInt() != 0) return false;
    }
    return true;
}

bool teacherAt(const shell::AppState &st, int jsid, int xq, int jieno)
{
    return st.conn
               ->scalar(QStringLiteral("select count(*) from ") + st.conc() +
                            QStringLiteral(" where jsid=? and xq=? and jieno=?"),
                        {jsid, xq, jieno})
               .toInt() > 0;
}
// Row concid as it stands (found false for none).
Row rowOf(const shell::AppState &st, int concid)
{
    return concid > 0 ? firstRow(st, QStringLiteral("concid=?"), {concid}) : Row{};
}

// Whether row r, going to (xq, jieno) in a drop with row other, keeps its special room there: no other placed
// row holds the room at that period (the week parity rule; the two rows that change places apart). When it
// has to give the room up, the line that says so is added to givenUp.
bool keepsRoom(const shell::AppState &st, const Row &r, int xq, int jieno, int other, QStringList &givenUp)
{
    if (r.roomid <= 0) return false;
    QString sql =
        QStringLiteral("select count(*) from ") + st.conc() +
        QStringLiteral(" where flag=1 and roomid=? and xq=? and jieno=? and concid<>? and concid<>?");
    QVariantList binds{r.roomid, xq, jieno, r.concid, other};
    engine::addParityFilter(sql, binds, r.w12);
    if (engine::countOf(st, sql, binds) == 0) return true;
    givenUp << roomGivenUp(st, r.lesson, r.roomid, r.room, xq, jieno);
    return false;
}
} // namespace

QList<TempCell> tempClassCells(const shell::AppState &st, int banid)
{
    QList<TempCell> out;
    if (!st.conn) return out;
    QSqlQuery q = st.conn->query(QStringLiteral("select xq, jieno, lesson, teacher from ") + st.conc() +
                                     QStringLiteral(" where flag=1 and instr(bans,?)>0 order by concid"),
                                 {shell::IdList::framed(banid)});
    while (q.isActive() && q.next()) {
        const QString teacher = q.value(3).toString().trimmed();
        out << TempCell{q.value(0).toInt(), q.value(1).toInt(),
                        q.value(2).toString() +
                            (teacher.isEmpty() ? QString() : manual::CellBreak + teacher)};
    }
    return out;
}

void tempShowClass(const shell::AppState &st, platform::GridModel &g, int banid)
{
    manual::clearLessonCells(g);
    for (const TempCell &c : tempClassCells(st, banid))
        if (c.xq > 0 && c.jieno > 0 && g.contains(c.jieno, c.xq + 1)) g.setText(c.jieno, c.xq + 1, c.text);
}

bool tempStartDt(const shell::AppState &st, platform::GridModel &g, int banid, int xq, int jieno,
                 TempPick &pick)
{
    if (!st.conn) return false;
    const Row picked = rowAt(st, banid, xq, jieno);
    const bool noFixed = st.settings && shell::ValInt(shell::option(*st.settings, QStringLiteral("TempPrePk"),
                                                                    QStringLiteral("0"))) == 1;
    if (noFixed && picked.found && picked.lx == 3) {
        st.warn(QStringLiteral("手工预排课不允许临时调动！"));
        return false;
    }
    pick = TempPick{xq, jieno, picked.concid, picked.jsid, {}};
    const shell::WeekShape week = shell::WeekShape::of(st);
    const int periods = week.periodsPerDay();
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= periods; ++j) {
            if (!g.contains(j, i + 1)) continue;
            if (!week.hasPeriod(i, j)) continue;
            if (i == xq && j == jieno) continue;
            if (pick.jsid > 0 && teacherAt(st, pick.jsid, i, j)) continue;
            // What the cell holds is read from the table, whatever the grid shows.
            const Row target = rowAt(st, banid, i, j);
            if (target.found) {
                if (target.jsid > 0 && teacherAt(st, target.jsid, xq, jieno)) continue;
                if (!classesFree(st, target, xq, jieno, picked.concid)) continue;
            }
            if (picked.found && !classesFree(st, picked, i, j, target.concid)) continue;
            pick.targets.insert(qMakePair(i, j), target.concid);
        }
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

bool tempDrop(const shell::AppState &st, int banid, const TempPick &pick, int dstxq, int dstjieno,
              TempTkLog &log)
{
    // A run changes the lessons the temporary table was copied from: moves wait for it like every change
    // by hand.
    const auto it = pick.targets.constFind(qMakePair(dstxq, dstjieno));
    if (!st.conn || it == pick.targets.constEnd() || shell::refusedWhileRunning(st)) return false;
    engine::GuardedWrite guard(st, engine::GuardedWrite::Table::Temporary);
    guard.touched(*it);
    guard.touched(pick.concid);
    bool ok = guard.ok();
    // The rooms are looked at inside the write: what the guard checks is what decided them.
    const Row target = rowOf(st, *it), picked = rowOf(st, pick.concid);
    QStringList givenUp;
    if (ok && target.found && target.concid != pick.concid)
        ok = guard.step(st.conn->exec(
            swapMoveSql(st.conc(), QStringLiteral("concid"),
                        keepsRoom(st, target, pick.srcxq, pick.srcjieno, picked.concid, givenUp)),
            {pick.srcxq, pick.srcjieno, target.concid}));
    if (ok && picked.found)
        ok = guard.step(
            st.conn->exec(swapMoveSql(st.conc(), QStringLiteral("concid"),
                                      keepsRoom(st, picked, dstxq, dstjieno, target.concid, givenUp)),
                          {dstxq, dstjieno, picked.concid}));
    ok = ok && guard.commit();
    if (!ok) {
        guard.showFailure();
        return false;
    }
    tellRoomsGivenUp(st, givenUp);
    const QString full = QStringLiteral("对不起，您今天的临时调课已超过100次了，超出了缓冲区的范围！");
    if (!log.put(pick.concid, pick.srcxq, pick.srcjieno, dstxq, dstjieno, banid, pick.jsid)) st.warn(full);
    if (target.found &&
        !log.put(target.concid, dstxq, dstjieno, pick.srcxq, pick.srcjieno, banid, target.jsid))
        st.warn(full);
    return true;
}

} // namespace school
