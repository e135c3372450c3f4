/*
 * Builds the text of timetable cells from placed lessons and writes those cells into weekly grids.
 * Item switches read from the settings decide what a cell shows. PlacedLessons reads only the
 * columns the conb table has, through one prepared statement with at most one bound value. kcbCell
 * turns each row into a KcbCell holding its text and grid place. viewkcb reads one entity's
 * lessons and then hands them to fillkcb, while readKcbCells reads every lesson once and gives
 * each one to the wanted ids it belongs to.
 */
#include "reports/kcbtext.h"

#include <QSet>
#include <limits>

#include "platform/db.h"
#include "platform/freeelsewhere.h"
#include "platform/settings.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/termwork.h"

namespace reports
{

namespace
{

bool switchOn(const platform::Settings *settings, const QString &key, const QString &def)
{
    // With no settings object the default is used; only a value that reads as 1 switches the item
    // on.
    const QString v = settings ? settings->get(QStringLiteral("Option"), key, def) : def;
    return shell::Val(v) == 1;
}

KcbSwitches readSwitches(const platform::Settings *settings, const QString &prefix, int lb)
{
    static const char *const items[3][3] = {{"banlesson", "banjs", "banroom"},
                                            {"jslesson", "jsban", "jsroom"},
                                            {"roomlesson", "roomban", "roomjs"}};
    // Any kind other than 0 or 1 uses the room row: lb 5 gives k 2, so with prefix "kcb" the keys
    // are "kcbroomlesson", "kcbroomban" and "kcbroomjs".
    const int k = lb == 0 ? 0 : lb == 1 ? 1 : 2;
    const QString one = QStringLiteral("1");
    KcbSwitches sw;
    sw.lesson = switchOn(settings, prefix + QLatin1String(items[k][0]), one);
    sw.second = switchOn(settings, prefix + QLatin1String(items[k][1]), one);
    sw.third = switchOn(settings, prefix + QLatin1String(items[k][2]), one);
    // The weeks key has no prefix, so the single and master timetables share it, and it defaults
    // to off.
    sw.weeks = switchOn(settings, QStringLiteral("kcbweek"), QStringLiteral("0"));
    return sw;
}

} // namespace

KcbSwitches kcbSwitches(const platform::Settings *settings, int lb)
{
    return readSwitches(settings, QStringLiteral("kcb"), lb);
}

KcbSwitches zkcbSwitches(const platform::Settings *settings, int lb)
{
    return readSwitches(settings, QStringLiteral("zkcb"), lb);
}

QString lessonCellText(int lb, const KcbSwitches &sw, const LessonFields &l, const KcbStyle &style)
{
    const QString br = cellBreak();
    QString t;
    // With the lesson switch off, t starts empty and the next item still begins with a cell break.
    if (sw.lesson) t = l.lesson;
    if (lb == 0) {
        if (sw.second && !l.teacher.isEmpty()) t += br + l.teacher;
        if (sw.third && !l.room.isEmpty()) t += br + l.room;
        if (style.marks && l.banc.contains(QStringLiteral("、"))) t += QStringLiteral("(合)");
    } else if (lb == 1) {
        if (sw.second && !l.banc.isEmpty()) t += br + l.banc;
        if (sw.third && !l.room.isEmpty()) t += br + l.room;
    } else {
        // Unlike the other kinds, a room's class names are appended even when empty.
        if (sw.second) t += br + l.banc;
        if (sw.third && !l.teacher.isEmpty()) t += br + l.teacher;
    }
    if (style.marks && l.lx == 2) t += QStringLiteral("(实操)");
    if (l.w12 == 1) t += QStringLiteral("(单)");
    if (l.w12 == 2) t += QStringLiteral("(双)");
    if (style.marks && sw.weeks) t += QStringLiteral("(") + l.weeks1 + QStringLiteral(")");
    return t;
}

void trimNames(LessonFields &l)
{
    l.lesson = shell::Trim(l.lesson);
    l.banc = shell::Trim(l.banc);
    l.teacher = shell::Trim(l.teacher);
    l.room = shell::Trim(l.room);
}

EntityLessons entityLessons(int lb, int id)
{
    // A class is matched as the framed id text inside the bans list, while a teacher or room binds
    // the integer id.
    if (lb == 0) return {QStringLiteral("instr(bans,?)>0"), shell::IdList::framed(id)};
    return {lb == 1 ? QStringLiteral("jsid=?") : QStringLiteral("roomid=?"), id};
}

PlacedLessons::PlacedLessons(const shell::AppState &st, const EntityLessons &of, const QStringList &extra)
{
    // The columns a lesson's place and cell text are read from.
    static const QStringList read = {
        QStringLiteral("xq"),   QStringLiteral("jieno"),   QStringLiteral("js"),   QStringLiteral("lesson"),
        QStringLiteral("banc"), QStringLiteral("teacher"), QStringLiteral("room"), QStringLiteral("lx"),
        QStringLiteral("w12"),  QStringLiteral("weeks1")};
    m_columns << QStringLiteral("conbid");
    // Without a connection or an open timetable (kbid 0), next() returns false and result()
    // reports done.
    m_read = st.conn && st.kbid != 0;
    if (m_read) {
        const platform::Read<QStringList> table = st.conn->columns(st.conb());
        m_columnsRead = table.result();
        // conbid is always column 0; requested names the table lacks, or that are already listed,
        // are skipped, so the indexes follow m_columns.
        for (const QStringList &names : {read, extra})
            for (const QString &name : names)
                if (table.value().contains(name) && !m_columns.contains(name)) m_columns << name;
    }
    if (m_read && m_columnsRead) {
        // An empty condition gives "where flag=1"; otherwise, for example, "where jsid=? and
        // flag=1".
        const QString sql = QStringLiteral("select %1 from %2 where %3flag=1 order by conbid")
                                .arg(m_columns.join(QLatin1Char(',')), st.conb(),
                                     of.where.isEmpty() ? QString() : of.where + QStringLiteral(" and "));
        if (m_q.prepare(*st.conn, sql) && !of.where.isEmpty()) {
            // The key's type picks the binding: the class's framed text, or the teacher or room id
            // as an int.
            if (of.key.typeId() == QMetaType::QString)
                m_q.bind(0, of.key.toString());
            else
                m_q.bind(0, of.key.toInt());
        }
    }
    // column() gives -1 for an absent column, which number() and text() read as 0 and an empty
    // string.
    m_lesson = column(QStringLiteral("lesson"));
    m_banc = column(QStringLiteral("banc"));
    m_teacher = column(QStringLiteral("teacher"));
    m_room = column(QStringLiteral("room"));
    m_lx = column(QStringLiteral("lx"));
    m_w12 = column(QStringLiteral("w12"));
    m_weeks1 = column(QStringLiteral("weeks1"));
    m_xq = column(QStringLiteral("xq"));
    m_jieno = column(QStringLiteral("jieno"));
    m_js = column(QStringLiteral("js"));
}

int PlacedLessons::number(int column) const
{
    return column < 0 ? 0 : m_q.toInt(column);
}

QString PlacedLessons::text(int column) const
{
    return column < 0 ? QString() : m_q.toString(column);
}

LessonFields PlacedLessons::fields() const
{
    LessonFields l;
    l.lesson = text(m_lesson);
    l.banc = text(m_banc);
    l.teacher = text(m_teacher);
    l.room = text(m_room);
    l.lx = number(m_lx);
    l.w12 = number(m_w12);
    l.weeks1 = text(m_weeks1);
    return l;
}

void stackCellText(platform::GridModel &grid, int row, int col, const QString &text)
{
    if (!grid.contains(row, col)) return;
    // The old text is trimmed, so a cell holding only blanks takes the new text alone.
    const QString old = shell::Trim(grid.text(row, col));
    grid.setText(row, col, old.isEmpty() ? text : old + cellBreak() + text);
}

namespace
{

// The cell of the present lesson of q in a timetable of kind lb.
KcbCell kcbCell(const PlacedLessons &q, int lb, const KcbSwitches &sw, const KcbStyle &style)
{
    LessonFields l = q.fields();
    // Course and class names are always trimmed; trimNames also trims teacher and room.
    l.lesson = shell::Trim(l.lesson);
    l.banc = shell::Trim(l.banc);
    if (style.trimNames) trimNames(l);
    // The weekday xq maps to grid column xq + 1, and fillkcb drops columns below 2, so xq 0 or
    // lower is never shown.
    return {lessonCellText(lb, sw, l, style), q.xq() + 1, q.jieno(), q.js()};
}

} // namespace

shell::IdList::Ids lessonEntities(const platform::Statement &q, int column, int lb)
{
    if (column < 0) return {};
    // For classes the column holds an id list whose ids are all returned.
    if (lb == 0) return shell::IdList(q.toString(column)).ids();
    // "jsid=?" with an integer id finds only an integer of the same value: no text, real or null, and no
    // number beyond the ids' 32 bits.
    const platform::Statement::Cell cell = q.cell(column);
    if (cell.type() != platform::Statement::Type::Integer) return {};
    const qint64 v = cell.toInt64();
    // An integer that does not fit in an int could never equal a bound int id, so it belongs to no
    // one.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return {};
    shell::IdList::Ids one;
    one.append(int(v));
    return one;
}

shell::Read<QHash<int, KcbCells>> readKcbCells(const shell::AppState &st, int lb, const QList<int> &ids,
                                               const KcbStyle &style, shell::TermWork *work)
{
    QHash<int, KcbCells> out;
    // No connection, no timetable or no ids gives an empty map and a done result.
    if (!st.conn || st.kbid < 1 || ids.isEmpty()) return {out, {}};
    const QSet<int> wanted(ids.begin(), ids.end());
    const QString of = lb == 0   ? QStringLiteral("bans")
                       : lb == 1 ? QStringLiteral("jsid")
                                 : QStringLiteral("roomid");
    // The default EntityLessons has no condition, so every placed lesson is read, with the owner
    // column added as an extra.
    PlacedLessons q(st, EntityLessons(), {of});
    const int column = q.column(of);
    const KcbSwitches sw = kcbSwitches(st.settings, lb);
    while (q.next()) {
        if (!shell::termStep(work)) {
            // The partial map is freed aside and only the stop is returned.
            platform::freeElsewhere(std::move(out)); // at the largest sizes longer to free than a turn
            return {{}, platform::DbResult::stop()};
        }
        const shell::IdList::Ids owners = lessonEntities(q.row(), column, lb);
        bool made = false;
        KcbCell cell;
        for (const int id : owners) {
            if (!wanted.contains(id)) continue;
            // A row's cell is built at most once and copied to each wanted owner; rows with no
            // wanted owner are never formatted.
            if (!made) cell = kcbCell(q, lb, sw, style);
            made = true;
            out[id].append(cell);
        }
    }
    // A read that fails partway drops everything gathered so far.
    if (!q.result()) return {{}, q.result()};
    return {out, {}};
}

void fillkcb(const shell::AppState &st, platform::GridModel &fgrid, const KcbCells &cells,
             const KcbStyle &style)
{
    // Only rows from 1 and columns from 2 are cleared; row 0 and columns 0 and 1 are untouched.
    for (int r = 1; r < fgrid.rows(); ++r)
        for (int c = 2; c < fgrid.cols(); ++c)
            fgrid.setText(r, c, QString());
    // The size is computed once for all cells.
    const double size = style.cellFontSize ? style.cellFontSize(st.settings) : 0;
    for (const KcbCell &cell : cells) {
        if (cell.c < 2) continue;
        // A lesson fills js rows from jieno: jieno 3 with js 2 writes rows 3 and 4, and js 0
        // writes nothing.
        for (int k = 0; k < cell.js; ++k) {
            const int r = cell.jieno + k;
            // Rows outside the grid are skipped, and lessons that share a row are stacked.
            if (r < 1 || !fgrid.contains(r, cell.c)) continue;
            if (style.cellFontSize) fgrid.setCellFontSize(r, cell.c, size);
            stackCellText(fgrid, r, cell.c, cell.text);
        }
    }
}

platform::DbResult viewkcb(const shell::AppState &st, platform::GridModel &fgrid, int lb, int id,
                           const KcbStyle &style)
{
    // The lessons are read whole before the grid changes: a read that fails leaves the grid as it was.
    KcbCells cells;
    // Without a connection or timetable there is nothing to read, and fillkcb only clears the
    // grid.
    if (st.conn && st.kbid >= 1) {
        PlacedLessons q(st, entityLessons(lb, id));
        const KcbSwitches sw = kcbSwitches(st.settings, lb);
        while (q.next())
            cells.append(kcbCell(q, lb, sw, style));
        // A failed read returns before fillkcb, so the grid is never cleared.
        if (!q.result()) return q.result();
    }
    fillkcb(st, fgrid, cells, style);
    return {};
}

} // namespace reports
