#include "roomgrid.h"

#include <QVariant>

#include "appstate.h"
#include "kcbgrid.h"

namespace manual
{

namespace
{
QString weekMark(int w12)
{
    if (w12 == 1) return QStringLiteral("(单)");
    if (w12 == 2) return QStringLiteral("(双)");
    return {};
}
} // namespace

QString kcbText(const QString &lesson, const QString &banc, int w12, int lx)
{
    return lesson.trimmed() + CellBreak + banc.trimmed() + weekMark(w12) +
           (lx == 2 ? QStringLiteral("(实)") : QString());
}

QString xqText(const QString &lesson, const QString &banc, int w12, int lx)
{
    return lesson + CellBreak + banc + (lx == 2 ? QStringLiteral("(实操)") : QString()) + weekMark(w12);
}

void appendCell(platform::GridModel &g, int row, int col, const QString &text)
{
    if (row < 1 || col < 2 || !g.contains(row, col)) return;
    const QString old = g.text(row, col).trimmed();
    g.setText(row, col, old.isEmpty() ? text : old + CellBreak + text);
}

void writeLesson(platform::GridModel &g, int xq, int jieno, int js, const QString &text)
{
    for (int k = 0; k < js; ++k)
        appendCell(g, jieno + k, xq + 1, text);
}

QColor bandColour(const shell::AppState &st, int row)
{
    if (row <= st.js1) return QColor(255, 255, 255);
    if (row <= st.js1 + st.js2) return shell::kcbcolor::afternoon();
    return shell::kcbcolor::evening();
}

void showkcb(const shell::AppState &st, platform::GridModel &g, const ManState &ms)
{
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            g.setText(r, c, QString());
    if (!st.conn) return;
    QSqlQuery q = st.conn->query(QStringLiteral("select * from ") + st.conb() +
                                     QStringLiteral(" where roomid=? and flag=1 order by conbid"),
                                 {ms.gridRoomid()});
    while (q.isActive() && q.next()) {
        writeLesson(g, q.value(QStringLiteral("xq")).toInt(), q.value(QStringLiteral("jieno")).toInt(),
                    q.value(QStringLiteral("js")).toInt(),
                    kcbText(q.value(QStringLiteral("lesson")).toString(),
                            q.value(QStringLiteral("banc")).toString(),
                            q.value(QStringLiteral("w12")).toInt(), q.value(QStringLiteral("lx")).toInt()));
    }
}

void showroomxq(const shell::AppState &st, platform::GridModel &g, int roomid, int xq, int jieno)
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
        if (g.contains(r, xq + 1) && xq + 1 >= 2) g.setText(r, xq + 1, QString());
    if (!st.conn) return;
    QSqlQuery q = st.conn->query(QStringLiteral("select * from ") + st.conb() +
                                     QStringLiteral(" where flag=1 and roomid=? and xq=? and jieno>=? and "
                                                    "jieno<=? order by conbid"),
                                 {roomid, xq, first, last});
    while (q.isActive() && q.next()) {
        writeLesson(g, xq, q.value(QStringLiteral("jieno")).toInt(), q.value(QStringLiteral("js")).toInt(),
                    xqText(q.value(QStringLiteral("lesson")).toString(),
                           q.value(QStringLiteral("banc")).toString(), q.value(QStringLiteral("w12")).toInt(),
                           q.value(QStringLiteral("lx")).toInt()));
    }
}

void ClsGreen(const shell::AppState &st, platform::GridModel &g)
{
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            g.setCellBackground(r, c, bandColour(st, r));
}

} // namespace manual
