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

// The ids of column of table all fit the program's 32-bit ids: done, or the id that does not as the reason
// (or why the ids could not be read). The program gives no larger id, but another program may have written
// one into the data file: read into a 32-bit id it would stand for another row or for none, and a write by
// it would change that row or nothing. Such a timetable is not opened, and what writes rows by id (a
// scheduling run, a guarded write) refuses to while one does not fit. Two lookups of a few pages when column
// is the table's key.
platform::DbResult idsFit(platform::Db &db, const QString &table, const QString &column);

// Tells the user once that a read failed: lead says what could not be read and what was not done
// ("读取课表失败，没有显示课表："), the reason follows.
void warnReadFailure(const AppState &st, const QString &lead, const platform::DbResult &failed);

} // namespace shell
