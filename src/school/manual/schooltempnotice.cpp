/*
 * Turns the temporary table into printable swap notices. tempViewkcb fills one grid with a class's
 * or teacher's placed rows, using options for colour and for which rows to show. tempNotices
 * reuses that single grid for every id, drawing title, name, date, grid and maker on the upper or
 * lower half of a page. With TemDanLine it also draws a line from the old cell to the new one for
 * each logged move of that id.
 */
#include "school/manual/schooltempnotice.h"

#include <QVariant>

#include "manual/roomgrid.h"
#include "school/manual/schooltemptk.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"

namespace school
{

namespace
{
// Without settings the fallback text itself gives the value.
int optionValue(const shell::AppState &st, const char *key, const char *fallback)
{
    if (!st.settings) return QString::fromLatin1(fallback).toInt();
    return shell::ValInt(
        shell::option(*st.settings, QString::fromLatin1(key), QString::fromLatin1(fallback)));
}

// A row counts as moved when any log entry names its concid.
bool moved(const TempTkLog &log, int concid)
{
    for (const TempTkLog::Entry &e : log.entries())
        if (e.concid == concid) return true;
    return false;
}

constexpr int NoticeWidth = 9500;
constexpr int NoticeHeight = 6000;
} // namespace

platform::DbResult tempViewkcb(const shell::AppState &st, platform::GridModel &g, int lb, int id,
                               const TempTkLog &log, QString &name)
{
    manual::clearLessonCells(g);
    if (!st.conn) return {};
    const QString sql = QStringLiteral("select concid, banc, lesson, teacher, room, w12, xq, jieno from ") +
                        st.conc() +
                        (lb == 0 ? QStringLiteral(" where instr(bans,?)>0 and flag=1 order by concid")
                                 : QStringLiteral(" where jsid=? and flag=1 order by concid"));
    const QVariant bind = lb == 0 ? QVariant(shell::IdList::framed(id)) : QVariant(id);
    platform::DbQuery q = st.conn->query(sql, {bind});
    while (q.next()) {
        const QString banc = q.value(1).toString();
        const QString teacher = q.value(3).toString();
        const QString room = q.value(4).toString();
        name = lb == 0 ? banc : teacher;
        QString text = lb == 0 ? q.value(2).toString().trimmed() + manual::CellBreak + teacher
                               : q.value(2).toString().trimmed() + manual::CellBreak + banc.trimmed() +
                                     (room.isEmpty() ? QString() : manual::CellBreak + room);
        const int w12 = q.value(5).toInt();
        if (w12 == 1) text += QStringLiteral("(单)");
        if (w12 == 2) text += QStringLiteral("(双)");
        const int row = q.value(7).toInt(), col = q.value(6).toInt() + 1;
        // xq maps to column xq + 1, so weekday 1 lands in column 2; rows outside those bounds or
        // off the grid are skipped.
        if (row < 1 || col < 2 || !g.contains(row, col)) continue;
        const bool isMoved = moved(log, q.value(0).toInt());
        g.setCellForeground(row, col, QColor(0, 0, 0));
        // Moved rows are always written, and turn red when TemDanRed is 1; unmoved rows are
        // written only while TemDanAll is 0.
        bool write = true;
        if (isMoved) {
            if (optionValue(st, "TemDanRed", "1") == 1) g.setCellForeground(row, col, QColor(255, 0, 0));
        } else {
            write = optionValue(st, "TemDanAll", "0") == 0;
        }
        if (!write) continue;
        // Several rows in one cell are joined with the cell break, in concid order.
        const QString old = g.text(row, col).trimmed();
        g.setText(row, col, old.isEmpty() ? text : old + manual::CellBreak + text);
    }
    // A failed read empties the grid again, so no partial timetable remains.
    if (!q.result()) manual::clearLessonCells(g);
    return q.result();
}

QString noticesReadFailed()
{
    return QStringLiteral("读取临时课表失败，没有打印调课通知单：");
}

shell::Read<platform::ReportDocument> tempNotices(const shell::AppState &st, int kind, const QList<int> &ids,
                                                  const TempTkLog &log, const QDate &date)
{
    platform::GridModel g;
    g.setWidth(NoticeWidth);
    g.setHeight(NoticeHeight);
    shell::setkcbgrid(g, st, 0);
    const double u = platform::ReportUnit;
    const double W = NoticeWidth, H = NoticeHeight;
    const QString title = QStringLiteral("临 时 调 课 单");
    // x0 is half of what W leaves after u per two ansilen units of the title. When nothing is
    // left, the title starts at the 4-unit margin.
    const double x0 = (W - u * shell::ansilen(title) / 2) / 2;
    const double tx = x0 <= 0 ? 4 * u : 4 * u + x0;
    const bool lines = optionValue(st, "TemDanLine", "1") == 1;
    auto r = [](double v) { return double(platform::roundHalfEven(v)); };

    platform::ReportDocument doc;
    platform::ReportPage page;
    QStringList names;
    for (int k = 0; k < ids.size(); ++k) {
        const int id = ids.at(k);
        // Even k draws at the top of the page, and odd k draws H + 5 units lower, so two notices
        // share a page.
        const bool upper = k % 2 == 0;
        page.setFont(QStringLiteral("黑体"), 12, true);
        page.setTextColour(QColor(0, 0, 0));
        page.drawText(r(tx), r(upper ? 3 * u : 8 * u + H), title);
        page.setFont(QStringLiteral("楷体_GB2312"), 9, false);
        QString name;
        // One unreadable timetable fails the whole document, including pages already made.
        if (const platform::DbResult read = tempViewkcb(st, g, kind, id, log, name); !read)
            return shell::Read<platform::ReportDocument>::failed(read);
        const double top = upper ? 5 * u : 10 * u + H;
        const double y = upper ? 4.2 * u : 9.2 * u + H;
        page.drawText(r(4 * u), r(y),
                      (kind == 0 ? QStringLiteral("班别：") : QStringLiteral("教师：")) + name);
        names << name;
        page.drawText(r(31 * u), r(y),
                      QStringLiteral("日期：") + date.toString(QStringLiteral("yyyy年MM月dd日")));
        page.drawFramedGrid(g, r(4 * u), r(top), W, H);
        page.drawText(r(4 * u), r(top + H + 0.2 * u), QStringLiteral("制表：") + st.schoolname);
        if (lines) {
            const double c0 = g.colWidth(0), c2 = g.colWidth(2), r0 = g.rowHeight(0), r1 = g.rowHeight(1);
            page.setLineColour(QColor(150, 150, 250));
            for (const TempTkLog::Entry &e : log.entries()) {
                if ((kind == 0 ? e.banid : e.jsid) != id) continue;
                // x takes the middle of day column xq, counted from 4u + 2*c0 in widths of column
                // 2. yy takes the middle of period p below the header row, in heights of row 1.
                auto x = [&](int xq) { return r(4 * u + 2 * c0 + (xq - 0.5) * c2); };
                auto yy = [&](int p) { return r(top + r0 + (p - 0.5) * r1); };
                page.drawLine(x(e.xqa), yy(e.jienoa), x(e.xqb), yy(e.jienob));
            }
        }
        // A page closes after its lower notice, or after an upper one when that is the last.
        if (!upper || k + 1 == ids.size()) {
            doc.addPage(page);
            page = platform::ReportPage();
        }
    }
    doc.setName(QStringLiteral("临时调课单"), shell::shownEntities(kind, names));
    return doc;
}

} // namespace school
