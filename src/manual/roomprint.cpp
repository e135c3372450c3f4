/*
 * Builds a one-page landscape report of a room's timetable. It works on a copy of the screen grid,
 * resized to the print size and set up again by shell::setkcbgrid, so the caller's grid is left as
 * it was. The page holds the centred timetable title, the room and date line, the framed grid, and
 * the school name below it.
 */
#include "manual/roomprint.h"

#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"

namespace manual
{

platform::ReportDocument roomTimetable(const shell::AppState &st, const platform::GridModel &grid,
                                       const QString &curnode, const QDate &date, const QString &title)
{
    platform::GridModel g = grid;
    g.setWidth(PrintGridWidth);
    g.setHeight(PrintGridHeight);
    shell::setkcbgrid(g, st, 0);

    const double u = platform::ReportUnit;
    platform::ReportDocument doc;
    doc.setName(title, curnode);
    doc.setOrientation(platform::ReportDocument::Landscape);
    platform::ReportPage page;

    // ansilen(title)*u/2 is taken as the title's width, and c is half the grid width left beside
    // it. A title wider than the grid starts at 4 units, the grid's left edge.
    const double c = (PrintGridWidth - shell::ansilen(st.kbtitle) * u / 2) / 2;
    page.setFont(QStringLiteral("宋体"), 12, true);
    page.drawText(double(platform::roundHalfEven(c > 0 ? 4 * u + c : 4 * u)), platform::units(3), st.kbtitle);

    page.setFont(QStringLiteral("楷体_GB2312"), 9, false);
    page.drawText(platform::units(4), platform::units(4.2), QStringLiteral("课室：") + curnode);
    page.drawText(platform::units(46), platform::units(4.2),
                  QStringLiteral("日期：") + date.toString(QStringLiteral("yyyy年MM月dd日")));

    page.drawFramedGrid(g, platform::units(4), platform::units(5), PrintGridWidth, PrintGridHeight);
    // The school line sits 0.2 units below the grid, which starts 5 units down.
    page.drawText(platform::units(4), double(platform::roundHalfEven(5.2 * u + PrintGridHeight)),
                  QStringLiteral("制表：") + st.schoolname);
    doc.addPage(page);
    return doc;
}

} // namespace manual
