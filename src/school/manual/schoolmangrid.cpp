#include "schoolmangrid.h"

#include <QSqlQuery>
#include <QVariant>

#include "appstate.h"
#include "kcbcomm.h"
#include "options.h"
#include "roomgrid.h"

namespace school
{

namespace
{
bool optionOn(const platform::Settings *settings, const QString &key)
{
    if (!settings) return true;
    return shell::ValInt(shell::option(*settings, key, QStringLiteral("1"))) == 1;
}

void drawRows(const shell::AppState &st, platform::GridModel &g, QSqlQuery &q)
{
    while (q.isActive() && q.next()) {
        manual::writeLesson(g, q.value(QStringLiteral("xq")).toInt(),
                            q.value(QStringLiteral("jieno")).toInt(), q.value(QStringLiteral("js")).toInt(),
                            manCellText(st.settings, q.value(QStringLiteral("lesson")).toString(),
                                        q.value(QStringLiteral("teacher")).toString(),
                                        q.value(QStringLiteral("room")).toString(),
                                        q.value(QStringLiteral("w12")).toInt()));
    }
}

// The lessons of the chosen grid: a class's by its framed id in the class list, a room's by its id.
QString gridTerm(const SchoolGridChoice &ch)
{
    return ch.isClass() ? QStringLiteral(" where flag=1 and instr(bans,?)>0")
                        : QStringLiteral(" where flag=1 and roomid=?");
}
QVariant gridBind(const SchoolGridChoice &ch)
{
    return ch.isClass() ? QVariant(ch.framed()) : QVariant(ch.curroom);
}
} // namespace

QString manCellText(const platform::Settings *settings, const QString &lesson, const QString &teacher,
                    const QString &room, int w12)
{
    QString t;
    if (optionOn(settings, QStringLiteral("kcbbanlesson"))) t = lesson.trimmed();
    if (optionOn(settings, QStringLiteral("kcbbanjs")) && !teacher.trimmed().isEmpty())
        t += manual::CellBreak + teacher.trimmed();
    if (optionOn(settings, QStringLiteral("kcbbanroom")) && !room.trimmed().isEmpty())
        t += manual::CellBreak + room.trimmed();
    if (w12 == 1) t += QStringLiteral("(单)");
    if (w12 == 2) t += QStringLiteral("(双)");
    return t;
}

void manShowkcb(const shell::AppState &st, platform::GridModel &g, const SchoolGridChoice &ch)
{
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            g.setText(r, c, QString());
    if (!st.conn || ch.curroom == 0) return;
    QSqlQuery q = st.conn->query(QStringLiteral("select * from ") + st.conb() + gridTerm(ch) +
                                     QStringLiteral(" order by conbid"),
                                 {gridBind(ch)});
    drawRows(st, g, q);
}

void manShowroomxq(const shell::AppState &st, platform::GridModel &g, const SchoolGridChoice &ch, int xq,
                   int jieno)
{
    int first, last;
    if (jieno <= st.js1) {
        first = 1;
        last = st.js1;
    } else if (jieno <= st.js1 + st.js2) {
        first = st.js1 + 1;
        last = st.js1 + st.js2;
    } else {
        first = st.js1 + st.js2 + 1;
        last = st.js1 + st.js2 + st.js3;
    }
    for (int r = first; r <= last; ++r)
        if (xq >= 1 && g.contains(r, xq + 1)) g.setText(r, xq + 1, QString());
    if (!st.conn || ch.curroom == 0) return;
    QSqlQuery q = st.conn->query(QStringLiteral("select * from ") + st.conb() + gridTerm(ch) +
                                     QStringLiteral(" and xq=? and jieno>=? and jieno<=? order by conbid"),
                                 {gridBind(ch), xq, first, last});
    drawRows(st, g, q);
}

QString memberTerm(const QString &member)
{
    // Only whole numbers reach the query, so a member list altered in the file cannot change the statement.
    const QString m = member.trimmed();
    if (m.length() <= 2) return {};
    QStringList ids;
    for (const QString &piece : m.mid(1, m.length() - 2).split(QLatin1Char(':')))
        ids << QString::number(shell::ValInt(piece));
    return QStringLiteral("(") + ids.join(QLatin1Char(',')) + QStringLiteral(")");
}

} // namespace school
