/*
 * Reads the open timetable's conditions and lessons from SQLite into ListRow values for the
 * condition list window, and supplies the headers and width divisors of both lists. ListCells
 * wraps one statement. It maps column names to indexes, remembers the order in which they are
 * asked so later rows find them quickly, and shares identical cell texts between rows.
 * readListRows steps the statement and hands the cells to a row builder for each row. It returns
 * the rows together with the statement's result.
 */
#include "dictionary/conditionrows.h"

#include "engine/timecodes.h"
#include "platform/statement.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/lessonkey.h"

namespace dictionary
{

namespace
{

ListRow conditionRow(const ListCells &q)
{
    ListRow r;
    r.columns.reserve(11);
    // The key is 'A' with conaid, e.g. A12 for condition 12.
    r.setKey(QLatin1Char('A'), q.integer("conaid"));
    r.text = lxname(q.integer("lx"));
    r.icon = IconCondition;
    // Eight cells, then times, weeks1 and area, make eleven columns, matching the eleven headers
    // after 课型, which is the item's text.
    for (const char *column : {"banc", "lesson", "allren", "teacher", "jspw", "jspw1", "jspw2", "roomc"})
        r.columns.append(q.cell(column));
    r.columns.append(q.times());
    r.columns.append(q.cell("weeks1"));
    r.columns.append(q.cell("area"));
    return r;
}

// The columns lessonRow shows: a lesson table has three times as many, and a list of every lesson would
// read them all.
constexpr const char *kLessonColumns =
    "conbid,flag,lx,banc,lesson,allren,teacher,js,w12,roomc,times,weeks1,area";

ListRow lessonRow(const ListCells &q, int curzt)
{
    ListRow r;
    r.columns.reserve(10);
    const bool placed = q.integer("flag") != 0;
    r.setKey(shell::lessonKeyLetter(placed), q.integer("conbid"));
    r.text = lxname(q.integer("lx"));
    // Below curzt 2 every lesson shares one icon; from 2 on, flag chooses between the placed and
    // unplaced icons.
    r.icon = curzt < 2 ? IconLesson : (placed ? IconPlaced : IconUnplaced);
    for (const char *column : {"banc", "lesson", "allren", "teacher", "js"})
        r.columns.append(q.cell(column));
    // A null w12 leaves the cell empty instead of naming the value 0.
    r.columns.append(q.isNull("w12") ? QString() : w12name(q.integer("w12")));
    r.columns.append(q.cell("roomc"));
    r.columns.append(q.times());
    r.columns.append(q.cell("weeks1"));
    r.columns.append(q.cell("area"));
    return r;
}

ListRows lessons(const shell::AppState &st, const QString &where, const QList<int> &binds)
{
    // The builder captures st and reads curzt as each row is made.
    return lessonRowsWhere(st, kLessonColumns, where, binds,
                           [&st](const ListCells &q) { return lessonRow(q, st.curzt); });
}

// The rows of sql (with its bound ids) after those rows starts with, each made by makeRow; straight through
// SQLite, every cell read once.
ListRows readListRows(const shell::AppState &st, const QString &sql, const QList<int> &binds,
                      QList<ListRow> rows, const MakeListRow &makeRow)
{
    platform::Statement q(*st.conn, sql);
    // Binds are ints in order, so each ? in the clause takes the next entry of binds.
    for (int i = 0; i < binds.size(); ++i)
        q.bind(i, binds.at(i));
    const ListCells cells(q);
    // rows already holds the caller's leading rows, such as 预排课, and the new rows follow them.
    while (q.next())
        rows.push_back(makeRow(cells));
    // Rows read before a failure are still returned, together with the failure's result.
    return {std::move(rows), q.result()};
}

} // namespace

ListCells::ListCells(const platform::Statement &q) : m_q(q)
{
    // Names are lowercased, so lookups must use lowercase column names.
    for (int i = 0; i < q.columnCount(); ++i)
        m_names << q.columnName(i).toLower();
    // One Last entry per column holds that column's value from the previous row, for shared.
    m_last.resize(m_names.size());
}

int ListCells::index(const char *column) const
{
    // Fast path: when a builder asks for columns in the same order on every row, each request
    // matches the next remembered entry, e.g. banc and then lesson. After the last entry it wraps
    // around to 0.
    if (m_next < m_asked.size() && m_asked[m_next].first == column) {
        const int i = m_asked[m_next].second;
        m_next = m_next + 1 == m_asked.size() ? 0 : m_next + 1;
        return i;
    }
    // A column asked out of order is found by a scan, and the fast path resumes after it.
    for (size_t k = 0; k < m_asked.size(); ++k)
        if (m_asked[k].first == column) {
            m_next = k + 1 == m_asked.size() ? 0 : k + 1;
            return m_asked[k].second;
        }
    // A new name is looked up among the statement's columns. A missing column is remembered as -1,
    // so later requests return it without searching again.
    const int i = int(m_names.indexOf(QByteArray(column)));
    m_asked.emplace_back(column, i);
    // During the first row each new column resets m_next to 0, so the second row starts its fast
    // path at the first column asked.
    m_next = 0;
    return i;
}

QString ListCells::shared(int column, QHash<QByteArray, QString> &texts, QHash<qint64, QString> &numbers,
                          QString (*made)(const QString &)) const
{
    const platform::Statement::Cell value = m_q.cell(column);
    const platform::Statement::Type type = value.type();
    // A null cell gives an empty string and leaves the Last entry untouched.
    if (type == platform::Statement::Type::Null) return QString();
    // Other types, such as real or blob, are converted on every call and use neither cache.
    if (type != platform::Statement::Type::Text && type != platform::Statement::Type::Integer)
        return made(m_q.toString(column));
    Last &last = m_last[size_t(column)];
    if (type == platform::Statement::Type::Integer) {
        // A number is compared as a number: asking SQLite for its text would make the text in every row.
        const qint64 number = value.toInt64();
        // When a row repeats the previous row's integer, its text is returned without a hash
        // lookup.
        if (last.set && last.integer && last.number == number) return last.text;
        auto it = numbers.constFind(number);
        if (it == numbers.cend()) it = numbers.insert(number, made(QString::number(number)));
        last.number = number;
        last.text = *it;
    } else {
        // Looked up by the bytes where SQLite holds them: a text met before is neither copied nor converted.
        const QByteArrayView bytes = value.utf8();
        if (last.set && !last.integer && bytes == last.bytes) return last.text;
        // fromRawData wraps SQLite's bytes for the lookup without copying them; only a text not
        // seen before is copied into the hash.
        auto it = texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it == texts.cend()) it = texts.insert(bytes.toByteArray(), made(QString::fromUtf8(bytes)));
        // last.bytes comes from the hash's own key rather than from the statement's bytes, which
        // SQLite may move on the next step.
        last.bytes = it.key();
        last.text = *it;
    }
    last.set = true;
    last.integer = type == platform::Statement::Type::Integer;
    return last.text;
}

QString ListCells::cell(const char *column) const
{
    const int i = index(column);
    // An unknown column yields an empty string.
    if (i < 0) return QString();
    // The identity maker shares cell texts as they are; times() uses a separate pair of caches for
    // the described times.
    return shared(i, m_texts, m_numbers, [](const QString &text) { return text; });
}

int ListCells::integer(const char *column) const
{
    const int i = index(column);
    // An unknown column reads as 0.
    return i < 0 ? 0 : m_q.toInt(i);
}

bool ListCells::isNull(const char *column) const
{
    const int i = index(column);
    // A missing column counts as null.
    return i < 0 || m_q.isNull(i);
}

QString ListCells::times() const
{
    const int i = index("times");
    if (i < 0) return QString();
    // Each distinct time code is described by engine::timesdesc once per ListCells; repeats reuse
    // that text.
    return shared(i, m_times, m_timeNumbers, [](const QString &code) { return engine::timesdesc(code); });
}

ListRows conditionRowsWhere(const shell::AppState &st, const QString &where, const MakeListRow &makeRow)
{
    // The first row is always 预排课 and stays even when there is no connection.
    QList<ListRow> rows(1);
    rows.first().text = QStringLiteral("预排课");
    // Without a connection only that row is returned, with no error result.
    if (!st.conn) return rows;
    // where is appended after the table name, so a non-empty clause must begin with a blank.
    return readListRows(st, QStringLiteral("select * from %1%2 order by conaid").arg(st.cona(), where), {},
                        rows, makeRow);
}

ListRows lessonRowsWhere(const shell::AppState &st, const char *columns, const QString &where,
                         const QList<int> &binds, const MakeListRow &makeRow)
{
    if (!st.conn) return ListRows();
    return readListRows(
        st,
        QStringLiteral("select %1 from %2%3 order by conbid").arg(QLatin1String(columns), st.conb(), where),
        binds, QList<ListRow>(), makeRow);
}

QString ListRow::key() const
{
    // An unnumbered row's key is its letter alone; a numbered row's key is letter and id, e.g.
    // A12.
    if (!numbered) return QString(keyLetter);
    return keyLetter + QString::number(keyId);
}

int keyId(const QString &key)
{
    // The id follows the single letter, so "A12" gives 12.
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
    // Twelve divisors, one for each condition header and in the same order.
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
    // Eleven divisors, one for each lesson header.
    static const QList<int> d{8, 4, 4, 9, 6, 10, 8, 4, 4, 6, 6};
    return d;
}

ListRows conditionRows(const shell::AppState &st)
{
    return conditionRowsWhere(st, QString(), conditionRow);
}

ListRows lessonRowsOf(const shell::AppState &st, const QString &conditionKey)
{
    // A key beginning with 'P' lists the lessons with conaid 0.
    if (conditionKey.startsWith(QLatin1Char('P'))) return lessons(st, QStringLiteral(" where conaid=0"), {});
    // Under a condition, only lessons with lx below 4 are listed.
    return lessons(st, QStringLiteral(" where conaid=? and lx<4"), {keyId(conditionKey)});
}

ListRows allLessonRows(const shell::AppState &st)
{
    return lessons(st, QString(), {});
}

ListRowNow firstRow(const ListRows &rows)
{
    // A failed read or an empty result gives no row, but the read's result is kept, so a failure
    // can be told apart from a lesson that is gone.
    if (!rows.ok() || rows.value().isEmpty()) return {std::nullopt, rows.result()};
    return {rows.value().first(), {}};
}

ListRowNow lessonRowNow(const shell::AppState &st, int conbid)
{
    // It uses the same columns and builder as the lists, so the row matches what the list would
    // show.
    return firstRow(lessons(st, QStringLiteral(" where conbid=?"), {conbid}));
}

} // namespace dictionary
