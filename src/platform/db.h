// Db: the one connection to the data file (SQLite through Qt SQL), with bound-parameter helpers,
// transactions and the "zh" collation that sorts names in pinyin order.
#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QLockFile;
struct sqlite3_stmt;

namespace platform
{

class BusyWait;

// The program that holds a data file's lock, as far as the lock file tells. Of a lock file this user may
// not read, only its owner and the time it was written are known.
struct LockHolder {
    qint64 pid = 0;
    QString hostname;
    QString appname;
    QString owner; // the user the lock file belongs to (a number when the system knows no name)
    QDateTime written;
};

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
    bool ok() const { return m_ok; }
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

    QSqlDatabase handle() const;

    // Prepares sql, binds the values in order to its '?' placeholders and runs it. The query's isActive()
    // tells success, its result() the reason of a failure.
    DbQuery query(const QString &sql, const QVariantList &binds = {});
    // Runs a statement.
    DbResult exec(const QString &sql, const QVariantList &binds = {});
    // First column of the first row, invalid when there is none or the query failed.
    DbValue scalar(const QString &sql, const QVariantList &binds = {});
    // Id the database gave the row the last insert added (0 when the data file is not open).
    qint64 lastInsertId();

    // A file another connection holds is waited for once in a user action, at most waitMs (5 s unless set):
    // when that wait runs out, every later statement of the action that finds the file held fails at once.
    // An action begins with a click or key press of the user outside the windows the action opened (a
    // message box it shows belongs to it), or with beginAction().
    void setBusyWait(int waitMs);
    void beginAction();
    // How many times a statement has waited for a held file since the connection was made.
    int busyWaits() const;

    DbResult begin();
    DbResult commit();
    bool rollback();
    // Commits the open transaction, or rolls it back when the commit fails (the commit's reason returned).
    DbResult commitOrRollback();
    // Writes the pages the open transaction changed into the file (the journal synced first), without
    // committing: the commit that follows has only the pages changed since to write.
    DbResult writeChangedPages();

    // Writes a consistent copy of the open database into the file target (created, or overwritten) with
    // SQLite's online backup: the connection stays open, and a writer on another connection waits until
    // the copy is complete.
    DbResult backupTo(const QString &target);

    // "ok" when the database passes pragma integrity_check (quick: quick_check), otherwise what the check
    // found (its first lines) or why it could not run.
    // The integrity check's findings ("ok" for a sound file), or the reason the check could not be read.
    DbValue checkIntegrity(bool quick);

    // One program per data file: takes the exclusive lock file beside dataPath (lockPath()) and holds it
    // until unlock() or the end of this object, whether the connection is open or not. A lock left by a
    // program that no longer runs on this computer is taken over, and so is a lock file that names no
    // program at all (empty or garbled); age alone never makes a lock stale. A lock that names a program of
    // another computer is HeldByOtherComputer: whether that program still runs cannot be told from here.
    // Nor can it for a lock file this user may not read (Unreadable): a program of another user, started
    // with a private umask, may be running on the file. Taking a lock this object already holds succeeds at
    // once. *holder names the program that holds it.
    enum class LockResult { Locked, HeldByOther, HeldByOtherComputer, Unreadable, NotWritable, Failed };
    LockResult lock(const QString &dataPath, LockHolder *holder = nullptr);
    // As lock(), and a lock that names a program of another computer, or one that cannot be read, is taken
    // over too: the user has said that program has ended. A lock file that a running program of this
    // computer is known to hold open is never removed (HeldByOther).
    LockResult takeOverLock(const QString &dataPath, LockHolder *holder = nullptr);
    // True while this object holds the lock of dataPath and the lock file still names this process.
    bool holdsLock(const QString &dataPath) const;
    void unlock();
    static QString lockPath(const QString &dataPath) { return dataPath + QStringLiteral(".lock"); }

  private:
    LockResult takeLock(const QString &dataPath, LockHolder *holder, bool userLetGo);

    QString m_name;
    QString m_path;
    std::unique_ptr<BusyWait> m_busy;
    std::unique_ptr<QLockFile> m_lock;
    QString m_lockPath;
};

class Statement;

// The sort keys of many rows of a query, compared as "order by" compares them: null first, then numbers
// by value, then texts, then blobs, texts and blobs byte by byte (the BINARY collation over the file's
// UTF-8). The keys a query sorts by are mostly a character or a small number: those compare as two
// integers, the rest (real numbers, longer texts) by their full value.
class SortKeys
{
  public:
    // keys per row; key k orders downwards when bit k of descending is set.
    SortKeys(int keys, quint32 descending) : m_n(keys), m_descending(descending) {}
    void reserve(int rows) { m_keys.reserve(size_t(rows) * size_t(m_n)); }
    // The keys of q's current row: its columns from first on.
    void append(const Statement &q, int first);
    int rows() const { return m_n == 0 ? 0 : int(m_keys.size() / size_t(m_n)); }
    // The rows in key order (rows with equal keys keep no particular order). turn, when given, is called
    // between steps of a few thousand rows each, for the caller to give the event loop a turn.
    std::vector<int> order(const std::function<void()> &turn = {}) const;

  private:
    enum Class : quint8 { Null, Number, Text, Blob };
    struct Key {
        quint64 code = 0;   // a number: the integer with its sign bit flipped; a text or blob of up to 7
                            // bytes: those big-endian, zero-padded, then the size
        quint8 cls = Null;  // Class
        bool inCode = true; // code says it all; otherwise m_spilled[spill] holds the value
        int spill = -1;
    };
    struct Spilled {
        bool isInt = true;
        qint64 i = 0;
        double d = 0;
        QByteArray bytes;
    };
    int compare(const Key &a, const Key &b) const;
    Spilled full(const Key &k) const;
    int m_n;
    quint32 m_descending;
    std::vector<Key> m_keys;
    std::vector<Spilled> m_spilled;
};

// A statement prepared once and run many times straight through SQLite, for the loops that read or write
// thousands of rows (the scheduler's lessons and placements), where Qt SQL's QVariant for every value costs
// about as much as SQLite's own work. Values are bound as with QSqlQuery, never written into the text, and
// columns read as Qt SQL gives them: a text as UTF-16, a null as a null text and 0, a number as QVariant
// converts it. The statement is finalised with this object, which must go before the connection closes.
class Statement
{
  public:
    Statement() = default;
    Statement(Db &db, const QString &sql) { prepare(db, sql); }
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // False when the connection is not open or the text does not compile (result() says why).
    bool prepare(Db &db, const QString &sql);
    bool isPrepared() const { return m_stmt != nullptr; }

    // Values by position from 0, as QSqlQuery::bindValue; they hold until bound again. A text is not
    // copied: it must stay unchanged until the statement has run.
    void bind(int i, int value);
    void bind(int i, const QString &value);
    // Runs a statement that returns no rows and makes it ready for the next values. False on failure.
    bool exec();
    // Steps a query to its next row: false at the end, or on failure (then failed()).
    bool next();
    bool failed() const { return !m_error.isEmpty(); }
    // After a failed prepare, exec or step, its reason; otherwise (the last row read, or a statement run)
    // done.
    DbResult result() const;

    int columnCount() const;
    bool isNull(int column) const;
    int toInt(int column) const;
    QString toString(int column) const;
    // The column as text the way the file holds it (UTF-8), valid until the next step; null for a null.
    QByteArrayView utf8(int column) const;

  private:
    friend class SortKeys;
    void setError(int code);
    QByteArray blob(int column) const;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
    bool m_busy = false;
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

// While it lives, the connection keeps its rollback journal file from one transaction to the next
// (journal mode "persist": a commit clears the file's header) instead of making, syncing and deleting the
// file at every commit, which costs the file system more than the pages the commit writes when it commits
// often. At its end the connection goes back to deleting the file at every commit, and deletes it now. A
// connection with another journal (none, in memory), or one whose mode cannot change, is left as it is.
class KeptJournal
{
  public:
    explicit KeptJournal(Db &db);
    ~KeptJournal();
    KeptJournal(const KeptJournal &) = delete;
    KeptJournal &operator=(const KeptJournal &) = delete;

  private:
    Db &m_db;
    bool m_kept = false;
};

// Registers the "zh" collation on an open SQLite connection (pinyin order through QCollator).
bool registerZhCollation(QSqlDatabase &db);

// Tells whether the file at path starts with the SQLite file header (without opening it as a database).
bool isSqliteFile(const QString &path);

} // namespace platform
