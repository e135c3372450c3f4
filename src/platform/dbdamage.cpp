/*
 * Recognises a damaged data file by comparing a failure's database text with SQLite's own texts
 * for SQLITE_CORRUPT and SQLITE_NOTADB, then words it.
 */
#include "platform/dbdamage.h"

#include <sqlite3.h>

namespace platform
{

bool damagedFile(const DbResult &failed)
{
    const QString text = failed.databaseText();
    return !failed.ok() && (text == QLatin1String(sqlite3_errstr(SQLITE_CORRUPT)) ||
                            text == QLatin1String(sqlite3_errstr(SQLITE_NOTADB)));
}

QString damageFound(const DbResult &failed)
{
    // Any other failure, or a success, gets no words.
    if (!damagedFile(failed)) return QString();
    return failed.databaseText() == QLatin1String(sqlite3_errstr(SQLITE_NOTADB))
               ? QStringLiteral("文件头已损坏，不能识别为数据库")
               : QStringLiteral("文件中的数据已损坏，不能读取");
}

} // namespace platform
