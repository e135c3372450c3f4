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

// The ids of column of table are what the program names its rows by: column is the key SQLite numbers the
// rows by (its integer primary key: every id a whole number, one row each, and a new row given one), and
// every id fits the program's 32-bit ids. Done, or the reason naming the row that breaks it (or why the ids
// could not be read). The program writes no other table, but another program may have rebuilt the table or
// written a larger id: read into a 32-bit id such an id stands for another row or for none, and a write by
// it changes that row or nothing. Such a timetable is not opened, and what writes rows by id (a scheduling
// run, a guarded write) refuses to. Cheap on a table of any size when column is the key: one look at the
// schema and two lookups of a few pages; otherwise the table is read to name the row.
platform::DbResult idsFit(platform::Db &db, const QString &table, const QString &column);

// There are ids left for count more rows of table, the next ids SQLite gives them in column (one past the
// highest the table holds or, counting its ids, ever held) within the program's 32-bit ids: done, or words
// saying that adding them would pass the program's highest id (what names the rows, "课"). Asked before
// rows are added, so that the program never writes an id that it would then refuse. Two lookups.
platform::DbResult idsLeft(platform::Db &db, const QString &table, const QString &column, qint64 count,
                           const QString &what);

// Tells the user once that a read failed: lead says what could not be read and what was not done
// ("读取课表失败，没有显示课表："), the reason follows. A read the clerk stopped is told nothing: a command
// that tells every read that is not ok() this way shows nothing for a stop, as it shows nothing read.
void warnReadFailure(const AppState &st, const QString &lead, const platform::DbResult &failed);

} // namespace shell
