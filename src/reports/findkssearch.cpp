#include "findkssearch.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "appstate.h"
#include "kcbtext.h"
#include "reportpage.h"
#include "slotcode.h"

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
    return num.isEmpty() || num == QStringLiteral(".") ? 0 : num.toDouble();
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
int whole(double v)
{
    return int(platform::roundHalfEven(v));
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
            r.d = whole(d);
        }
        return r;
    }
    if (n >= 3 && !t.contains(u'-') && t.at(1) == u'.') {
        const double p = ksValue(t.mid(2));
        const double d = ksValue(t.left(1));
        if (p > 0 && d > 0) {
            r.form = KsSlots::Period;
            r.d = whole(d);
            r.p = p;
        }
        return r;
    }
    const int dash = int(t.indexOf(u'-'));
    if (n >= 7 && t.at(1) == u'.' && dash >= 3 && dash + 2 < n && t.at(dash + 2) == u'.') {
        const QString left = t.left(dash);
        const QString right = t.mid(dash + 1);
        if (right.contains(u'-')) return r;
        const int d1 = whole(ksValue(left.left(1)));
        const int p1 = whole(ksValue(left.mid(2)));
        const int d2 = whole(ksValue(right.left(1)));
        const int p2 = whole(ksValue(right.mid(2)));
        QString codes;
        if (d1 == d2) {
            for (int p = p1; p <= p2; ++p)
                codes += engine::slotcode(d1, p);
        } else if (d1 < d2) {
            for (int p = p1; p <= nper; ++p)
                codes += engine::slotcode(d1, p);
            for (int d = d1 + 1; d < d2; ++d)
                for (int p = 1; p <= nper; ++p)
                    codes += engine::slotcode(d, p);
            for (int p = 1; p <= p2; ++p)
                codes += engine::slotcode(d2, p);
        }
        if (!codes.isEmpty()) {
            r.form = KsSlots::Range;
            r.codes = codes;
        }
    }
    return r;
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

bool ksHasLesson(const shell::AppState &st, const KsSlots &ask, int kslx, int id)
{
    const EntityLessons of = entityLessons(kslx, id);
    if (ask.form == KsSlots::Range) {
        QSqlQuery q =
            st.conn->query(QStringLiteral("select xq,jieno,js from %1 where %2 and flag=1 order by conbid")
                               .arg(st.conb(), of.where),
                           {of.key});
        if (!q.isActive()) return false;
        while (q.next()) {
            const int xq = q.value(0).toInt();
            const int jieno = q.value(1).toInt();
            const int js = q.value(2).toInt();
            for (int j = jieno; j <= jieno + js - 1; ++j)
                if (engine::slotIn(ask.codes, engine::slotcode(xq, j))) return true;
        }
        return false;
    }
    QString sql =
        QStringLiteral("select count(*) as ff from %1 where %2 and flag=1 and xq=?").arg(st.conb(), of.where);
    QVariantList binds{of.key, ask.d};
    if (ask.form == KsSlots::Period) {
        sql += QStringLiteral(" and jieno<=? and jieno+js-1>=?");
        binds << ask.p << ask.p;
    }
    const QVariant count = st.conn->scalar(sql, binds);
    return count.isValid() && count.toInt() > 0;
}

QList<KsItem> searchks(const shell::AppState &st, const KsSlots &ask, int kslx, int ksmode, int filterId)
{
    if (!st.conn || !ask.valid()) return {};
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
// slots, as ksHasLesson's query decides it: a missing weekday, period or length matches no weekday or
// period.
bool lessonInSlots(const QSqlQuery &q, const KsSlots &ask)
{
    if (ask.form == KsSlots::Range) {
        const int xq = q.value(1).toInt();
        const int jieno = q.value(2).toInt();
        const int js = q.value(3).toInt();
        for (int j = jieno; j <= jieno + js - 1; ++j)
            if (engine::slotIn(ask.codes, engine::slotcode(xq, j))) return true;
        return false;
    }
    const QVariant xq = q.value(1);
    if (xq.isNull() || xq.toDouble() != ask.d) return false;
    if (ask.form != KsSlots::Period) return true;
    const QVariant jieno = q.value(2), js = q.value(3);
    if (jieno.isNull() || js.isNull()) return false;
    return jieno.toDouble() <= ask.p && jieno.toDouble() + js.toDouble() - 1 >= ask.p;
}

// The classes, teachers or rooms with a placed lesson in the asked slots, from one pass over the placed
// lessons instead of one query per entity: classes by the ids their lessons' class lists frame with colons
// (what instr(bans, ':id:') finds), teachers and rooms by their whole-number ids.
struct KsBusy {
    QSet<QString> framed;
    QSet<qint64> ids;
    bool has(int kslx, int id) const
    {
        return kslx == 0 ? framed.contains(QString::number(id)) : ids.contains(id);
    }
};

// False when the lessons cannot be read (then no entity has a lesson, as with a failed query each).
bool ksBusy(const shell::AppState &st, const KsSlots &ask, int kslx, KsBusy &out)
{
    const QString owner = kslx == 0   ? QStringLiteral("bans")
                          : kslx == 1 ? QStringLiteral("jsid")
                                      : QStringLiteral("roomid");
    QSqlQuery q =
        st.conn->query(QStringLiteral("select %1,xq,jieno,js from %2 where flag=1").arg(owner, st.conb()));
    if (!q.isActive()) return false;
    while (q.next()) {
        const QVariant v = q.value(0);
        if (v.isNull() || !lessonInSlots(q, ask)) continue;
        if (kslx == 0) {
            const QStringList parts = v.toString().split(u':');
            for (qsizetype i = 1; i + 1 < parts.size(); ++i)
                out.framed.insert(parts.at(i));
        } else if (v.typeId() != QMetaType::QString) {
            // A number stored in the column; text never equals a bound id.
            const double n = v.toDouble();
            if (n == std::floor(n)) out.ids.insert(qint64(n));
        }
    }
    return true;
}

} // namespace

QList<KsItem> ksMatches(const shell::AppState &st, const KsSlots &ask, int kslx, int ksmode,
                        const QString &sql, const QVariantList &binds)
{
    QList<KsItem> items;
    if (!st.conn || !ask.valid()) return items;
    QSqlQuery q = st.conn->query(sql, binds);
    if (!q.isActive()) return items;
    KsBusy busy;
    ksBusy(st, ask, kslx, busy);
    const int fields = q.record().count() - 1;
    while (q.next()) {
        KsItem it;
        it.id = q.value(0).toInt();
        for (int f = 1; f <= fields; ++f)
            it.fields << q.value(f).toString();
        if (busy.has(kslx, it.id) == (ksmode == 0)) items.append(it);
    }
    return items;
}

QString ksStatus(int n)
{
    return QStringLiteral("共查询到%1条记录").arg(n);
}

QStringList ksOutputLines(const QList<dictionary::PrintColumn> &columns, const QList<QStringList> &rows)
{
    dictionary::PrintSection s;
    s.columns = columns;
    s.rows = rows;
    return dictionary::sectionLines(s);
}

} // namespace reports
