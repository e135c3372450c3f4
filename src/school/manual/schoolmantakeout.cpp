#include "schoolmantakeout.h"

#include <QVariant>

#include "appstate.h"
#include "timecodes.h"

namespace school
{

manual::LessonItem manLessonItem(const QSqlQuery &q, int curzt)
{
    manual::LessonItem it;
    const bool placed = q.value(QStringLiteral("flag")).toInt() != 0;
    it.key = (placed ? QStringLiteral("T") : QStringLiteral("F")) +
             QString::number(q.value(QStringLiteral("conbid")).toInt());
    it.icon = curzt < 2 ? 2 : (placed ? 3 : 4);
    auto s = [&q](const char *c) { return q.value(QLatin1String(c)).toString(); };
    const int w12 = q.value(QStringLiteral("w12")).toInt();
    it.texts << s("banc") << s("lesson") << s("teacher")
             << QString::number(q.value(QStringLiteral("js")).toInt())
             << QStringLiteral("  单周双周").mid(w12 * 2, 2) << s("roomc") << engine::timesdesc(s("times"));
    return it;
}

QStringList manLessonHeaders()
{
    return {QStringLiteral("班别"),    QStringLiteral("课程"),   QStringLiteral("教师"),
            QStringLiteral("节数"),    QStringLiteral("单双周"), QStringLiteral("限定课室"),
            QStringLiteral("限定时间")};
}

QList<manual::LessonItem> manRefreshconb(const shell::AppState &st)
{
    QList<manual::LessonItem> out;
    if (!st.conn) return out;
    QSqlQuery q = st.conn->query(QStringLiteral("select * from ") + st.conb() +
                                 QStringLiteral(" where flag=0 order by conbid"));
    while (q.isActive() && q.next())
        out << manLessonItem(q, st.curzt);
    return out;
}

QList<manual::LessonItem> manCellLessons(const shell::AppState &st, const SchoolGridChoice &ch, int xq,
                                         int row)
{
    QList<manual::LessonItem> out;
    if (!st.conn || ch.curroom == 0 || xq <= 0 || row <= 0) return out;
    const QString who = ch.isClass() ? QStringLiteral(" where flag=1 and instr(bans,?)>0")
                                     : QStringLiteral(" where flag=1 and roomid=?");
    QSqlQuery q =
        st.conn->query(QStringLiteral("select * from ") + st.conb() + who +
                           QStringLiteral(" and xq=? and ?>=jieno and ?<=jieno+js-1 order by conbid"),
                       {ch.isClass() ? QVariant(ch.framed()) : QVariant(ch.curroom), xq, row, row});
    while (q.isActive() && q.next())
        out << manLessonItem(q, st.curzt);
    return out;
}

QString manTakeOutQuestion(int js, const QString &banc, const QString &lesson)
{
    return QStringLiteral("这是") + QString::number(js) + QStringLiteral("节《") + banc +
           QStringLiteral("》班的") + (js > 1 ? QStringLiteral("连堂") : QString()) + QStringLiteral("课《") +
           lesson + QStringLiteral("》，您确定要调出来吗？");
}

bool manAddbanlesson(const shell::AppState &st, int conbid, manual::LessonItem &item)
{
    if (!st.conn) return false;
    QSqlQuery q = st.conn->query(
        QStringLiteral("select * from ") + st.conb() + QStringLiteral(" where conbid=?"), {conbid});
    if (!q.isActive() || !q.next()) return false;
    item = manLessonItem(q, st.curzt);
    q.finish();
    item.key = QStringLiteral("F") + QString::number(conbid);
    item.icon = 2;
    if (!st.conn->exec(QStringLiteral("update ") + st.conb() + QStringLiteral(" set flag=0 where conbid=?"),
                       {conbid})) {
        st.warn(st.conn->lastError());
        return false;
    }
    return true;
}

bool manDeleteLesson(const shell::AppState &st, int conbid)
{
    if (!st.conn) return false;
    if (!st.conn->exec(QStringLiteral("delete from ") + st.conb() + QStringLiteral(" where conbid=?"),
                       {conbid})) {
        st.warn(st.conn->lastError());
        return false;
    }
    return true;
}

} // namespace school
