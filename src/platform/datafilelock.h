// LockHolder: who holds a data file's lock, as its lock file tells. The lock itself is taken and held by
// the connection (Db::lock, in datafilelock.cpp).
#pragma once

#include <QDateTime>
#include <QString>

namespace platform
{

// The program that holds a data file's lock, as far as the lock file tells. Of a lock file this user may
// not read, only its owner and the time it was written are known.
struct LockHolder {
    qint64 pid = 0;
    QString hostname;
    QString appname;
    QString owner; // the user the lock file belongs to (a number when the system knows no name)
    QDateTime written;
};

} // namespace platform
