#include "schoolkcbprint.h"

#include <algorithm>

#include "appstate.h"
#include "dwitem.h"
#include "kcbcomm.h"
#include "kcbgrid.h"
#include "kcbprint.h"
#include "schoolkcb.h"

namespace school
{

namespace
{

constexpr double U = platform::ReportUnit;

int tw(double v)
{
    return int(platform::roundHalfEven(v));
}

} // namespace

int schoolTitleLeft(const QString &title, double gridWidth)
{
    const double x0 = (gridWidth - 2 * U * shell::ansilen(title) / 3) / 2;
    return x0 > 0 ? tw(4 * U + x0) : tw(4 * U);
}

void applyCellFont(const shell::AppState &st, platform::GridModel &fgrid)
{
    const double size = kbfontsize(st.settings);
    for (int r = 1; r < fgrid.rows(); ++r)
        for (int c = 2; c < fgrid.cols(); ++c)
            fgrid.setCellFontSize(r, c, size);
}

platform::ReportDocument schoolCurprint(const shell::AppState &st, platform::GridModel &fgrid,
                                        const QString &tag, int tab, const QDate &date)
{
    applyCellFont(st, fgrid);
    return reports::curprint(st, fgrid, tag, tab, date);
}

platform::ReportDocument schoolPrintkcb(const shell::AppState &st, platform::GridModel &fgrid, QString &tag,
                                        int tab, const QStringList &entries, const QDate &date)
{
    platform::ReportDocument doc;
    const int oldW = fgrid.width(), oldH = fgrid.height();
    fgrid.setWidth(reports::PrintkcbWidth);
    fgrid.setHeight(reports::PrintkcbHeight);
    shell::setkcbgrid(fgrid, st, 0);
    const double w = fgrid.width(), h = fgrid.height();
    const int titleX = schoolTitleLeft(st.kbtitle, w);
    const QString kai = QStringLiteral("楷体_GB2312");

    // Two timetables a page, as many pages as the university's page store holds.
    const int count = int(std::min<qsizetype>(entries.size(), 2 * reports::PrintkcbMaxPages));
    platform::ReportPage page;
    for (int k = 0; k < count; ++k) {
        const double dy = k % 2 == 0 ? 0 : 5 * U + h; // the lower block is the upper one moved down
        page.setFont(QStringLiteral("黑体"), 18, true);
        page.drawText(titleX, tw(2.5 * U + dy), st.kbtitle);
        page.setFont(kai, 10, false);
        const QString &item = entries.at(k);
        const QString name = reports::dwitemName(item);
        tag = name;
        schoolViewkcb(st, fgrid, tab, reports::dwitemId(item));
        applyCellFont(st, fgrid);
        page.drawText(platform::units(4), tw(4.2 * U + dy),
                      reports::kindLabel(tab) + QStringLiteral(":") + name);
        page.drawText(platform::units(29), tw(4.2 * U + dy),
                      QStringLiteral("日期：") + reports::printDate(date));
        page.drawRect(platform::units(4) - 2, tw(5 * U + dy) - 2, w + 30, h + 40);
        page.drawGrid(fgrid, platform::units(4), tw(5 * U + dy), w, h);
        page.drawText(platform::units(4), tw(h + 5.2 * U + dy), QStringLiteral("制表：") + st.schoolname);
        if (k % 2 == 1 || k == count - 1) {
            doc.insertPage(doc.pageCount(), page);
            page = platform::ReportPage();
        }
    }

    fgrid.setWidth(oldW);
    fgrid.setHeight(oldH);
    shell::setkcbgrid(fgrid, st, -1);
    doc.setPrintRange(1, doc.pageCount());
    return doc;
}

} // namespace school
