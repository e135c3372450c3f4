#include "takeout.h"

#include <QSqlQuery>
#include <QVariant>

#include "appstate.h"

namespace manual
{

QList<LessonItem> cellLessons(const shell::AppState &st, int roomid, int xq, int row)
{
    QList<LessonItem> out;
    if (!st.conn) return out;
    QSqlQuery q = st.conn->query(QStringLiteral("select * from ") + st.conb() +
                                     QStringLiteral(" where flag=1 and roomid=? and xq=? and ?>=jieno and "
                                                    "?<=jieno+js-1 order by conbid"),
                                 {roomid, xq, row, row});
    while (q.isActive() && q.next())
        out << lessonItem(q, st.curzt, LastColumn::Weeks);
    return out;
}

bool singleLessonText(const QString &cellText)
{
    const int i = cellText.indexOf(QLatin1Char('\n'));
    return i < 0 || cellText.indexOf(QLatin1Char('\n'), i + 1) < 0;
}

QString takeOutQuestion(int js, const QString &banc, const QString &lesson)
{
    return QStringLiteral("这是") + QString::number(js) + QStringLiteral("节") + banc +
           QStringLiteral("班的") + (js > 1 ? QStringLiteral("连堂") : QString()) + QStringLiteral("课《") +
           lesson + QStringLiteral("》，您确定要调出来吗？");
}

bool lessonBrief(const shell::AppState &st, int conbid, int &js, QString &banc, QString &lesson)
{
    if (!st.conn) return false;
    QSqlQuery q = st.conn->query(QStringLiteral("select js, banc, lesson from ") + st.conb() +
                                     QStringLiteral(" where conbid=?"),
                                 {conbid});
    if (!q.isActive() || !q.next()) return false;
    js = q.value(0).toInt();
    banc = q.value(1).toString();
    lesson = q.value(2).toString();
    return true;
}

bool addbanlesson(const shell::AppState &st, int conbid, LessonItem &item)
{
    if (!st.conn) return false;
    QSqlQuery q = st.conn->query(
        QStringLiteral("select * from ") + st.conb() + QStringLiteral(" where conbid=?"), {conbid});
    if (!q.isActive() || !q.next()) return false;
    item = lessonItem(q, st.curzt);
    q.finish();
    if (!st.conn->exec(QStringLiteral("update ") + st.conb() + QStringLiteral(" set flag=0 where conbid=?"),
                       {conbid})) {
        st.warn(st.conn->lastError());
        return false;
    }
    item.key = QStringLiteral("F") + QString::number(conbid);
    item.icon = 2;
    return true;
}

} // namespace manual
