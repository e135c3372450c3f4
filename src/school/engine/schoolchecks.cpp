/*
 * Answers two of the school's placement tests with database queries. One checks whether a
 * teacher's new block of periods adjoins that teacher's first placed lesson of the weekday. The
 * other checks whether a course already has a placed lesson for the same class list that day.
 */
#include "school/engine/schoolchecks.h"

#include <QVariant>

#include "engine/checks.h"
#include "engine/weekmeet.h"
#include "shell/appstate.h"

namespace school
{

using engine::countOf;

engine::Answer ChkJsAdjacent(const shell::AppState &st, int jsid, int xq, int jieno, int js)
{
    const platform::DbValue conditions =
        countOf(st, QStringLiteral("select count(*) from %1 where jsid=?").arg(st.cona()), {jsid});
    if (!conditions.result()) return engine::Answer::failure(conditions.result());
    // Adjacency applies only to a teacher with two or more rows in the conditions table, so the
    // lesson query is skipped otherwise.
    if (conditions.toLongLong() < 2) return engine::Answer::of(true);
    platform::DbQuery q = st.conn->query(
        QStringLiteral("select jieno,js from %1 where jsid=? and flag=1 and xq=? order by conbid")
            .arg(st.conb()),
        {jsid, xq});
    // No placed lesson that weekday means nothing to adjoin, so the answer is true unless the
    // query itself failed.
    if (!q.next()) return q.result() ? engine::Answer::of(true) : engine::Answer::failure(q.result());
    const int j0 = q.value(0).toInt(), s0 = q.value(1).toInt();
    // Example: the first lesson starts at period 5 and lasts 2, so a 2-period block from period 3
    // (3+2=5) or from period 7 (5+2) passes, and one from period 4 fails.
    return engine::Answer::of(j0 == jieno + js || j0 + s0 == jieno);
}

engine::Answer ChkLessonDay(const shell::AppState &st, int kid, const QString &bans, int w12, int xq,
                            int except)
{
    QString sql =
        QStringLiteral("select count(*) from %1 where kid=? and rtrim(bans)=rtrim(?) and xq=? and flag=1")
            .arg(st.conb());
    QVariantList binds{kid, bans, xq};
    engine::addParityFilter(sql, binds, w12);
    // Only a positive id is excluded, so 0 or a negative id leaves every placed lesson in the
    // count.
    if (except > 0) {
        sql += QStringLiteral(" and conbid<>?");
        binds << except;
    }
    return engine::noneCounted(st, sql, binds);
}

} // namespace school
