#include "schoolzbprint.h"

#include <cmath>

#include "appstate.h"
#include "dwitem.h"
#include "kcbcomm.h"
#include "options.h"
#include "schoolkcb.h"
#include "zbgrid.h"
#include "zbprint.h"

namespace school
{

using platform::GridModel;
using platform::ReportDocument;
using platform::ReportPage;
using platform::roundHalfEven;
using platform::units;

namespace
{
const QString Kai = QStringLiteral("楷体_GB2312");
const QString NoRows = QStringLiteral("没有需要输出的课表！");
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;

QString pageLine(int p, int count)
{
    return QStringLiteral("第%1页  共%2页").arg(p).arg(count);
}

QString source(const GridModel &g, int row, int col)
{
    if (!g.contains(row, col)) return {};
    return shell::Trim(g.text(row, col));
}

QString optionText(const shell::AppState &st, const char *key, const QString &def)
{
    return st.settings ? shell::option(*st.settings, QLatin1String(key), def) : def;
}

// Width of a text in full-width characters.
double fullWidth(const QString &t)
{
    return shell::ansilen(t) / 2.0;
}

// ((limit - w) / 2 + 4.4) units, or 4.4 units when the text is wider than over.
int centred(const QString &t, double over, double limit)
{
    const double w = fullWidth(t);
    return w > over ? units(4.4) : units((limit - w) / 2 + 4.4);
}

// ((limit - w) + 4.4) units, or 4.4 units when the text is wider than 49 full-width characters.
int ending(const QString &t, double limit)
{
    const double w = fullWidth(t);
    return w > 49 ? units(4.4) : units(limit - w + 4.4);
}

// One half-week table: entities first..last of fgrid, the weekdays of fx (1 Monday to Wednesday, 2 Thursday
// to Saturday).
void fillHalf(const GridModel &fgrid, GridModel &fgrid1, const shell::AppState &st, int zblx, int fx,
              int first, int last, double rowh, bool merge, double size)
{
    const int nper = st.periodsPerDay();
    reports::setprinthead(fgrid1, st, zblx, fx);
    if (merge) fgrid1.setMergeCells(platform::MergeMode::RestrictRows);
    fgrid1.setCols(1 + 3 * nper);
    const int colw = int(roundHalfEven(double(fgrid1.width() - fgrid1.colWidth(0)) / (1 + 3 * nper) - 1));
    for (int i = 1; i <= 3 * nper; ++i) {
        fgrid1.setMergeCol(i, false);
        fgrid1.setColWidth(i, colw);
    }
    fgrid1.setRows(last - first + 3);
    const int offset = fx == 1 ? 0 : 3 * nper;
    for (int k = first; k <= last; ++k) {
        const int j = k - first + 2;
        fgrid1.setRowHeight(j, int(roundHalfEven(rowh)));
        fgrid1.setMergeRow(j, merge);
        for (int i = 0; i <= 3 * nper; ++i) {
            if (i > 0) fgrid1.setMergeCol(i, false);
            fgrid1.setAlignment(j, i, Centre);
            fgrid1.setCellFontSize(j, i, size);
            const QString text = source(fgrid, k + 1, i == 0 ? 0 : i + offset);
            if (i == 0 || !text.isEmpty()) fgrid1.setText(j, i, text);
        }
    }
}
} // namespace

bool schoolPrintzb(const GridModel &fgrid, GridModel &fgrid1, const shell::AppState &st, int zblx,
                   const QDate &today, ReportDocument &doc)
{
    if (fgrid.rows() <= 2) {
        st.warn(NoRows);
        return false;
    }
    doc.setOrientation(ReportDocument::Landscape);
    fgrid1.setWidth(15500);
    const int w = fgrid1.width();
    const double size = kbfontsize(st.settings);
    // A fractional number of entities a page would misplace the rows: it is taken whole.
    const int recs = int(std::floor(shell::Val(optionText(st, "zkcbrecs", QStringLiteral("5")))));
    const bool merge = shell::Val(optionText(st, "zbmerge", QStringLiteral("1"))) == 1;
    const int n = fgrid.rows() - 2;
    if (recs > 0) {
        const double rowh = 4000.0 / recs;
        const int pages = (n - 1) / recs + 1;
        const QString maker = QStringLiteral("制表：") + st.schoolname;
        for (int p = 1; p <= pages && p <= reports::ZbPageStore; ++p) {
            const int first = (p - 1) * recs + 1;
            const int last = p == pages ? n : first + recs - 1;
            // The header is laid out before its height is taken, so every print gets the height its rows
            // need.
            reports::setprinthead(fgrid1, st, zblx, 1);
            fgrid1.setHeight(
                int(roundHalfEven(fgrid1.rowHeight(0) + fgrid1.rowHeight(1) + (last - first + 1) * rowh)));
            const int h = fgrid1.height();
            ReportPage page;
            page.setFont(Kai, 9, false);
            fillHalf(fgrid, fgrid1, st, zblx, 1, first, last, rowh, merge, size);
            page.drawRect(units(1.4) - 12, units(5) - 2, w + 30, h + 40);
            page.drawGrid(fgrid1, units(1.4), units(5), w, h);
            fillHalf(fgrid, fgrid1, st, zblx, 2, first, last, rowh, merge, size);
            page.drawRect(units(1.4) - 12, units(5) + h + 10, w + 30, h + 40);
            page.drawGrid(fgrid1, units(1.4), units(5) + h + 20, w, h);
            page.setFont(QStringLiteral("黑体"), 18, true);
            page.drawText(centred(st.kbtitle, 47, 47), units(3), st.kbtitle);
            page.setFont(Kai, 12, false);
            page.drawText(ending(maker, 50), units(5) + 2 * h + 40, maker);
            page.drawText(units(1.4), units(4), reports::kindLabel(zblx) + QStringLiteral("课程总表"));
            page.drawText(units(44.4), units(4), reports::zbDateLine(today));
            const QString pl = pageLine(p, pages);
            page.drawText(centred(pl, 49, 52), units(38), pl);
            doc.insertPage(doc.pageCount(), page);
        }
    }
    doc.setPrintRange(1, doc.pageCount());
    return true;
}

bool schoolPrintjb(const GridModel &fgrid, GridModel &fgrid1, shell::AppState &st, int zblx,
                   const QDate &today, ReportDocument &doc)
{
    if (fgrid.rows() <= 2) {
        st.warn(NoRows);
        return false;
    }
    const QString marker = optionText(st, "zkjb", QStringLiteral("√"));
    reports::setkcbhead(fgrid1, st, zblx);
    doc.setOrientation(ReportDocument::Landscape);
    fgrid1.setWidth(14000);
    const int w = fgrid1.width();
    const int c = fgrid1.cols();
    for (int i = 1; i < c; ++i) {
        fgrid1.setMergeCol(i, false);
        fgrid1.setColWidth(i, int(roundHalfEven(double(w - fgrid1.colWidth(0)) / c - 1)));
    }
    const int n = fgrid.rows() - 2;
    const int pages = (n - 1) / 20 + 1;
    const QString maker = QStringLiteral("制表：") + st.schoolname;
    for (int p = 1; p <= pages && p <= reports::ZbPageStore; ++p) {
        const int first = (p - 1) * 20 + 1;
        const int last = p == pages ? n : first + 19;
        fgrid1.setRows(2); // nothing of an earlier page's rows carries over
        fgrid1.setRows(last - first + 3);
        fgrid1.setHeight(fgrid1.rowHeight(0) + fgrid1.rowHeight(1) + 400 * (last - first + 1));
        const int h = fgrid1.height();
        for (int k = first; k <= last; ++k) {
            const int j = k - first + 2;
            fgrid1.setRowHeight(j, 400);
            for (int i = 0; i < c; ++i) {
                fgrid1.setAlignment(j, i, Centre);
                fgrid1.setCellFontSize(j, i, 9);
                const QString t = source(fgrid, k + 1, i);
                if (i == 0)
                    fgrid1.setText(j, i, t);
                else if (!t.isEmpty())
                    fgrid1.setText(j, i, marker);
            }
        }
        ReportPage page;
        page.setFont(Kai, 12, true);
        page.drawText(centred(st.kbtitle, 49, 49), units(3), st.kbtitle);
        page.setFont(Kai, 10, false);
        page.drawText(ending(maker, 52), units(5) + h + 40, maker);
        page.drawText(units(4.4), units(4), reports::kindLabel(zblx) + QStringLiteral("课程总表(简表)"));
        page.drawText(units(43.4), units(4), reports::zbDateLine(today));
        page.drawRect(units(4.4) - 12, units(5) - 2, w + 30, h + 40);
        page.drawGrid(fgrid1, units(4.4), units(5), w, h);
        const QString pl = pageLine(p, pages);
        page.drawText(centred(pl, 49, 52), units(38), pl);
        doc.insertPage(doc.pageCount(), page);
    }
    doc.setPrintRange(1, doc.pageCount());
    return true;
}

} // namespace school
