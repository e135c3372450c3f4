#include "platform/statement.h"

#include <QVariant>

#include <sqlite3.h>

#include "platform/sqlitehandle.h"

namespace platform
{

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::prepare(Db &db, const QString &sql)
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_texts.clear();
    m_error.clear();
    m_busy = false;
    sqlite3 *handle = sqliteOf(db);
    if (!handle) {
        m_error = notOpen();
        return false;
    }
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc == SQLITE_AUTH && SqliteAccess::passedGate(db)) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr);
    }
    if (rc != SQLITE_OK) {
        m_error = (rc & 0xff) == SQLITE_AUTH ? SqliteAccess::refusal(db) : QString();
        if (m_error.isEmpty()) m_error = QString::fromUtf8(sqlite3_errmsg(handle));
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
    if (size_t(i) < m_texts.size()) m_texts[size_t(i)] = QString();
}

void Statement::bind(int i, qint64 value)
{
    sqlite3_bind_int64(m_stmt, i + 1, value);
    if (size_t(i) < m_texts.size()) m_texts[size_t(i)] = QString();
}

void Statement::bind(int i, QString value)
{
    if (!m_stmt || i < 0 || i >= sqlite3_bind_parameter_count(m_stmt)) return;
    if (m_texts.size() <= size_t(i)) m_texts.resize(size_t(i) + 1);
    // Kept here until bound again, the text is read by SQLite where it stands (SQLITE_STATIC): converted
    // at once for a file that keeps UTF-8, read at the run for one that keeps UTF-16. SQLite's own copy
    // (SQLITE_TRANSIENT) would cost every bind an allocation and a copy before the conversion; keeping the
    // QString costs a count, for the thousands of rooms a run's placements write as for one text.
    QString &kept = m_texts[size_t(i)] = std::move(value);
    // A null text is bound as NULL, as Qt SQL binds it. The length is given, so the text needs no closing
    // zero (utf16() would copy a text that has none, as an empty one made from a literal).
    if (kept.isNull())
        sqlite3_bind_null(m_stmt, i + 1);
    else
        sqlite3_bind_text16(m_stmt, i + 1, kept.constData(), int(kept.size() * sizeof(QChar)), SQLITE_STATIC);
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

int Statement::changes() const
{
    return m_stmt ? sqlite3_changes(sqlite3_db_handle(m_stmt)) : 0;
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

Statement::Cell Statement::cell(int column) const
{
    return Cell(*this, column, sqlite3_column_value(m_stmt, column));
}

namespace
{
Statement::Type typeOf(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return Statement::Type::Integer;
    case SQLITE_FLOAT:
        return Statement::Type::Float;
    case SQLITE_TEXT:
        return Statement::Type::Text;
    case SQLITE_BLOB:
        return Statement::Type::Blob;
    default:
        return Statement::Type::Null;
    }
}
} // namespace

Statement::Type Statement::Cell::type() const
{
    return typeOf(sqlite3_value_type(m_value));
}

int Statement::Cell::toInt() const
{
    switch (sqlite3_value_type(m_value)) {
    case SQLITE_INTEGER:
        return int(sqlite3_value_int64(m_value));
    case SQLITE_NULL:
        return 0;
    default:
        return m_q.toInt(m_column);
    }
}

qint64 Statement::Cell::toInt64() const
{
    return sqlite3_value_int64(m_value);
}

QByteArrayView Statement::Cell::utf8() const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(m_value));
    if (!text) return QByteArrayView();
    return QByteArrayView(text, sqlite3_value_bytes(m_value));
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

Statement::Type Statement::type(int column) const
{
    return typeOf(sqlite3_column_type(m_stmt, column));
}

QByteArray Statement::columnName(int column) const
{
    const char *name = m_stmt ? sqlite3_column_name(m_stmt, column) : nullptr;
    return name ? QByteArray(name) : QByteArray();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool Statement::isText(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_TEXT;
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

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB:
        return QVariant(blob(column));
    default:
        return QVariant(toString(column));
    }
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

} // namespace platform
