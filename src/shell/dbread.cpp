#include "shell/dbread.h"

#include <QSqlRecord>
#include <QStringList>
#include <limits>

#include "platform/statement.h"
#include "shell/appstate.h"
#include "shell/startup.h"

namespace shell
{

platform::DbResult eachRow(platform::Db &db, const QString &sql, const QVariantList &binds,
                           const std::function<void(const platform::DbQuery &row)> &take)
{
    platform::DbQuery q = db.query(sql, binds);
    while (q.next())
        take(q);
    return q.result();
}

namespace
{

constexpr qint64 kLowest = std::numeric_limits<int>::min();
constexpr qint64 kHighest = std::numeric_limits<int>::max();

const QString kOutside = QStringLiteral("，它是在本系统之外写入的");

// Whether column is the key SQLite numbers table's rows by, its rowid: the table's one primary key column,
// declared "integer", with no index of its own (a key declared "integer primary key desc" on the column, or
// in a table without rowids, has one, and holds any value). Read from the schema only.
platform::Read<bool> numbersRows(platform::Db &db, const QString &table, const QString &column)
{
    const platform::DbValue v = db.scalar(
        QStringLiteral("select (select count(*) from pragma_table_info(?) where pk>0)=1"
                       " and (select count(*) from pragma_table_info(?) where pk=1 and name=? collate nocase"
                       " and upper(type)='INTEGER')=1"
                       " and (select count(*) from pragma_index_list(?) where origin='pk')=0"),
        {table, table, column, table});
    return {v.toInt() == 1, v.result()};
}

// How row is named to the user: its classes and course, where the table has them.
QString rowOf(const QSqlRecord &row)
{
    QStringList names;
    for (const char *name : {"banc", "lesson"})
        if (const int i = row.indexOf(QLatin1String(name)); i >= 0)
            if (const QString text = row.value(i).toString().trimmed(); !text.isEmpty()) names << text;
    return names.isEmpty() ? QString() : QStringLiteral("（%1）").arg(names.join(QLatin1Char(' ')));
}

// The data file keeps the counters of the tables that count their ids (autoincrement) in sqlite_sequence,
// which SQLite makes with the first such table.
platform::Read<bool> keepsCounters(platform::Db &db)
{
    const platform::DbValue counted = db.scalar(
        QStringLiteral("select count(*) from sqlite_master where type='table' and name='sqlite_sequence'"));
    return {counted.toInt() > 0, counted.result()};
}

// One row of the kind: "一节课", "一条条件".
QString oneOf(const RowsNamed &rows)
{
    return QStringLiteral("一") + rows.measure + rows.noun;
}

platform::DbResult beyond(qint64 id, const RowsNamed &rows)
{
    return platform::DbResult::failure(
        QStringLiteral("数据文件中有%1的编号（%2）超出了本系统能处理的范围（最大为%3）")
            .arg(oneOf(rows))
            .arg(id)
            .arg(kHighest) +
        kOutside);
}

// column is not the key SQLite numbers table's rows by: the first row whose id is no whole number, or an id
// two rows share, or one that does not fit, is named; when every id would do, the table is still refused,
// since a row the program adds would get no id.
platform::DbResult notTheKey(platform::Db &db, const QString &table, const QString &column,
                             const RowsNamed &rows)
{
    {
        platform::DbQuery q =
            db.query(QStringLiteral("select *,typeof(%1) from %2 where typeof(%1)<>'integer' limit 1")
                         .arg(column, table));
        if (q.next()) {
            const QSqlRecord row = q.record();
            const QString named = oneOf(rows) + rowOf(row);
            if (q.isNull(column))
                return platform::DbResult::failure(QStringLiteral("数据文件中有%1没有编号").arg(named) +
                                                   kOutside);
            return platform::DbResult::failure(
                QStringLiteral("数据文件中有%1的编号（%2）不是整数").arg(named, q.value(column).toString()) +
                kOutside);
        }
        if (!q.result()) return q.result();
    }
    {
        platform::DbQuery q = db.query(
            QStringLiteral("select %1 from %2 group by %1 having count(*)>1 limit 1").arg(column, table));
        if (q.next())
            return platform::DbResult::failure(
                QStringLiteral("数据文件中有不止%1的编号是%2").arg(oneOf(rows)).arg(q.value(0).toLongLong()) +
                kOutside);
        if (!q.result()) return q.result();
    }
    {
        platform::DbQuery q = db.query(QStringLiteral("select min(%1),max(%1) from %2").arg(column, table));
        if (q.next())
            for (const int end : {0, 1})
                if (!q.isNull(end))
                    if (const qint64 id = q.value(end).toLongLong(); id < kLowest || id > kHighest)
                        return beyond(id, rows);
        if (!q.result()) return q.result();
    }
    return platform::DbResult::failure(
        QStringLiteral(
            "数据文件中的表%1是在本系统之外改建的：%3的编号（%2）不是它的主键，本系统加入的%3将没有编号")
            .arg(table, column, rows.noun));
}

} // namespace

platform::DbResult idsFit(platform::Db &db, const QString &table, const QString &column,
                          const RowsNamed &rows)
{
    const platform::Read<bool> keyed = numbersRows(db, table, column);
    if (!keyed.ok()) return keyed.result();
    if (!keyed.value()) return notTheKey(db, table, column, rows);
    // Each end in a query of its own: SQLite looks an end up in the key's index only for a lone min or max.
    platform::DbQuery q = db.query(
        QStringLiteral("select (select min(%1) from %2),(select max(%1) from %2)").arg(column, table));
    if (!q.next()) return q.result();
    for (const int end : {0, 1}) {
        if (q.isNull(end)) continue;
        if (const qint64 id = q.value(end).toLongLong(); id < kLowest || id > kHighest)
            return beyond(id, rows);
    }
    return q.result();
}

platform::DbResult idsLeft(platform::Db &db, const QString &table, const QString &column, qint64 count,
                           const RowsNamed &rows)
{
    // A table that counts its ids (autoincrement) gives one past the highest it ever held.
    const platform::Read<bool> counted = keepsCounters(db);
    if (!counted.ok()) return counted.result();
    const platform::DbValue used =
        counted.value()
            ? db.scalar(QStringLiteral("select max(ifnull((select max(%1) from %2),0),"
                                       "ifnull((select seq from sqlite_sequence where name=?),0))")
                            .arg(column, table),
                        {table})
            : db.scalar(QStringLiteral("select ifnull(max(%1),0) from %2").arg(column, table));
    if (!used.result()) return used.result();
    const qint64 last = used.toLongLong();
    if (count > 0 && last > kHighest - count)
        return platform::DbResult::failure(
            QStringLiteral("%1的编号已用到%2，再加入%3%4就会超出本系统能处理的范围（最大为%5）")
                .arg(rows.noun)
                .arg(last)
                .arg(count)
                .arg(rows.measure)
                .arg(kHighest));
    return {};
}

platform::DbResult idsRestart(platform::Db &db, const QString &table)
{
    const platform::Read<bool> counted = keepsCounters(db);
    if (!counted.ok() || !counted.value()) return counted.result();
    // The key of a table that counts its ids is its rowid; SQLite gives the next row one past the greater of
    // the counter and the highest key, so a counter at the highest key reuses no id the table holds.
    return db.exec(
        QStringLiteral("update sqlite_sequence set seq=(select ifnull(max(rowid),0) from %1) where name=?")
            .arg(table),
        {table});
}

namespace
{
RowsNamed conditionsNamed()
{
    return {QStringLiteral("条件"), QStringLiteral("条")};
}
} // namespace

platform::DbResult conditionIdsFit(const AppState &st, int kbid)
{
    return idsFit(*st.conn, QStringLiteral("cona%1").arg(kbid), QStringLiteral("conaid"), conditionsNamed());
}

platform::DbResult conditionIdsLeft(const AppState &st, qint64 count)
{
    return idsLeft(*st.conn, st.cona(), QStringLiteral("conaid"), count, conditionsNamed());
}

namespace
{
// The refusal of a lesson row whose condition id is whole (else no whole number) but does not fit.
platform::DbResult conditionOfLessonRefused(const QSqlRecord &row, bool whole)
{
    const QString named = QStringLiteral("一节课") + rowOf(row);
    const QString id = row.value(QStringLiteral("conaid")).toString();
    if (!whole)
        return platform::DbResult::failure(
            QStringLiteral("数据文件中有%1的条件编号（%2）不是整数").arg(named, id) + kOutside);
    return platform::DbResult::failure(
        QStringLiteral("数据文件中有%1的条件编号（%2）超出了本系统能处理的范围（最大为%3）")
            .arg(named, id)
            .arg(kHighest) +
        kOutside);
}
} // namespace

platform::DbResult lessonConditionsFit(platform::Db &db, const QString &table,
                                       const std::function<void()> &turn)
{
    // Row by row, with the work's turns every so many rows: the column has no index, and the work's window
    // keeps its pace while the table is read.
    platform::Statement q(db, QStringLiteral("select conbid,conaid from %1").arg(table));
    qint64 rows = 0;
    while (q.next()) {
        if (turn && ++rows % 64 == 0) turn();
        const platform::Statement::Cell id = q.cell(1);
        const platform::Statement::Type type = id.type();
        if (type == platform::Statement::Type::Null || (type == platform::Statement::Type::Integer &&
                                                        id.toInt64() >= kLowest && id.toInt64() <= kHighest))
            continue;
        platform::DbQuery row =
            db.query(QStringLiteral("select * from %1 where conbid=?").arg(table), {q.cell(0).toInt64()});
        if (!row.next()) return row.result();
        return conditionOfLessonRefused(row.record(), type == platform::Statement::Type::Integer);
    }
    return q.result();
}

platform::DbResult lessonConditionFits(const QSqlRecord &row)
{
    const QVariant id = row.value(QStringLiteral("conaid"));
    if (id.isNull()) return {};
    // SQLite hands a whole number as an integer, anything else (a fraction, a text) as what it is.
    const bool whole = id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int;
    if (whole && id.toLongLong() >= kLowest && id.toLongLong() <= kHighest) return {};
    return conditionOfLessonRefused(row, whole);
}

void warnFailure(const AppState &st, const QString &lead, const platform::DbResult &failed)
{
    // The clerk who stopped the work knows why nothing came. A damaged file is told as that, once, whoever
    // meets it first, reading or writing, and never in SQLite's words after what this command did not do.
    if (failed.stopped() || refusedAsDamaged(st, failed)) return;
    st.warn(lead + failed.reason());
}

} // namespace shell
