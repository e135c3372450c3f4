#include "reports/findkssearch.h"

#include <QSet>
#include <QSqlRecord>
#include <cmath>
#include <limits>

#include "engine/slotcode.h"
#include "platform/reportpage.h"
#include "reports/kcbtext.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/slotcode.h"
#include "shell/weekshape.h"

namespace reports
{

double ksValue(const QString &s)
{
    QString num;
    bool point = false;
    for (QChar c : s) {
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
        } else if (c == u'.' && !point) {
            point = true;
            num += c;
        } else {
            break;
        }
    }
    if (num.isEmpty() || num == QStringLiteral(".")) return 0;
    bool ok = false;
    const double v = num.toDouble(&ok);
    // Only an overflow fails here: the digits are all there is.
    return ok && std::isfinite(v) ? v : std::numeric_limits<double>::max();
}

bool ksCharsValid(const QString &text)
{
    static const QString allowed = QStringLiteral("0123456789.*-");
    for (QChar c : text)
        if (!allowed.contains(c)) return false;
    return true;
}

namespace
{
// Weekdays a lesson can take.
constexpr int WeekDays = 7;

// A number typed as a whole number, rounded as the text's value is everywhere; one beyond exact whole
// doubles is whole already.
double whole(double v)
{
    return v >= 1e15 ? v : double(platform::roundHalfEven(v));
}

// A whole number no larger than cap + 1: every period after the day's last asks the same nothing.
int bounded(double v, int cap)
{
    return v > cap ? cap + 1 : int(v);
}

// Appends the codes of weekday d, periods from to to, that lie within the week and the day.
void addSlots(QString &codes, int d, int from, int to, int nper)
{
    if (d < 1 || d > WeekDays) return;
    for (int p = from; p <= std::min(to, nper); ++p)
        codes += engine::slotcode(d, p);
}
} // namespace

KsSlots parseKsinput(const QString &text, int nper)
{
    QString t = text;
    t.remove(u' ');
    KsSlots r;
    const int n = int(t.size());
    if (n == 1 || (n == 3 && t.mid(1, 2) == QStringLiteral(".*"))) {
        const double d = ksValue(t);
        if (d > 0) {
            r.form = KsSlots::Day;
            r.d = int(whole(d)); // one digit
        }
        return r;
    }
    if (n >= 3 && !t.contains(u'-') && t.at(1) == u'.') {
        const double p = ksValue(t.mid(2));
        const double d = ksValue(t.left(1));
        if (p > 0 && d > 0) {
            r.form = KsSlots::Period;
            r.d = int(whole(d)); // one digit
            r.p = p;
        }
        return r;
    }
    const int dash = int(t.indexOf(u'-'));
    if (n >= 7 && t.at(1) == u'.' && dash >= 3 && dash + 2 < n && t.at(dash + 2) == u'.') {
        const QString left = t.left(dash);
        const QString right = t.mid(dash + 1);
        if (right.contains(u'-')) return r;
        // Weekdays are one digit; periods may be any number, and one above the day's last stands for them
        // all, so the slots are counted without being written out.
        const int d1 = int(whole(ksValue(left.left(1))));
        const double from = whole(ksValue(left.mid(2)));
        const int d2 = int(whole(ksValue(right.left(1))));
        const double to = whole(ksValue(right.mid(2)));
        const int p1 = bounded(from, nper);
        const int p2 = bounded(to, nper);
        bool any = false;
        QString codes;
        if (d1 == d2) {
            any = from <= to;
            addSlots(codes, d1, p1, p2, nper);
        } else if (d1 < d2) {
            any = p1 <= nper || (d2 - d1 >= 2 && nper >= 1) || p2 >= 1;
            addSlots(codes, d1, p1, nper, nper);
            for (int d = d1 + 1; d < d2; ++d)
                addSlots(codes, d, 1, nper, nper);
            addSlots(codes, d2, 1, p2, nper);
        }
        if (any) {
            r.form = KsSlots::Range;
            r.codes = codes;
        }
    }
    return r;
}

bool ksInWeek(const KsSlots &ask, const shell::WeekShape &week)
{
    switch (ask.form) {
    case KsSlots::Day:
        return week.periodsOn(ask.d) > 0;
    case KsSlots::Period:
        // A period past the day's last is none the week has (and no whole number to ask it of).
        return ask.p <= week.periodsPerDay() && week.hasPeriod(ask.d, int(std::floor(ask.p))) &&
               week.hasPeriod(ask.d, int(std::ceil(ask.p)));
    case KsSlots::Range: {
        const QString taught = engine::allslots(week);
        for (int k = 0; k < engine::slotCount(taught); ++k)
            if (engine::slotIn(ask.codes, engine::slotAt(taught, k))) return true;
        return false;
    }
    case KsSlots::None:
        break;
    }
    return false;
}

QString ksOutsideWeekMessage(const QString &text)
{
    return QStringLiteral("课时“%1”不在本课表的一周之内！").arg(text);
}

QList<KsColumn> ksColumns(int kslx)
{
    if (kslx == 0)
        return {{QStringLiteral("班名"), 1.0 / 3}, {QStringLiteral("系别"), 1.0 / 3},
                {QStringLiteral("男生"), 1.0 / 7}, {QStringLiteral("女生"), 1.0 / 7},
                {QStringLiteral("总数"), 1.0 / 7}, {QStringLiteral("班主任"), 1.0 / 3}};
    if (kslx == 1) return {{QStringLiteral("系别"), 1.0 / 2}, {QStringLiteral("姓名"), 1.0 / 2}};
    return {{QStringLiteral("区域"), 1.0 / 4},
            {QStringLiteral("类别"), 1.0 / 4},
            {QStringLiteral("课室"), 1.0 / 3},
            {QStringLiteral("座位数"), 1.0 / 6}};
}

namespace
{
// Whether a placed lesson at (xq, jieno) of js periods takes one of the slots of a range.
bool inRange(const KsSlots &ask, int xq, int jieno, int js)
{
    for (int j = jieno; j <= jieno + js - 1; ++j)
        if (engine::slotIn(ask.codes, engine::slotcode(xq, j))) return true;
    return false;
}
} // namespace

KsResult searchks(const shell::AppState &st, const KsSlots &ask, int kslx, int ksmode, int filterId)
{
    QString sql;
    if (kslx == 0) {
        sql = QStringLiteral("select banid as id,zdban.name as f1,zdpart.name as f2,man as f3,woman as f4,"
                             "allren as f5,bzr as f6 from zdban,zdpart where zdban.xbid=zdpart.xbid");
        if (filterId > 0) sql += QStringLiteral(" and zdpart.xbid=?");
        sql += QStringLiteral(" order by banid");
    } else if (kslx == 1) {
        sql = QStringLiteral("select jsid as id,zdpart.name as f1,zdteacher.name as f2 from zdpart,zdteacher "
                             "where zdpart.xbid=zdteacher.xbid");
        if (filterId > 0) sql += QStringLiteral(" and zdpart.xbid=?");
        sql += QStringLiteral(" order by jsid");
    } else {
        sql = QStringLiteral("select roomid as id,zdarea.name as f1,zdroomlb.name as f2,zdroom.name as f3,"
                             "seat as f4 from zdarea,zdroomlb,zdroom where zdroomlb.lbid=zdroom.lbid and "
                             "zdarea.qyid=zdroom.qyid");
        if (filterId > 0) sql += QStringLiteral(" and zdroom.lbid=?");
        sql += QStringLiteral(" order by roomid");
    }
    QVariantList binds;
    if (filterId > 0) binds << filterId;
    return ksMatches(st, ask, kslx, ksmode, sql, binds);
}

namespace
{

// Whether the placed lesson of the query's present row (columns 1..3: xq, jieno, js) lies in the asked
// slots: a missing weekday, period or length matches no weekday or period.
bool lessonInSlots(const platform::DbQuery &q, const KsSlots &ask)
{
    if (ask.form == KsSlots::Range)
        return inRange(ask, q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt());
    const QVariant xq = q.value(1);
    if (xq.isNull() || xq.toDouble() != ask.d) return false;
    if (ask.form != KsSlots::Period) return true;
    const QVariant jieno = q.value(2), js = q.value(3);
    if (jieno.isNull() || js.isNull()) return false;
    return jieno.toDouble() <= ask.p && jieno.toDouble() + js.toDouble() - 1 >= ask.p;
}

// The classes, teachers or rooms with a placed lesson in the asked slots, from one pass over the placed
// lessons instead of one query per entity: classes by the ids their lessons' class lists hold (IdList, what
// instr(bans, ':id:') finds), teachers and rooms by their whole-number ids.
struct KsBusy {
    QSet<qint64> ids;
    bool has(int id) const { return ids.contains(id); }
};

// Fails when the lessons cannot be read (then no entity has a lesson, as with a failed query each).
platform::DbResult ksBusy(const shell::AppState &st, const KsSlots &ask, int kslx, KsBusy &out)
{
    const QString owner = kslx == 0   ? QStringLiteral("bans")
                          : kslx == 1 ? QStringLiteral("jsid")
                                      : QStringLiteral("roomid");
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select %1,xq,jieno,js from %2 where flag=1").arg(owner, st.conb()));
    if (!q.isActive()) return q.result();
    while (q.next()) {
        const QVariant v = q.value(0);
        if (v.isNull() || !lessonInSlots(q, ask)) continue;
        if (kslx == 0) {
            for (const int id : shell::IdList(v.toString()).ids())
                out.ids.insert(id);
        } else if (v.typeId() != QMetaType::QString) {
            // A number stored in the column; text never equals a bound id.
            const double n = v.toDouble();
            if (n == std::floor(n)) out.ids.insert(qint64(n));
        }
    }
    return q.result();
}

} // namespace

KsResult ksMatches(const shell::AppState &st, const KsSlots &ask, int kslx, int ksmode, const QString &sql,
                   const QVariantList &binds)
{
    KsResult r;
    if (!st.conn || st.kbid < 1) {
        r.read = platform::DbResult::failure(QStringLiteral("尚没有打开课表！"));
        return r;
    }
    if (!ask.valid()) return r;
    if (!ksInWeek(ask, shell::WeekShape::of(st))) {
        r.outsideWeek = true;
        return r;
    }
    platform::DbQuery q = st.conn->query(sql, binds);
    if (!q.isActive()) {
        r.read = q.result();
        return r;
    }
    // The placed lessons are read once, at the first entity (none is read for no entity).
    KsBusy busy;
    bool lessonsRead = false;
    const int fields = q.record().count() - 1;
    while (q.next()) {
        KsItem it;
        it.id = q.value(0).toInt();
        for (int f = 1; f <= fields; ++f)
            it.fields << q.value(f).toString();
        if (!lessonsRead) {
            if (const platform::DbResult read = ksBusy(st, ask, kslx, busy); !read) {
                r.items.clear();
                r.read = read;
                return r;
            }
            lessonsRead = true;
        }
        if (busy.has(it.id) == (ksmode == 0)) r.items.append(it);
    }
    if (!q.result()) {
        r.items.clear();
        r.read = q.result();
    }
    return r;
}

QString ksStatus(int n)
{
    return QStringLiteral("共查询到%1条记录").arg(n);
}

QStringList ksOutputLines(const QString &searched, const QList<dictionary::PrintColumn> &columns,
                          const QList<QStringList> &rows)
{
    dictionary::PrintSection s;
    s.title = searched;
    s.columns = columns;
    for (qsizetype c = 0; c < s.columns.size(); ++c) {
        QStringList texts{s.columns.at(c).header};
        for (const QStringList &row : rows)
            if (c < row.size()) texts << row.at(c);
        s.columns[c].twips = dictionary::wholeTwips(s.columns.at(c).twips, texts);
        s.columns[c].whole = true;
    }
    s.rows = rows;
    return dictionary::sectionLines(s);
}

} // namespace reports
