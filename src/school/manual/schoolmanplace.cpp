#include "schoolmanplace.h"

#include <QSqlQuery>
#include <QVariant>

#include "appstate.h"
#include "checks.h"
#include "kcbgrid.h"
#include "roomgrid.h"
#include "schoolchecks.h"
#include "slotcode.h"

namespace school
{

using manual::PlaceResult;

PlaceResult manChkconb(shell::AppState &st, const SchoolGridChoice &ch, int conbid, int xq, int jieno)
{
    if (!st.conn) return PlaceResult::Refused;
    QSqlQuery q =
        st.conn->query(QStringLiteral("select conaid, bans, kid, jsid, rooms, times, w12, js from ") +
                           st.conb() + QStringLiteral(" where conbid=?"),
                       {conbid});
    if (!q.isActive() || !q.next()) {
        st.warn(QStringLiteral("条件不存在，无法排课！"));
        return PlaceResult::Refused;
    }
    const int conaid = q.value(0).toInt();
    const QString bans = q.value(1).toString().trimmed();
    const int kid = q.value(2).toInt();
    const int jsid = q.value(3).toInt();
    const QString rooms = q.value(4).toString();
    const QString times = q.value(5).toString();
    const int w12 = q.value(6).toInt();
    const int js = q.value(7).toInt();
    q.finish();

    const bool isClass = ch.isClass();
    const bool isRoom = ch.isRoom();
    const QString framed = ch.framed();
    const QString n = QString::number(js);
    const bool ownRoom = rooms.startsWith(QLatin1Char('A'));
    const bool specialRoom = rooms.startsWith(QLatin1Char('B'));

    if (!manual::partOpen(st, xq, jieno)) {
        st.warn(QStringLiteral("此时间位置不存在！"));
        return PlaceResult::Refused;
    }
    if (isClass && specialRoom &&
        !st.ask(QStringLiteral("此课程需要安排在专用课室，但当前课室不是专用室，您仍然希望安排在这里吗？")))
        return PlaceResult::Refused;
    if (isRoom && ownRoom &&
        !st.ask(QStringLiteral("此课程要安排在本班课室，您仍然希望安排此专用课室给它吗？")))
        return PlaceResult::Refused;
    if (isClass && ownRoom && !bans.contains(framed)) {
        st.warn(QStringLiteral("此课室不是当前条件的班课室！"));
        return PlaceResult::Refused;
    }
    if (isRoom && specialRoom && !rooms.contains(framed) &&
        !st.ask(QStringLiteral("此专用课室不在所限定的专用室之中，您仍然希望继续吗？")))
        return PlaceResult::Refused;
    if (!manual::blockInPart(st, jieno, js) &&
        !st.ask(QStringLiteral("此位置不能放下连续的") + n + QStringLiteral("节课，您仍然希望继续吗？")))
        return PlaceResult::Refused;
    const QString allowed = manual::allowedPeriods(st, times);
    bool allIn = true;
    for (int p = jieno; p <= jieno + js - 1 && allIn; ++p)
        allIn = engine::slotIn(allowed, engine::slotcode(xq, p));
    if (!allIn && !st.ask(QStringLiteral("这连续的") + n +
                          QStringLiteral("节课不全在限定的时间范围内，您仍然的继续吗？")))
        return PlaceResult::Refused;
    if (conaid > 0 && !school::ChkLessonDay(st, kid, bans, w12, xq) &&
        !st.ask(QStringLiteral("若要排在此位置，将会出现该班同一天会上两次相同的课程，您仍然的继续吗？")))
        return PlaceResult::Refused;
    if (isRoom && !engine::IsRoomFree(st, ch.curroom, xq, jieno, js, w12) &&
        !st.ask(QStringLiteral("此专用课室此位置已无足够的空间来排这连续的") + n +
                QStringLiteral("节课，您愿意压缩节数吗？")))
        return PlaceResult::Refused;
    if (jsid > 0 && !engine::IsTeacherFree(st, jsid, xq, jieno, js, w12)) {
        st.warn(QStringLiteral("在此时间段内，教师还有其他的课在上！"));
        return PlaceResult::Refused;
    }
    for (int banid : engine::banlist(bans)) {
        if (!engine::IsBanFree(st, banid, xq, jieno, js, w12, kid)) {
            st.warn(QStringLiteral("在此时间段内，上课的班冲突！"));
            return PlaceResult::Refused;
        }
    }
    if (!st.ask(QStringLiteral("现在没有什么问题了，您确定把课排在此位置吗？"))) return PlaceResult::Refused;

    // A failed write is reported and the lesson stays in the list, rather than vanishing while unplaced.
    bool ok;
    if (isRoom)
        ok = st.conn->exec(QStringLiteral("update ") + st.conb() +
                               QStringLiteral(" set flag=1, xq=?, jieno=?, roomid=? where conbid=?"),
                           {xq, jieno, ch.curroom, conbid});
    else
        ok = st.conn->exec(QStringLiteral("update ") + st.conb() +
                               QStringLiteral(" set flag=1, xq=?, jieno=? where conbid=?"),
                           {xq, jieno, conbid});
    if (!ok) {
        st.warn(st.conn->lastError());
        return PlaceResult::WriteFailed;
    }
    return PlaceResult::Placed;
}

int manBeginChk(const shell::AppState &st, platform::GridModel &g, const SchoolGridChoice &ch, int conbid)
{
    if (!st.conn || ch.curroom == 0) return 0;
    QSqlQuery q = st.conn->query(QStringLiteral("select lx, js, bans, jsid, times, rooms, kid, w12 from ") +
                                     st.conb() + QStringLiteral(" where conbid=?"),
                                 {conbid});
    if (!q.isActive() || !q.next()) return 0;
    const int lx = q.value(0).toInt();
    const int js = q.value(1).toInt();
    const QString bans = q.value(2).toString().trimmed();
    const int jsid = q.value(3).toInt();
    const QString times = q.value(4).toString();
    const QString rooms = q.value(5).toString();
    const int kid = q.value(6).toInt();
    const int w12 = q.value(7).toInt();
    q.finish();
    if (js <= 0) return 0;

    // No marks where the lesson's room rule and the shown grid disagree.
    const QString framed = ch.framed();
    const bool ownRoom = rooms.startsWith(QLatin1Char('A'));
    const bool specialRoom = rooms.startsWith(QLatin1Char('B'));
    if (ch.isRoom() && specialRoom && !rooms.contains(framed)) return 0;
    if (ch.isRoom() && ownRoom) return 0;
    if (ch.isClass() && ownRoom && !bans.contains(framed)) return 0;
    if (ch.isClass() && specialRoom) return 0;

    const QString allowed = lx == 3 ? engine::allslots(st) : manual::allowedPeriods(st, times);
    const QList<int> classes = engine::banlist(bans);
    const int periods = st.js1 + st.js2 + st.js3;
    int found = 0;
    for (int d = 1; d <= 7; ++d) {
        for (int p = 1; p <= periods; ++p) {
            if (!g.contains(p, d + 1)) continue;
            if (!g.text(p, d + 1).trimmed().isEmpty()) continue;
            if (!manual::partOpen(st, d, p)) continue;
            if (!manual::blockInPart(st, p, js)) continue;
            if (!engine::slotIn(allowed, engine::slotcode(d, p))) continue;
            if (jsid > 0 && !engine::IsTeacherFree(st, jsid, d, p, js, w12)) continue;
            bool classesFree = true;
            for (int banid : classes)
                if (!engine::IsBanFree(st, banid, d, p, js, w12, kid)) {
                    classesFree = false;
                    break;
                }
            if (!classesFree) continue;
            ++found;
            for (int r = p; r <= p + js - 1; ++r)
                if (g.contains(r, d + 1)) g.setCellBackground(r, d + 1, shell::kcbcolor::candidate());
        }
    }
    return found;
}

} // namespace school
