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

// What a read gave (value) and how it went (result): done, or the reason it failed. A failed read's value is
// whatever was read before the failure and is never shown in place of the whole.
template <class T> struct Read {
    T value{};
    platform::DbResult result;
    bool ok() const { return result.ok(); }
    static Read failed(const platform::DbResult &why) { return {T{}, why}; }
};

// Runs sql with binds on db and hands each row to take, in order; done when every row was read, otherwise
// the reason the query or a step to a later row failed.
platform::DbResult eachRow(platform::Db &db, const QString &sql, const QVariantList &binds,
                           const std::function<void(const platform::DbQuery &row)> &take);

// Tells the user once that a read failed: lead says what could not be read and what was not done
// ("读取课表失败，没有显示课表："), the reason follows.
void warnReadFailure(const AppState &st, const QString &lead, const platform::DbResult &failed);

} // namespace shell
