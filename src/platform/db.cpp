#include "platform/db.h"

#include <QAtomicInt>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

#include "platform/busywait.h"
#include "platform/filewrite.h"
#include "platform/sqlitehandle.h"
#include "platform/useraction.h"

namespace platform
{

namespace
{
QAtomicInt g_counter;

QAtomicInt g_zhKeysMade;

// The "zh" collation: the Chinese locale's collator, texts equal under it in the order of their UTF-16 code
// units. A sort by name compares every name with many others, so each text's collation key is made once and
// kept, and a comparison of texts met before compares their keys (the collator's keys order as the collator
// compares). The keys of the names a file holds are kept up to a bound, then made afresh.
class ZhCollation
{
  public:
    int compare(const void *s1, int len1, const void *s2, int len2)
    {
        const QByteArrayView a(static_cast<const char *>(s1), len1), b(static_cast<const char *>(s2), len2);
        // Copies, cheap as the keys are shared: making the second may rehash the table.
        const QCollatorSortKey ka = keyOf(a), kb = keyOf(b);
        const int c = ka.compare(kb);
        if (c != 0) return c < 0 ? -1 : 1;
        const int t = QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseSensitive);
        return t < 0 ? -1 : (t > 0 ? 1 : 0);
    }

  private:
    static constexpr qsizetype MaxKept = 100000;
    QCollatorSortKey keyOf(QByteArrayView utf8)
    {
        if (const auto it = m_keys.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
            it != m_keys.cend())
            return *it;
        if (m_keys.size() >= MaxKept) m_keys.clear();
        g_zhKeysMade.fetchAndAddRelaxed(1);
        return *m_keys.emplace(utf8.toByteArray(), m_collator.sortKey(QString::fromUtf8(utf8)));
    }
    QCollator m_collator{QLocale(QLocale::Chinese, QLocale::China)};
    QHash<QByteArray, QCollatorSortKey> m_keys; // by the text's UTF-8
};

int zhCompare(void *arg, int len1, const void *s1, int len2, const void *s2)
{
    return static_cast<ZhCollation *>(arg)->compare(s1, len1, s2, len2);
}

void zhDestroy(void *arg)
{
    delete static_cast<ZhCollation *>(arg);
}

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.text();
    return t;
}

} // namespace

QString notOpen()
{
    return QStringLiteral("the data file is not open");
}

bool heldElsewhere(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// The SQLite connection behind an open Qt SQL connection, or null.
sqlite3 *sqliteOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 **>(v.data());
}

DbResult DbResult::failure(const QString &text, bool busy)
{
    DbResult r;
    r.m_ok = false;
    r.m_busy = busy;
    r.m_text = text;
    r.m_reason = busy ? QStringLiteral("数据文件正被另一程序占用（%1）").arg(text) : text;
    return r;
}

DbResult DbResult::failure(const QSqlError &e)
{
    return failure(errorText(e), heldElsewhere(e.nativeErrorCode().toInt()));
}

DbResult DbResult::stop()
{
    DbResult r = failure(QStringLiteral("已停止"));
    r.m_stopped = true;
    return r;
}

bool registerZhCollation(QSqlDatabase &db)
{
    sqlite3 *handle = sqliteOf(db);
    if (!handle) return false;
    return sqlite3_create_collation_v2(handle, "zh", SQLITE_UTF8, new ZhCollation, zhCompare, zhDestroy) ==
           SQLITE_OK;
}

int zhKeysMade()
{
    return g_zhKeysMade.loadRelaxed();
}

bool isSqliteFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(16);
    return head == QByteArray("SQLite format 3\0", 16);
}

Db::Db()
    : m_name(QStringLiteral("zorvik-%1").arg(g_counter.fetchAndAddRelaxed(1))),
      m_busy(std::make_unique<BusyWait>())
{
}

Db::~Db()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
    m_hold.unlock();
}

DataFileLock::Result Db::lock(const QString &dataPath, LockHolder *holder)
{
    close();
    return m_hold.lock(dataPath, holder);
}

DataFileLock::Result Db::claim(const QString &dataPath, LockHolder *holder,
                               const std::function<bool()> &whileWaiting)
{
    close();
    DataFileLock::Result r = DataFileLock::Result::Failed;
    waitAside([&] { r = m_hold.claim(dataPath, holder); }, whileWaiting);
    return r;
}

DataFileLock::Result Db::takeOver(const QString &dataPath, LockHolder *holder,
                                  const std::function<bool()> &whileWaiting)
{
    close();
    DataFileLock::Result r = DataFileLock::Result::Failed;
    waitAside([&] { r = m_hold.takeOver(dataPath, holder); }, whileWaiting);
    return r;
}

void Db::unlock()
{
    close();
    m_hold.unlock();
}

bool Db::replaceFile(const QString &from, SaveError *error, const std::function<bool()> &whileWaiting)
{
    close();
    return m_hold.replaceWith(from, error, whileWaiting);
}

DbResult Db::open(const QString &path)
{
    close();
    m_path = path;
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return DbResult::failure(QStringLiteral("file not found: %1").arg(path));
    // An empty file is a valid empty SQLite database; anything else must carry the SQLite header, so a
    // foreign file is refused before SQLite could touch it.
    if (fi.size() > 0 && !isSqliteFile(path))
        return DbResult::failure(QStringLiteral("not a data file: %1").arg(path));
    QSqlDatabase db = QSqlDatabase::contains(m_name)
                          ? QSqlDatabase::database(m_name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open()) return DbResult::failure(db.lastError());
    sqlite3_busy_handler(sqliteOf(db), &BusyWait::wait, m_busy.get());
    // Every statement is prepared under the connection's rules (the turn inside a transaction, the write
    // gate).
    sqlite3_set_authorizer(sqliteOf(db), &Db::authorize, this);
    registerZhCollation(db);
    // Make sure it really is a readable database (a damaged file fails here).
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const DbResult why = DbResult::failure(q.lastError());
        q.finish();
        db.close();
        return why;
    }
    q.finish();
    // A page cache that holds a large timetable whole (64 MiB at most; SQLite's own is 2 MiB): a scheduling
    // run reads every lesson and rewrites those it places, spread over the whole table, and a smaller cache
    // reads the same pages again and spills a commit's pages to the file before the commit.
    q.exec(QStringLiteral("pragma cache_size=-65536"));
    return {};
}

void Db::setWriteGate(std::function<bool()> mayWrite)
{
    m_writeGate = std::move(mayWrite);
    m_gateAsked = false;
}

bool Db::inTurnOfTransaction() const
{
    sqlite3 *db = sqliteOf(*this);
    return db && !sqlite3_get_autocommit(db) && UserAction::turns() > m_transactionTurns;
}

QString Db::turnRefusal()
{
    return QStringLiteral("一项正在进行的工作还没有写完数据文件，现在不能写入，请等它完成后再试");
}

namespace
{
// The refusal of a write the start's check of the file did not let through.
QString gateRefusal()
{
    return QStringLiteral("数据文件没有通过检查，不能写入");
}
} // namespace

bool Db::passedGate()
{
    if (!m_gateAsked) return false;
    m_gateAsked = false;
    // Asked here, outside SQLite: the gate may give the event loop turns while it waits, and what runs in
    // them may use this connection, which SQLite forbids from inside its authorizer. A copy is asked, since
    // a write in such a turn may find the gate open and lift it meanwhile.
    const std::function<bool()> gate = m_writeGate;
    if (!gate || !gate()) return false;
    m_writeGate = {};
    return true;
}

DbResult Db::failureOf(const QSqlError &e) const
{
    // Qt SQL's failed begin and commit keep the database's words but not its code: the connection's.
    sqlite3 *db = sqliteOf(*this);
    const int code = !e.nativeErrorCode().isEmpty() ? e.nativeErrorCode().toInt()
                     : db                           ? sqlite3_errcode(db)
                                                    : 0;
    if ((code & 0xff) == SQLITE_AUTH && !m_refusal.isEmpty()) return DbResult::failure(m_refusal);
    return DbResult::failure(e);
}

namespace
{
// Whether an action SQLite's authorizer reports while it prepares a statement writes the data file itself
// (table and database as the authorizer names them): a change of a table's rows or of the schema, not of a
// temporary table.
bool writesTheFile(int action, const char *table, const char *database)
{
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // SQLite keeps the schema as rows of its schema table. A statement that changes the schema says so by
        // its own action as well (a CREATE, DROP or ALTER below), while a read can change those rows in
        // SQLite's own parse too: the first use of a table-valued function on a connection
        // (pragma_table_info, as every open of a timetable reads a table's columns) declares it by a nested
        // parse that reports an UPDATE of sqlite_master. Such a row action alone writes nothing.
        if (table && (qstrcmp(table, "sqlite_master") == 0 || qstrcmp(table, "sqlite_schema") == 0 ||
                      qstrcmp(table, "sqlite_temp_master") == 0 || qstrcmp(table, "sqlite_temp_schema") == 0))
            return false;
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        break;
    default:
        return false;
    }
    // A temporary table lives outside the file.
    return !(database && qstrcmp(database, "temp") == 0);
}
} // namespace

// Only a statement that writes the file asks the gate: a read never waits for it. The gate is asked by the
// caller once SQLite has refused the statement (passedGate), never from in here.
int Db::authorize(void *self, int action, const char *table, const char *, const char *database, const char *)
{
    Db &db = *static_cast<Db *>(self);
    const bool writes = writesTheFile(action, table, database);
    const bool transaction = action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT;
    if (!writes && !transaction) return SQLITE_OK;
    if (db.inTurnOfTransaction()) {
        // A fault of the program, not of the file: said where the developer looks, and to the clerk through
        // the statement's failure.
        qWarning("a write inside another work's transaction, in a turn of its event loop, was refused");
        db.m_refusal = turnRefusal();
        return SQLITE_DENY;
    }
    // The transaction about to begin belongs to the code at this depth of turns (table: "BEGIN").
    if (action == SQLITE_TRANSACTION && table && qstrcmp(table, "BEGIN") == 0)
        db.m_transactionTurns = UserAction::turns();
    if (!writes || !db.m_writeGate) return SQLITE_OK;
    db.m_gateAsked = true;
    db.m_refusal = gateRefusal();
    return SQLITE_DENY;
}

void Db::close()
{
    setWriteGate({});
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) db.close();
    }
}

bool Db::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Db::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

sqlite3 *SqliteAccess::of(const Db &db)
{
    return sqliteOf(db.connection());
}

bool SqliteAccess::passedGate(Db &db)
{
    return db.passedGate();
}

QString SqliteAccess::refusal(const Db &db)
{
    return db.m_refusal;
}

DbQuery Db::query(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!isOpen()) return DbQuery(std::move(q), DbResult::failure(notOpen()));
    if (!q.prepare(sql) && !(passedGate() && q.prepare(sql))) {
        const DbResult why = failureOf(q.lastError());
        return DbQuery(std::move(q), why);
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        const DbResult why = failureOf(q.lastError());
        return DbQuery(std::move(q), why);
    }
    return DbQuery(std::move(q), {});
}

bool DbQuery::next()
{
    if (!m_result.ok()) return false;
    if (m_q.next()) return true;
    const QSqlError e = m_q.lastError();
    if (e.isValid()) m_result = DbResult::failure(e);
    return false;
}

DbResult Db::exec(const QString &sql, const QVariantList &binds)
{
    return query(sql, binds).result();
}

DbValue Db::scalar(const QString &sql, const QVariantList &binds)
{
    DbQuery q = query(sql, binds);
    if (q.isActive() && q.next()) return DbValue(q.value(0), {});
    return DbValue(QVariant(), q.result());
}

Read<QStringList> Db::columns(const QString &table)
{
    QStringList names;
    DbQuery q = query(QStringLiteral("select name from pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString();
    return {names, q.result()};
}

void Db::setBusyWait(int waitMs)
{
    m_busy->waitMs = waitMs;
}

int Db::busyWaits()
{
    return BusyWait::waits();
}

qint64 Db::lastInsertId()
{
    sqlite3 *db = sqliteOf(*this);
    return db ? sqlite3_last_insert_rowid(db) : 0;
}

DbResult Db::cacheFlush()
{
    sqlite3 *db = isOpen() ? sqliteOf(*this) : nullptr;
    if (!db) return DbResult::failure(notOpen());
    const int rc = sqlite3_db_cacheflush(db);
    if (rc == SQLITE_OK) return {};
    return DbResult::failure(QString::fromUtf8(sqlite3_errstr(rc)), heldElsewhere(rc));
}

DbResult Db::syncFile()
{
    sqlite3 *db = isOpen() ? sqliteOf(*this) : nullptr;
    if (!db) return DbResult::failure(notOpen());
    sqlite3_file *file = nullptr;
    int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    // A file not opened yet has nothing to sync.
    if (rc == SQLITE_OK && file && file->pMethods) rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    if (rc == SQLITE_OK) return {};
    return DbResult::failure(QString::fromUtf8(sqlite3_errstr(rc)), heldElsewhere(rc));
}

DbResult Db::begin()
{
    if (!isOpen()) return DbResult::failure(notOpen());
    QSqlDatabase db = connection();
    if (!db.transaction()) return failureOf(db.lastError());
    return {};
}

DbResult Db::commit()
{
    QSqlDatabase db = connection();
    if (!db.commit()) return failureOf(db.lastError());
    return {};
}

bool Db::rollback()
{
    QSqlDatabase db = connection();
    return db.rollback();
}

DbResult Db::commitOrRollback()
{
    const DbResult done = commit();
    if (!done) rollback();
    return done;
}

bool Db::copyTo(const QString &target, SaveError *error, const std::function<bool()> &step)
{
    const auto unreadable = [&](const QString &why) {
        return QStringLiteral("无法读取数据文件 %1：%2")
            .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()), why);
    };
    const auto unread = [&](const QString &why, bool held = false) {
        if (error) {
            *error = SaveError{false, unreadable(why)};
            error->held = held;
        }
        return false;
    };
    sqlite3 *db = sqliteOf(*this);
    if (!db) return unread(notOpen());
    // A file in WAL mode keeps committed pages beside it, where a copy of the file would miss them: it is
    // made an ordinary one first. The program never sets that mode; a restored file may come with it.
    if (scalar(QStringLiteral("pragma journal_mode")).toString() == QLatin1String("wal") &&
        scalar(QStringLiteral("pragma journal_mode=delete")).toString() != QLatin1String("delete"))
        return unread(QStringLiteral("不能结束它的 WAL 日志模式"));
    // The read takes SQLite's shared lock and the transaction keeps it to the end: no writer can then put
    // pages into the file, and the pages of a writer that died half-way have been rolled back.
    if (const DbResult begun = begin(); !begun) return unread(begun.reason(), begun.busy());
    struct ReadEnds {
        Db &db;
        ~ReadEnds() { db.rollback(); }
    } readEnds{*this};
    if (const DbValue read = scalar(QStringLiteral("select count(*) from sqlite_master"));
        !read.result().ok())
        return unread(read.result().reason(), read.result().busy());
    sqlite3_file *file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return unread(QStringLiteral("它不是磁盘上的文件"));
    sqlite3_int64 at = 0;
    return writeFileFrom(
        target, size,
        [&](QByteArray *chunk, QString *why) {
            const int n = int(std::min<sqlite3_int64>(size - at, 1 << 20));
            if (n == 0) return true;
            if (step && !step()) {
                *why = stoppedCopy();
                return false;
            }
            chunk->resize(n);
            if (const int rc = file->pMethods->xRead(file, chunk->data(), n, at); rc != SQLITE_OK) {
                const int code = sqlite3_system_errno(db);
                *why = unreadable(code ? QStringLiteral("读取文件时出错（%1）").arg(qt_error_string(code))
                                       : QString::fromUtf8(sqlite3_errstr(rc)));
                return false;
            }
            at += n;
            return true;
        },
        error, step, step, Written::Draft);
}

DbValue Db::checkIntegrity(bool quick)
{
    DbQuery q =
        query(quick ? QStringLiteral("pragma quick_check") : QStringLiteral("pragma integrity_check"));
    QStringList found;
    while (found.size() < 5 && q.next())
        found << q.value(0).toString();
    if (!q.result()) return DbValue(QVariant(), q.result());
    if (found.isEmpty()) return DbValue(QStringLiteral("no result"), {});
    return DbValue(found.join(QLatin1Char('\n')), {});
}

} // namespace platform
