#include "db.h"

#include <QAtomicInt>
#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace platform
{

namespace
{
QAtomicInt g_counter;

int zhCompare(void *arg, int len1, const void *s1, int len2, const void *s2)
{
    auto *collator = static_cast<QCollator *>(arg);
    const QString a = QString::fromUtf8(static_cast<const char *>(s1), len1);
    const QString b = QString::fromUtf8(static_cast<const char *>(s2), len2);
    const int c = collator->compare(a, b);
    if (c != 0) return c;
    // Equal under the collator but different texts still need a stable order.
    return a < b ? -1 : (b < a ? 1 : 0);
}

void zhDestroy(void *arg)
{
    delete static_cast<QCollator *>(arg);
}

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.text();
    return t;
}
} // namespace

bool registerZhCollation(QSqlDatabase &db)
{
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return false;
    sqlite3 *handle = *static_cast<sqlite3 **>(v.data());
    if (!handle) return false;
    auto *collator = new QCollator(QLocale(QLocale::Chinese, QLocale::China));
    return sqlite3_create_collation_v2(handle, "zh", SQLITE_UTF8, collator, zhCompare, zhDestroy) ==
           SQLITE_OK;
}

bool isSqliteFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(16);
    return head == QByteArray("SQLite format 3\0", 16);
}

Db::Db() : m_name(QStringLiteral("zorvik-%1").arg(g_counter.fetchAndAddRelaxed(1))) {}

Db::~Db()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

bool Db::open(const QString &path)
{
    close();
    m_error.clear();
    m_path = path;
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        m_error = QStringLiteral("file not found: %1").arg(path);
        return false;
    }
    // An empty file is a valid empty SQLite database; anything else must carry the SQLite header, so a
    // foreign file is refused before SQLite could touch it.
    if (fi.size() > 0 && !isSqliteFile(path)) {
        m_error = QStringLiteral("not a data file: %1").arg(path);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(m_name)
                          ? QSqlDatabase::database(m_name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        m_error = errorText(db.lastError());
        return false;
    }
    registerZhCollation(db);
    // Make sure it really is a readable database (a damaged file fails here).
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        m_error = errorText(q.lastError());
        q.finish();
        db.close();
        return false;
    }
    return true;
}

void Db::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) db.close();
    }
}

bool Db::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Db::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Db::query(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!isOpen()) {
        m_error = QStringLiteral("the data file is not open");
        return q;
    }
    if (!q.prepare(sql)) {
        m_error = errorText(q.lastError());
        return q;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) m_error = errorText(q.lastError());
    return q;
}

bool Db::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = query(sql, binds);
    return q.isActive();
}

QVariant Db::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = query(sql, binds);
    if (q.isActive() && q.next()) return q.value(0);
    return QVariant();
}

qint64 Db::lastInsertId()
{
    return scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
}

bool Db::begin()
{
    if (!isOpen()) return false;
    QSqlDatabase db = handle();
    if (!db.transaction()) {
        m_error = errorText(db.lastError());
        return false;
    }
    return true;
}

bool Db::commit()
{
    QSqlDatabase db = handle();
    if (!db.commit()) {
        m_error = errorText(db.lastError());
        return false;
    }
    return true;
}

bool Db::rollback()
{
    QSqlDatabase db = handle();
    return db.rollback();
}

} // namespace platform
