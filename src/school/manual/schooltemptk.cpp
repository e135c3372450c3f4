#include "school/manual/schooltemptk.h"

#include <QSqlQuery>
#include <QVariant>

#include "engine/checks.h"
#include "engine/weekmeet.h"
#include "engine/writeguard.h"
#include "manual/manualplace.h"
#include "manual/roomgrid.h"
#include "platform/db.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"
#include "shell/weekshape.h"

namespace school
{

namespace
{
QString keyOf(int banid)
{
    return QStringLiteral(":") + QString::number(banid) + QStringLiteral(":");
}

struct Row {
    bool found = false;
    int concid = 0, jsid = 0, lx = 1, w12 = 0;
    QString bans;
};

// The first row of the class at a cell, in table order.
Row rowAt(const shell::AppState &st, int banid, int xq, int jieno)
{
    Row r;
    QSqlQuery q =
        st.conn->query(QStringLiteral("select concid, jsid, lx, w12, bans from ") + concTable(st) +
                           QStringLiteral(" where instr(bans,?)>0 and xq=? and jieno=? order by concid"),
                       {keyOf(banid), xq, jieno});
    if (q.isActive() && q.next())
        r = Row{true,
                q.value(0).toInt(),
                q.value(1).toInt(),
                q.value(2).toInt(),
                q.value(3).toInt(),
                q.value(4).toString()};
    return r;
}

// Every class of row r is free at (xq, jieno) apart from the two rows that change places (the week parity
// rule applied): a row of several classes moves for all of them, and a cell may hold a row of the other
// parity besides the one exchanged.
bool classesFree(const shell::AppState &st, const Row &r, int xq, int jieno, int other)
{
    for (int banid : engine::banlist(r.bans)) {
        QString sql =
            QStringLiteral("select count(*) from ") + concTable(st) +
            QStringLiteral(" where flag=1 and instr(bans,?)>0 and xq=? and jieno=? and concid<>? and "
                           "concid<>?");
        QVariantList binds{keyOf(banid), xq, jieno, r.concid, other};
        engine::addParityFilter(sql, binds, r.w12);
        const QVariant n = st.conn->scalar(sql, binds);
        if (!n.isValid() || n.toInt() != 0) return false;
    }
    return true;
}

bool teacherAt(const shell::AppState &st, int jsid, int xq, int jieno)
{
    return st.conn
               ->scalar(QStringLiteral("select count(*) from ") + concTable(st) +
                            QStringLiteral(" where jsid=? and xq=? and jieno=?"),
                        {jsid, xq, jieno})
               .toInt() > 0;
}
} // namespace

QString concTable(const shell::AppState &st)
{
    return QStringLiteral("conc") + QString::number(st.kbid);
}

QList<TempCell> tempClassCells(const shell::AppState &st, int banid)
{
    QList<TempCell> out;
    if (!st.conn) return out;
    QSqlQuery q = st.conn->query(QStringLiteral("select xq, jieno, lesson, teacher from ") + concTable(st) +
                                     QStringLiteral(" where flag=1 and instr(bans,?)>0 order by concid"),
                                 {keyOf(banid)});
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
    Row target;
    if (*it > 0) {
        target.found = true;
        target.concid = *it;
        target.jsid = st.conn
                          ->scalar(QStringLiteral("select jsid from ") + concTable(st) +
                                       QStringLiteral(" where concid=?"),
                                   {target.concid})
                          .toInt();
    }
    const QString move = QStringLiteral("update ") + concTable(st) +
                         QStringLiteral(" set roomid=0, room='', xq=?, jieno=? where concid=?");
    engine::GuardedWrite guard(st, engine::GuardedWrite::Table::Temporary);
    guard.touched(target.concid);
    guard.touched(pick.concid);
    bool ok = guard.ok();
    if (ok && target.found && target.concid != pick.concid)
        ok = guard.step(st.conn->exec(move, {pick.srcxq, pick.srcjieno, target.concid}));
    if (ok && pick.concid > 0) ok = guard.step(st.conn->exec(move, {dstxq, dstjieno, pick.concid}));
    ok = ok && guard.commit();
    if (!ok) {
        guard.showFailure();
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
