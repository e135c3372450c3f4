// dbread: the reads behind the views, prints, exports, searches and lists: a read hands back what it read
// with how the read went, as a write hands back its result, and a command that could not read tells the
// user once with the database's reason and what it did not do.
#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <utility>

#include "platform/db.h"

namespace shell
{

struct AppState;

// What a read gave and how it went (the connection's own reads hand it back too).
using platform::Read;

// Runs sql with binds on db and hands each row to take, in order; done when every row was read, otherwise
// the reason the query or a step to a later row failed.
platform::DbResult eachRow(platform::Db &db, const QString &sql, const QVariantList &binds,
                           const std::function<void(const platform::DbQuery &row)> &take);

// Runs sql with binds on db and adds each row, in order, to value (what it starts with) through
// add(value, row): the value when every row was read, otherwise the reason the query or a step to a later row
// failed, and no value.
template <class T, class Add>
Read<T> readRows(platform::Db &db, const QString &sql, const QVariantList &binds, T value, Add add)
{
    const platform::DbResult read =
        eachRow(db, sql, binds, [&value, &add](const platform::DbQuery &row) { add(value, row); });
    return {std::move(value), read};
}

// Tells the user once that a read failed: lead says what could not be read and what was not done
// ("读取课表失败，没有显示课表："), the reason follows.
void warnReadFailure(const AppState &st, const QString &lead, const platform::DbResult &failed);

} // namespace shell
