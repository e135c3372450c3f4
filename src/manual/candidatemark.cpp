#include "manual/candidatemark.h"

#include "engine/checks.h"
#include "engine/slotcode.h"
#include "manual/roomgrid.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"

namespace manual
{

int markCandidates(const shell::AppState &st, platform::GridModel &g, int conbid, const MarkRules &rules)
{
    HandLesson l;
    if (!readHandLesson(st, conbid, l) || l.js <= 0) return 0;
    if (!rules.marksGrid(l)) return 0;

    const QString allowed = l.lx == 3 ? engine::allslots(st) : allowedPeriods(st, l.times);
    const QList<int> classes = shell::IdList::readLeftToRight(l.bans);
    const shell::WeekShape week = shell::WeekShape::of(st);
    const int periods = week.periodsPerDay();
    int found = 0;
    for (int d = 1; d <= 7; ++d) {
        for (int p = 1; p <= periods; ++p) {
            if (!g.contains(p, d + 1)) continue;
            if (!g.text(p, d + 1).trimmed().isEmpty()) continue;
            if (!week.hasPeriod(d, p) || !week.inOnePart(p, l.js)) continue;
            if (!engine::slotIn(allowed, engine::slotcode(d, p))) continue;
            if (l.jsid > 0 && !engine::IsTeacherFree(st, l.jsid, d, p, l.js, l.w12, conbid)) continue;
            bool classesFree = true;
            for (int banid : classes)
                if (!engine::IsBanFree(st, banid, d, p, l.js, l.w12, conbid)) {
                    classesFree = false;
                    break;
                }
            if (!classesFree) continue;
            ++found;
            for (int r = p; r <= p + l.js - 1; ++r)
                if (g.contains(r, d + 1) && (!rules.emptyCellsOnly || g.text(r, d + 1).trimmed().isEmpty()))
                    g.setCellBackground(r, d + 1, shell::kcbcolor::candidate());
        }
    }
    return found;
}

int BeginChk(const shell::AppState &st, platform::GridModel &g, const ManState &ms, int conbid)
{
    if (ms.curroom == 0) {
        st.warn(QStringLiteral("您尚未选择课室！"));
        return 0;
    }
    ClsGreen(st, g);
    // No marks where the drop would stop at once (a lesson that needs a room on the node of lessons without
    // one) or where the shown room is outside the lesson's room restriction.
    MarkRules rules;
    rules.marksGrid = [&ms](const HandLesson &l) {
        if (ms.curroom == -1) return l.rooms.startsWith(QLatin1Char('D'));
        const bool listed = shell::IdList(l.rooms).contains(ms.curroom);
        return !((l.rooms.startsWith(QLatin1Char('A')) && !listed) ||
                 (l.rooms.startsWith(QLatin1Char('B')) && listed));
    };
    return markCandidates(st, g, conbid, rules);
}

} // namespace manual
