// Db: the one connection to the data file (SQLite through Qt SQL), with bound-parameter helpers,
// transactions and the "zh" collation that sorts names in pinyin order.
#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/datafilelock.h"

namespace platform
{

class BusyWait;
struct SaveError;

// How a step that reads or writes the file went: done, or failed with the database's reason. Handed back by
// the steps a caller gives up at, so that the reason it shows is the one of this failure.
class DbResult
{
  public:
    DbResult() = default; // done
    // A failure with the database's own words; busy when another connection held the file.
    static DbResult failure(const QString &text, bool busy = false);
    // The failure of a statement, with the database's reason (its own text, not the driver's).
    static DbResult failure(const QSqlError &e);
    // The work the step was part of was stopped by the clerk: not done, so that a caller that asks only
    // ok() never takes what was read before the stop for the whole; the stop itself is nothing to tell.
    static DbResult stop();
    bool ok() const { return m_ok; }
    bool stopped() const { return m_stopped; }
    explicit operator bool() const { return m_ok; }
    // Why it failed, as the user is told (empty when done): the database's words, led for a held file by
    // what holds it ("数据文件正被另一程序占用（database is locked）").
    const QString &reason() const { return m_reason; }
    // The database's own words alone.
    const QString &databaseText() const { return m_text; }
    // The step failed because another connection held the file (a lock it did not give up in time), not
    // because of the file itself.
    bool busy() const { return m_busy; }

  private:
    bool m_ok = true;
    bool m_busy = false;
    bool m_stopped = false;
    QString m_reason;
    QString m_text;
};

// A query Db ran, with how it went: the rows, and result() done or the reason the query could not be
// prepared or run, or the reason a step to a later row failed. A loop over the rows ends at the end of the
// rows or at such a failure: result() after the loop tells the two apart. The query holds the Qt query
// rather than being one, so it cannot be sliced into a QSqlQuery that steps past a failure unseen; a row
// handed on is a const DbQuery, which reads the current row and cannot step.
class DbQuery
{
  public:
    DbQuery(QSqlQuery &&q, DbResult result) : m_q(std::move(q)), m_result(std::move(result)) {}
    DbQuery(DbQuery &&) = default;
    DbQuery &operator=(DbQuery &&) = default;
    DbQuery(const DbQuery &) = delete;
    DbQuery &operator=(const DbQuery &) = delete;

    const DbResult &result() const { return m_result; }
    // The next row: false at the end of the rows, after a failure (kept in result()), or on a query that
    // did not run.
    bool next();
    // The query ran (its statement was prepared and executed).
    bool isActive() const { return m_q.isActive(); }
    // The query stands on a row (a next() that found one).
    bool isValid() const { return m_q.isValid(); }
    // The current row's columns, by position or name.
    QVariant value(int column) const { return m_q.value(column); }
    QVariant value(const QString &column) const { return m_q.value(column); }
    bool isNull(int column) const { return m_q.isNull(column); }
    bool isNull(const QString &column) const { return m_q.isNull(column); }
    // The columns of the current row, with their names.
    QSqlRecord record() const { return m_q.record(); }
    // The rows an update or delete changed.
    int numRowsAffected() const { return m_q.numRowsAffected(); }
    // The id the database gave the row an insert added.
    QVariant lastInsertId() const { return m_q.lastInsertId(); }
    // Lets go of the rows not read yet (the statement's read lock with them); the query stays as it ended.
    void finish() { m_q.finish(); }

  private:
    QSqlQuery m_q;
    DbResult m_result;
};
static_assert(!std::is_convertible_v<DbQuery &, QSqlQuery &> && !std::is_convertible_v<DbQuery, QSqlQuery> &&
                  !std::is_base_of_v<QSqlQuery, DbQuery>,
              "a DbQuery steps only through its own next(), which keeps a failed step");

// The first column of a query's first row, with how the read went: invalid when there is no row or the read
// failed, and then result() tells the two apart. Like DbQuery it holds the value rather than being one, so a
// copy into a plain QVariant is made on purpose (value()), never by slicing the result away.
class DbValue
{
  public:
    DbValue(QVariant &&v, DbResult result) : m_value(std::move(v)), m_result(std::move(result)) {}
    const DbResult &result() const { return m_result; }
    const QVariant &value() const { return m_value; }
    bool isValid() const { return m_value.isValid(); }
    bool isNull() const { return m_value.isNull(); }
    int toInt() const { return m_value.toInt(); }
    qlonglong toLongLong() const { return m_value.toLongLong(); }
    QString toString() const { return m_value.toString(); }

  private:
    QVariant m_value;
    DbResult m_result;
};
static_assert(!std::is_convertible_v<DbValue, QVariant> && !std::is_base_of_v<QVariant, DbValue>,
              "a DbValue's result goes only where its value goes");

// What a read gave and how it went: done, or the reason it failed. Only a read that succeeded hands a value:
// a failed read keeps nothing of what was read before the failure (its value() is empty), so a part can
// never be shown in place of the whole.
template <class T> class Read
{
  public:
    // A read that succeeded and found nothing.
    Read() = default;
    // What was read, with how the read went: kept only when the read succeeded.
    Read(T value, DbResult result = {}) : m_result(std::move(result))
    {
        if (m_result.ok()) m_value = std::move(value);
    }
    static Read failed(const DbResult &why) { return Read(T{}, why); }

    bool ok() const { return m_result.ok(); }
    // The read was stopped by the clerk (and so is not ok() either).
    bool stopped() const { return m_result.stopped(); }
    const DbResult &result() const { return m_result; }
    // The value of a read that succeeded; empty for one that failed.
    const T &value() const & { return m_value; }
    T value() && { return std::move(m_value); }

  private:
    T m_value{};
    DbResult m_result;
};

// Every call that can fail hands back its reason (DbResult, or the query or value with its result()); the
// connection keeps no "last error" for a caller to read afterwards.
class Db
{
  public:
    Db();
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // Opens path as an existing data file. Fails when the file is missing or is not an SQLite database; the
    // file itself is never changed by a failed open.
    DbResult open(const QString &path);
    void close();
    bool isOpen() const;
    const QString &path() const { return m_path; }

    // Prepares sql, binds the values in order to its '?' placeholders and runs it. The query's isActive()
    // tells success, its result() the reason of a failure.
    DbQuery query(const QString &sql, const QVariantList &binds = {});
    // Runs a statement.
    DbResult exec(const QString &sql, const QVariantList &binds = {});
    // First column of the first row, invalid when there is none or the query failed.
    DbValue scalar(const QString &sql, const QVariantList &binds = {});
    // The names of a table's columns in their order (none for a table the file does not have), or the
    // reason they could not be read.
    Read<QStringList> columns(const QString &table);
    // Id the database gave the row the last insert added (0 when the data file is not open).
    qint64 lastInsertId();

    // A file another connection holds is waited for once in an action of the user (UserAction, which the
    // program marks), at most waitMs (5 s unless set; 0: not at all): when that wait runs out, every later
    // statement of the action that finds the file held fails at once, on whichever connection.
    void setBusyWait(int waitMs);
    // How many times a statement of any connection has waited for a held file since the program started.
    static int busyWaits();

    // A turn inside the transaction: a long work that holds its transaction open gives the event loop its
    // turns (platform::UserAction::Turn: a decomposition, a scheduling run's batch, a write waiting for the
    // start's check), and what runs in such a turn runs on this same connection, inside that transaction.
    // The rule, checked as every statement is prepared: a read there joins the transaction (it sees the
    // work's rows not yet committed); a write of the file, a begin, a commit or a rollback is refused with
    // turnRefusal(), so that nothing is committed or rolled back with a work it is no part of, and the
    // work's transaction is left as the work has it. Code outside any turn, or in a turn inside which the
    // transaction began, is the transaction's own.
    bool inTurnOfTransaction() const;
    static QString turnRefusal();

    DbResult begin();
    DbResult commit();
    bool rollback();
    // Commits the open transaction, or rolls it back when the commit fails (the commit's reason returned).
    DbResult commitOrRollback();
    // SQLite's sqlite3_db_cacheflush: the pages the open transaction changed go into the file now (the
    // journal synced first), without a commit, so the commit that follows has only the pages changed since
    // to write.
    DbResult cacheFlush();
    // The data file's pages written so far go to the disk (the file's sync), in a transaction or out of
    // one: a long transaction that writes its pages ahead (cacheFlush) and syncs them as it goes leaves
    // its commit little to sync.
    DbResult syncFile();

    // Writes a byte-for-byte copy of the open data file as the whole file target through the checked write
    // (writeFileFrom): forced onto the disk, its close checked, and only then renamed over an older file,
    // which otherwise stays as it was. The bytes are read through SQLite's own descriptor of the file, under
    // a read transaction of this connection, so that the copy holds whole transactions: no other
    // connection's changes reach the file while it is read, and no descriptor of the file is opened and
    // closed beside SQLite's (a close would let go of its locks). The connection stays open and must have
    // no transaction open. False with the reason in *error (error->file false when the data file could not
    // be read, and error->held too when another connection held it past the wait).
    // step, when given, comes before every chunk of the copy and before its rename: false stops it (the
    // target as it was, nothing beside it); it is also the wait's turn while the disk takes the copy, which
    // a stop gives up. The target is a part file its caller renames into place or removes (Written::Draft):
    // a stop while the disk takes its name removes it.
    bool copyTo(const QString &target, SaveError *error = nullptr, const std::function<bool()> &step = {});

    // "ok" when the database passes pragma integrity_check (quick: quick_check), otherwise what the check
    // found (its first lines) or why it could not run.
    // The integrity check's findings ("ok" for a sound file), or the reason the check could not be read.
    DbValue checkIntegrity(bool quick);

    // Until the file is known to be sound, a statement that would write it (not a temporary table) asks
    // mayWrite before it is prepared, outside SQLite, so that mayWrite may wait and give the event loop its
    // turns; false refuses it ("not authorized"), and nothing of it is written. A read never asks. The gate
    // holds until mayWrite answers true once, or the connection closes (an empty function lifts it).
    void setWriteGate(std::function<bool()> mayWrite);

    // One program per data file (DataFileLock): the lock file beside the data file and the file itself, held
    // by the connection whether it is open or not. Each step that lets a file go or holds another closes the
    // connection first, since a descriptor of the data file closed beside SQLite's lets go of SQLite's locks
    // (FileHold::release); the connection is opened again by the caller. lock(), claim() and takeOver() are
    // DataFileLock's. Qt's lock file is on the disk before it is taken (QLockFile syncs it, seconds on a disk
    // slow to confirm): with whileWaiting, claim() and takeOver() take it on a thread of their own while
    // whileWaiting is called every couple of milliseconds (platform::waitAside), so a window keeps its turns.
    DataFileLock::Result lock(const QString &dataPath, LockHolder *holder = nullptr);
    DataFileLock::Result claim(const QString &dataPath, LockHolder *holder = nullptr,
                               const std::function<bool()> &whileWaiting = {});
    DataFileLock::Result takeOver(const QString &dataPath, LockHolder *holder = nullptr,
                                  const std::function<bool()> &whileWaiting = {});
    void unlock();
    // Puts the whole file from in the place of the locked data file, held throughout
    // (DataFileLock::replaceWith); whileWaiting: the work's turns while the disk takes the new entry.
    bool replaceFile(const QString &from, SaveError *error = nullptr,
                     const std::function<bool()> &whileWaiting = {});
    // What is held, to be asked only.
    const DataFileLock &hold() const { return m_hold; }

  private:
    // Statements reach the SQLite connection through platform's own header (platform/sqlitehandle.h);
    // nothing outside platform reaches past this wrapper.
    friend class SqliteAccess;
    QSqlDatabase connection() const;

    static int authorize(void *self, int action, const char *table, const char *, const char *database,
                         const char *);
    // After a statement failed to prepare: true when it was refused only for the write gate, which has now
    // been asked and opened (the statement is to be prepared again); false when there is nothing to retry.
    bool passedGate();
    // The failure of a statement or a step of the connection: the reason the connection itself refused it
    // for (authorize) where it did, else the database's.
    DbResult failureOf(const QSqlError &e) const;

    QString m_name;
    QString m_path;
    std::unique_ptr<BusyWait> m_busy;
    std::function<bool()> m_writeGate;
    bool m_gateAsked = false;   // authorize refused the statement being prepared until the gate is asked
    QString m_refusal;          // why authorize refused the statement prepared last
    int m_transactionTurns = 0; // the turns (UserAction::turns) the open transaction began inside
    DataFileLock m_hold;
};

// Rolls back on scope exit unless commit() succeeded.
class Transaction
{
  public:
    explicit Transaction(Db &db) : m_db(db), m_begun(db.begin()), m_open(m_begun.ok()) {}
    ~Transaction()
    {
        if (m_open) m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    // The transaction is open.
    bool ok() const { return m_open; }
    // Why it did not begin (done when it did).
    const DbResult &begun() const { return m_begun; }
    // Commits, or rolls back when the commit fails. A transaction that did not begin hands back why.
    DbResult commit()
    {
        if (!m_open) return m_begun.ok() ? DbResult::failure(QStringLiteral("no open transaction")) : m_begun;
        m_open = false;
        return m_db.commitOrRollback();
    }

  private:
    Db &m_db;
    DbResult m_begun;
    bool m_open;
};

// Tells whether the file at path starts with the SQLite file header (without opening it as a database).
bool isSqliteFile(const QString &path);

} // namespace platform
