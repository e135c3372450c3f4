// What the connection's files share of SQLite itself: the connection behind Qt SQL's and behind a Db, the
// "zh" collation, and how SQLite says that another connection holds the file. Used inside platform only
// (and by the benchmarks' probes of what SQLite does): everything else reaches the data file through Db.
#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace platform
{

class Db;

// The SQLite connection behind an open Qt SQL connection, or null.
sqlite3 *sqliteOf(const QSqlDatabase &db);

// The one way past the wrapper to a Db's own SQLite connection.
class SqliteAccess
{
  public:
    // Null when db is not open.
    static sqlite3 *of(const Db &db);
    // A statement that failed to prepare was refused only until the write gate was asked, and the gate
    // has now let it through: it is to be prepared again (Db::passedGate).
    static bool passedGate(Db &db);
    // Why the connection itself refused the statement prepared last (SQLITE_AUTH), empty when it did not.
    static QString refusal(const Db &db);
};
inline sqlite3 *sqliteOf(const Db &db)
{
    return SqliteAccess::of(db);
}

// Registers the "zh" collation on an open SQLite connection (pinyin order through QCollator).
bool registerZhCollation(QSqlDatabase &db);
// How many texts the "zh" collation has made a collation key for in this program: each text once while
// its key is kept.
int zhKeysMade();
// SQLite's primary result code says another connection holds a lock (SQLITE_BUSY, SQLITE_LOCKED).
bool heldElsewhere(int code);
// The reason of a step on a connection that is not open.
QString notOpen();

} // namespace platform
