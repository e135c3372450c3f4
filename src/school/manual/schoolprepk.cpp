#include "school/manual/schoolprepk.h"

#include <QSqlQuery>
#include <QVariant>

#include "school/manual/schoolmangrid.h"
#include "shell/appstate.h"
#include "shell/idlist.h"

namespace school
{

manual::PrepkRules schoolPrepkRules()
{
    return {QStringLiteral("lx=3"),
            QStringLiteral("lx<3"),
            3,
            QStringLiteral("此位置该教师已还有课，不能安排在这里！"),
            QStringLiteral("节课的位置上原已预排过课,您确定要冲掉原来的预排课吗?"),
            true};
}

QList<manual::IdName> schoolPrepkClasses(const shell::AppState &st, int xbid, bool &found)
{
    found = true;
    QList<manual::IdName> out;
    if (!st.conn) return out;
    QString sql = QStringLiteral("select banid, name from zdban order by name collate zh, banid");
    if (xbid != 0) {
        const QString term = memberTerm(
            st.conn->scalar(QStringLiteral("select member from zdpart where xbid=?"), {xbid}).toString());
        if (term.isEmpty()) {
            found = false;
            return out;
        }
        sql = QStringLiteral("select banid, name from zdban where banid in ") + term +
              QStringLiteral(" order by name collate zh, banid");
    }
    QSqlQuery q = st.conn->query(sql);
    while (q.isActive() && q.next())
        out << manual::IdName{q.value(0).toInt(), q.value(1).toString().trimmed()};
    return out;
}

QList<manual::ClassLesson> schoolClassLessons(const shell::AppState &st, int banid)
{
    QList<manual::ClassLesson> out;
    if (!st.conn) return out;
    // Besides the class's own rows with a place, the placed lessons it shares with other classes: a cell
    // that shows nothing must be free for the class.
    QSqlQuery q =
        st.conn->query(QStringLiteral("select xq, jieno, js, lesson, teacher from ") + st.conb() +
                           QStringLiteral(" where xq>0 and jieno>0 and (rtrim(bans)=rtrim(?) or (flag=1 and "
                                          "instr(bans, ?)>0)) order by conbid"),
                       {shell::IdList::framed(banid), shell::IdList::framed(banid)});
    while (q.isActive() && q.next())
        out << manual::ClassLesson{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                                   manual::prepkText(q.value(3).toString(), q.value(4).toString())};
    return out;
}

} // namespace school
