#include "engine/checks.h"

#include <QSqlQuery>
#include <QVariant>

#include "engine/slotcode.h"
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

void addExcept(QString &sql, QVariantList &binds, int except)
{
    if (except > 0) {
        sql += QStringLiteral(" and conbid<>?");
        binds << except;
    }
}

bool freeOf(const shell::AppState &st, const QString &what, const QVariant &id, int xq, int jieno, int js,
            int w12, const QList<int> &except)
{
    QString sql = QStringLiteral("select count(*) from %1 where flag=1 and %2 and xq=?").arg(st.conb(), what);
    QVariantList binds{id, xq};
    addParityFilter(sql, binds, w12);
    for (int e : except)
        addExcept(sql, binds, e);
    addOverlap(sql, binds, jieno, js);
    return countOf(st, sql, binds) == 0;
}

} // namespace

qint64 countOf(const shell::AppState &st, const QString &sql, const QVariantList &binds)
{
    if (!st.conn) return -1;
    QSqlQuery q = st.conn->query(sql, binds);
    if (!q.isActive() || !q.next()) return -1;
    bool ok = false;
    const qint64 n = q.value(0).toLongLong(&ok);
    return ok ? n : -1;
}

bool IsTeacherFree(const shell::AppState &st, int jsid, int xq, int jieno, int js, int w12, int except)
{
    return freeOf(st, QStringLiteral("jsid=?"), jsid, xq, jieno, js, w12, {except});
}

bool IsRoomFree(const shell::AppState &st, int roomid, int xq, int jieno, int js, int w12, int except)
{
    return IsRoomFree(st, roomid, xq, jieno, js, w12, QList<int>{except});
}

bool IsRoomFree(const shell::AppState &st, int roomid, int xq, int jieno, int js, int w12,
                const QList<int> &except)
{
    return freeOf(st, QStringLiteral("roomid=?"), roomid, xq, jieno, js, w12, except);
}

bool IsBanFree(const shell::AppState &st, int banid, int xq, int jieno, int js, int w12, int except)
{
    return freeOf(st, QStringLiteral("instr(bans,?)>0"), shell::IdList::framed(banid), xq, jieno, js, w12,
                  {except});
}

bool ChkLessonDay(const shell::AppState &st, int lx, int kid, const QString &bans, int w12, int xq,
                  int except)
{
    QString sql =
        QStringLiteral(
            "select count(*) from %1 where lx=? and kid=? and rtrim(bans)=rtrim(?) and xq=? and flag=1")
            .arg(st.conb());
    QVariantList binds{lx, kid, bans, xq};
    addParityFilter(sql, binds, w12);
    addExcept(sql, binds, except);
    return countOf(st, sql, binds) == 0;
}

bool ChkJskBefore(const shell::AppState &st, int kid, int xq, int jieno)
{
    const QString sql = QStringLiteral("select count(*) from %1 where lx=1 and kid=? and "
                                       "(xq<? or (xq=? and jieno<?)) and flag=1")
                            .arg(st.conb());
    return countOf(st, sql, {kid, xq, xq, jieno}) > 0;
}

bool ChkTykNum(const shell::AppState &st, int tyknum, int kid, int xq, int jieno)
{
    const QString sql =
        QStringLiteral("select count(*) from %1 where kid=? and flag=1 and xq=? and jieno=?").arg(st.conb());
    const qint64 n = countOf(st, sql, {kid, xq, jieno});
    return n >= 0 && n < tyknum;
}

bool ChkSpread(const shell::AppState &st, int conaid, int xq, int jieno)
{
    const qint64 n =
        countOf(st, QStringLiteral("select count(*) from %1 where conaid=?").arg(st.conb()), {conaid});
    if (n < 0) return false;
    bool result = false;
    // The latest weekday the condition already uses; among lessons on that day the first one written.
    auto latest = [&](int &lxq, int &ljieno) -> int {
        if (!st.conn) return -1;
        QSqlQuery q = st.conn->query(QStringLiteral("select xq,jieno from %1 where flag=1 and conaid=? "
                                                    "order by xq desc,conbid")
                                         .arg(st.conb()),
                                     {conaid});
        if (!q.isActive()) return -1;
        if (!q.next()) return 0;
        lxq = q.value(0).toInt();
        ljieno = q.value(1).toInt();
        return 1;
    };
    int lxq = 0, ljieno = 0;
    if (n == 1 || n > 3) {
        result = true;
    } else if (n == 2 || n == 3) {
        const int found = latest(lxq, ljieno);
        if (found < 0) return false;
        if (found == 0 || qAbs(xq - lxq) > 1)
            result = true;
        else
            result = xq != lxq && xq >= 4;
    }
    if (n >= 2 && result) {
        const int found = latest(lxq, ljieno);
        if (found < 0) return false;
        if (found == 1 && ljieno == jieno) result = false;
    }
    return result;
}

QString removeBusy(const shell::AppState &st, BusyOf kind, int id, int w12, const QString &weeks2,
                   const QString &cand)
{
    if (!st.conn) return cand;
    QString where;
    QVariant bind;
    switch (kind) {
    case BusyOf::Teacher:
        where = QStringLiteral("jsid=?");
        bind = id;
        break;
    case BusyOf::Class:
        where = QStringLiteral("instr(bans,?)>0");
        bind = shell::IdList::framed(id);
        break;
    case BusyOf::Room:
        where = QStringLiteral("roomid=?");
        bind = id;
        break;
    }
    QSqlQuery q = st.conn->query(
        QStringLiteral("select xq,jieno,js,w12,weeks2 from %1 where %2 and flag=1 order by conbid")
            .arg(st.conb(), where),
        {bind});
    QString out = cand;
    while (q.next()) {
        if (!lessonsMeet(w12, weeks2, q.value(3).toInt(), q.value(4).toString())) continue;
        const int oxq = q.value(0).toInt();
        const int oj = q.value(1).toInt();
        const int ojs = q.value(2).toInt();
        for (int p = oj; p <= oj + ojs - 1; ++p)
            out = slotRemove(out, slotcode(oxq, p));
    }
    return out;
}

} // namespace engine
