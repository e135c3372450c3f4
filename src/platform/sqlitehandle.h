// What the connection's files share of SQLite itself: the connection behind Qt SQL's, and how SQLite says
// that another connection holds the file. Used inside platform only.
#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace platform
{

// The SQLite connection behind an open Qt SQL connection, or null.
sqlite3 *sqliteOf(const QSqlDatabase &db);
// SQLite's primary result code says another connection holds a lock (SQLITE_BUSY, SQLITE_LOCKED).
bool heldElsewhere(int code);
// The reason of a step on a connection that is not open.
QString notOpen();

} // namespace platform
