/*
 * Lays out timetables as report pages. curprint draws the grid of one entry on one landscape page.
 * printkcb reads the cells of every selected entry in one go and draws two timetables a page. Both
 * resize the shared grid and call setkcbgrid with 0 before drawing, then restore its size and call
 * setkcbgrid with -1 afterwards. printkcb also refills the grid and overwrites tag with each
 * entry's name in turn.
 */
#include "reports/kcbprint.h"

#include "platform/freeelsewhere.h"
#include "reports/dwitem.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/termwork.h"

namespace reports
{

namespace
{

constexpr double U = platform::ReportUnit;

// Rounds half to even: 2.5 gives 2, 3.5 gives 4.
int tw(double v)
{
    return int(platform::roundHalfEven(v));
}

const QString kai = QStringLiteral("楷体_GB2312");

} // namespace

QString printDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

int titleLeft(const QString &title, double gridWidth, const KcbPrintLayout &layout)
{
    // The title's width is estimated as titleNum·U·ansilen/titleDen. x0 is half the space left in
    // the grid's width, added to the 4-unit margin. A title wider than the grid gives x0 ≤ 0 and
    // starts at the margin.
    const double x0 = (gridWidth - layout.titleNum * U * shell::ansilen(title) / layout.titleDen) / 2;
    return x0 > 0 ? tw(4 * U + x0) : tw(4 * U);
}

void applyCellFont(const shell::AppState &st, platform::GridModel &fgrid, const KcbPrintLayout &layout)
{
    // Without a size function the cells keep their fonts.
    if (!layout.cells.cellFontSize) return;
    const double size = layout.cells.cellFontSize(st.settings);
    // Only rows from 1 and columns from 2 get the size; row 0 and the first two columns keep
    // theirs.
    for (int r = 1; r < fgrid.rows(); ++r)
        for (int c = 2; c < fgrid.cols(); ++c)
            fgrid.setCellFontSize(r, c, size);
}

platform::ReportDocument curprint(const shell::AppState &st, platform::GridModel &fgrid, const QString &tag,
                                  int tab, const QDate &date, const KcbPrintLayout &layout)
{
    applyCellFont(st, fgrid, layout);
    const int oldW = fgrid.width(), oldH = fgrid.height();
    fgrid.setWidth(CurprintWidth);
    fgrid.setHeight(CurprintHeight);
    shell::setkcbgrid(fgrid, st, 0);
    const double w = fgrid.width(), h = fgrid.height();

    platform::ReportDocument doc;
    doc.setName(shell::timetableTitle(tab), dwitemName(tag));
    doc.setOrientation(platform::ReportDocument::Landscape);
    platform::ReportPage page;
    page.setFont(QStringLiteral("宋体"), 12, true);
    page.drawText(titleLeft(st.kbtitle, w), platform::units(3), st.kbtitle);
    page.setFont(kai, 9, false);
    page.drawText(platform::units(4), platform::units(4.2),
                  kindLabel(tab) + QStringLiteral(":") + dwitemName(tag));
    page.drawText(platform::units(46), platform::units(4.2), QStringLiteral("日期：") + printDate(date));
    page.drawFramedGrid(fgrid, platform::units(4), platform::units(5), w, h);
    // The grid starts 5 units down, so the footer sits 0.2 unit below its bottom.
    page.drawText(platform::units(4), tw(h + 5.2 * U), QStringLiteral("制表：") + st.schoolname);
    doc.insertPage(doc.pageCount(), page);

    fgrid.setWidth(oldW);
    fgrid.setHeight(oldH);
    shell::setkcbgrid(fgrid, st, -1);
    return doc;
}

shell::Read<platform::ReportDocument> printkcb(const shell::AppState &st, platform::GridModel &fgrid,
                                               QString &tag, int tab, const QStringList &entries,
                                               const QDate &date, const KcbPrintLayout &layout,
                                               shell::TermWork *work)
{
    // One read of the placed lessons for every entry: a read per entry would scan the lessons once for
    // each class.
    QList<int> ids;
    QStringList names;
    for (const QString &item : entries) {
        ids << dwitemId(item);
        names << dwitemName(item);
    }
    // Cells that cannot be read give no document, only the failed read.
    shell::Read<QHash<int, KcbCells>> cells = readKcbCells(st, tab, ids, layout.cells, work);
    if (!cells.ok()) return shell::Read<platform::ReportDocument>::failed(cells.result());

    platform::ReportDocument doc;
    doc.setName(shell::timetableTitle(tab), shell::shownEntities(tab, names));
    if (layout.a4Portrait) {
        doc.setPaperWidth(platform::ReportDocument::A4Width);
        doc.setPaperHeight(platform::ReportDocument::A4Height);
        doc.setOrientation(platform::ReportDocument::Portrait);
    }

    const int oldW = fgrid.width(), oldH = fgrid.height();
    fgrid.setWidth(PrintkcbWidth);
    fgrid.setHeight(PrintkcbHeight);
    shell::setkcbgrid(fgrid, st, 0);
    const double w = fgrid.width(), h = fgrid.height();
    const int titleX = titleLeft(st.kbtitle, w, layout);

    // Two timetables a page, as many pages as the selection needs.
    const int count = int(entries.size());
    platform::ReportPage page;
    const KcbCells none;
    bool stopped = false;
    for (int k = 0; k < count; ++k) {
        // A stop discards the pages already drawn as well as the half-filled one.
        if (!shell::termStep(work, k, count)) {
            stopped = true;
            break;
        }
        // Even k draws the upper block and odd k the lower, shifted by 5U + h. For example, entry
        // k = 3 is the lower block of the second page.
        const int b = k % 2;
        const double dy = b == 0 ? 0 : 5 * U + h; // the lower block is the upper one moved down
        page.setFont(layout.title);
        page.drawText(titleX, tw(layout.titleTop * U + dy), st.kbtitle);
        page.setFont(kai, layout.textSize, false);
        const QString &item = entries.at(k);
        const QString name = dwitemName(item);
        // An id with no cells gets an empty KcbCells, so the grid does not keep the previous
        // entry's lessons.
        fillkcb(st, fgrid, cells.value().value(dwitemId(item), none), layout.cells);
        tag = name; // the grid holds this entry's timetable now
        applyCellFont(st, fgrid, layout);
        page.drawText(platform::units(4), tw(4.2 * U + dy), kindLabel(tab) + QStringLiteral(":") + name);
        page.drawText(platform::units(layout.dateLeft), tw(4.2 * U + dy),
                      QStringLiteral("日期：") + printDate(date));
        page.drawFramedGrid(fgrid, platform::units(4), tw(5 * U + dy), w, h);
        page.drawText(platform::units(4), tw(h + 5.2 * U + dy), QStringLiteral("制表：") + st.schoolname);
        // A page is added after its lower block, or after the last entry. An odd count therefore
        // ends with a page holding only an upper block.
        if (b == 1 || k == count - 1) {
            doc.insertPage(doc.pageCount(), page);
            page = platform::ReportPage();
        }
    }

    // The grid is restored on both paths, before a stop is reported.
    fgrid.setWidth(oldW);
    fgrid.setHeight(oldH);
    shell::setkcbgrid(fgrid, st, -1);
    // The lessons read, and a stopped print's pages, are at the largest sizes longer to free than a turn.
    if (stopped) {
        platform::freeElsewhere(std::move(cells), doc.takePages(), std::move(page));
        return shell::Read<platform::ReportDocument>::failed(platform::DbResult::stop());
    }
    platform::freeElsewhere(std::move(cells));
    // The print range covers every page drawn.
    doc.setPrintRange(1, doc.pageCount());
    return {doc, {}};
}

} // namespace reports
