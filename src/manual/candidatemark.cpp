#include "candidatemark.h"

#include <QSqlQuery>
#include <QVariant>

#include "appstate.h"
#include "checks.h"
#include "kcbgrid.h"
#include "manualplace.h"
#include "roomgrid.h"
#include "slotcode.h"

namespace manual
{

int BeginChk(const shell::AppState &st, platform::GridModel &g, const ManState &ms, int conbid)
{
    if (ms.curroom == 0) {
        st.warn(QStringLiteral("您尚未选择课室！"));
        return 0;
    }
    ClsGreen(st, g);
    if (!st.conn) return 0;
    QSqlQuery q = st.conn->query(QStringLiteral("select lx, js, bans, jsid, times, rooms, kid, w12 from ") +
                                     st.conb() + QStringLiteral(" where conbid=?"),
                                 {conbid});
    if (!q.isActive() || !q.next()) return 0;
    const int lx = q.value(0).toInt();
    const int js = q.value(1).toInt();
    const QString bans = q.value(2).toString();
    const int jsid = q.value(3).toInt();
    const QString times = q.value(4).toString();
    const QString rooms = q.value(5).toString();
    const int kid = q.value(6).toInt();
    const int w12 = q.value(7).toInt();
    q.finish();
    if (js <= 0) return 0;

    // Room conditions: no marks where the drop would stop at once (a lesson that needs a room on the node
    // of lessons without one) or where the shown room is outside the lesson's room restriction.
    const QString framed = QStringLiteral(":") + QString::number(ms.curroom) + QStringLiteral(":");
    if (ms.curroom == -1 && !rooms.startsWith(QLatin1Char('D'))) return 0;
    if (ms.curroom > 0 && ((rooms.startsWith(QLatin1Char('A')) && !rooms.contains(framed)) ||
                           (rooms.startsWith(QLatin1Char('B')) && rooms.contains(framed))))
        return 0;

    const QString allowed = lx == 3 ? engine::allslots(st) : allowedPeriods(st, times);
    const QList<int> classes = engine::banlist(bans);
    const int periods = st.js1 + st.js2 + st.js3;
    int found = 0;
    for (int d = 1; d <= 7; ++d) {
        for (int p = 1; p <= periods; ++p) {
            if (!g.contains(p, d + 1)) continue;
            if (!g.text(p, d + 1).trimmed().isEmpty()) continue;
            if (!partOpen(st, d, p)) continue;
            if (!blockInPart(st, p, js)) continue;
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
                if (g.contains(r, d + 1) && g.text(r, d + 1).trimmed().isEmpty())
                    g.setCellBackground(r, d + 1, shell::kcbcolor::candidate());
        }
    }
    return found;
}

} // namespace manual
