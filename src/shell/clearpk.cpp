/*
 * Clears the open timetable's scheduling in one transaction: it deletes the fixed pre-scheduled
 * lessons only when the ClearPrePk option is 1, unplaces each placed ordinary lesson, and sets the
 * timetable's curzt back to 1. Only after the commit succeeds are st.curzt, the placements and the
 * windows updated.
 */
#include "shell/clearpk.h"

#include "shell/dbread.h"
#include "shell/edition.h"
#include "shell/options.h"

namespace shell
{

bool clearpk(AppState &st, const std::function<void()> &cleared)
{
    if (st.kbid == 0) return false;
    // A curzt below 2 means nothing has been scheduled yet.
    if (st.curzt < 2) {
        st.warn(QStringLiteral("尚未排课，没有需要清除的排课结果！"));
        return false;
    }
    if (!st.ask(QStringLiteral("清除排课，将会把自动排课及手工排课的所有结果清除，您确定要清除排课吗？")))
        return false;
    const bool dropFixed = optionInt(*st.settings, QStringLiteral("ClearPrePk")) == 1;

    platform::Db &db = *st.conn;
    platform::Transaction tx(db);
    platform::DbResult done = tx.begun();
    // Fixed lessons of pre-scheduling stay placed unless the option drops them.
    if (done && dropFixed)
        done = db.exec(QStringLiteral("delete from %1 where %2").arg(st.conb(), st.edition->fixedLesson));
    // Each step runs only if the one before it succeeded, so any failure leaves the transaction
    // uncommitted.
    if (done)
        done = db.exec(QStringLiteral("update %1 set flag=0,roomid=0,xq=0,jieno=0 where flag=1 and %2")
                           .arg(st.conb(), st.edition->ordinaryLesson));
    if (done) done = db.exec(QStringLiteral("update info set curzt=1 where kbid=?"), {st.kbid});
    if (done) done = tx.commit();
    if (!done) {
        warnFailure(st, QStringLiteral("清除排课失败："), done);
        return false;
    }
    // Kept in step with the info row written above.
    st.curzt = 1;
    st.placementsChanged();
    if (cleared) cleared();
    // It went through: no warning.
    st.inform(QStringLiteral("清除排课成功！"));
    return true;
}

} // namespace shell
