#include "manualplace.h"

#include <QSqlQuery>
#include <QVariant>

#include "appstate.h"
#include "checks.h"
#include "options.h"
#include "slotcode.h"

namespace manual
{

int partOf(const shell::AppState &st, int p)
{
    if (p <= st.js1) return 1;
    if (p <= st.js1 + st.js2) return 2;
    return 3;
}

bool partOpen(const shell::AppState &st, int xq, int p)
{
    if (xq < 1 || xq > 7) return false;
    return st.days[xq].mid(partOf(st, p) - 1, 1) == QLatin1String("1");
}

bool blockInPart(const shell::AppState &st, int p, int n)
{
    const int e = p + n - 1;
    const int a = st.js1, b = st.js1 + st.js2, c = st.js1 + st.js2 + st.js3;
    return (p <= a && e <= a) || (p > a && p <= b && e <= b) || (p > b && e <= c);
}

QString allowedPeriods(const shell::AppState &st, const QString &times)
{
    const QString mode = times.left(1);
    const QString listed = times.mid(1);
    if (mode == QLatin1String("A")) return listed;
    QString open = engine::allslots(st);
    if (mode == QLatin1String("B"))
        for (int k = 0; k < engine::slotCount(listed); ++k)
            open = engine::slotRemove(open, engine::slotAt(listed, k));
    return open;
}

PlaceResult chkconb(shell::AppState &st, const ManState &ms, int conbid, int xq, int jieno)
{
    st.nearflag = st.settings && shell::optionInt(*st.settings, QStringLiteral("Near")) == 1;
    if (!st.conn) return PlaceResult::Refused;

    QSqlQuery q = st.conn->query(
        QStringLiteral("select lx, qyid, bans, kid, jsid, rooms, times, w12, js, allren from ") + st.conb() +
            QStringLiteral(" where conbid=?"),
        {conbid});
    if (!q.isActive() || !q.next()) {
        st.warn(QStringLiteral("条件不存在，无法排课！"));
        return PlaceResult::Refused;
    }
    const int lx = q.value(0).toInt();
    const int qyid = q.value(1).toInt();
    const QString bans = q.value(2).toString();
    const int kid = q.value(3).toInt();
    const int jsid = q.value(4).toInt();
    const QString rooms = q.value(5).toString();
    const QString times = q.value(6).toString();
    const int w12 = q.value(7).toInt();
    const int js = q.value(8).toInt();
    const int allren = q.value(9).toInt();
    q.finish();

    const QString allowed = allowedPeriods(st, times);
    const bool inRoom = ms.curroom > 0;
    const bool noRoomNeeded = rooms.startsWith(QLatin1Char('D'));
    const QString framed = QStringLiteral(":") + QString::number(ms.curroom) + QStringLiteral(":");
    const QString n = QString::number(js);

    if (!partOpen(st, xq, jieno)) {
        st.warn(QStringLiteral("此时间位置不存在！"));
        return PlaceResult::Refused;
    }
    if (inRoom && !noRoomNeeded && ms.curseat < allren &&
        !st.ask(QStringLiteral("此课室的座位数：") + QString::number(ms.curseat) +
                QStringLiteral("比上课人数：") + QString::number(allren) +
                QStringLiteral("要少，您仍然希望继续吗？")))
        return PlaceResult::Refused;
    if (ms.curroom == -1 && !noRoomNeeded) {
        st.warn(QStringLiteral("此课程需要安排课室，请先选择一间课室！"));
        return PlaceResult::Refused;
    }
    if (inRoom && noRoomNeeded &&
        !st.ask(QStringLiteral("此课程不需要安排课室，您仍然希望安排此课室给它吗？")))
        return PlaceResult::Refused;
    if (inRoom && st.nearflag && qyid != ms.curqyid.toInt() &&
        !st.ask(QStringLiteral("此课程要求所在的区域与当前课室所在的区域不相同，您仍然希望继续吗？")))
        return PlaceResult::Refused;
    const bool outside = (rooms.startsWith(QLatin1Char('A')) && !rooms.contains(framed)) ||
                         (rooms.startsWith(QLatin1Char('B')) && rooms.contains(framed));
    if (inRoom && outside && !st.ask(QStringLiteral("此课室不在所限定的课室之中，您仍然希望继续吗？")))
        return PlaceResult::Refused;
    if (!blockInPart(st, jieno, js) &&
        !st.ask(QStringLiteral("此位置不能放下连续的") + n + QStringLiteral("节课，您仍然希望继续吗？")))
        return PlaceResult::Refused;
    bool allIn = true;
    for (int p = jieno; p <= jieno + js - 1; ++p)
        if (!engine::slotIn(allowed, engine::slotcode(xq, p))) allIn = false;
    if (!allIn && !st.ask(QStringLiteral("这连续的") + n +
                          QStringLiteral("节课不全在限定的时间范围内，您仍然的继续吗？")))
        return PlaceResult::Refused;
    if (!engine::ChkLessonDay(st, lx, kid, bans, w12, xq) &&
        !st.ask(QStringLiteral("若要排在此位置，将会出现该班同一天会上两次相同的课程，您仍然的继续吗？")))
        return PlaceResult::Refused;
    if (inRoom && !engine::IsRoomFree(st, ms.curroom, xq, jieno, js, w12) &&
        !st.ask(QStringLiteral("此课室此位置已无足够的空间来排这连续的") + n +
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

    bool ok;
    if (noRoomNeeded)
        ok = st.conn->exec(QStringLiteral("update ") + st.conb() +
                               QStringLiteral(" set flag=1, xq=?, jieno=? where conbid=?"),
                           {xq, jieno, conbid});
    else
        ok = st.conn->exec(QStringLiteral("update ") + st.conb() +
                               QStringLiteral(" set flag=1, xq=?, jieno=?, roomid=?, room=? where conbid=?"),
                           {xq, jieno, ms.curroom, ms.roomName(), conbid});
    if (!ok) {
        st.warn(st.conn->lastError());
        return PlaceResult::WriteFailed;
    }
    return PlaceResult::Placed;
}

} // namespace manual
