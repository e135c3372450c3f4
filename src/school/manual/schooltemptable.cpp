#include "school/manual/schooltemptable.h"

#include "platform/db.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbcomm.h"
#include "shell/options.h"

namespace school
{

bool beginTempTable(const shell::AppState &st)
{
    if (st.kbid == 0 || !st.conn) {
        st.warn(QStringLiteral("您还没有打开课表，不能进行此项操作！"));
        return false;
    }
    if (st.curzt < 2) {
        st.warn(QStringLiteral("您的排课还没有完成，一定要把所有的课程条件全部排完后，才能进行临时调课！"));
        return false;
    }
    const QString conb = st.conb();
    const QString conc = st.conc();
    const platform::DbValue unplaced =
        st.conn->scalar(QStringLiteral("select count(*) from ") + conb + QStringLiteral(" where flag=0"));
    if (!unplaced.result()) {
        shell::warnFailure(st, QStringLiteral("不能进行临时调课："), unplaced.result());
        return false;
    }
    if (unplaced.toInt() > 0) {
        st.warn(QStringLiteral("临时调课一定要在所有的课全部排完之后，才能进行，现在不能进行临时调课！"));
        return false;
    }
    const bool keep = !st.settings || shell::ValInt(shell::option(*st.settings, QStringLiteral("TempSavTem"),
                                                                  QStringLiteral("1"))) == 1;

    // Emptying and refilling belong together: a failure leaves the table as it was.
    platform::Transaction tr(*st.conn);
    platform::DbResult done = tr.begun();
    if (done && !keep) done = st.conn->exec(QStringLiteral("delete from ") + conc);
    bool fill = false;
    if (done) {
        const platform::DbValue rows = st.conn->scalar(QStringLiteral("select count(*) from ") + conc);
        done = rows.result();
        fill = done && rows.toInt() == 0;
    }
    if (fill) {
        // One statement copies every period of every lesson, in lesson order and within a lesson period by
        // period (the counter numbers the rows so): a lesson of js periods from jieno on stands in the
        // rows jieno, jieno + 1, ..., jieno + js - 1. Rows whose ids the program could not name are never
        // written: when the periods would pass its highest id, none is copied.
        const QString periods =
            QStringLiteral("with recursive k(n) as (select 1 union all select n+1 from k where n<(select "
                           "max(js) from %1)) %2 from %1 b join k on k.n<=b.js")
                .arg(conb);
        const platform::DbValue count = st.conn->scalar(periods.arg(QStringLiteral("select count(*)")));
        done = count.result();
        if (done)
            done = shell::idsLeft(*st.conn, conc, QStringLiteral("concid"), count.toLongLong(),
                                  QStringLiteral("临时课表中的课"));
        if (done)
            done = st.conn->exec(
                periods.arg(
                    QStringLiteral("insert into %1 (conbid, lx, bans, banc, kid, lesson, jsid, teacher, "
                                   "flag, w12, roomid, room, xq, jieno) "
                                   "select b.conbid, b.lx, b.bans, b.banc, b.kid, b.lesson, b.jsid, "
                                   "b.teacher, 1, b.w12, b.roomid, b.room, b.xq, ifnull(b.jieno,0)+k.n-1")
                        .arg(conc)) +
                QStringLiteral(" order by b.conbid, k.n"));
    }
    if (done) done = tr.commit();
    if (!done) {
        shell::warnFailure(st, QStringLiteral("不能进行临时调课："), done);
        return false;
    }
    if (fill) st.placementsChanged();
    return true;
}

} // namespace school
