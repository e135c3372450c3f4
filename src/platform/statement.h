// Statement: one SQL statement prepared once and run many times straight through SQLite.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/db.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace platform
{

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

    // Values by position from 0, as QSqlQuery::bindValue; they hold until bound again. The statement keeps
    // the text it is given until it is bound again, prepared again or finalised, so a temporary can be
    // bound, and a text changed by its owner after the bind is run as it was bound (a QString's copy shares
    // its characters until one of them changes).
    void bind(int i, int value);
    void bind(int i, qint64 value);
    void bind(int i, QString value);
    // Runs a statement that returns no rows and makes it ready for the next values. False on failure.
    bool exec();
    // The rows the last exec() of an update or delete changed.
    int changes() const;
    // Steps a query to its next row: false at the end, or on failure (then failed()).
    bool next();
    bool failed() const { return !m_error.isEmpty(); }
    // After a failed prepare, exec or step, its reason; otherwise (the last row read, or a statement run)
    // done.
    DbResult result() const;

    // How a column of the present row is held.
    enum class Type { Null, Integer, Float, Text, Blob };
    Type type(int column) const;
    int columnCount() const;
    // The name a column has in the result (its alias, or the table's column name for "select *").
    QByteArray columnName(int column) const;
    bool isNull(int column) const;
    // The file holds the column's value as a text.
    bool isText(int column) const;
    int toInt(int column) const;
    QString toString(int column) const;
    // The column as text the way the file holds it (UTF-8), valid until the next step; null for a null.
    QByteArrayView utf8(int column) const;

    // A column of the present row, valid until the next step, found with one call into SQLite. Every call
    // for a column takes the connection's lock: a loop that reads every column of a term's lessons spends
    // more time in those calls than in its own work when it asks for a column's type and then its value.
    class Cell
    {
      public:
        Type type() const;
        // As Statement::toInt.
        int toInt() const;
        // An Integer as the file holds it (64 bits).
        qint64 toInt64() const;
        // A Text or Null as utf8() gives it.
        QByteArrayView utf8() const;

      private:
        friend class Statement;
        Cell(const Statement &q, int column, sqlite3_value *value) : m_q(q), m_column(column), m_value(value)
        {
        }
        const Statement &m_q;
        int m_column;
        sqlite3_value *m_value;
    };
    Cell cell(int column) const;
    // The column as Qt SQL's value gives it: a null QVariant, a qlonglong, a double, a QString or a
    // QByteArray as the file holds it.
    QVariant value(int column) const;

  private:
    friend class SortKeys;
    void setError(int code);
    QByteArray blob(int column) const;
    sqlite3_stmt *m_stmt = nullptr;
    std::vector<QString> m_texts; // the texts bound, by position: SQLite reads them where they stand
    QString m_error;
    bool m_busy = false;
};

} // namespace platform
