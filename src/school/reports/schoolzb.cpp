/*
 * Fills the rows of the school master timetable. schoolAddzb appends one entity row and writes
 * that entity's lessons into its period cells. schoolViewzkb and schoolShowFound first cut the
 * grid back to two rows, then read a list of entities and call schoolAddzb for each. Each list is
 * read to the end before the first schoolAddzb call, which runs its own lesson query on the same
 * connection.
 */
#include "schoolzb.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "appstate.h"
#include "kcbcomm.h"
#include "kcbtext.h"
#include "schoolkcb.h"
#include "zbgrid.h"

namespace school
{

namespace
{
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;
} // namespace

void schoolAddzb(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const QString &sname,
                 int id)
{
    // The size is read once per row and used for every lesson cell, while the name cell keeps size
    // 9.
    const double size = kbfontsize(st.settings);
    const int r = fgrid.rows();
    fgrid.setRows(r + 1);
    fgrid.setText(r, 0, sname);
    fgrid.setCurrent(r, 0);
    fgrid.setAlignment(r, 0, Centre);
    fgrid.setRowHeight(r, 400);
    fgrid.setCellFontSize(r, 0, 9);
    // Without a connection or an open timetable (kbid 0), the row keeps only its name.
    if (!st.conn || st.kbid == 0) return;

    QString where;
    QVariant key;
    if (zblx == 0) {
        where = QStringLiteral("instr(bans,?)>0");
        // Classes are matched by their id between colons in the bans list. For example, id 12
        // looks for ":12:", which ":112:" does not contain.
        key = QStringLiteral(":%1:").arg(id);
    } else {
        where = zblx == 1 ? QStringLiteral("jsid=?") : QStringLiteral("roomid=?");
        key = id;
    }
    QSqlQuery q = st.conn->query(
        QStringLiteral("select * from %1 where %2 and flag=1 order by conbid").arg(st.conb(), where), {key});
    if (!q.isActive()) return;
    const QSqlRecord rec = q.record();
    // The field positions are looked up once for all rows.
    const int xqField = rec.indexOf(QStringLiteral("xq")), jienoField = rec.indexOf(QStringLiteral("jieno")),
              jsField = rec.indexOf(QStringLiteral("js"));
    const int nper = st.periodsPerDay();
    while (q.next()) {
        reports::LessonFields l = reports::lessonFields(q);
        // Teacher and room are trimmed before the cell text is built from them.
        l.teacher = shell::Trim(l.teacher);
        l.room = shell::Trim(l.room);
        const QString s = schoolCellText(zblx, reports::zkcbSwitches(st.settings, zblx), l);
        const int xq = q.value(xqField).toInt(), jieno = q.value(jienoField).toInt(),
                  js = q.value(jsField).toInt();
        // A lesson of js periods starting at jieno fills js consecutive cells.
        for (int k = 1; k <= js; ++k) {
            const int period = jieno + k - 1;
            // A period outside the day has no cell of its own: it is left out rather than written into the
            // next weekday's columns.
            if (xq < 1 || period < 1 || period > nper) continue;
            // Column 0 holds the name. For example, with nper 8, weekday 2 and period 3, the
            // column is 8 + 3 = 11.
            const int c = (xq - 1) * nper + period;
            if (c >= fgrid.cols()) continue;
            const QString present = shell::Trim(fgrid.text(r, c));
            fgrid.setCurrent(r, c);
            fgrid.setAlignment(r, c, Centre);
            fgrid.setCellFontSize(r, c, size);
            fgrid.setMergeCol(c, false);
            // A second lesson in the same cell is added after a cell break, so the first is not
            // overwritten.
            fgrid.setText(r, c, present.isEmpty() ? s : present + reports::cellBreak() + s);
        }
    }
}

void schoolViewzkb(platform::GridModel &fgrid, const shell::AppState &st, int zblx)
{
    // Without a timetable or with curzt 0, the grid is left exactly as it was, not even emptied.
    if (st.kbid == 0 || st.curzt == 0) return;
    fgrid.setWordWrap(true);
    fgrid.setRows(2);
    // Without a connection the grid stays at its two header rows.
    if (!st.conn) return;
    QString sql;
    if (zblx == 0)
        sql = QStringLiteral("select banid as id,name from zdban order by name collate zh,banid");
    else if (zblx == 1)
        sql = QStringLiteral("select jsid as id,name from zdteacher order by name collate zh,jsid");
    else
        sql = QStringLiteral("select roomid as id,name from zdroom order by name collate zh,roomid");
    QSqlQuery q = st.conn->query(sql);
    if (!q.isActive()) return;
    QList<QPair<int, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    for (const auto &row : rows)
        schoolAddzb(fgrid, st, zblx, row.second, row.first);
}

bool schoolShowFound(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const QString &sql,
                     const QVariantList &binds)
{
    fgrid.setRows(2);
    reports::setCorner(fgrid, zblx);
    if (!st.conn) return false;
    QSqlQuery q = st.conn->query(sql, binds);
    if (!q.isActive()) return false;
    // The columns are found by name, so the query may put them in any order. A missing id or name
    // column returns false after the grid was already emptied.
    const int idField = q.record().indexOf(QStringLiteral("id"));
    const int nameField = q.record().indexOf(QStringLiteral("name"));
    if (idField < 0 || nameField < 0) return false;
    QList<QPair<int, QString>> rows;
    while (q.next())
        rows.append({q.value(idField).toInt(), q.value(nameField).toString()});
    for (const auto &row : rows)
        schoolAddzb(fgrid, st, zblx, row.second, row.first);
    return true;
}

} // namespace school
