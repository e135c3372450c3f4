#include "dictionary/conditionrows.h"

#include <QVariant>

#include "engine/timecodes.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/lessonkey.h"

namespace dictionary
{

namespace
{

ListRow conditionRow(const platform::DbQuery &q)
{
    ListRow r;
    r.key = QStringLiteral("A") + QString::number(rowInt(q, "conaid"));
    r.text = lxname(rowInt(q, "lx"));
    r.icon = IconCondition;
    r.columns << rowCell(q, "banc") << rowCell(q, "lesson") << rowCell(q, "allren") << rowCell(q, "teacher")
              << rowCell(q, "jspw") << rowCell(q, "jspw1") << rowCell(q, "jspw2") << rowCell(q, "roomc")
              << rowTimes(q) << rowCell(q, "weeks1") << rowCell(q, "area");
    return r;
}

ListRow lessonRow(const platform::DbQuery &q, int curzt)
{
    ListRow r;
    const bool placed = rowInt(q, "flag") != 0;
    r.key = shell::lessonKey(rowInt(q, "conbid"), placed);
    r.text = lxname(rowInt(q, "lx"));
    r.icon = curzt < 2 ? IconLesson : (placed ? IconPlaced : IconUnplaced);
    const QVariant w12 = q.value(QStringLiteral("w12"));
    r.columns << rowCell(q, "banc") << rowCell(q, "lesson") << rowCell(q, "allren") << rowCell(q, "teacher")
              << rowCell(q, "js") << (w12.isNull() ? QString() : w12name(w12.toInt())) << rowCell(q, "roomc")
              << rowTimes(q) << rowCell(q, "weeks1") << rowCell(q, "area");
    return r;
}

ListRows lessons(const shell::AppState &st, const QString &where, const QVariantList &binds)
{
    return lessonRowsWhere(st, where, binds,
                           [&st](const platform::DbQuery &q) { return lessonRow(q, st.curzt); });
}

} // namespace

QString rowCell(const platform::DbQuery &q, const char *column)
{
    const QVariant v = q.value(QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString();
}

int rowInt(const platform::DbQuery &q, const char *column)
{
    const QVariant v = q.value(QString::fromLatin1(column));
    return v.isNull() ? 0 : v.toInt();
}

QString rowTimes(const platform::DbQuery &q)
{
    const QVariant times = q.value(QStringLiteral("times"));
    return times.isNull() ? QString() : engine::timesdesc(times.toString());
}

ListRows conditionRowsWhere(const shell::AppState &st, const QString &where,
                            const std::function<ListRow(const platform::DbQuery &)> &makeRow)
{
    QList<ListRow> rows{ListRow{QStringLiteral("P"), QStringLiteral("预排课"), IconCondition, {}}};
    if (!st.conn) return rows;
    return shell::readRows(
        *st.conn, QStringLiteral("select * from %1%2 order by conaid").arg(st.cona(), where), {}, rows,
        [&makeRow](QList<ListRow> &out, const platform::DbQuery &q) { out << makeRow(q); });
}

ListRows lessonRowsWhere(const shell::AppState &st, const QString &where, const QVariantList &binds,
                         const std::function<ListRow(const platform::DbQuery &)> &makeRow)
{
    if (!st.conn) return ListRows();
    return shell::readRows(
        *st.conn, QStringLiteral("select * from %1%2 order by conbid").arg(st.conb(), where), binds,
        QList<ListRow>(), [&makeRow](QList<ListRow> &out, const platform::DbQuery &q) { out << makeRow(q); });
}

int keyId(const QString &key)
{
    return shell::ValInt(key.mid(1));
}

const QStringList &conditionHeaders()
{
    static const QStringList h{
        QStringLiteral("课型"),     QStringLiteral("班别"),     QStringLiteral("课程"),
        QStringLiteral("人数"),     QStringLiteral("教师"),     QStringLiteral("每周课时"),
        QStringLiteral("单周课时"), QStringLiteral("双周课时"), QStringLiteral("限定课室"),
        QStringLiteral("限定时间"), QStringLiteral("起止周"),   QStringLiteral("区域")};
    return h;
}

const QList<int> &conditionDivisors()
{
    static const QList<int> d{8, 4, 4, 9, 6, 8, 8, 8, 4, 4, 6, 6};
    return d;
}

const QStringList &lessonHeaders()
{
    static const QStringList h{
        QStringLiteral("课型"),   QStringLiteral("班别"),     QStringLiteral("课程"),
        QStringLiteral("人数"),   QStringLiteral("教师"),     QStringLiteral("节数"),
        QStringLiteral("单双周"), QStringLiteral("限定课室"), QStringLiteral("限定时间"),
        QStringLiteral("起止周"), QStringLiteral("区域")};
    return h;
}

const QList<int> &lessonDivisors()
{
    static const QList<int> d{8, 4, 4, 9, 6, 10, 8, 4, 4, 6, 6};
    return d;
}

ListRows conditionRows(const shell::AppState &st)
{
    return conditionRowsWhere(st, QString(), conditionRow);
}

ListRows lessonRowsOf(const shell::AppState &st, const QString &conditionKey)
{
    if (conditionKey.startsWith(QLatin1Char('P'))) return lessons(st, QStringLiteral(" where conaid=0"), {});
    return lessons(st, QStringLiteral(" where conaid=? and lx<4"), {keyId(conditionKey)});
}

ListRows allLessonRows(const shell::AppState &st)
{
    return lessons(st, QString(), {});
}

ListRowNow firstRow(const ListRows &rows)
{
    if (!rows.ok() || rows.value().isEmpty()) return {std::nullopt, rows.result()};
    return {rows.value().first(), {}};
}

ListRowNow lessonRowNow(const shell::AppState &st, int conbid)
{
    return firstRow(lessons(st, QStringLiteral(" where conbid=?"), {conbid}));
}

} // namespace dictionary
