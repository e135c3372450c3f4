#include "school/manual/schooltemptable.h"

#include <QVariant>

#include "platform/db.h"
#include "shell/appstate.h"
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
        st.warn(QStringLiteral("不能进行临时调课：") + unplaced.result().reason());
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
        platform::DbQuery q =
            st.conn->query(QStringLiteral("select conbid, lx, bans, banc, kid, lesson, jsid, teacher, "
                                          "w12, roomid, room, xq, jieno, js from ") +
                           conb + QStringLiteral(" order by conbid"));
        done = q.result();
        while (done && q.next()) {
            const int js = q.value(13).toInt();
            for (int k = 1; done && k <= js; ++k)
                done = st.conn->exec(
                    QStringLiteral("insert into ") + conc +
                        QStringLiteral(" (conbid, lx, bans, banc, kid, lesson, jsid, teacher, flag, "
                                       "w12, roomid, room, xq, jieno) "
                                       "values (?,?,?,?,?,?,?,?,1,?,?,?,?,?)"),
                    {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6),
                     q.value(7), q.value(8), q.value(9), q.value(10), q.value(11),
                     q.value(12).toInt() + k - 1});
        }
        // A lesson that cannot be read ends the rows early: the copy is not complete.
        if (done) done = q.result();
    }
    if (done) done = tr.commit();
    if (!done) {
        st.warn(QStringLiteral("不能进行临时调课：") + done.reason());
        return false;
    }
    if (fill) st.placementsChanged();
    return true;
}

} // namespace school
