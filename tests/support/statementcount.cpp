/*
 * While it lives, counts through an SQLite profile trace on the connection's handle: the
 * constructor installs ended() and the destructor removes it. With no handle, nothing is counted.
 */
#include "support/statementcount.h"

#include <sqlite3.h>

#include "platform/sqlitehandle.h"

namespace testing
{

StatementCount::StatementCount(platform::Db &db, const QString &table)
    : m_handle(platform::sqliteOf(db)), m_table(table)
{
    if (m_handle) sqlite3_trace_v2(m_handle, SQLITE_TRACE_PROFILE, &StatementCount::ended, this);
}

StatementCount::~StatementCount()
{
    if (m_handle) sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
}

int StatementCount::ended(unsigned type, void *self, void *statement, void *)
{
    auto *count = static_cast<StatementCount *>(self);
    auto *stmt = static_cast<sqlite3_stmt *>(statement);
    if (type != SQLITE_TRACE_PROFILE || !stmt) return 0;
    // The table match is a case-insensitive substring test on the SQL text, so a table whose name
    // contains the given one counts too.
    if (!QString::fromUtf8(sqlite3_sql(stmt)).contains(count->m_table, Qt::CaseInsensitive)) return 0;
    ++count->m_statements;
    // Reset as it is read: a statement that runs again counts only its new steps.
    count->m_scanned += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    return 0;
}

} // namespace testing
