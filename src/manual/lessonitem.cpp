#include "manual/lessonitem.h"

#include <QVariant>

#include "engine/timecodes.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"

namespace manual
{

LessonItem lessonItem(const platform::DbQuery &q, int curzt, LastColumn last)
{
    LessonItem it;
    const bool placed = q.value(QStringLiteral("flag")).toInt() != 0;
    it.key = shell::lessonKey(q.value(QStringLiteral("conbid")).toInt(), placed);
    it.icon = curzt < 2 ? 2 : (placed ? 3 : 4);
    auto s = [&q](const char *c) { return q.value(QLatin1String(c)).toString(); };
    it.texts << shell::lxname(q.value(QStringLiteral("lx")).toInt()) << s("banc") << s("lesson")
             << QString::number(q.value(QStringLiteral("allren")).toInt()) << s("teacher")
             << QString::number(q.value(QStringLiteral("js")).toInt())
             << shell::w12name(q.value(QStringLiteral("w12")).toInt()) << s("roomc")
             << engine::timesdesc(s("times")) << (last == LastColumn::Area ? s("area") : s("weeks1"));
    return it;
}

LessonItem lessonListItem(const platform::DbQuery &q, int curzt)
{
    return lessonItem(q, curzt, LastColumn::Area);
}

LessonItem pickListItem(const platform::DbQuery &q, int curzt)
{
    return lessonItem(q, curzt, LastColumn::Weeks);
}

QString listFailedLead()
{
    return QStringLiteral("无法列出未排的课：");
}

platform::DbResult refreshconb(const shell::AppState &st, bool showAll, int lx, QList<LessonItem> &out,
                               ItemOf itemOf)
{
    QString sql = QStringLiteral("select * from ") + st.conb();
    QVariantList binds;
    if (!showAll) sql += QStringLiteral(" where flag=0");
    if (lx != 0) {
        sql += showAll ? QStringLiteral(" where lx=?") : QStringLiteral(" and lx=?");
        binds << lx;
    }
    sql += QStringLiteral(" order by conbid");
    out.clear();
    if (!st.conn) return {};
    platform::DbQuery q = st.conn->query(sql, binds);
    while (q.next())
        out << itemOf(q, st.curzt);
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
    if (!st.conn || shell::refusedWhileRunning(st)) return false;
    if (!st.ask(QStringLiteral("您确定要删除此条记录吗？"))) return false;
    const platform::DbResult deleted = st.conn->exec(
        QStringLiteral("delete from ") + st.conb() + QStringLiteral(" where conbid=?"), {conbid});
    if (deleted) {
        st.placementsChanged();
        return true;
    }
    st.warn(QStringLiteral("删除失败：") + deleted.reason());
    return false;
}

} // namespace manual
