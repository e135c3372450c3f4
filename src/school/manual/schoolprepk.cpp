/*
 * Supplies the school's rules to the shared pre-scheduling dialog and the two reads that dialog
 * needs: the classes of a group, and the lessons to show on one class's grid.
 */
#include "school/manual/schoolprepk.h"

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

manual::ClassesRead schoolPrepkClasses(const shell::AppState &st, int xbid)
{
    // No connection gives an empty list with no failure. A group whose member text yields no term
    // gives no list at all, so the dialog keeps what it showed.
    if (!st.conn) return {QList<manual::IdName>{}, {}};
    QString sql = QStringLiteral("select banid, name from zdban order by name collate zh, banid");
    if (xbid != 0) {
        const platform::DbValue member =
            st.conn->scalar(QStringLiteral("select member from zdpart where xbid=?"), {xbid});
        if (!member.result()) return manual::ClassesRead::failed(member.result());
        const QString term = memberTerm(member.toString());
        if (term.isEmpty()) return {std::nullopt, {}};
        sql = QStringLiteral("select banid, name from zdban where banid in ") + term +
              QStringLiteral(" order by name collate zh, banid");
    }
    const manual::IdNames classes = manual::readIdNames(st, sql);
    return {classes.value(), classes.result()};
}

// Both binds are the same framed banid. The first matches a class's own rows by their whole bans
// text; the second finds it inside the bans of a shared placed row (flag 1).
platform::DbResult schoolClassLessons(const shell::AppState &st, int banid, QList<manual::ClassLesson> &out)
{
    // Besides the class's own rows with a place, the placed lessons it shares with other classes: a cell
    // that shows nothing must be free for the class.
    return manual::readClassLessons(
        st,
        QStringLiteral("select xq, jieno, js, lesson, teacher from ") + st.conb() +
            QStringLiteral(" where xq>0 and jieno>0 and (rtrim(bans)=rtrim(?) or (flag=1 and "
                           "instr(bans, ?)>0)) order by conbid"),
        {shell::IdList::framed(banid), shell::IdList::framed(banid)}, out);
}

} // namespace school
