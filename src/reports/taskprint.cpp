#include "reports/taskprint.h"

#include <algorithm>

#include "platform/freeelsewhere.h"
#include "reports/taskbook.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/termwork.h"
#include "shell/weekshape.h"

namespace reports
{

namespace
{

constexpr double U = platform::ReportUnit;
// The tops of the calendar's and the timetable's headings, in units below the course table's height: the
// middle of the room between the course table's frame and the calendar's, and between the calendar's legend
// and the timetable's frame, so that their ink touches neither.
constexpr double CalendarHeading = 13.65;
constexpr double TimetableHeading = 19.55;

int tw(double v)
{
    return int(platform::roundHalfEven(v));
}

int heightOf(const platform::GridModel &g)
{
    int h = 0;
    for (int r = 0; r < g.rows(); ++r)
        h += g.rowHeight(r);
    return h;
}

} // namespace

void setfgrid1head(platform::GridModel &g, const shell::AppState &st, int mode, const QColor &fixedBack)
{
    g.clear();
    g.setWordWrap(true);
    const double w = g.width();
    const Qt::Alignment centre = platform::GridModel::flexAlignment(4);

    if (mode == 1) {
        g.setRows(4);
        g.setCols(9);
        g.setFixedCols(0);
        g.setFixedRows(3);
        g.setFixedBackground(Qt::white);
        const int cw = tw((w - 2000) / 8);
        // Every cell is centred, the rows a book adds too: the columns say so once rather than each cell.
        for (int c = 0; c <= 8; ++c) {
            g.setColAlignment(c, centre);
            if (cw >= 0 || c == 0) g.setColWidth(c, c == 0 ? 2000 : cw);
        }
        for (int r = 0; r <= 3; ++r) {
            g.setRowHeight(r, 300);
            for (int c = 0; c <= 8; ++c)
                g.setCellFontSize(r, c, 9);
        }
        g.setCurrent(3, 8);
        g.setHeight(1200);
        g.setMergeCells(platform::MergeMode::RestrictColumns);
        for (int r = 0; r <= 2; ++r)
            g.setMergeRow(r, true);
        g.setColWidth(0, 2000);
        for (int c = 0; c <= 8; ++c) {
            g.setText(0, c, QStringLiteral("本学期执行教学计划情况"));
            if (c > 0 && c < 5) g.setText(1, c, QStringLiteral("讲  授"));
            if (c > 4) g.setText(1, c, QStringLiteral("实  操"));
        }
        g.setText(1, 0, QStringLiteral("课 程 名 称"));
        g.setText(2, 0, QStringLiteral("课 程 名 称"));
        g.setMergeCol(0, true);
        static const char *const heads[4] = {"教师姓名", "节/周", "起止周", "总学时"};
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 4; ++i)
                g.setText(2, 4 * k + 1 + i, QString::fromUtf8(heads[i]));
        return;
    }

    const shell::WeekShape week = shell::WeekShape::of(st);
    const int p = week.periodsPerDay();
    const int d = std::max(0, st.ndays);
    g.setFixedRows(2);
    g.setFixedCols(0);
    g.setFixedBackground(fixedBack);
    g.setRows(2 * d + 2);
    g.setCols(p + 1);
    g.setColWidth(0, 1000);
    g.setFontSize(9);
    // Every cell is centred: the columns say so once rather than each cell.
    for (int c = 0; c <= p; ++c)
        g.setColAlignment(c, centre);
    // Each its own text, which every page's table shares.
    static const QStringList dayNames{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                      QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                      QStringLiteral("日")};
    int day = 0;
    for (int r = 0; r <= 2 * d + 1; ++r) {
        if (r < 2) {
            g.setRowHeight(r, 250);
        } else if (r % 2 == 1) {
            g.setRowHeight(r, 200);
            g.setText(r, 0, QStringLiteral("课室"));
        } else {
            ++day;
            g.setRowHeight(r, 500);
            g.setText(r, 0, dayNames.value(day - 1));
        }
        for (int c = 0; c <= p; ++c) {
            if (r == 0 && c > 0) g.setText(0, c, shell::WeekShape::partName(week.partOf(c)));
            if (r == 1 && c > 0) g.setText(1, c, QString::number(c));
            // A period the week does not have on that day is closed in its lesson and room rows, as in
            // every grid that shows the week.
            if (r >= 2 && c > 0) g.setCellBackground(r, c, shell::closedColour(week, day, c));
            if (c > 0 && p > 0) {
                const int cw = tw((w - g.colWidth(0)) / p);
                if (cw >= 0) g.setColWidth(c, cw);
            }
        }
    }
    g.setText(0, 0, QStringLiteral("星期/课程"));
    g.setText(1, 0, QStringLiteral("星期/课程"));
    g.setCurrent(2 * d + 1, p);
}

namespace
{

// What the pages of one printout of the task book draw alike, made once for all of them: the calendar's week
// numbers, the count of a page's operations, and the pictures of the page before, whose headings and empty
// rows a page's pictures share rather than hold again. Thousands of pages stay in the preview at once.
struct TaskPages {
    QStringList weekNumbers;
    qsizetype opsPerPage = 0;
    bool drawn = false;
    platform::GridModel plan, week; // the pictures of the page before

    const QString &weekNumber(int i)
    {
        while (weekNumbers.size() < i)
            weekNumbers.append(QStringLiteral(" %1 ").arg(weekNumbers.size() + 1));
        return weekNumbers.at(i - 1);
    }
    // The picture of g to draw, as kept as last (the picture of the same table on the page before).
    static platform::GridModel picture(const platform::GridModel &g, platform::GridModel &last, bool drawn)
    {
        last = g.kept(drawn ? &last : nullptr);
        return last;
    }
};

void drawTaskPage(const shell::AppState &st, platform::GridModel &g, const TaskBook &book,
                  platform::ReportPage &page, TaskPages &pages);

} // namespace

platform::DbResult drawTaskPage(const shell::AppState &st, platform::GridModel &g, int banid,
                                platform::ReportPage &page)
{
    const shell::Read<TaskBook> book = readTaskBook(st, banid, true);
    if (!book.ok()) return book.result();
    drawTaskPage(st, g, book.value(), page);
    return {};
}

void drawTaskPage(const shell::AppState &st, platform::GridModel &g, const TaskBook &book,
                  platform::ReportPage &page)
{
    TaskPages pages;
    drawTaskPage(st, g, book, page, pages);
}

namespace
{

void drawTaskPage(const shell::AppState &st, platform::GridModel &g, const TaskBook &book,
                  platform::ReportPage &page, TaskPages &pages)
{
    // Every page has as many operations as the first: room for them all at once, and none to spare.
    if (pages.opsPerPage > 0) page.reserve(page.ops().size() + pages.opsPerPage);
    const qsizetype opsBefore = page.ops().size();

    // Heading lines and the class block.
    const TaskClass &cls = book.cls;
    const QString kai = QStringLiteral("楷体_GB2312"), song = QStringLiteral("宋体");
    auto centred = [](const QString &s) { return (42 - shell::ansilen(s) / 2.0) / 2 * U; };
    page.setFont(kai, 12, false);
    page.drawText(tw(centred(st.schoolname)), platform::units(4), st.schoolname);
    page.setFont(QStringLiteral("黑体"), 18, true);
    page.drawText(platform::units(15.5), platform::units(5), QStringLiteral("教 学 任 务 书"));
    page.setFont(kai, 12, false);
    page.drawText(tw(centred(st.kbtitle)), platform::units(7), st.kbtitle);
    page.setFont(song, 12, false);
    page.drawText(platform::units(3), platform::units(9), cls.line1());
    page.drawText(platform::units(3), platform::units(10.5), cls.line2());
    page.drawText(platform::units(3), platform::units(12), QStringLiteral("二、课程安排情况："));

    // Course-plan table.
    g.setWidth(TaskGridWidth);
    setfgrid1head(g, st, 1);
    g.setRows(3);
    for (const CourseRow &row : book.rows) {
        g.addItem(QString());
        const int r = g.rows() - 1;
        for (int c = 0; c < 9; ++c)
            g.setText(r, c, row[c]);
    }
    g.addItem(QStringLiteral("停课考试及统考科目（注明）"));
    const int rr = g.rows() - 1;
    g.setRowHeight(rr, 800);
    g.setMergeRow(rr, true);
    // Every cell is centred already (its column's alignment).
    for (int c = 1; c < g.cols(); ++c)
        g.setText(rr, c, QStringLiteral(" "));
    const double h = heightOf(g);
    g.setHeight(int(h));
    const double w = g.width();
    page.drawFramedGrid(TaskPages::picture(g, pages.plan, pages.drawn), platform::units(3),
                        platform::units(13.5), w, h);
    // The row of the exams framed on its own, on its cells' edges as the table's frame is.
    page.drawRect(platform::units(3) + g.colWidth(0), platform::units(13.5) + h - g.rowHeight(rr),
                  std::min<double>(g.contentWidth(), w) - g.colWidth(0), g.rowHeight(rr));

    // Teaching calendar: one column per week. Its heading and the timetable's stand in the middle of the room
    // between the tables: a 12-point line set where the next frame is a unit below would reach into it.
    page.drawText(platform::units(3), tw(CalendarHeading * U + h), QStringLiteral("三、日历表："));
    page.drawRect(platform::units(3), tw(15 * U + h), w, platform::units(3));
    page.drawLine(platform::units(3), tw(16.5 * U + h), tw(3 * U + w), tw(16.5 * U + h));
    page.setFont(song, 9, false);
    page.drawText(tw(3.2 * U), tw(15.5 * U + h), QStringLiteral("周次"));
    page.drawText(tw(3.2 * U), tw(17 * U + h), QStringLiteral("安排"));
    for (int i = 1; i <= st.weeks; ++i) {
        const double x = w * i / (st.weeks + 1);
        page.drawLine(tw(3 * U + x), tw(15 * U + h), tw(3 * U + x), tw(18 * U + h));
        page.drawText(tw(3.2 * U + x), tw(15.5 * U + h), pages.weekNumber(i));
    }
    page.drawText(
        tw(3.2 * U), tw(18.5 * U + h),
        QStringLiteral("教学←→  课程设计О  实习◎  考试□  社会调查△  入学（毕业）教育√  劳动+  机动×"));
    page.setFont(song, 12, false);
    page.drawText(platform::units(3), tw(TimetableHeading * U + h), QStringLiteral("四、课程表："));

    // Weekly timetable.
    setfgrid1head(g, st, 2);
    const double h2 = heightOf(g);
    g.setHeight(int(h2));
    g.setMergeCells(platform::MergeMode::RestrictRows);
    for (const TaskLesson &l : book.lessons) {
        const int r = 2 * l.xq;
        if (r < 2 || r + 1 >= g.rows()) continue;
        g.setMergeRow(r, true);
        g.setMergeRow(r + 1, true);
        for (int k = l.jieno; k < l.jieno + l.js; ++k) {
            if (k < 1 || k >= g.cols()) continue;
            const QString old = g.text(r, k);
            g.setText(r, k, old.isEmpty() ? l.text : old + QStringLiteral("\r\n") + l.text);
            g.setText(r + 1, k, l.room);
        }
    }
    const double w2 = g.width();
    page.drawFramedGrid(TaskPages::picture(g, pages.week, pages.drawn), platform::units(3), tw(21 * U + h),
                        w2, h2);
    pages.drawn = true;
    pages.opsPerPage = page.ops().size() - opsBefore;
}

} // namespace

shell::Read<platform::ReportDocument> printrws(const shell::AppState &st, platform::GridModel &fgrid1,
                                               const QString &keys, shell::TermWork *work)
{
    // One read of the conditions and of the placed lessons for every class: a read per class would scan
    // both tables once for each.
    shell::Read<QList<TaskBook>> read = readTaskBooks(st, shell::IdList::readLeftToRight(keys), true, work);
    if (!read.ok()) return {{}, read.result()};
    QList<TaskBook> books = std::move(read).value();
    platform::ReportDocument doc;
    QStringList names;
    for (const TaskBook &book : std::as_const(books))
        if (book.cls.found) names << book.cls.name;
    doc.setName(QStringLiteral("教学任务书"), shell::shownEntities(0, names));
    doc.setPaperWidth(platform::ReportDocument::A4Width);
    doc.setPaperHeight(platform::ReportDocument::A4Height);
    doc.setOrientation(platform::ReportDocument::Portrait);
    const qsizetype count = books.size();
    TaskPages pages;
    for (qsizetype k = 0; k < count; ++k) {
        if (!shell::termStep(work, k, count)) {
            platform::freeElsewhere(doc.takePages(), std::move(books)); // thousands of pages: not in the turn
            return {{}, platform::DbResult::stop()};
        }
        platform::ReportPage page;
        drawTaskPage(st, fgrid1, books.at(k), page, pages);
        doc.insertPage(doc.pageCount(), page);
        books[k] = TaskBook(); // what the page shows it holds itself; the rest goes now, not after the last
    }
    doc.setPrintRange(1, doc.pageCount());
    return {doc, {}};
}

} // namespace reports
