#include "platform/db.h"

#include <QAtomicInt>
#include <QCollator>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "platform/filewrite.h"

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

QString notOpen()
{
    return QStringLiteral("the data file is not open");
}

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.text();
    return t;
}

} // namespace

namespace
{
// SQLite's primary result code says another connection holds a lock (SQLITE_BUSY, SQLITE_LOCKED).
bool heldElsewhere(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}
} // namespace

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

// How the connection waits for a file another connection holds: SQLite calls wait() while the lock it needs
// is held, and the connection gives up when it returns false. One wait runs out at most in one action of
// the user; the next press of a key or a mouse button outside what the action opened begins a new one.
class BusyWait : public QObject
{
  public:
    BusyWait()
    {
        if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    static int wait(void *self, int count) { return static_cast<BusyWait *>(self)->wait(count) ? 1 : 0; }
    void beginAction() { m_gaveUp = false; }
    void opened()
    {
        m_gaveUp = false;
        m_waits = 0;
    }

    int waitMs = 5000;
    int waits() const { return m_waits; }

  protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
            // Event loops the action started (its message boxes and dialogs) run inside the one that gave
            // it its event: a press there is still the same action. A wait that ran out before any loop
            // ran (at the start) counts as one of the first loop's.
            if (m_gaveUp && loopLevel() <= std::max(m_gaveUpLevel, 1)) m_gaveUp = false;
            break;
        default:
            break;
        }
        return false;
    }

  private:
    static int loopLevel() { return QThread::currentThread()->loopLevel(); }
    bool wait(int count)
    {
        if (count == 0) {
            if (m_gaveUp) return false;
            ++m_waits;
            m_deadline = QDeadlineTimer(waitMs);
        }
        const qint64 left = m_deadline.remainingTime();
        if (left <= 0) {
            m_gaveUp = true;
            m_gaveUpLevel = loopLevel();
            return false;
        }
        // Short sleeps first, as SQLite's own wait: a writer in the middle of its commit lets go soon.
        static constexpr int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        const int step = steps[std::min<size_t>(size_t(count), std::size(steps) - 1)];
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(step, left)));
        return true;
    }

    QDeadlineTimer m_deadline;
    bool m_gaveUp = false;
    int m_gaveUpLevel = 0;
    int m_waits = 0;
};

namespace
{

// The SQLite connection behind an open Qt SQL connection, or null.
sqlite3 *sqliteOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 **>(v.data());
}

// The machine id a lock file records on its fourth line (QLockFile writes pid, program, host name, machine
// id and boot id, one a line); empty when it has none.
QByteArray machineIdIn(const QString &lockFile)
{
    QFile f(lockFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (int line = 0; line < 3; ++line)
        if (f.readLine(1024).isEmpty()) return {};
    return f.readLine(1024).trimmed();
}

// A lock file written on another computer: its host name, or its machine id (many computers keep the
// default host name they came with), is not this computer's.
bool onAnotherComputer(const LockHolder &h, const QByteArray &machineId)
{
    if (!h.hostname.isEmpty() && h.hostname != QSysInfo::machineHostName()) return true;
    return !machineId.isEmpty() && machineId != QSysInfo::machineUniqueId();
}

// A lock file that exists but that this user may not read: what it says of its program is hidden.
bool unreadable(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
#else
    QFile f(path);
    return !f.open(QIODevice::ReadOnly) && f.exists();
#endif
}

enum class Removal { Removed, StillHeld, Failed };

// Removes the lock file at path unless a running program of this computer still holds it: QLockFile keeps
// its lock file locked (flock) for as long as it holds it, from before it writes a word into it, so a file
// that cannot be locked belongs to a program that runs, however empty it looks.
Removal removeLockFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return Removal::Removed;
    if (fd >= 0) {
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const Removal r = !free                             ? Removal::StillHeld
                          : ::unlink(name.constData()) == 0 ? Removal::Removed
                                                            : Removal::Failed;
        ::close(fd);
        return r;
    }
    // A lock file this user may not even read was never written by a program of this user.
#endif
    return QFile::remove(path) || !QFileInfo::exists(path) ? Removal::Removed : Removal::Failed;
}
} // namespace

KeptJournal::KeptJournal(Db &db) : m_db(db)
{
    static const QString deleted = QStringLiteral("delete"), kept = QStringLiteral("persist");
    if (db.scalar(QStringLiteral("pragma journal_mode")).toString() != deleted) return;
    m_kept = db.scalar(QStringLiteral("pragma journal_mode=") + kept).toString() == kept;
}

KeptJournal::~KeptJournal()
{
    if (m_kept) m_db.scalar(QStringLiteral("pragma journal_mode=delete"));
}

bool registerZhCollation(QSqlDatabase &db)
{
    sqlite3 *handle = sqliteOf(db);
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

Db::Db()
    : m_name(QStringLiteral("zorvik-%1").arg(g_counter.fetchAndAddRelaxed(1))),
      m_busy(std::make_unique<BusyWait>())
{
}

Db::~Db()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
    unlock();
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
    m_busy->opened();
    sqlite3_busy_handler(sqliteOf(db), &BusyWait::wait, m_busy.get());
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

DbQuery Db::query(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!isOpen()) return DbQuery(std::move(q), DbResult::failure(notOpen()));
    if (!q.prepare(sql)) {
        const DbResult why = DbResult::failure(q.lastError());
        return DbQuery(std::move(q), why);
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        const DbResult why = DbResult::failure(q.lastError());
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

void Db::setBusyWait(int waitMs)
{
    m_busy->waitMs = waitMs;
}

void Db::beginAction()
{
    m_busy->beginAction();
}

int Db::busyWaits() const
{
    return m_busy->waits();
}

qint64 Db::lastInsertId()
{
    sqlite3 *db = sqliteOf(handle());
    return db ? sqlite3_last_insert_rowid(db) : 0;
}

DbResult Db::writeChangedPages()
{
    sqlite3 *db = isOpen() ? sqliteOf(handle()) : nullptr;
    if (!db) return DbResult::failure(notOpen());
    const int rc = sqlite3_db_cacheflush(db);
    if (rc == SQLITE_OK) return {};
    return DbResult::failure(QString::fromUtf8(sqlite3_errstr(rc)), heldElsewhere(rc));
}

DbResult Db::begin()
{
    if (!isOpen()) return DbResult::failure(notOpen());
    QSqlDatabase db = handle();
    if (!db.transaction()) return DbResult::failure(db.lastError());
    return {};
}

DbResult Db::commit()
{
    QSqlDatabase db = handle();
    if (!db.commit()) return DbResult::failure(db.lastError());
    return {};
}

bool Db::rollback()
{
    QSqlDatabase db = handle();
    return db.rollback();
}

DbResult Db::commitOrRollback()
{
    const DbResult done = commit();
    if (!done) rollback();
    return done;
}

DbResult Db::backupTo(const QString &target)
{
    sqlite3 *src = sqliteOf(handle());
    if (!src) return DbResult::failure(notOpen());
    sqlite3 *dst = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &dst,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(dst ? sqlite3_errmsg(dst) : "out of memory");
        sqlite3_close(dst);
        return DbResult::failure(why);
    }
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(dst));
        sqlite3_close(dst);
        return DbResult::failure(why);
    }
    // All pages in one step, so the copy is one snapshot. A writer of another connection in the middle of
    // its commit makes the step busy; it is tried again for a while.
    QDeadlineTimer deadline(15000);
    int rc;
    for (;;) {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_DONE || (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || deadline.hasExpired()) break;
        sqlite3_sleep(20);
    }
    sqlite3_backup_finish(b);
    // The system's reason of a failed write of the copy: SQLite's alone says less. SQLite keeps no error
    // number for a full disk; writing a copy, its "full" is the disk's.
    const int system = rc == SQLITE_FULL             ? ENOSPC
                       : (rc & 0xff) == SQLITE_IOERR ? sqlite3_system_errno(dst)
                                                     : 0;
    const int closed = sqlite3_close(dst);
    // Told as the checked write tells it: "磁盘空间不足（No space left on device）".
    if (rc != SQLITE_DONE)
        return DbResult::failure(system ? writeFailure(system) : QString::fromUtf8(sqlite3_errstr(rc)));
    if (closed != SQLITE_OK) return DbResult::failure(QString::fromUtf8(sqlite3_errstr(closed)));
    return {};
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

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::prepare(Db &db, const QString &sql)
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_error.clear();
    m_busy = false;
    sqlite3 *handle = sqliteOf(db.handle());
    if (!handle) {
        m_error = notOpen();
        return false;
    }
    const QByteArray text = sql.toUtf8();
    if (const int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr);
        rc != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(handle));
        m_busy = heldElsewhere(rc);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return false;
    }
    return true;
}

void Statement::bind(int i, int value)
{
    sqlite3_bind_int(m_stmt, i + 1, value);
}

void Statement::bind(int i, const QString &value)
{
    // A null text is bound as NULL, as Qt SQL binds it. The length is given, so the text needs no closing
    // zero (utf16() would copy a text that has none, as an empty one made from a literal).
    if (value.isNull())
        sqlite3_bind_null(m_stmt, i + 1);
    else
        sqlite3_bind_text16(m_stmt, i + 1, value.constData(), int(value.size() * sizeof(QChar)),
                            SQLITE_STATIC);
}

void Statement::setError(int code)
{
    sqlite3 *handle = sqlite3_db_handle(m_stmt);
    m_error = QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(handle)));
    m_busy = heldElsewhere(code);
}

bool Statement::exec()
{
    if (!m_stmt) return false;
    m_error.clear();
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) setError(rc);
    sqlite3_reset(m_stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool Statement::next()
{
    if (!m_stmt || failed()) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) setError(rc);
    return false;
}

DbResult Statement::result() const
{
    if (m_stmt && !failed()) return {};
    return DbResult::failure(m_error, m_busy);
}

QByteArrayView Statement::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!text) return QByteArrayView();
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int Statement::toInt(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return int(sqlite3_column_int64(m_stmt, column));
    case SQLITE_NULL:
        return 0;
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column)).toInt();
    case SQLITE_BLOB:
        return QVariant(blob(column)).toInt();
    default:
        return QVariant(toString(column)).toInt();
    }
}

QByteArray Statement::blob(int column) const
{
    return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                      sqlite3_column_bytes(m_stmt, column));
}

QString Statement::toString(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column)).toString();
    case SQLITE_BLOB:
        return QVariant(blob(column)).toString();
    default:
        break;
    }
    // The file holds its texts as UTF-8 (written through bound UTF-16, which SQLite converts): read so, a
    // text needs one conversion and no copy inside SQLite.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!text) return QString();
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

void SortKeys::append(const Statement &q, int first)
{
    sqlite3_stmt *stmt = q.m_stmt;
    for (int c = first; c < first + m_n; ++c) {
        Key k;
        Spilled v;
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            k.cls = Number;
            v.i = sqlite3_column_int64(stmt, c);
            break;
        case SQLITE_FLOAT:
            k.cls = Number;
            v.isInt = false;
            v.d = sqlite3_column_double(stmt, c);
            break;
        default: {
            const bool text = sqlite3_column_type(stmt, c) == SQLITE_TEXT;
            k.cls = text ? Text : Blob;
            const auto *bytes = static_cast<const uchar *>(text ? sqlite3_column_text(stmt, c)
                                                                : sqlite3_column_blob(stmt, c));
            const int size = sqlite3_column_bytes(stmt, c);
            if (size <= 7) {
                for (int b = 0; b < 7; ++b)
                    k.code = (k.code << 8) | (b < size ? bytes[b] : 0);
                k.code = (k.code << 8) | quint64(size);
            } else {
                v.bytes = QByteArray(reinterpret_cast<const char *>(bytes), size);
            }
        }
        }
        if (k.cls == Number && v.isInt) {
            k.code = quint64(v.i) ^ (quint64(1) << 63);
        } else if ((k.cls == Text || k.cls == Blob) && v.bytes.isEmpty()) {
            // held in the code
        } else if (k.cls != Null) {
            k.inCode = false;
            k.spill = int(m_spilled.size());
            m_spilled.push_back(v);
        }
        m_keys.push_back(k);
    }
}

SortKeys::Spilled SortKeys::full(const Key &k) const
{
    if (!k.inCode) return m_spilled[size_t(k.spill)];
    Spilled v;
    if (k.cls == Number) {
        v.i = qint64(k.code ^ (quint64(1) << 63));
    } else {
        const int size = int(k.code & 0xff);
        for (int b = 0; b < size; ++b)
            v.bytes.append(char(k.code >> (56 - 8 * b)));
    }
    return v;
}

int SortKeys::compare(const Key &a, const Key &b) const
{
    if (a.cls != b.cls) return a.cls < b.cls ? -1 : 1;
    if (a.inCode && b.inCode) return a.code < b.code ? -1 : a.code > b.code ? 1 : 0;
    const Spilled x = full(a), y = full(b);
    if (a.cls == Number) {
        // A long double holds every 64-bit integer exactly, as SQLite compares an integer with a real.
        const long double p = x.isInt ? (long double)x.i : x.d, q = y.isInt ? (long double)y.i : y.d;
        return p < q ? -1 : p > q ? 1 : 0;
    }
    const int c =
        memcmp(x.bytes.constData(), y.bytes.constData(), size_t(qMin(x.bytes.size(), y.bytes.size())));
    return c != 0 ? c : x.bytes.size() < y.bytes.size() ? -1 : x.bytes.size() > y.bytes.size() ? 1 : 0;
}

namespace
{

// Sorts rows by less: runs of a few thousand rows each, then merged two by two, with turn between the steps.
template <class Less> void sortInSteps(std::vector<int> &rows, Less less, const std::function<void()> &turn)
{
    constexpr size_t run = 4096;
    const size_t n = rows.size();
    if (!turn || n <= run) {
        std::sort(rows.begin(), rows.end(), less);
        return;
    }
    for (size_t lo = 0; lo < n; lo += run) {
        std::sort(rows.begin() + lo, rows.begin() + std::min(lo + run, n), less);
        turn();
    }
    std::vector<int> merged(n);
    for (size_t width = run; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::merge(rows.begin() + lo, rows.begin() + mid, rows.begin() + mid, rows.begin() + hi,
                       merged.begin() + lo, less);
            turn();
        }
        rows.swap(merged);
    }
}

} // namespace

std::vector<int> SortKeys::order(const std::function<void()> &turn) const
{
    const size_t n = size_t(m_n);
    std::vector<int> rows(static_cast<size_t>(this->rows()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    bool allInCode = true;
    for (const Key &k : m_keys)
        allInCode = allInCode && k.inCode;
    if (!allInCode) {
        sortInSteps(
            rows,
            [&](int a, int b) {
                const Key *x = &m_keys[size_t(a) * n], *y = &m_keys[size_t(b) * n];
                for (int k = 0; k < m_n; ++k) {
                    const int c = compare(x[k], y[k]);
                    if (c != 0) return (m_descending >> k) & 1 ? c > 0 : c < 0;
                }
                return false;
            },
            turn);
        return rows;
    }
    // Every key in its code: each row becomes the class (where the key's rows differ in it) and code of
    // every key, turned over for the keys that order downwards, and rows compare as these words do.
    std::vector<bool> mixed(n, false);
    for (size_t i = n; i < m_keys.size(); ++i)
        if (m_keys[i].cls != m_keys[i % n].cls) mixed[i % n] = true;
    size_t width = n;
    for (size_t k = 0; k < n; ++k)
        width += mixed[k] ? 1 : 0;
    std::vector<quint64> words;
    words.reserve(size_t(this->rows()) * width);
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const quint64 flip = (m_descending >> (i % n)) & 1 ? ~quint64(0) : 0;
        if (mixed[i % n]) words.push_back(quint64(m_keys[i].cls) ^ flip);
        words.push_back(m_keys[i].code ^ flip);
    }
    sortInSteps(
        rows,
        [&](int a, int b) {
            const quint64 *x = &words[size_t(a) * width], *y = &words[size_t(b) * width];
            for (size_t w = 0; w < width; ++w)
                if (x[w] != y[w]) return x[w] < y[w];
            return false;
        },
        turn);
    return rows;
}

Db::LockResult Db::lock(const QString &dataPath, LockHolder *holder)
{
    return takeLock(dataPath, holder, false);
}

Db::LockResult Db::takeOverLock(const QString &dataPath, LockHolder *holder)
{
    return takeLock(dataPath, holder, true);
}

Db::LockResult Db::takeLock(const QString &dataPath, LockHolder *holder, bool userLetGo)
{
    const QString path = lockPath(dataPath);
    if (m_lock && m_lockPath == path && m_lock->isLocked()) return LockResult::Locked;
    unlock();
    auto lf = std::make_unique<QLockFile>(path);
    // The program holds its data file for as long as it runs, so the age of the lock means nothing.
    lf->setStaleLockTime(0);
    // Held while a lock file is removed and the lock taken anew: the guard QLockFile itself takes before it
    // removes a stale lock, so of two programs that start together one takes the lock and the other is told
    // it is in use.
    std::unique_ptr<QLockFile> guard;
    for (;;) {
        if (lf->tryLock(0)) {
            m_lock = std::move(lf);
            m_lockPath = path;
            // No save of the program may write over the file it holds, nor over its lock file.
            guardDataFile(dataPath, path);
            return LockResult::Locked;
        }
        switch (lf->error()) {
        case QLockFile::LockFailedError:
            break;
        case QLockFile::PermissionError:
            return LockResult::NotWritable;
        default:
            return LockResult::Failed;
        }
        LockHolder h;
        const bool named = lf->getLockInfo(&h.pid, &h.hostname, &h.appname);
        if (!named) h = LockHolder();
        const bool hidden = !named && unreadable(path);
        if (hidden) {
            const QFileInfo file(path);
            h.owner = file.owner().isEmpty() ? QString::number(file.ownerId()) : file.owner();
            h.written = file.lastModified();
        }
        if (holder) *holder = h;
        // Removed a moment ago and taken by another program since.
        if (guard) return LockResult::HeldByOther;
        if (named) {
            // QLockFile has already taken over the lock of a program of this computer that has ended.
            if (!onAnotherComputer(h, machineIdIn(path))) return LockResult::HeldByOther;
            if (!userLetGo) return LockResult::HeldByOtherComputer;
        } else if (hidden && !userLetGo) {
            return LockResult::Unreadable;
        }
        // An empty or garbled lock file names no program that could be waited for: it is removed, as is
        // the lock of the other computer's or the other user's program that the user let go.
        guard = std::make_unique<QLockFile>(path + QStringLiteral(".rmlock"));
        if (!guard->tryLock(0)) {
            if (guard->error() == QLockFile::PermissionError) {
                return LockResult::NotWritable;
            }
            return LockResult::HeldByOther; // another program is taking it over this moment
        }
        switch (removeLockFile(path)) {
        case Removal::Removed:
            break;
        case Removal::StillHeld:
            return LockResult::HeldByOther;
        case Removal::Failed:
            return LockResult::Failed;
        }
    }
}

bool Db::holdsLock(const QString &dataPath) const
{
    if (!m_lock || !m_lock->isLocked() || m_lockPath != lockPath(dataPath)) return false;
    // Someone may have removed or replaced the lock file since it was taken.
    qint64 pid = 0;
    QString host, app;
    return m_lock->getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid();
}

void Db::unlock()
{
    if (m_lock && !m_lockPath.isEmpty()) releaseDataFile(m_lockPath.chopped(lockPath(QString()).size()));
    if (m_lock) m_lock->unlock();
    m_lock.reset();
    m_lockPath.clear();
}

} // namespace platform
