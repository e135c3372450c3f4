// dbdamage: telling a data file SQLite found damaged from every other failure, in the clerk's words.
#pragma once

#include <QString>

#include "platform/db.h"

namespace platform
{

// The failure is SQLite finding the file itself damaged: its pages or its header not as SQLite wrote them
// (SQLITE_CORRUPT, SQLITE_NOTADB), not a file another program holds nor a read the system refused.
bool damagedFile(const DbResult &failed);
// What SQLite found, in words the clerk can read (SQLite's own are English); empty when the failure is no
// damaged file.
QString damageFound(const DbResult &failed);

} // namespace platform
