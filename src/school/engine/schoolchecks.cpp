#include "school/engine/schoolchecks.h"

#include <QSqlQuery>
#include <QVariant>

#include "engine/checks.h"
#include "engine/weekmeet.h"
#include "shell/appstate.h"

namespace school
{

using engine::countOf;

bool ChkJsAdjacent(const shell::AppState &st, int jsid, int xq, int jieno, int js)
{
    const qint64 conditions =
        countOf(st, QStringLiteral("select count(*) from %1 where jsid=?").arg(st.cona()), {jsid});
    if (conditions < 0) return false;
    if (conditions < 2) return true;
    QSqlQuery q = st.conn->query(
        QStringLiteral("select jieno,js from %1 where jsid=? and flag=1 and xq=? order by conbid")
            .arg(st.conb()),
        {jsid, xq});
    if (!q.isActive()) return false;
    if (!q.next()) return true;
    const int j0 = q.value(0).toInt(), s0 = q.value(1).toInt();
    return j0 == jieno + js || j0 + s0 == jieno;
}

bool ChkLessonDay(const shell::AppState &st, int kid, const QString &bans, int w12, int xq, int except)
{
    QString sql =
        QStringLiteral("select count(*) from %1 where kid=? and rtrim(bans)=rtrim(?) and xq=? and flag=1")
            .arg(st.conb());
    QVariantList binds{kid, bans, xq};
    engine::addParityFilter(sql, binds, w12);
    if (except > 0) {
        sql += QStringLiteral(" and conbid<>?");
        binds << except;
    }
    return countOf(st, sql, binds) == 0;
}

} // namespace school
