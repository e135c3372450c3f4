#include "school/manual/schoolmanswap.h"

#include <QStringList>
#include <QVariant>

#include "engine/checks.h"
#include "engine/slotcode.h"
#include "engine/weekmeet.h"
#include "engine/writeguard.h"
#include "manual/manualplace.h"
#include "manual/roomgrid.h"
#include "platform/db.h"
#include "platform/prompter.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/edition.h"
#include "shell/idlist.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"

namespace school
{

namespace
{
struct Cover {
    bool found = false;
    bool fixed = false; // a fixed lesson: free of its time list
    int conbid = 0, js = 0, jsid = 0, w12 = 0, roomid = 0;
    QString times, bans, lesson, room;
};

// The first placed lesson of the class covering period jieno of weekday xq, in table order; a failed read
// hands back its reason. A lesson is fixed as the edition recognises one (its type), never by its condition
// id: a lesson whose condition id is missing is an ordinary one, bound to its time list as a run binds it. A
// lesson whose condition id is no 32-bit id is refused, named as a run names it.
platform::DbResult coverOf(const shell::AppState &st, const QString &key, int xq, int jieno, Cover &c)
{
    c = Cover{};
    platform::DbQuery q = st.conn->query(
        QStringLiteral("select conbid, conaid, js, jsid, w12, times, bans, roomid, lesson, room, banc, (%1) "
                       "from %2 where flag=1 and instr(bans,?)>0 and xq=? and jieno<=? and jieno+js-1>=? "
                       "order by conbid")
            .arg(st.edition->fixedLesson, st.conb()),
        {key, xq, jieno, jieno});
    if (q.next()) {
        if (const platform::DbResult fits = shell::lessonConditionFits(q.record()); !fits) return fits;
        c.found = true;
        c.fixed = q.value(11).toBool();
        c.conbid = q.value(0).toInt();
        c.js = q.value(2).toInt();
        c.jsid = q.value(3).toInt();
        c.w12 = q.value(4).toInt();
        c.times = q.value(5).toString();
        c.bans = q.value(6).toString();
        c.roomid = q.value(7).toInt();
        c.lesson = q.value(8).toString().trimmed();
        c.room = q.value(9).toString().trimmed();
    }
    return q.result();
}

QString allowedOf(const shell::AppState &st, const Cover &c)
{
    return c.fixed ? engine::allslots(st) : manual::allowedPeriods(st, c.times);
}

// Every class of lesson l is free at period jieno of weekday xq (the week parity rule), apart from the two
// lessons of the swap: a lesson of several classes moves for all of them, and a cell may hold a lesson of
// the other parity besides the one exchanged.
engine::Answer classesFree(const shell::AppState &st, const Cover &l, int xq, int jieno, int other)
{
    // Every list is read both ways, the moving lesson's and those of the lessons at the cell.
    QString sql = QStringLiteral("select bans from ") + st.conb() +
                  QStringLiteral(" where flag=1 and xq=? and jieno<=? and jieno+js-1>=? and conbid<>? and "
                                 "conbid<>?");
    QVariantList binds{xq, jieno, jieno, l.conbid, other};
    engine::addParityFilter(sql, binds, l.w12);
    return engine::noneHoldClasses(st, sql, binds, shell::IdList::eitherReading(l.bans));
}

// Whether lesson c may start at (xq, jieno) with its teacher free there (the rows of the swap counted).
engine::Answer teacherFree(const shell::AppState &st, const Cover &c, int xq, int jieno)
{
    return c.jsid > 0 ? engine::IsTeacherFree(st, c.jsid, xq, jieno, 1, c.w12) : engine::Answer::of(true);
}

// Whether the picked lesson may go to (d, p) as the table holds it now; target receives the lesson found
// there (found false for an empty cell). The cell's part of the day is open, the picked lesson may start
// there with its teacher and classes free, and the one-period lesson the cell holds (if any) may start at
// the picked cell with its teacher and classes free there.
engine::Answer movesTo(const shell::AppState &st, const QString &key, const Cover &picked, int srcxq,
                       int srcjieno, int d, int p, Cover &target)
{
    const engine::Answer no = engine::Answer::of(false);
    target = Cover{};
    if (!shell::WeekShape::of(st).hasPeriod(d, p)) return no;
    if (d == srcxq && p == srcjieno) return no;
    if (!engine::slotIn(allowedOf(st, picked), engine::slotcode(d, p))) return no;
    if (const engine::Answer free = teacherFree(st, picked, d, p); !free.yes()) return free;
    // What the cell holds is read from the table, whatever the grid shows.
    if (const platform::DbResult read = coverOf(st, key, d, p, target); !read)
        return engine::Answer::failure(read);
    if (target.found) {
        if (target.js > 1) return no;
        if (!engine::slotIn(allowedOf(st, target), engine::slotcode(srcxq, srcjieno))) return no;
        // Every lesson of the target's teacher covering the picked period counts, the picked lesson too.
        if (const engine::Answer free = teacherFree(st, target, srcxq, srcjieno); !free.yes()) return free;
        if (const engine::Answer free = classesFree(st, target, srcxq, srcjieno, picked.conbid); !free.yes())
            return free;
    }
    return classesFree(st, picked, d, p, target.conbid);
}
// The marks are those of the pick-up; the table may have changed since (a modal command of the main window
// writes while the pick-up waits). Both moves onto a target cell are tested again on the table as it is now,
// and the target cell must still hold targetId, what the pick-up found there. picked and target receive the
// two lessons as they stand.
engine::Answer stillMoves(const shell::AppState &st, const SwapPick &pick, int dstxq, int dstjieno,
                          int targetId, Cover &picked, Cover &target)
{
    const QString key = shell::IdList::framed(pick.banid);
    if (const platform::DbResult read = coverOf(st, key, pick.srcxq, pick.srcjieno, picked); !read)
        return engine::Answer::failure(read);
    if (!picked.found || picked.conbid != pick.conbid || picked.js != 1) return engine::Answer::of(false);
    const engine::Answer moves = movesTo(st, key, picked, pick.srcxq, pick.srcjieno, dstxq, dstjieno, target);
    return moves.yes() ? engine::Answer::of(target.conbid == targetId) : moves;
}

// How the swap leads the reason of a read or write that failed.
QString swapFailedLead()
{
    return QStringLiteral("对调失败：");
}

// Whether lesson l, going to (xq, jieno) in a swap with lesson other, keeps its special room there: no other
// placed lesson holds the room at that period (the week parity rule; the two lessons of the swap, which
// change places, apart). A room it would have to give up is added to givenUp.
engine::Answer keepsRoom(const shell::AppState &st, const Cover &l, int xq, int jieno, int other,
                         QList<RoomGivenUp> &givenUp)
{
    if (l.roomid <= 0) return engine::Answer::of(false);
    const engine::Answer free =
        engine::IsRoomFree(st, l.roomid, xq, jieno, 1, l.w12, QList<int>{l.conbid, other});
    if (free.no()) givenUp << RoomGivenUp{l.lesson, l.roomid, l.room, xq, jieno};
    return free;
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
    const QString key = shell::IdList::framed(banid);
    Cover picked;
    if (const platform::DbResult read = coverOf(st, key, xq, jieno, picked); !read) {
        shell::warnFailure(st, swapFailedLead(), read);
        return false;
    }
    if (picked.js != 1) {
        st.warn(QStringLiteral("这是") + QString::number(picked.js) +
                QStringLiteral("节连堂课，不充许直接对调！"));
        return false;
    }
    // Cells still green from a candidate marking are no targets of this swap.
    manual::ClsGreen(st, g);
    pick = SwapPick{xq, jieno, picked.conbid, banid, {}};
    if (g.contains(jieno, xq + 1)) g.setCellBackground(jieno, xq + 1, shell::kcbcolor::picked());
    const int periods = shell::WeekShape::of(st).periodsPerDay();
    for (int d = 1; d <= 7; ++d) {
        for (int p = 1; p <= periods; ++p) {
            if (!g.contains(p, d + 1)) continue;
            Cover target;
            const engine::Answer moves = movesTo(st, key, picked, xq, jieno, d, p, target);
            if (!moves.asked()) {
                // Marks that could not all be worked out are none: the pick-up ends.
                manual::ClsGreen(st, g);
                pick = SwapPick{};
                shell::warnFailure(st, swapFailedLead(), moves.result());
                return false;
            }
            if (moves.no()) continue;
            pick.targets.insert(qMakePair(d, p), target.conbid);
            g.setCellBackground(p, d + 1, shell::kcbcolor::candidate());
        }
    }
    return true;
}

bool manSwap(const shell::AppState &st, SwapPick pick, int dstxq, int dstjieno, bool *changed)
{
    if (changed) *changed = false;
    const auto it = pick.targets.constFind(qMakePair(dstxq, dstjieno));
    if (!st.conn || pick.conbid <= 0 || it == pick.targets.constEnd() || shell::refusedWhileRunning(st))
        return false;
    const int targetId = *it;
    Cover picked, target;
    const engine::Answer moves = stillMoves(st, pick, dstxq, dstjieno, targetId, picked, target);
    if (!moves.asked()) {
        shell::warnFailure(st, swapFailedLead(), moves.result());
        return false;
    }
    if (moves.no()) {
        st.warn(swapChangedWarning());
        if (changed) *changed = true;
        return false;
    }
    // Which lesson keeps its room is settled, and asked about, before the write; the guard refuses a room
    // taken meanwhile.
    QList<RoomGivenUp> givenUp;
    const engine::Answer pickedKeeps = keepsRoom(st, picked, dstxq, dstjieno, target.conbid, givenUp);
    const engine::Answer targetKeeps =
        target.found ? keepsRoom(st, target, pick.srcxq, pick.srcjieno, picked.conbid, givenUp)
                     : engine::Answer::of(false);
    for (const engine::Answer &keeps : {pickedKeeps, targetKeeps})
        if (!keeps.asked()) {
            shell::warnFailure(st, swapFailedLead(), keeps.result());
            return false;
        }
    const engine::Answer agreed = movesWithoutRooms(st, givenUp);
    if (!agreed.asked()) shell::warnFailure(st, swapFailedLead(), agreed.result());
    if (!agreed.yes()) return false;
    engine::GuardedWrite guard(st);
    guard.touched(targetId);
    guard.touched(pick.conbid);
    bool ok = guard.ok();
    const QString table = st.conb(), id = QStringLiteral("conbid");
    if (ok && target.found)
        ok = guard.step(swapMove(st, table, id, targetKeeps.yes(), pick.srcxq, pick.srcjieno, target.conbid));
    ok = ok && guard.step(swapMove(st, table, id, pickedKeeps.yes(), dstxq, dstjieno, pick.conbid));
    ok = ok && guard.commit();
    if (!ok) {
        guard.showFailure(swapFailedLead());
        return false;
    }
    return true;
}

platform::DbResult swapMove(const shell::AppState &st, const QString &table, const QString &idColumn,
                            bool keepsRoom, int xq, int jieno, int id)
{
    return st.conn->exec(QStringLiteral("update ") + table +
                             (keepsRoom ? QStringLiteral(" set xq=?, jieno=? where ")
                                        : QStringLiteral(" set xq=?, jieno=?, roomid=0, room='' where ")) +
                             idColumn + QStringLiteral("=?"),
                         {xq, jieno, id});
}

engine::Answer movesWithoutRooms(const shell::AppState &st, const QList<RoomGivenUp> &rooms)
{
    if (rooms.isEmpty()) return engine::Answer::of(true);
    static const QString days = QStringLiteral("一二三四五六日");
    QStringList lines;
    for (const RoomGivenUp &r : rooms) {
        QString name = r.room.trimmed();
        if (name.isEmpty()) {
            const platform::DbValue read =
                st.conn
                    ? st.conn->scalar(QStringLiteral("select name from zdroom where roomid=?"), {r.roomid})
                    : platform::DbValue(QVariant(), engine::noDataFile());
            if (!read.result()) return engine::Answer::failure(read.result());
            name = read.toString().trimmed();
        }
        // A room that is no longer in the dictionary is named by its number.
        if (name.isEmpty()) name = QString::number(r.roomid);
        lines << QStringLiteral("《") + r.lesson.trimmed() + QStringLiteral("》调到星期") +
                     (r.xq >= 1 && r.xq <= 7 ? days.mid(r.xq - 1, 1) : QString::number(r.xq)) +
                     QStringLiteral("第") + QString::number(r.jieno) +
                     QStringLiteral("节后不能再使用专用室“") + name + QStringLiteral("”：该室这一节已有课。");
    }
    lines << QStringLiteral("仍然调动吗？");
    return engine::Answer::of(st.ask(lines.join(QLatin1Char('\n'))));
}

} // namespace school
