#include "shell/dbread.h"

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

void warnReadFailure(const AppState &st, const QString &lead, const platform::DbResult &failed)
{
    st.warn(lead + failed.reason());
}

} // namespace shell
