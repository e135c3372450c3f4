// StatementCount: while it lives, counts the statements a connection runs on one table and the rows their
// full scans of a table step through (SQLite's own count of them), so that a test bounds what an action
// reads without timing it.
#pragma once

#include <QString>

struct sqlite3;

namespace platform
{
class Db;
}

namespace testing
{

class StatementCount
{
  public:
    // Counts the statements of db whose text names table.
    StatementCount(platform::Db &db, const QString &table);
    ~StatementCount();
    StatementCount(const StatementCount &) = delete;
    StatementCount &operator=(const StatementCount &) = delete;

    // The statements that named the table and ended since the count began.
    int statements() const { return m_statements; }
    // The rows their full table scans stepped through.
    qint64 scannedRows() const { return m_scanned; }

  private:
    static int ended(unsigned type, void *self, void *statement, void *);
    sqlite3 *m_handle = nullptr;
    QString m_table;
    int m_statements = 0;
    qint64 m_scanned = 0;
};

} // namespace testing
