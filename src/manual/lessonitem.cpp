/*
 * Turns rows of the lesson table into list items by two paths. ItemOf reads a DbQuery row into a
 * LessonItem of display texts. LessonRows reads a raw Statement and keeps each row as numbers into
 * one shared table of texts, caching per column so repeated values are neither converted nor
 * copied again. The two refreshconb overloads run the same condition and fill one form or the
 * other, and empty it when the read fails.
 */
#include "manual/lessonitem.h"

#include <QVariant>
#include <cstring>

#include "engine/timecodes.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbcomm.h"

namespace manual
{

namespace
{
// The university's lesson row as both its lists read it; the last column shows the text at place last.
constexpr ItemOf ulvixItem(int last)
{
    // Columns 0 and 1 (conbid, flag) make the key and icon, not texts. The 10 shown columns index
    // this select list, so 11 is area and 12 is weeks1.
    return {"conbid,flag,lx,banc,lesson,allren,teacher,js,w12,roomc,times,area,weeks1",
            10,
            {{2, Shows::TypeName},
             {3, Shows::Text},
             {4, Shows::Text},
             {5, Shows::Number},
             {6, Shows::Text},
             {7, Shows::Number},
             {8, Shows::WeekName},
             {9, Shows::Text},
             {10, Shows::TimesText},
             {last, Shows::Text}}};
}
} // namespace

// Its texts follow lessonHeaders; pickHeaders renames only the last header to match the pick
// list's last column.
constinit const ItemOf lessonListItem = ulvixItem(11); // the area
constinit const ItemOf pickListItem = ulvixItem(12);   // the teaching weeks as typed

QString timesText(const QString &times)
{
    // Each thread keeps its own cache, so no lock is needed. It is emptied whole once it holds
    // more than 4096 entries, so a new times text arriving at 4097 entries starts it over.
    thread_local QHash<QString, QString> made;
    auto found = made.constFind(times);
    if (found == made.constEnd()) {
        if (made.size() > 4096) made.clear();
        found = made.insert(times, engine::timesdesc(times));
    }
    return *found;
}

// TypeName and WeekName turn a code into its name; every other kind prints the digits.
QString shownNumber(Shows how, int value)
{
    switch (how) {
    case Shows::TypeName:
        return shell::lxname(value);
    case Shows::WeekName:
        return shell::w12name(value);
    default:
        return QString::number(value);
    }
}

LessonItem ItemOf::operator()(const platform::DbQuery &q, int curzt) const
{
    LessonItem it;
    const bool placed = q.value(1).toInt() != 0;
    it.key = shell::lessonKey(q.value(0).toInt(), placed);
    it.icon = lessonIcon(curzt, placed);
    for (int i = 0; i < count; ++i) {
        const ShownColumn &c = texts[i];
        switch (c.shows) {
        case Shows::Text:
            it.texts << q.value(c.column).toString();
            break;
        case Shows::TimesText:
            it.texts << timesText(q.value(c.column).toString());
            break;
        default:
            it.texts << shownNumber(c.shows, q.value(c.column).toInt());
        }
    }
    return it;
}

LessonItem LessonRows::item(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    LessonItem it;
    it.key = key(r);
    it.icon = r.icon;
    // Trailing columns whose number is 0 are left out, so the item can have fewer texts than
    // MaxTexts.
    int n = MaxTexts;
    while (n > 0 && r.text.at(n - 1) == 0)
        --n;
    for (int c = 0; c < n; ++c)
        it.texts << text(r, c);
    return it;
}

// Interns a text: each distinct text is stored once in m_texts, and its number is its index there,
// so equal texts always get the same number.
quint32 LessonRows::number(const QString &text)
{
    auto found = m_numbers.constFind(text);
    if (found != m_numbers.constEnd()) return *found;
    const auto n = quint32(m_texts.size());
    m_texts.append(text);
    m_numbers.insert(text, n);
    return n;
}

LessonRows::Row LessonRows::rowOf(const LessonItem &it)
{
    Row r;
    r.placed = !shell::unplacedKey(it.key);
    r.conbid = shell::lessonKeyId(it.key);
    r.icon = qint8(it.icon);
    // Texts beyond MaxTexts are dropped.
    for (int c = 0; c < it.texts.size() && c < MaxTexts; ++c)
        r.text[c] = number(it.texts.at(c));
    return r;
}

quint32 LessonRows::number(const platform::Statement &q, int column, Shows shows, Last &last)
{
    using Type = platform::Statement::Type;
    const platform::Statement::Cell cell = q.cell(column);
    if (shows != Shows::Text && shows != Shows::TimesText) {
        const int value = cell.toInt();
        // A repeat of the value this column showed in the row before reuses its number without a
        // hash lookup.
        if (last.valid && last.shows == shows && last.value == value) return last.number;
        // Shows goes in the high 32 bits and the value, as unsigned, in the low ones. WeekName 2
        // and Number 2 get different keys, and -1 becomes 0xFFFFFFFF.
        const quint64 key = (quint64(shows) << 32) | quint32(value);
        auto found = m_shownNumbers.constFind(key);
        if (found == m_shownNumbers.constEnd())
            found = m_shownNumbers.insert(key, number(shownNumber(shows, value)));
        // Last now holds a numeric entry, so its bytes are emptied.
        last = {{}, value, *found, shows, true};
        return *found;
    }
    // A value the file holds as a number is read as the lists read it anywhere.
    if (const Type type = cell.type(); type != Type::Text && type != Type::Null) {
        // Invalidated because the bytes were not kept, so the next text cell cannot match stale
        // bytes.
        last.valid = false;
        const QString text = q.toString(column);
        return number(shows == Shows::Text ? text : timesText(text));
    }
    const QByteArrayView bytes = cell.utf8();
    // Rows in a row are mostly lessons of one condition: a column often shows what it showed in the row
    // before.
    if (last.valid && last.shows == shows && last.bytes.size() == bytes.size() &&
        (bytes.isEmpty() || std::memcmp(last.bytes.constData(), bytes.data(), size_t(bytes.size())) == 0))
        return last.number;
    // Text and TimesText keep separate maps because the same bytes show as different texts: raw,
    // or through timesText.
    QHash<QByteArray, quint32> &numbers = shows == Shows::Text ? m_stored : m_times;
    // Looked up in place; kept as a copy only when new, and the column's last value shares the copy.
    auto found = numbers.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (found == numbers.constEnd()) {
        const QString text = QString::fromUtf8(bytes);
        found = numbers.insert(bytes.toByteArray(), number(shows == Shows::Text ? text : timesText(text)));
    }
    // Last shares the map's key instead of the statement's buffer, so it stays valid after the
    // statement moves to the next row.
    last.bytes = found.key();
    last.number = *found;
    last.shows = shows;
    last.valid = true;
    return *found;
}

void LessonRows::append(const platform::Statement &q, int curzt, const ItemOf &itemOf)
{
    Row r;
    r.conbid = q.cell(0).toInt();
    r.placed = q.cell(1).toInt() != 0;
    r.icon = qint8(lessonIcon(curzt, r.placed));
    // M_last[i] holds what shown column i had in the row before.
    for (int i = 0; i < itemOf.count && i < MaxTexts; ++i)
        r.text[i] = number(q, itemOf.texts[i].column, itemOf.texts[i].shows, m_last[i]);
    m_rows.append(r);
}

LessonRows LessonRows::emptyLike() const
{
    // The copy keeps the text table and caches, so rows appended later reuse the same numbers;
    // only the rows go.
    LessonRows out = *this;
    out.m_rows.clear();
    return out;
}

QString listFailedLead()
{
    return QStringLiteral("无法列出未排的课：");
}

namespace
{
// The condition of refreshconb's rows, in the order they were added.
QString listed(bool showAll, int lx, QVariantList &binds)
{
    QString where;
    if (!showAll) where += QStringLiteral(" where flag=0");
    // Showing unplaced rows of lx 2 gives " where flag=0 and lx=? order by conbid" with binds [2];
    // showAll with lx 0 gives just " order by conbid".
    if (lx != 0) {
        where += showAll ? QStringLiteral(" where lx=?") : QStringLiteral(" and lx=?");
        binds << lx;
    }
    return where + QStringLiteral(" order by conbid");
}
} // namespace

platform::DbResult refreshconb(const shell::AppState &st, bool showAll, int lx, LessonRows &out,
                               ItemOf itemOf)
{
    // Cleared first, so with no connection the result is an empty list and success.
    out.rows().clear();
    if (!st.conn) return {};
    QVariantList binds;
    const QString where = listed(showAll, lx, binds);
    // A term's lessons are read straight through SQLite: through Qt SQL every value would be made a QVariant
    // and every text a new string, most of them a text the rows share already.
    platform::Statement q(*st.conn, QStringLiteral("select ") + QLatin1String(itemOf.columns) +
                                        QStringLiteral(" from ") + st.conb() + where);
    // Every bind that listed adds is an integer, bound by position in the order it was added.
    for (int i = 0; i < binds.size(); ++i)
        q.bind(i, binds.at(i).toInt());
    while (q.next())
        out.append(q, st.curzt, itemOf);
    const platform::DbResult read = q.result();
    // A failed read leaves no partial rows, though texts already interned stay in the table.
    if (!read) out.rows().clear();
    return read;
}

platform::DbResult refreshconb(const shell::AppState &st, bool showAll, int lx, QList<LessonItem> &out,
                               ItemOf itemOf)
{
    out.clear();
    if (!st.conn) return {};
    QVariantList binds;
    const QString where = listed(showAll, lx, binds);
    platform::DbQuery q = st.conn->query(QStringLiteral("select ") + QLatin1String(itemOf.columns) +
                                             QStringLiteral(" from ") + st.conb() + where,
                                         binds);
    while (q.next())
        out << itemOf(q, st.curzt);
    // As with LessonRows, a failed read leaves an empty list.
    if (!q.result()) out.clear();
    return q.result();
}

QStringList lessonHeaders()
{
    return {QStringLiteral("课型"),   QStringLiteral("班别"),     QStringLiteral("课程"),
            QStringLiteral("人数"),   QStringLiteral("教师"),     QStringLiteral("节数"),
            QStringLiteral("单双周"), QStringLiteral("限定课室"), QStringLiteral("限定时间"),
            QStringLiteral("区域")};
}

QStringList pickHeaders()
{
    QStringList h = lessonHeaders();
    // The pick list's last column shows the teaching weeks as typed instead of the area.
    h.last() = QStringLiteral("起止周");
    return h;
}

bool noLongerUnplaced(const shell::AppState &st, int conbid)
{
    if (!st.conn) return false;
    platform::DbQuery q = st.conn->query(
        QStringLiteral("select flag from ") + st.conb() + QStringLiteral(" where conbid=?"), {conbid});
    // A read that fails says nothing of the lesson: the placement goes on, and its own read tells why.
    if (!q.next()) return q.result().ok();
    return q.value(0).toInt() != 0;
}

bool deleteLesson(const shell::AppState &st, int conbid)
{
    // While refusedWhileRunning refuses, it returns false without asking.
    if (!st.conn || shell::refusedWhileRunning(st)) return false;
    if (!st.ask(QStringLiteral("您确定要删除此条记录吗？"))) return false;
    const platform::DbResult deleted = st.conn->exec(
        QStringLiteral("delete from ") + st.conb() + QStringLiteral(" where conbid=?"), {conbid});
    if (deleted) {
        // The change count rises only when the delete succeeded.
        st.placementsChanged();
        return true;
    }
    shell::warnFailure(st, QStringLiteral("删除失败："), deleted);
    return false;
}

} // namespace manual
