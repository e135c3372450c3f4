#include "shell/dbread.h"

#include <QSqlRecord>
#include <QStringList>
#include <limits>

#include "shell/appstate.h"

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

// How the lesson of row is named to the user: its classes and course, where the table has them.
QString lessonOf(const QSqlRecord &row)
{
    QStringList names;
    for (const char *name : {"banc", "lesson"})
        if (const int i = row.indexOf(QLatin1String(name)); i >= 0)
            if (const QString text = row.value(i).toString().trimmed(); !text.isEmpty()) names << text;
    return names.isEmpty() ? QString() : QStringLiteral("（%1）").arg(names.join(QLatin1Char(' ')));
}

platform::DbResult beyond(qint64 id)
{
    return platform::DbResult::failure(
        QStringLiteral("数据文件中有一节课的编号（%1）超出了本系统能处理的范围（最大为%2）")
            .arg(id)
            .arg(kHighest) +
        kOutside);
}

// column is not the key SQLite numbers table's rows by: the first row whose id is no whole number, or an id
// two rows share, or one that does not fit, is named; when every id would do, the table is still refused,
// since a row the program adds would get no id.
platform::DbResult notTheKey(platform::Db &db, const QString &table, const QString &column)
{
    {
        platform::DbQuery q =
            db.query(QStringLiteral("select *,typeof(%1) from %2 where typeof(%1)<>'integer' limit 1")
                         .arg(column, table));
        if (q.next()) {
            const QSqlRecord row = q.record();
            const QString lesson = lessonOf(row);
            if (q.isNull(column))
                return platform::DbResult::failure(
                    QStringLiteral("数据文件中有一节课%1没有编号").arg(lesson) + kOutside);
            return platform::DbResult::failure(QStringLiteral("数据文件中有一节课%1的编号（%2）不是整数")
                                                   .arg(lesson, q.value(column).toString()) +
                                               kOutside);
        }
        if (!q.result()) return q.result();
    }
    {
        platform::DbQuery q = db.query(
            QStringLiteral("select %1 from %2 group by %1 having count(*)>1 limit 1").arg(column, table));
        if (q.next())
            return platform::DbResult::failure(
                QStringLiteral("数据文件中有不止一节课的编号是%1").arg(q.value(0).toLongLong()) + kOutside);
        if (!q.result()) return q.result();
    }
    {
        platform::DbQuery q = db.query(QStringLiteral("select min(%1),max(%1) from %2").arg(column, table));
        if (q.next())
            for (const int end : {0, 1})
                if (!q.isNull(end))
                    if (const qint64 id = q.value(end).toLongLong(); id < kLowest || id > kHighest)
                        return beyond(id);
        if (!q.result()) return q.result();
    }
    return platform::DbResult::failure(
        QStringLiteral(
            "数据文件中的表%1是在本系统之外改建的：课的编号（%2）不是它的主键，本系统加入的课将没有编号")
            .arg(table, column));
}

} // namespace

platform::DbResult idsFit(platform::Db &db, const QString &table, const QString &column)
{
    const platform::Read<bool> keyed = numbersRows(db, table, column);
    if (!keyed.ok()) return keyed.result();
    if (!keyed.value()) return notTheKey(db, table, column);
    // Each end in a query of its own: SQLite looks an end up in the key's index only for a lone min or max.
    platform::DbQuery q = db.query(
        QStringLiteral("select (select min(%1) from %2),(select max(%1) from %2)").arg(column, table));
    if (!q.next()) return q.result();
    for (const int end : {0, 1}) {
        if (q.isNull(end)) continue;
        if (const qint64 id = q.value(end).toLongLong(); id < kLowest || id > kHighest) return beyond(id);
    }
    return q.result();
}

platform::DbResult idsLeft(platform::Db &db, const QString &table, const QString &column, qint64 count,
                           const QString &what)
{
    // A table that counts its ids (autoincrement) gives one past the highest it ever held, which
    // sqlite_sequence keeps; that table exists once the data file has such a table.
    const platform::DbValue counted = db.scalar(
        QStringLiteral("select count(*) from sqlite_master where type='table' and name='sqlite_sequence'"));
    if (!counted.result()) return counted.result();
    const platform::DbValue used =
        counted.toInt() > 0
            ? db.scalar(QStringLiteral("select max(ifnull((select max(%1) from %2),0),"
                                       "ifnull((select seq from sqlite_sequence where name=?),0))")
                            .arg(column, table),
                        {table})
            : db.scalar(QStringLiteral("select ifnull(max(%1),0) from %2").arg(column, table));
    if (!used.result()) return used.result();
    const qint64 last = used.toLongLong();
    if (count > 0 && last > kHighest - count)
        return platform::DbResult::failure(
            QStringLiteral("%1的编号已用到%2，再加入%3节就会超出本系统能处理的范围（最大为%4）")
                .arg(what)
                .arg(last)
                .arg(count)
                .arg(kHighest));
    return {};
}

void warnReadFailure(const AppState &st, const QString &lead, const platform::DbResult &failed)
{
    // The clerk who stopped the work knows why nothing came.
    if (failed.stopped()) return;
    st.warn(lead + failed.reason());
}

} // namespace shell
