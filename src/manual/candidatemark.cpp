#include "manual/candidatemark.h"

#include <optional>

#include "engine/checks.h"
#include "engine/slotcode.h"
#include "engine/timecodes.h"
#include "manual/roomgrid.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"

namespace manual
{

namespace
{
// Marks that could not all be worked out are none: the grid loses them, and the user is told why.
int markingFailed(const shell::AppState &st, platform::GridModel &g, const platform::DbResult &why)
{
    ClsGreen(st, g);
    shell::warnFailure(st, QStringLiteral("标出可排位置失败："), why);
    return 0;
}
} // namespace

QString noSlotLeft(const QString &times)
{
    return QStringLiteral("此课的限定时间（%1）在本课表的排课时间内没有可排的位置，请先修改其限定时间。")
        .arg(engine::timesdesc(shell::Trim(times)));
}

int markCandidates(const shell::AppState &st, platform::GridModel &g, int conbid, const MarkRules &rules)
{
    HandLesson l;
    bool exists = false;
    if (const platform::DbResult read = readHandLesson(st, conbid, l, exists); !read)
        return markingFailed(st, g, read);
    if (!exists || l.js <= 0) return 0;
    const QString week = engine::allslots(st);
    const QString allowed = l.lx == 3 ? week : allowedPeriods(st, l.times);
    if (allowed.isEmpty() && !week.isEmpty()) {
        // Not one cell on any grid: the restriction names only slots the week does not have (days or parts
        // taken out since), or leaves none of them.
        st.warn(noSlotLeft(l.times));
        return 0;
    }
    if (!rules.marksGrid(l)) return 0;
    // The placed lessons of its teacher and classes are read once, at the first cell that asks, and every
    // cell is answered from them: one read of the lesson table however many cells the week has.
    std::optional<engine::PeopleBusy> busy;
    const shell::WeekShape shape = shell::WeekShape::of(st);
    const int periods = shape.periodsPerDay();
    int found = 0;
    for (int d = 1; d <= 7; ++d) {
        for (int p = 1; p <= periods; ++p) {
            if (!g.contains(p, d + 1)) continue;
            if (!g.text(p, d + 1).trimmed().isEmpty()) continue;
            if (!shape.hasPeriod(d, p) || !shape.inOnePart(p, l.js)) continue;
            if (!engine::slotIn(allowed, engine::slotcode(d, p))) continue;
            if (!busy) {
                platform::Read<engine::PeopleBusy> read = engine::PeopleBusy::read(
                    st, l.jsid, shell::IdList::eitherReading(l.bans), l.w12, l.conbid);
                if (!read.ok()) return markingFailed(st, g, read.result());
                busy = std::move(read).value();
            }
            if (!busy->freeAt(d, p, l.js)) continue;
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
