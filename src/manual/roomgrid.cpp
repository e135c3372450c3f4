/*
 * Draws placed lessons into a weekly grid model where period r is row r and weekday xq is column
 * xq+1, lesson cells starting at row 1 and column 2. fillGrid empties every lesson cell and writes
 * each flag=1 row of the lesson table matching a GridLessons term, the cell text coming from a
 * CellTextOf callback. fillPart redraws only the day parts one lesson touches in one weekday
 * column. Lessons sharing a cell are joined with CellBreak by appendCell, so cells must be emptied
 * before their lessons are written again. showkcb and showroomxq bind these fills to one room,
 * each with its own text format.
 */
#include "manual/roomgrid.h"

#include "shell/appstate.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"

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

QString field(const platform::DbQuery &q, const char *name)
{
    return q.value(QLatin1String(name)).toString();
}

int number(const platform::DbQuery &q, const char *name)
{
    return q.value(QLatin1String(name)).toInt();
}

// Every row the query yields is written before the query's result is handed back, so a read that
// stops partway reports its failure only after the rows read so far are in the grid.
platform::DbResult writeRows(const CellTextOf &textOf, platform::GridModel &g, platform::DbQuery &q)
{
    while (q.next())
        writeLesson(g, number(q, "xq"), number(q, "jieno"), number(q, "js"), textOf(q));
    return q.result();
}
} // namespace

GridLessons roomLessons(int roomid)
{
    return {QStringLiteral("roomid=?"), roomid};
}

// Example: lesson " 数学 ", banc "一班", w12 1 and lx 2 give "数学", a break, then "一班(单)(实)".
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
    // Row 0 and columns 0 and 1 belong to the headers. A cell the model lacks is skipped, so a
    // lesson that runs past the last period writes nothing there.
    if (row < 1 || col < 2 || !g.contains(row, col)) return;
    const QString old = g.text(row, col).trimmed();
    g.setText(row, col, old.isEmpty() ? text : old + CellBreak + text);
}

void writeLesson(platform::GridModel &g, int xq, int jieno, int js, const QString &text)
{
    // A lesson of js periods fills js rows from row jieno; a js of 0 or less writes nothing.
    for (int k = 0; k < js; ++k)
        appendCell(g, jieno + k, xq + 1, text);
}

void clearLessonCells(platform::GridModel &g)
{
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            g.setText(r, c, QString());
}

void partPeriods(const shell::WeekShape &week, int jieno, int &first, int &last)
{
    const shell::WeekShape::Part part = week.partOf(jieno);
    const shell::WeekShape::Periods periods =
        part == shell::WeekShape::Part::None ? shell::WeekShape::Periods{jieno, jieno} : week.periodsOf(part);
    first = periods.first;
    last = periods.last;
}

platform::DbResult fillGrid(const shell::AppState &st, platform::GridModel &g, const GridLessons &shown,
                            const CellTextOf &textOf)
{
    clearLessonCells(g);
    // With no connection or no term, the grid is left empty and the result is success.
    if (!st.conn || shown.term.isEmpty()) return {};
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select * from ") + st.conb() + QStringLiteral(" where flag=1 and ") +
                           shown.term + QStringLiteral(" order by conbid"),
                       {shown.bind});
    const platform::DbResult read = writeRows(textOf, g, q);
    if (!read) clearLessonCells(g); // half a timetable would pass for the whole
    return read;
}

platform::DbResult fillPart(const shell::AppState &st, platform::GridModel &g, const GridLessons &shown,
                            int xq, int jieno, int js, const CellTextOf &textOf)
{
    const shell::WeekShape week = shell::WeekShape::of(st);
    int first, last, a, b;
    partPeriods(week, jieno, first, last);
    // A js of 0 counts as one period. Example: jieno 3 and js 2 in a part of periods 1 to 4 give
    // first 1 and last 4.
    partPeriods(week, jieno + qMax(js, 1) - 1, a, b);
    last = qMax(last, b);
    // Widen the redraw to every part that a lesson touching it reaches, until none reaches further.
    for (bool grown = st.conn && !shown.term.isEmpty(); grown;) {
        grown = false;
        platform::DbQuery q = st.conn->query(QStringLiteral("select jieno, js from ") + st.conb() +
                                                 QStringLiteral(" where flag=1 and ") + shown.term +
                                                 QStringLiteral(" and xq=? and jieno<=? and jieno+js-1>=?"),
                                             {shown.bind, xq, last, first});
        while (q.next()) {
            // Each lesson of weekday xq starting at or before last and ending at or after first
            // overlaps the span. Its own start and end parts can widen the span, and the loop asks
            // again.
            const int s = q.value(0).toInt(), e = s + qMax(q.value(1).toInt(), 1) - 1;
            partPeriods(week, s, a, b);
            if (a < first) {
                first = a;
                grown = true;
            }
            partPeriods(week, e, a, b);
            if (b > last) {
                last = b;
                grown = true;
            }
        }
        // A failed query returns before any cell is emptied.
        if (!q.result()) return q.result(); // the cells stay as they were
    }
    for (int r = first; r <= last; ++r)
        if (xq >= 1 && g.contains(r, xq + 1)) g.setText(r, xq + 1, QString());
    if (!st.conn || shown.term.isEmpty()) return {};
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select * from ") + st.conb() + QStringLiteral(" where flag=1 and ") +
                           shown.term + QStringLiteral(" and xq=? and jieno>=? and jieno<=? order by conbid"),
                       {shown.bind, xq, first, last});
    const platform::DbResult read = writeRows(textOf, g, q);
    // On a failed read the span is emptied again, so no half redraw stands.
    if (!read)
        for (int r = first; r <= last; ++r)
            if (xq >= 1 && g.contains(r, xq + 1)) g.setText(r, xq + 1, QString());
    return read;
}

platform::DbResult showkcb(const shell::AppState &st, platform::GridModel &g, const ManState &ms)
{
    return fillGrid(st, g, roomLessons(ms.gridRoomid()), [](const platform::DbQuery &q) {
        return kcbText(field(q, "lesson"), field(q, "banc"), number(q, "w12"), number(q, "lx"));
    });
}

QString gridFailedLead()
{
    return QStringLiteral("无法显示课表：");
}

platform::DbResult showroomxq(const shell::AppState &st, platform::GridModel &g, int roomid, int xq,
                              int jieno, int js)
{
    return fillPart(st, g, roomLessons(roomid), xq, jieno, js, [](const platform::DbQuery &q) {
        return xqText(field(q, "lesson"), field(q, "banc"), number(q, "w12"), number(q, "lx"));
    });
}

// bandColour is given weekday c-1 and period r for each lesson cell.
void ClsGreen(const shell::AppState &st, platform::GridModel &g)
{
    const shell::WeekShape week = shell::WeekShape::of(st);
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            g.setCellBackground(r, c, shell::bandColour(week, c - 1, r));
}

} // namespace manual
