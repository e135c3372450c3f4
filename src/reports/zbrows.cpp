#include "reports/zbrows.h"

#include <QHash>
#include <QSqlRecord>

#include "engine/checks.h"
#include "reports/dwitem.h"
#include "reports/zbgrid.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/weekshape.h"

namespace reports
{

namespace
{
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;

// What every row of a master table is written with: the item switches and the cell font size, read once
// from the settings rather than once a row.
struct RowLook {
    KcbSwitches sw;
    double size = 9;
    RowLook(const shell::AppState &st, int zblx, const KcbStyle &style)
        : sw(zkcbSwitches(st.settings, zblx)), size(style.cellFontSize ? style.cellFontSize(st.settings) : 9)
    {
    }
};

// A placed lesson as the master table shows it: its place and its cell text.
struct Placed {
    QString text;
    int xq = 0, jieno = 0, js = 0;
};

// The lesson of the query's present row, its text made once however many rows show it. The university's
// master table takes the names as stored, blanks included; the style may trim them.
Placed placedAt(const PlacedLessons &q, const RowLook &look, int zblx, const KcbStyle &style)
{
    LessonFields f = q.fields();
    if (style.trimNames) trimNames(f);
    return {lessonCellText(zblx, look.sw, f, style), q.xq(), q.jieno(), q.js()};
}

// Writes the label of row r and the texts of its lessons, in the order given.
void writeRow(platform::GridModel &fgrid, const shell::AppState &st, const RowLook &look, int r,
              const QString &sname, const QList<const Placed *> &lessons)
{
    fgrid.setText(r, 0, sname);
    fgrid.setCurrent(r, 0);
    fgrid.setAlignment(r, 0, Centre);
    fgrid.setCellFontSize(r, 0, 9);
    fgrid.setRowHeight(r, 400);
    if (lessons.isEmpty()) return;
    const double size = look.size;
    const int nper = shell::WeekShape::of(st).periodsPerDay();
    for (const Placed *p : lessons) {
        const QString &text = p->text;
        for (int k = 1; k <= p->js; ++k) {
            const int period = p->jieno + k - 1;
            // A part outside the day (or beyond the weekdays shown) has no cell of its own: it is not
            // written rather than spilling into the next weekday's columns.
            if (p->xq < 1 || period < 1 || period > nper) continue;
            const int c = (p->xq - 1) * nper + period;
            if (c >= fgrid.cols()) continue;
            fgrid.setCurrent(r, c);
            fgrid.setAlignment(r, c, Centre);
            fgrid.setCellFontSize(r, c, size);
            fgrid.setMergeCol(c, false);
            stackCellText(fgrid, r, c, text);
        }
    }
}

// The placed lessons of one entity, read by their own query.
shell::Read<QList<Placed>> ownLessons(const shell::AppState &st, const RowLook &look, int zblx, int id,
                                      const KcbStyle &style)
{
    QList<Placed> out;
    if (!st.conn || st.kbid == 0) return out;
    PlacedLessons q(st, entityLessons(zblx, id));
    while (q.next())
        out.append(placedAt(q, look, zblx, style));
    return {out, q.result()};
}

// Appends the rows of many entities, after emptying fgrid to its header rows when fresh. The placed
// lessons are read once and shared out by entity (the same lessons in the same order as one query per
// entity gives), and the grid grows once, not once a row. Nothing changes when they cannot be read.
platform::DbResult addRows(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                           const QList<QPair<int, QString>> &rows, const KcbStyle &style, bool fresh)
{
    const RowLook look(st, zblx, style);
    QList<Placed> lessons;
    QHash<int, QList<int>> byEntity; // entity id -> indexes into lessons
    if (st.conn && st.kbid != 0 && !rows.isEmpty()) {
        const QString ownerColumn = zblx == 0   ? QStringLiteral("bans")
                                    : zblx == 1 ? QStringLiteral("jsid")
                                                : QStringLiteral("roomid");
        PlacedLessons q(st, {}, {ownerColumn});
        const int owner = q.column(ownerColumn);
        while (q.next()) {
            const int index = int(lessons.size());
            lessons.append(placedAt(q, look, zblx, style));
            if (owner < 0) continue;
            if (zblx == 0) {
                // The classes whose id the list frames, as the single timetables find them.
                for (const int id : shell::IdList(q.row().toString(owner)).ids())
                    byEntity[id].append(index);
            } else if (!q.row().isNull(owner)) {
                byEntity[q.row().toInt(owner)].append(index);
            }
        }
        if (!q.result()) return q.result();
    }
    if (fresh) fgrid.setRows(2);
    const int first = fgrid.rows();
    fgrid.setRows(first + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        QList<const Placed *> of;
        for (int index : byEntity.value(rows[i].first))
            of.append(&lessons[index]);
        writeRow(fgrid, st, look, first + i, rows[i].second, of);
    }
    return {};
}

// The (id, name) rows of a query with columns id and name, or why it could not be read.
shell::Read<ZbEntities> entityRows(const shell::AppState &st, const QString &sql, const QVariantList &binds)
{
    if (!st.conn)
        return shell::Read<ZbEntities>::failed(
            platform::DbResult::failure(QStringLiteral("the data file is not open")));
    platform::DbQuery q = st.conn->query(sql, binds);
    const int idField = q.record().indexOf(QStringLiteral("id"));
    const int nameField = q.record().indexOf(QStringLiteral("name"));
    if (q.result() && (idField < 0 || nameField < 0))
        return shell::Read<ZbEntities>::failed(
            platform::DbResult::failure(QStringLiteral("no id and name columns")));
    ZbEntities rows;
    while (q.next())
        rows.append({q.value(idField).toInt(), q.value(nameField).toString()});
    return {rows, q.result()};
}
} // namespace

platform::DbResult addzb(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                         const QString &sname, int id, const KcbStyle &style)
{
    const RowLook look(st, zblx, style);
    const shell::Read<QList<Placed>> lessons = ownLessons(st, look, zblx, id, style);
    if (!lessons.ok()) return lessons.result();
    const int r = fgrid.rows();
    fgrid.setRows(r + 1);
    QList<const Placed *> own;
    for (const Placed &p : lessons.value())
        own.append(&p);
    writeRow(fgrid, st, look, r, sname, own);
    return {};
}

namespace
{
// The rows of the entities a query finds, written anew.
platform::DbResult showEntities(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                                const QString &sql, const QVariantList &binds, const KcbStyle &style,
                                ZbEntities *shown)
{
    const shell::Read<ZbEntities> rows = entityRows(st, sql, binds);
    if (!rows.ok()) return rows.result();
    if (const platform::DbResult added = addRows(fgrid, st, zblx, rows.value(), style, true); !added)
        return added;
    if (shown) *shown = rows.value();
    return {};
}
} // namespace

platform::DbResult showFound(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                             const QString &sql, const QVariantList &binds, const KcbStyle &style,
                             ZbEntities *shown)
{
    const platform::DbResult done = showEntities(fgrid, st, zblx, sql, binds, style, shown);
    if (done) setCorner(fgrid, zblx);
    return done;
}

platform::DbResult viewzkb(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                           const KcbStyle &style, ZbEntities *shown)
{
    if (st.kbid == 0 || st.curzt == 0) return {};
    fgrid.setWordWrap(true);
    return showEntities(fgrid, st, zblx, entitiesQuery(zblx), {}, style, shown);
}

platform::DbResult showRows(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                            const ZbEntities &rows, const KcbStyle &style)
{
    return addRows(fgrid, st, zblx, rows, style, true);
}

} // namespace reports
