#include "school/manual/schoolmanswap.h"

#include <QSqlQuery>
#include <QVariant>

#include "engine/checks.h"
#include "engine/slotcode.h"
#include "engine/weekmeet.h"
#include "engine/writeguard.h"
#include "manual/manualplace.h"
#include "manual/roomgrid.h"
#include "platform/db.h"
#include "shell/appstate.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"

namespace school
{

namespace
{
struct Cover {
    bool found = false;
    int conbid = 0, conaid = 0, js = 0, jsid = 0, w12 = 0;
    QString times, bans;
};

// The first placed lesson of the class covering period jieno of weekday xq, in table order.
Cover coverOf(const shell::AppState &st, const QString &key, int xq, int jieno)
{
    Cover c;
    QSqlQuery q =
        st.conn->query(QStringLiteral("select conbid, conaid, js, jsid, w12, times, bans from ") + st.conb() +
                           QStringLiteral(" where flag=1 and instr(bans,?)>0 and xq=? and jieno<=? and "
                                          "jieno+js-1>=? order by conbid"),
                       {key, xq, jieno, jieno});
    if (q.isActive() && q.next()) {
        c.found = true;
        c.conbid = q.value(0).toInt();
        c.conaid = q.value(1).toInt();
        c.js = q.value(2).toInt();
        c.jsid = q.value(3).toInt();
        c.w12 = q.value(4).toInt();
        c.times = q.value(5).toString();
        c.bans = q.value(6).toString();
    }
    return c;
}

QString allowedOf(const shell::AppState &st, const Cover &c)
{
    return c.conaid == 0 ? engine::allslots(st) : manual::allowedPeriods(st, c.times);
}

// Every class of lesson l is free at period jieno of weekday xq (the week parity rule), apart from the two
// lessons of the swap: a lesson of several classes moves for all of them, and a cell may hold a lesson of
// the other parity besides the one exchanged.
bool classesFree(const shell::AppState &st, const Cover &l, int xq, int jieno, int other)
{
    for (int banid : engine::banlist(l.bans)) {
        QString sql = QStringLiteral("select count(*) from ") + st.conb() +
                      QStringLiteral(" where flag=1 and instr(bans,?)>0 and xq=? and jieno<=? and "
                                     "jieno+js-1>=? and conbid<>? and conbid<>?");
        QVariantList binds{QStringLiteral(":%1:").arg(banid), xq, jieno, jieno, l.conbid, other};
        engine::addParityFilter(sql, binds, l.w12);
        const QVariant n = st.conn->scalar(sql, binds);
        if (!n.isValid() || n.toInt() != 0) return false;
    }
    return true;
}
QString classKey(int banid)
{
    return QStringLiteral(":") + QString::number(banid) + QStringLiteral(":");
}

// Whether the picked lesson may go to (d, p) as the table holds it now; target receives the lesson found
// there (found false for an empty cell). The cell's part of the day is open, the picked lesson may start
// there with its teacher and classes free, and the one-period lesson the cell holds (if any) may start at
// the picked cell with its teacher and classes free there.
bool movesTo(const shell::AppState &st, const QString &key, const Cover &picked, int srcxq, int srcjieno,
             int d, int p, Cover &target)
{
    target = Cover{};
    if (!shell::WeekShape::of(st).hasPeriod(d, p)) return false;
    if (d == srcxq && p == srcjieno) return false;
    if (!engine::slotIn(allowedOf(st, picked), engine::slotcode(d, p))) return false;
    if (picked.jsid > 0 && !engine::IsTeacherFree(st, picked.jsid, d, p, 1, picked.w12)) return false;
    // What the cell holds is read from the table, whatever the grid shows.
    target = coverOf(st, key, d, p);
    if (target.found) {
        if (target.js > 1) return false;
        if (!engine::slotIn(allowedOf(st, target), engine::slotcode(srcxq, srcjieno))) return false;
        // Every lesson of the target's teacher covering the picked period counts, the picked lesson too.
        if (target.jsid > 0 && !engine::IsTeacherFree(st, target.jsid, srcxq, srcjieno, 1, target.w12))
            return false;
        if (!classesFree(st, target, srcxq, srcjieno, picked.conbid)) return false;
    }
    return classesFree(st, picked, d, p, target.conbid);
}
// The marks are those of the pick-up; the table may have changed since (a modal command of the main window
// writes while the pick-up waits). Both moves onto a target cell are tested again on the table as it is now,
// and the target cell must still hold targetId, what the pick-up found there.
bool stillMoves(const shell::AppState &st, const SwapPick &pick, int dstxq, int dstjieno, int targetId)
{
    const QString key = classKey(pick.banid);
    const Cover picked = coverOf(st, key, pick.srcxq, pick.srcjieno);
    Cover target;
    return picked.found && picked.conbid == pick.conbid && picked.js == 1 &&
           movesTo(st, key, picked, pick.srcxq, pick.srcjieno, dstxq, dstjieno, target) &&
           target.conbid == targetId;
}
} // namespace

QString swapChangedWarning()
{
    return QStringLiteral("课表已有改动，此课不能再对调到这个位置！");
}

bool manStartDt(const shell::AppState &st, platform::GridModel &g, int banid, int xq, int jieno,
                SwapPick &pick)
{
    if (!st.conn) return false;
    const QString key = classKey(banid);
    const Cover picked = coverOf(st, key, xq, jieno);
    if (picked.js != 1) {
        st.warn(QStringLiteral("这是") + QString::number(picked.js) +
                QStringLiteral("节连堂课，不充许直接对调！"));
        return false;
    }
    // Cells still green from a candidate marking are no targets of this swap.
    manual::ClsGreen(st, g);
    pick = SwapPick{xq, jieno, picked.conbid, banid, {}};
    if (g.contains(jieno, xq + 1)) g.setCellBackground(jieno, xq + 1, shell::kcbcolor::picked());
    const int periods = st.js1 + st.js2 + st.js3;
    for (int d = 1; d <= 7; ++d) {
        for (int p = 1; p <= periods; ++p) {
            if (!g.contains(p, d + 1)) continue;
            Cover target;
            if (!movesTo(st, key, picked, xq, jieno, d, p, target)) continue;
            pick.targets.insert(qMakePair(d, p), target.conbid);
            g.setCellBackground(p, d + 1, shell::kcbcolor::candidate());
        }
    }
    return true;
}

bool manSwap(const shell::AppState &st, const SwapPick &pick, int dstxq, int dstjieno, bool *changed)
{
    if (changed) *changed = false;
    const auto it = pick.targets.constFind(qMakePair(dstxq, dstjieno));
    if (!st.conn || pick.conbid <= 0 || it == pick.targets.constEnd() || shell::refusedWhileRunning(st))
        return false;
    if (!stillMoves(st, pick, dstxq, dstjieno, *it)) {
        st.warn(swapChangedWarning());
        if (changed) *changed = true;
        return false;
    }
    engine::GuardedWrite guard(st);
    guard.touched(*it);
    guard.touched(pick.conbid);
    bool ok = guard.ok();
    if (ok && *it > 0)
        ok = guard.step(
            st.conn->exec(QStringLiteral("update ") + st.conb() +
                              QStringLiteral(" set xq=?, jieno=?, roomid=0, room='' where conbid=?"),
                          {pick.srcxq, pick.srcjieno, *it}));
    ok = ok &&
         guard.step(st.conn->exec(QStringLiteral("update ") + st.conb() +
                                      QStringLiteral(" set roomid=0, room='', xq=?, jieno=? where conbid=?"),
                                  {dstxq, dstjieno, pick.conbid}));
    ok = ok && guard.commit();
    if (!ok) guard.showFailure();
    return ok;
}

} // namespace school
