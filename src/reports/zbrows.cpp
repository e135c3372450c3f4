#include "zbrows.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "appstate.h"
#include "kcbcomm.h"
#include "kcbtext.h"
#include "zbgrid.h"

namespace reports
{

namespace
{
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;
} // namespace

namespace
{
// Fills row r (already in the grid) with the entity's label and lessons.
void fillRow(platform::GridModel &fgrid, const shell::AppState &st, int zblx, int r, const QString &sname,
             int id)
{
    fgrid.setText(r, 0, sname);
    fgrid.setCurrent(r, 0);
    fgrid.setAlignment(r, 0, Centre);
    fgrid.setCellFontSize(r, 0, 9);
    fgrid.setRowHeight(r, 400);
    if (!st.conn || st.kbid == 0) return;

    QString where;
    QVariant key;
    if (zblx == 0) {
        where = QStringLiteral("instr(bans,?)>0");
        key = QStringLiteral(":%1:").arg(id);
    } else {
        where = zblx == 1 ? QStringLiteral("jsid=?") : QStringLiteral("roomid=?");
        key = id;
    }
    QSqlQuery q = st.conn->query(
        QStringLiteral("select lesson,banc,teacher,room,weeks1,lx,w12,xq,jieno,js from ") + st.conb() +
            QStringLiteral(" where ") + where + QStringLiteral(" and flag=1 order by conbid"),
        {key});
    if (!q.isActive()) return;
    const KcbSwitches sw = zkcbSwitches(st.settings, zblx);
    const int nper = st.periodsPerDay();
    while (q.next()) {
        // The master table takes course and class names as stored, blanks included.
        LessonFields l;
        l.lesson = q.value(0).toString();
        l.banc = q.value(1).toString();
        l.teacher = q.value(2).toString();
        l.room = q.value(3).toString();
        l.weeks1 = q.value(4).toString();
        l.lx = q.value(5).toInt();
        l.w12 = q.value(6).toInt();
        const int xq = q.value(7).toInt();
        const int jieno = q.value(8).toInt();
        const int js = q.value(9).toInt();
        const QString text = lessonCellText(zblx, sw, l);
        for (int k = 1; k <= js; ++k) {
            const int period = jieno + k - 1;
            // A part outside the day (or beyond the weekdays shown) has no cell of its own: it is not
            // written rather than spilling into the next weekday's columns.
            if (xq < 1 || period < 1 || period > nper) continue;
            const int c = (xq - 1) * nper + period;
            if (c >= fgrid.cols()) continue;
            const QString present = shell::Trim(fgrid.text(r, c));
            fgrid.setCurrent(r, c);
            fgrid.setAlignment(r, c, Centre);
            fgrid.setCellFontSize(r, c, 9);
            fgrid.setMergeCol(c, false);
            fgrid.setText(r, c, present.isEmpty() ? text : present + cellBreak() + text);
        }
    }
}

// Appends the rows of the entities at once: the grid grows once instead of once a row.
void addRows(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
             const QList<QPair<int, QString>> &rows)
{
    const int first = fgrid.rows();
    fgrid.setRows(first + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        fillRow(fgrid, st, zblx, first + i, rows[i].second, rows[i].first);
}
} // namespace

void addzb(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const QString &sname, int id)
{
    const int r = fgrid.rows();
    fgrid.setRows(r + 1);
    fillRow(fgrid, st, zblx, r, sname, id);
}

void showFound(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const QString &sql,
               const QVariantList &binds)
{
    fgrid.setRows(2);
    setCorner(fgrid, zblx);
    if (!st.conn) return;
    QSqlQuery q = st.conn->query(sql, binds);
    if (!q.isActive()) return;
    const int idField = q.record().indexOf(QStringLiteral("id"));
    const int nameField = q.record().indexOf(QStringLiteral("name"));
    if (idField < 0 || nameField < 0) return;
    QList<QPair<int, QString>> rows;
    while (q.next())
        rows.append({q.value(idField).toInt(), q.value(nameField).toString()});
    addRows(fgrid, st, zblx, rows);
}

void viewzkb(platform::GridModel &fgrid, const shell::AppState &st, int zblx)
{
    if (st.kbid == 0 || st.curzt == 0) return;
    fgrid.setWordWrap(true);
    fgrid.setRows(2);
    QString sql;
    if (zblx == 0)
        sql = QStringLiteral("select banid as id,name from zdban order by name collate zh,banid");
    else if (zblx == 1)
        sql = QStringLiteral("select jsid as id,name from zdteacher order by name collate zh,jsid");
    else
        sql = QStringLiteral("select roomid as id,name from zdroom order by name collate zh,roomid");
    if (!st.conn) return;
    QSqlQuery q = st.conn->query(sql, {});
    if (!q.isActive()) return;
    while (q.next())
        addzb(fgrid, st, zblx, q.value(1).toString(), q.value(0).toInt());
}

} // namespace reports
