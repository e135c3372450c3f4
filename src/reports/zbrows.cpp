#include "zbrows.h"

#include <QHash>
#include <QSet>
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
// A placed lesson as the master table shows it.
struct Placed {
    LessonFields f;
    int xq = 0, jieno = 0, js = 0;
};

const QString PlacedColumns = QStringLiteral("lesson,banc,teacher,room,weeks1,lx,w12,xq,jieno,js");

// The lesson of the query's present row, its columns from column `from` on in the order of PlacedColumns.
Placed placedAt(const QSqlQuery &q, int from)
{
    // The master table takes course and class names as stored, blanks included.
    Placed p;
    p.f.lesson = q.value(from).toString();
    p.f.banc = q.value(from + 1).toString();
    p.f.teacher = q.value(from + 2).toString();
    p.f.room = q.value(from + 3).toString();
    p.f.weeks1 = q.value(from + 4).toString();
    p.f.lx = q.value(from + 5).toInt();
    p.f.w12 = q.value(from + 6).toInt();
    p.xq = q.value(from + 7).toInt();
    p.jieno = q.value(from + 8).toInt();
    p.js = q.value(from + 9).toInt();
    return p;
}

// Writes the label of row r and the texts of its lessons, in the order given.
void writeRow(platform::GridModel &fgrid, const shell::AppState &st, int zblx, int r, const QString &sname,
              const QList<const Placed *> &lessons)
{
    fgrid.setText(r, 0, sname);
    fgrid.setCurrent(r, 0);
    fgrid.setAlignment(r, 0, Centre);
    fgrid.setCellFontSize(r, 0, 9);
    fgrid.setRowHeight(r, 400);
    if (lessons.isEmpty()) return;
    const KcbSwitches sw = zkcbSwitches(st.settings, zblx);
    const int nper = st.periodsPerDay();
    for (const Placed *p : lessons) {
        const QString text = lessonCellText(zblx, sw, p->f);
        for (int k = 1; k <= p->js; ++k) {
            const int period = p->jieno + k - 1;
            // A part outside the day (or beyond the weekdays shown) has no cell of its own: it is not
            // written rather than spilling into the next weekday's columns.
            if (p->xq < 1 || period < 1 || period > nper) continue;
            const int c = (p->xq - 1) * nper + period;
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

// The placed lessons of one entity, read by their own query.
QList<Placed> entityLessons(const shell::AppState &st, int zblx, int id)
{
    QList<Placed> out;
    if (!st.conn || st.kbid == 0) return out;
    QString where;
    QVariant key;
    if (zblx == 0) {
        where = QStringLiteral("instr(bans,?)>0");
        key = QStringLiteral(":%1:").arg(id);
    } else {
        where = zblx == 1 ? QStringLiteral("jsid=?") : QStringLiteral("roomid=?");
        key = id;
    }
    QSqlQuery q =
        st.conn->query(QStringLiteral("select ") + PlacedColumns + QStringLiteral(" from ") + st.conb() +
                           QStringLiteral(" where ") + where + QStringLiteral(" and flag=1 order by conbid"),
                       {key});
    if (!q.isActive()) return out;
    while (q.next())
        out.append(placedAt(q, 0));
    return out;
}

// Appends the rows of many entities. The placed lessons are read once and shared out by entity (the same
// lessons in the same order as one query per entity gives), and the grid grows once, not once a row.
void addRows(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
             const QList<QPair<int, QString>> &rows)
{
    QList<Placed> lessons;
    QHash<QString, QList<int>> byEntity; // entity id as decimal text -> indexes into lessons
    if (st.conn && st.kbid != 0 && !rows.isEmpty()) {
        QSqlQuery q = st.conn->query(QStringLiteral("select bans,jsid,roomid,") + PlacedColumns +
                                     QStringLiteral(" from ") + st.conb() +
                                     QStringLiteral(" where flag=1 order by conbid"));
        while (q.isActive() && q.next()) {
            const int index = int(lessons.size());
            lessons.append(placedAt(q, 3));
            if (zblx == 0) {
                // The class ids framed by colons on both sides, each once, as instr(bans, ':id:') finds them.
                const QStringList parts = q.value(0).toString().split(u':');
                QSet<QString> seen;
                for (int i = 1; i + 1 < parts.size(); ++i)
                    if (!seen.contains(parts[i])) {
                        seen.insert(parts[i]);
                        byEntity[parts[i]].append(index);
                    }
            } else {
                const QVariant v = q.value(zblx == 1 ? 1 : 2);
                if (!v.isNull()) byEntity[QString::number(v.toLongLong())].append(index);
            }
        }
    }
    const int first = fgrid.rows();
    fgrid.setRows(first + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        QList<const Placed *> own;
        for (int index : byEntity.value(QString::number(rows[i].first)))
            own.append(&lessons[index]);
        writeRow(fgrid, st, zblx, first + i, rows[i].second, own);
    }
}
} // namespace

void addzb(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const QString &sname, int id)
{
    const int r = fgrid.rows();
    fgrid.setRows(r + 1);
    const QList<Placed> lessons = entityLessons(st, zblx, id);
    QList<const Placed *> own;
    for (const Placed &p : lessons)
        own.append(&p);
    writeRow(fgrid, st, zblx, r, sname, own);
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
    QList<QPair<int, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    addRows(fgrid, st, zblx, rows);
}

} // namespace reports
