#include "engine/checks.h"

#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/weekmeet.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace engine
{

namespace
{

// The placed lessons overlapping periods j..e of a weekday: a placed lesson that starts or ends inside
// j..e, or covers j or e.
const char *kOverlap = " and (((jieno>=? and jieno<=?) or (jieno+js-1>=? and jieno+js-1<=?)) or "
                       "((?>=jieno and ?<=jieno+js-1) or (?>=jieno and ?<=jieno+js-1)))";

void addOverlap(QString &sql, QVariantList &binds, int jieno, int js)
{
    const int e = jieno + js - 1;
    sql += QLatin1String(kOverlap);
    binds << jieno << e << jieno << e << jieno << jieno << e << e;
}

// kOverlap in memory, for a placed lesson from period first to last (jieno and jieno+js-1 as the table gives
// them). A comparison with no number (numberIn) is not true, as one with a null or a text is not in the
// query.
bool overlaps(const std::optional<double> &first, const std::optional<double> &last, int j, int e)
{
    auto within = [](const std::optional<double> &v, double from, double to) {
        return v && *v >= from && *v <= to;
    };
    auto covers = [&](int period) { return first && last && period >= *first && period <= *last; };
    return within(first, j, e) || within(last, j, e) || covers(j) || covers(e);
}

// A number the table holds: an integer or a real, not a text or null (a text is greater than any number in
// the query's comparisons, and so never inside a range of periods).
std::optional<double> numberIn(const QVariant &v)
{
    if (v.isNull()) return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

void addExcept(QString &sql, QVariantList &binds, int except)
{
    if (except > 0) {
        sql += QStringLiteral(" and conbid<>?");
        binds << except;
    }
}

// " from conb where" the placed lessons of weekday xq overlapping periods jieno..jieno+js-1 that w12 meets by
// parity, apart from the lessons except; what (when given) is one more term, whose value comes first.
QString placedOverlapping(const shell::AppState &st, const QString &what, QVariantList &binds, int xq,
                          int jieno, int js, int w12, const QList<int> &except)
{
    QString sql = QStringLiteral(" from %1 where flag=1").arg(st.conb());
    if (!what.isEmpty()) sql += QStringLiteral(" and ") + what;
    sql += QStringLiteral(" and xq=?");
    binds << xq;
    addParityFilter(sql, binds, w12);
    for (int e : except)
        addExcept(sql, binds, e);
    addOverlap(sql, binds, jieno, js);
    return sql;
}

Answer freeOf(const shell::AppState &st, const QString &what, const QVariant &id, int xq, int jieno, int js,
              int w12, const QList<int> &except)
{
    QVariantList binds{id};
    const QString from = placedOverlapping(st, what, binds, xq, jieno, js, w12, except);
    return noneCounted(st, QStringLiteral("select count(*)") + from, binds);
}

} // namespace

platform::DbResult noDataFile()
{
    return platform::DbResult::failure(QStringLiteral("没有打开的数据文件"));
}

platform::DbValue countOf(const shell::AppState &st, const QString &sql, const QVariantList &binds)
{
    if (!st.conn) return platform::DbValue(QVariant(), noDataFile());
    return st.conn->scalar(sql, binds);
}

Answer noneCounted(const shell::AppState &st, const QString &sql, const QVariantList &binds)
{
    const platform::DbValue n = countOf(st, sql, binds);
    return n.result() ? Answer::of(n.toLongLong() == 0) : Answer::failure(n.result());
}

Answer IsTeacherFree(const shell::AppState &st, int jsid, int xq, int jieno, int js, int w12, int except)
{
    return freeOf(st, QStringLiteral("jsid=?"), jsid, xq, jieno, js, w12, {except});
}

Answer IsRoomFree(const shell::AppState &st, int roomid, int xq, int jieno, int js, int w12, int except)
{
    return IsRoomFree(st, roomid, xq, jieno, js, w12, QList<int>{except});
}

Answer IsRoomFree(const shell::AppState &st, int roomid, int xq, int jieno, int js, int w12,
                  const QList<int> &except)
{
    return freeOf(st, QStringLiteral("roomid=?"), roomid, xq, jieno, js, w12, except);
}

Answer IsBanFree(const shell::AppState &st, int banid, int xq, int jieno, int js, int w12, int except)
{
    QVariantList binds;
    const QString from = placedOverlapping(st, QString(), binds, xq, jieno, js, w12, {except});
    return noneHoldClasses(st, QStringLiteral("select bans") + from, binds, {banid});
}

platform::Read<PeopleBusy> PeopleBusy::read(const shell::AppState &st, int jsid, const QList<int> &classes,
                                            int w12, int except)
{
    PeopleBusy busy;
    const bool teacher = jsid > 0;
    if (!teacher && classes.isEmpty()) return busy;
    if (!st.conn) return platform::Read<PeopleBusy>::failed(noDataFile());
    QVariantList binds;
    QString sql = QStringLiteral("select bans,xq,jieno,jieno+js-1");
    if (teacher) {
        sql += QStringLiteral(",jsid=?");
        binds << jsid;
    }
    sql += QStringLiteral(" from %1 where flag=1").arg(st.conb());
    addParityFilter(sql, binds, w12);
    addExcept(sql, binds, except);
    // Which rows may keep one of them busy; their class lists are then read in full below. A list holds class
    // c by either reading only where the digits of c (without its sign) stand in it, where blanks split them
    // (": 1 2:" is 12 read from left to right), or where a number with a point is read rounded up to c
    // (":4.9999999999999999:" is 5: its fraction adds up to a whole); a number too long for an id is read as
    // the largest one, whose digits it need not show, so for such a class every list is read.
    QStringList who;
    if (teacher) {
        who << QStringLiteral("jsid=?");
        binds << jsid;
    }
    if (!classes.isEmpty()) {
        const bool largest = std::any_of(classes.begin(), classes.end(), [](int c) {
            return c == std::numeric_limits<int>::max() || c == std::numeric_limits<int>::min();
        });
        if (largest) {
            who << QStringLiteral("bans is not null");
        } else {
            for (int c : classes) {
                who << QStringLiteral("instr(bans,?)>0");
                binds << QString::number(qAbs(c)); // "-012" is -12 read from left to right
            }
            who << QStringLiteral("instr(bans,' ')>0") << QStringLiteral("instr(bans,'.')>0");
        }
    }
    sql += QStringLiteral(" and (") + who.join(QStringLiteral(" or ")) + QLatin1Char(')');
    platform::DbQuery q = st.conn->query(sql, binds);
    while (q.next()) {
        const bool byTeacher = teacher && !q.isNull(4) && q.value(4).toInt() == 1;
        if (!byTeacher && !holdsAnyOf(q.value(0).toString(), classes)) continue;
        const std::optional<double> xq = numberIn(q.value(1));
        if (!xq || *xq != std::trunc(*xq) || qAbs(*xq) > std::numeric_limits<int>::max()) continue;
        busy.m_byDay[int(*xq)].append({numberIn(q.value(2)), numberIn(q.value(3))});
    }
    if (!q.result()) return platform::Read<PeopleBusy>::failed(q.result());
    return busy;
}

bool PeopleBusy::freeAt(int xq, int jieno, int js) const
{
    const auto day = m_byDay.constFind(xq);
    if (day == m_byDay.constEnd()) return true;
    const int e = jieno + js - 1;
    return std::none_of(day->begin(), day->end(),
                        [&](const Periods &p) { return overlaps(p.first, p.last, jieno, e); });
}

bool holdsAnyOf(QStringView bans, const QList<int> &classes)
{
    const shell::IdList::Ids held = shell::IdList::eitherReadingIds(bans);
    return std::any_of(classes.begin(), classes.end(), [&held](int c) { return held.contains(c); });
}

Answer noneHoldClasses(const shell::AppState &st, const QString &sql, const QVariantList &binds,
                       const QList<int> &classes)
{
    if (!st.conn) return Answer::failure(noDataFile());
    platform::DbQuery q = st.conn->query(sql, binds);
    bool held = false;
    while (!held && q.next())
        held = holdsAnyOf(q.value(0).toString(), classes);
    return q.result() ? Answer::of(!held) : Answer::failure(q.result());
}

Answer ChkLessonDay(const shell::AppState &st, int lx, int kid, const QString &bans, int w12, int xq,
                    int except)
{
    QString sql =
        QStringLiteral(
            "select count(*) from %1 where lx=? and kid=? and rtrim(bans)=rtrim(?) and xq=? and flag=1")
            .arg(st.conb());
    QVariantList binds{lx, kid, bans, xq};
    addParityFilter(sql, binds, w12);
    addExcept(sql, binds, except);
    return noneCounted(st, sql, binds);
}

Answer ChkJskBefore(const shell::AppState &st, int kid, int xq, int jieno)
{
    const QString sql = QStringLiteral("select count(*) from %1 where lx=1 and kid=? and "
                                       "(xq<? or (xq=? and jieno<?)) and flag=1")
                            .arg(st.conb());
    const platform::DbValue n = countOf(st, sql, {kid, xq, xq, jieno});
    return n.result() ? Answer::of(n.toLongLong() > 0) : Answer::failure(n.result());
}

Answer ChkTykNum(const shell::AppState &st, int tyknum, int kid, int xq, int jieno)
{
    const QString sql =
        QStringLiteral("select count(*) from %1 where kid=? and flag=1 and xq=? and jieno=?").arg(st.conb());
    const platform::DbValue n = countOf(st, sql, {kid, xq, jieno});
    return n.result() ? Answer::of(n.toLongLong() < tyknum) : Answer::failure(n.result());
}

namespace
{
// The latest weekday condition conaid already uses and, among its lessons on that day, the first one
// written: found false when it has no placed lesson.
struct Latest {
    bool found = false;
    int xq = 0, jieno = 0;
};
platform::DbResult latestOf(const shell::AppState &st, int conaid, Latest &latest)
{
    platform::DbQuery q = st.conn->query(QStringLiteral("select xq,jieno from %1 where flag=1 and conaid=? "
                                                        "order by xq desc,conbid")
                                             .arg(st.conb()),
                                         {conaid});
    latest = Latest{};
    if (q.next()) latest = Latest{true, q.value(0).toInt(), q.value(1).toInt()};
    return q.result();
}
} // namespace

Answer ChkSpread(const shell::AppState &st, int conaid, int xq, int jieno)
{
    const platform::DbValue count =
        countOf(st, QStringLiteral("select count(*) from %1 where conaid=?").arg(st.conb()), {conaid});
    if (!count.result()) return Answer::failure(count.result());
    const qint64 n = count.toLongLong();
    if (n < 2) return Answer::of(n == 1);
    Latest latest;
    if (const platform::DbResult read = latestOf(st, conaid, latest); !read) return Answer::failure(read);
    bool result = n > 3 || !latest.found || qAbs(xq - latest.xq) > 1 || (xq != latest.xq && xq >= 4);
    if (result && latest.found && latest.jieno == jieno) result = false;
    return Answer::of(result);
}

} // namespace engine
