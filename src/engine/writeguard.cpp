#include "engine/writeguard.h"

#include <QVariant>
#include <algorithm>

#include "engine/weekmeet.h"
#include "platform/db.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/edition.h"
#include "shell/idlist.h"
#include "shell/weekshape.h"

namespace engine
{

struct GuardedWrite::Row {
    int id = 0;
    bool placed = false;
    QList<int> classes; // the classes of the row's list by either reading (IdList::eitherReading)
    int jsid = 0, roomid = 0;
    int xq = 0, first = 0, last = 0;
    int w12 = 0;
    QString weeks; // teaching weeks (weekmeet.h)
};

namespace
{

QString clashKey(const GuardClash &c)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(int(c.kind))
        .arg(c.who)
        .arg(std::min(c.row, c.other))
        .arg(std::max(c.row, c.other));
}

// Whether the lesson rows carry teaching weeks; a failed read hands back its reason.
platform::DbResult lessonsCarryWeeks(const shell::AppState &st, bool &carry)
{
    carry = false;
    if (st.edition) {
        for (const shell::TableDef &t : st.edition->timetableTables)
            if (t.name == QLatin1String("conb"))
                carry = std::any_of(t.columns.begin(), t.columns.end(), [](const shell::ColumnDef &c) {
                    return c.name == QLatin1String("weeks2");
                });
        return {};
    }
    // Without an edition the table itself says.
    const platform::Read<QStringList> columns = st.conn->columns(st.conb());
    carry = columns.value().contains(QLatin1String("weeks2"));
    return columns.result();
}

// 星期 and the weekday's character (its number past Sunday), then 第, the period and 节.
QString dayAndPeriod(int xq, int jieno)
{
    static const QString days = QStringLiteral("一二三四五六日");
    return QStringLiteral("星期") + (xq >= 1 && xq <= 7 ? days.mid(xq - 1, 1) : QString::number(xq)) +
           QStringLiteral("第") + QString::number(jieno) + QStringLiteral("节");
}

// The key of period p of weekday xq, which the week does not have, held by row id.
QString outsideKey(int id, int xq, int p)
{
    return QStringLiteral("W:%1:%2:%3").arg(id).arg(xq).arg(p);
}

} // namespace

QString guardRefusalPrefix()
{
    return QStringLiteral("无法保存：");
}

QString guardMessage(ClashOf kind, const QString &name, int xq, int jieno, bool school)
{
    QString who;
    switch (kind) {
    case ClashOf::Class:
        who = QStringLiteral("班级");
        break;
    case ClashOf::Teacher:
        who = QStringLiteral("教师");
        break;
    case ClashOf::Room:
        who = school ? QStringLiteral("专用室") : QStringLiteral("课室");
        break;
    }
    return guardRefusalPrefix() + who + QStringLiteral("“") + name + QStringLiteral("”在") +
           dayAndPeriod(xq, jieno) + QStringLiteral("将同时有两节课，本次操作没有保存任何改动！");
}

QString guardOutsideMessage(int xq, int jieno)
{
    return guardRefusalPrefix() + QStringLiteral("本课表没有") + dayAndPeriod(xq, jieno) +
           QStringLiteral("这个时间位置，本次操作没有保存任何改动！");
}

GuardedWrite::GuardedWrite(const shell::AppState &st, Table table) : m_st(st), m_table(table)
{
    if (!st.conn) return;
    if (table == Table::Lessons) {
        if (const platform::DbResult read = lessonsCarryWeeks(st, m_withWeeks); !read) {
            m_failure = read;
            return;
        }
    }
    if (st.hooks.beforeGuardedWrite) st.hooks.beforeGuardedWrite();
    const platform::DbResult opened = st.conn->begin();
    m_open = opened.ok();
    m_failure = opened;
}

GuardedWrite::~GuardedWrite()
{
    rollback();
}

void GuardedWrite::rollback()
{
    if (!m_open) return;
    m_open = false;
    m_st.conn->rollback();
}

void GuardedWrite::touched(int id)
{
    if (!m_open || id <= 0) return;
    // Without the clashes and the periods outside the week the row has now, the check could not tell the
    // write's own from them: a read that fails ends the write.
    Row r;
    QList<GuardClash> now;
    platform::DbResult read = readRow(id, r);
    if (read) read = clashesOf(r, now);
    if (!read) {
        m_failure = read;
        rollback();
        return;
    }
    for (const GuardClash &c : std::as_const(now))
        m_before.insert(clashKey(c));
    for (const int p : outsideWeek(r))
        m_before.insert(outsideKey(id, r.xq, p));
    if (!m_rows.contains(id)) m_rows << id;
}

void GuardedWrite::added(int id)
{
    if (id > 0 && !m_rows.contains(id)) m_rows << id;
}

void GuardedWrite::accept(ClashOf kind, int who)
{
    m_accepted.insert(qMakePair(int(kind), who));
}

bool GuardedWrite::step(const platform::DbResult &done)
{
    if (done) return true;
    m_failure = done;
    rollback();
    return false;
}

void GuardedWrite::showFailure(const QString &lead) const
{
    if (!m_refused) shell::warnFailure(m_st, lead, m_failure);
}

bool GuardedWrite::commit()
{
    if (!m_open) return false;
    // The windows and the write name their rows by 32-bit ids: while the table holds an id that does not
    // fit (written by another program, or given to a row the write inserted), an id may have stood for
    // another row, so nothing is kept.
    if (const platform::DbResult fit = shell::idsFit(*m_st.conn, tableName(), keyName()); !fit) {
        m_failure = fit;
        rollback();
        return false;
    }
    for (int id : std::as_const(m_rows)) {
        Row r;
        QList<GuardClash> found;
        platform::DbResult read = readRow(id, r);
        if (read) read = clashesOf(r, found);
        if (!read) {
            m_failure = read;
            rollback();
            return false;
        }
        // A period the week does not have holds no lesson: what a placement by hand refuses
        // ("此时间位置不存在！"), no write may put there.
        for (const int p : outsideWeek(r)) {
            if (m_before.contains(outsideKey(id, r.xq, p))) continue;
            refuse(guardOutsideMessage(r.xq, p));
            return false;
        }
        for (const GuardClash &c : std::as_const(found)) {
            if (m_accepted.contains(qMakePair(int(c.kind), c.who)) || m_before.contains(clashKey(c)))
                continue;
            QString message;
            if (const platform::DbResult named = describe(c, message); !named) {
                // The clash is real, but without its name the refusal would name a number.
                m_failure = named;
                rollback();
                return false;
            }
            refuse(message);
            return false;
        }
    }
    m_open = false;
    if (const platform::DbResult done = m_st.conn->commitOrRollback(); !done) {
        m_failure = done;
        return false;
    }
    m_st.placementsChanged();
    return true;
}

void GuardedWrite::refuse(const QString &message)
{
    m_message = message;
    m_failure = platform::DbResult::failure(m_message);
    rollback();
    m_refused = true;
    m_st.warn(m_message);
}

QList<int> GuardedWrite::outsideWeek(const Row &r) const
{
    QList<int> out;
    if (!r.placed) return out;
    const shell::WeekShape week = shell::WeekShape::of(m_st);
    for (int p = r.first; p <= r.last; ++p)
        if (!week.hasPeriod(r.xq, p)) out << p;
    return out;
}

QString GuardedWrite::tableName() const
{
    return m_table == Table::Temporary ? m_st.conc() : m_st.conb();
}

QString GuardedWrite::keyName() const
{
    return m_table == Table::Temporary ? QStringLiteral("concid") : QStringLiteral("conbid");
}

platform::DbResult GuardedWrite::readRow(int id, Row &r) const
{
    const bool temporary = m_table == Table::Temporary;
    const QString table = tableName(), key = keyName();
    platform::DbQuery q =
        m_st.conn->query(QStringLiteral("select flag, bans, jsid, roomid, xq, jieno, %1, w12, %2 "
                                        "from %3 where %4=?")
                             .arg(temporary ? QStringLiteral("1") : QStringLiteral("js"),
                                  m_withWeeks ? QStringLiteral("weeks2") : QStringLiteral("''"), table, key),
                         {id});
    r = Row{};
    r.id = id;
    if (!q.next()) return q.result(); // a row deleted by the write meets nobody
    r.placed = q.value(0).toInt() != 0;
    r.classes = shell::IdList::eitherReading(q.value(1).toString());
    r.jsid = q.value(2).toInt();
    r.roomid = q.value(3).toInt();
    r.xq = q.value(4).toInt();
    r.first = q.value(5).toInt();
    r.last = r.first + std::max(q.value(6).toInt(), 1) - 1;
    r.w12 = q.value(7).toInt();
    r.weeks = q.value(8).toString();
    return {};
}

platform::DbResult GuardedWrite::clashesOf(const Row &r, QList<GuardClash> &out) const
{
    if (!r.placed) return {};
    const bool temporary = m_table == Table::Temporary;
    const QString table = tableName(), key = keyName();
    const QString length = temporary ? QStringLiteral("1") : QStringLiteral("max(js,1)");
    // Only the placed rows of the same weekday whose periods overlap the row's can meet it.
    platform::DbQuery q = m_st.conn->query(
        QStringLiteral("select %1, bans, jsid, roomid, jieno, %2, w12, %3 from %4 where flag=1 and xq=? and "
                       "jieno<=? and jieno+%2-1>=? and %1<>? order by %1")
            .arg(key, length, m_withWeeks ? QStringLiteral("weeks2") : QStringLiteral("''"), table),
        {r.xq, r.last, r.first, r.id});
    while (q.next()) {
        const int w12 = q.value(6).toInt();
        if (!lessonsMeet(r.w12, r.weeks, w12, q.value(7).toString())) continue;
        const int other = q.value(0).toInt();
        const int at = std::max(r.first, q.value(4).toInt());
        // The other row's list is read both ways too: a class either list holds by either reading is shared.
        const QList<int> classes = shell::IdList::eitherReading(q.value(1).toString());
        for (int c : r.classes)
            if (classes.contains(c)) out << GuardClash{ClashOf::Class, c, r.id, other, r.xq, at};
        const int jsid = q.value(2).toInt();
        if (r.jsid > 0 && jsid == r.jsid) out << GuardClash{ClashOf::Teacher, jsid, r.id, other, r.xq, at};
        const int roomid = q.value(3).toInt();
        if (r.roomid > 0 && roomid == r.roomid)
            out << GuardClash{ClashOf::Room, roomid, r.id, other, r.xq, at};
    }
    return q.result();
}

platform::DbResult GuardedWrite::describe(const GuardClash &c, QString &message) const
{
    static const char *const lookups[] = {"select name from zdban where banid=?",
                                          "select name from zdteacher where jsid=?",
                                          "select name from zdroom where roomid=?"};
    const platform::DbValue read = m_st.conn->scalar(QLatin1String(lookups[int(c.kind)]), {c.who});
    if (!read.result()) return read.result();
    // A class, teacher or room that is no longer in the dictionary is named by its number.
    QString name = read.toString().trimmed();
    if (name.isEmpty()) name = QString::number(c.who);
    message = guardMessage(c.kind, name, c.xq, c.jieno, !m_withWeeks);
    return {};
}

} // namespace engine
