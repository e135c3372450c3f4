#include "shell/dbread.h"

#include <limits>

#include "shell/appstate.h"

namespace shell
{

platform::DbResult eachRow(platform::Db &db, const QString &sql, const QVariantList &binds,
                           const std::function<void(const platform::DbQuery &row)> &take)
{
    platform::DbQuery q = db.query(sql, binds);
    while (q.next())
        take(q);
    return q.result();
}

platform::DbResult idsFit(platform::Db &db, const QString &table, const QString &column)
{
    // Each end in a query of its own: SQLite looks an end up in the key's index only for a lone min or max.
    platform::DbQuery q = db.query(
        QStringLiteral("select (select min(%1) from %2),(select max(%1) from %2)").arg(column, table));
    if (!q.next()) return q.result();
    for (const int end : {0, 1}) {
        if (q.isNull(end)) continue;
        const qlonglong id = q.value(end).toLongLong();
        if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
            return platform::DbResult::failure(
                QStringLiteral("数据文件中有一节课的编号（%1）超出了本系统能处理的范围（最大为%2），"
                               "它是在本系统之外写入的")
                    .arg(id)
                    .arg(std::numeric_limits<int>::max()));
    }
    return q.result();
}

void warnReadFailure(const AppState &st, const QString &lead, const platform::DbResult &failed)
{
    st.warn(lead + failed.reason());
}

} // namespace shell
