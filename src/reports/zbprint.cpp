#include "reports/zbprint.h"

#include <cmath>

#include "reports/zbgrid.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"
#include "shell/termwork.h"
#include "shell/weekshape.h"

namespace reports
{

using platform::GridModel;
using platform::ReportDocument;
using platform::ReportPage;
using platform::roundHalfEven;
using platform::units;

namespace
{
const QString Kai = QStringLiteral("楷体_GB2312");
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;
// Width in twips of the simplified print's table.
constexpr int JbWidth = 14000;

QString pageLine(int p, int count)
{
    return QStringLiteral("第%1页  共%2页").arg(p).arg(count);
}

// The trimmed text of a cell of the shown table; empty outside it.
QString source(const GridModel &g, int row, int col)
{
    if (!g.contains(row, col)) return {};
    return shell::Trim(g.text(row, col));
}

// The title, the "制表：" line at makerTop and the kind and date lines of a page.
void drawHeadTexts(ReportPage &page, const ZbPageTexts &t, const shell::AppState &st, int makerTop,
                   int kindLeft, const QString &kind, const QDate &today)
{
    page.setFont(t.title);
    page.drawText(t.titleLeft(st.kbtitle), units(3), st.kbtitle);
    page.setFont(Kai, t.textSize, false);
    const QString maker = QStringLiteral("制表：") + st.schoolname;
    page.drawText(t.makerLeft(maker), makerTop, maker);
    page.drawText(kindLeft, units(4), kind);
    page.drawText(units(t.dateLeft), units(4), zbDateLine(today));
}

// "第p页  共n页", at its fixed top or under the tables that end at tablesBottom.
void drawPageLine(ReportPage &page, const ZbPageTexts &t, int p, int pages, int tablesBottom)
{
    const QString pl = pageLine(p, pages);
    page.drawText(t.pageLeft(pl), t.pageTop >= 0 ? t.pageTop : tablesBottom + t.pageGap, pl);
}
} // namespace

int zbRecs(const QString &stored, int def)
{
    // A fractional count of rows a page would misplace the rows: it is taken whole.
    const double v = std::floor(shell::Val(stored));
    return v < 5 ? def : v > 1e6 ? 1000000 : int(v);
}

QString zbDateLine(const QDate &today)
{
    return QStringLiteral("制表日期：") + today.toString(QStringLiteral("yyyy年MM月dd日"));
}

int centredLeft(double a, int u, const QString &t)
{
    return centredLeft(a, u, t, u);
}

int centredLeft(double a, int u, const QString &t, double fits)
{
    const double l = shell::ansilen(t) / 2.0;
    return l > fits ? units(a) : units(a + (u - l) / 2);
}

int rightLeft(double a, int u, const QString &t)
{
    const double l = shell::ansilen(t) / 2.0;
    return l > u ? units(a) : units(a + u - l);
}

ZbPageTexts jbTexts()
{
    const int u = JbWidth / platform::ReportUnit;
    ZbPageTexts t;
    t.titleLeft = t.pageLeft = [u](const QString &s) { return centredLeft(4.4, u, s); };
    t.makerLeft = [u](const QString &s) { return rightLeft(4.4, u, s); };
    t.dateLeft = u - 8;
    t.pageGap = 325;
    return t;
}

ZbPageTexts zbTexts(int u)
{
    ZbPageTexts t;
    t.titleLeft = [u](const QString &s) { return centredLeft(1.4, u, s); };
    t.makerLeft = [u](const QString &s) { return rightLeft(3.4, u, s); };
    t.pageLeft = [u](const QString &s) { return centredLeft(4.4, u, s); };
    t.dateLeft = u - 8;
    t.pageGap = 309;
    return t;
}

bool hasZbRows(const GridModel &fgrid, const shell::AppState &st)
{
    if (fgrid.rows() > 2) return true;
    st.warn(QStringLiteral("没有需要输出的课表！"));
    return false;
}

bool printjb(const GridModel &fgrid, GridModel &fgrid1, shell::AppState &st, int zblx, const QDate &today,
             ReportDocument &doc, shell::TermWork *work)
{
    return printjb(fgrid, fgrid1, st, zblx, today, doc, ZbjbLayout{jbTexts()}, work);
}

bool printjb(const GridModel &fgrid, GridModel &fgrid1, shell::AppState &st, int zblx, const QDate &today,
             ReportDocument &doc, const ZbjbLayout &layout, shell::TermWork *work)
{
    if (!hasZbRows(fgrid, st)) return false;
    const QString marker = st.settings
                               ? shell::option(*st.settings, QStringLiteral("zkjb"), QStringLiteral("√"))
                               : QStringLiteral("√");
    setkcbhead(fgrid1, st, zblx);
    if (layout.a4) {
        doc.setPaperWidth(ReportDocument::A4Width);
        doc.setPaperHeight(ReportDocument::A4Height);
    }
    doc.setOrientation(ReportDocument::Landscape);
    const int w = JbWidth;
    fgrid1.setWidth(w);
    const int c = layout.widthsByShownTable ? fgrid.cols() : fgrid1.cols();
    for (int i = 1; i < c && i < fgrid1.cols(); ++i) {
        fgrid1.setMergeCol(i, false);
        fgrid1.setColWidth(i, int(roundHalfEven(double(w - fgrid1.colWidth(0)) / c - 1)));
    }
    const int n = fgrid.rows() - 2;
    const int pages = (n - 1) / 20 + 1;
    const QString label = kindLabel(zblx);
    doc.setName(label + QStringLiteral("课程总表(简表)"), st.kbtitle);
    for (int p = 1; p <= pages; ++p) {
        if (!shell::termStep(work, p - 1, pages)) return false;
        const int f = (p - 1) * 20 + 1;
        const int l = p == pages ? n : f + 19;
        fgrid1.setRows(2); // nothing of an earlier page's rows carries over
        fgrid1.setRows(l - f + 3);
        const int h = fgrid1.rowHeight(0) + fgrid1.rowHeight(1) + 400 * (l - f + 1);
        fgrid1.setHeight(h);
        for (int r = f; r <= l; ++r) {
            const int q = r - f + 2;
            fgrid1.reserveCells(q, fgrid1.cols()); // every cell of the row is written
            fgrid1.setRowHeight(q, 400);
            for (int col = 0; col < fgrid1.cols(); ++col) {
                fgrid1.setAlignment(q, col, Centre);
                fgrid1.setCellFontSize(q, col, 9);
                const QString t = source(fgrid, r + 1, col);
                if (col == 0)
                    fgrid1.setText(q, col, t);
                else if (!t.isEmpty())
                    fgrid1.setText(q, col, marker);
            }
        }
        ReportPage page;
        drawHeadTexts(page, layout.texts, st, h + 1465, units(4.4), label + QStringLiteral("课程总表(简表)"),
                      today);
        page.drawFramedGrid(fgrid1, units(4.4), units(5), w, h);
        drawPageLine(page, layout.texts, p, pages, units(5) + h);
        doc.insertPage(doc.pageCount(), page);
    }
    doc.setPrintRange(1, doc.pageCount());
    return true;
}

namespace
{
// The weekdays of table fx of a full-print page: 1 Monday to Wednesday, 3 Sunday, any other Thursday to
// Saturday.
QString tableDays(int fx)
{
    return fx == 1 ? QStringLiteral("一二三") : fx == 3 ? QStringLiteral("天") : QStringLiteral("四五六");
}

// The master column before the first period of table fx.
int tableOffset(int fx, int nper)
{
    return fx == 1 ? 0 : fx == 3 ? 6 * nper : 3 * nper;
}
} // namespace

void setprinthead(GridModel &fgd, const shell::AppState &st, int zblx, int fx)
{
    const shell::WeekShape week = shell::WeekShape::of(st);
    const int nper = week.periodsPerDay();
    const QString days = tableDays(fx);
    const int periods = int(days.size()) * nper;
    fgd.setMergeCells(platform::MergeMode::RestrictColumns);
    fgd.setCols(1 + periods);
    fgd.setRows(2);
    fgd.setFixedRows(2);
    fgd.setFixedCols(1);
    fgd.setColWidth(0, 18 * 90);
    for (int r = 0; r < 2; ++r) {
        fgd.setCellFontSize(r, 0, 9);
        fgd.setText(r, 0, cornerText(zblx));
        fgd.setAlignment(r, 0, Centre);
    }
    fgd.setMergeCol(0, true);
    if (fgd.cols() > 1) fgd.setMergeCol(1, true);
    fgd.setMergeRow(0, true);
    fgd.setRowHeight(0, 4 * 90);
    for (int i = 1; i <= periods; ++i) {
        fgd.setMergeCol(i, true);
        fgd.setCellFontSize(0, i, 9);
        fgd.setText(0, i, QStringLiteral("星    期    ") + days.mid((i - 1) / nper, 1));
        const int k = i % nper == 0 ? nper : i % nper;
        fgd.setCellFontSize(1, i, 9);
        fgd.setText(1, i, periodCode(k));
        fgd.setAlignment(0, i, Centre);
        fgd.setAlignment(1, i, Centre);
        fgd.setColWidth(i, 12 * 90);
        const int day = (tableOffset(fx, nper) + i - 1) / nper + 1;
        fgd.setColBackground(i, shell::closedColour(week, day, k));
    }
}

namespace
{
// The gap in twips between the tables of a page.
constexpr int TableGap = 20;

// Table fx of a page (setprinthead): entities s..e of fgrid, period columns colw twips wide.
void fillTable(const GridModel &fgrid, GridModel &fgrid1, const shell::AppState &st, int zblx, int fx, int s,
               int e, const ZbzbLayout &layout, int colw)
{
    const int nper = shell::WeekShape::of(st).periodsPerDay();
    setprinthead(fgrid1, st, zblx, fx);
    if (layout.merge) fgrid1.setMergeCells(platform::MergeMode::RestrictRows);
    const int periods = fgrid1.cols() - 1;
    for (int i = 1; i <= periods; ++i) {
        fgrid1.setMergeCol(i, false);
        fgrid1.setColWidth(i, colw);
    }
    fgrid1.setRows(e - s + 3);
    const int offset = tableOffset(fx, nper);
    for (int t = s; t <= e; ++t) {
        const int q = t - s + 2;
        fgrid1.reserveCells(q, periods + 1); // every cell of the row is written
        fgrid1.setRowHeight(q, int(roundHalfEven(layout.rowHeight)));
        fgrid1.setMergeRow(q, layout.merge);
        for (int j = 0; j <= periods; ++j) {
            fgrid1.setCellFontSize(q, j, layout.cellSize);
            fgrid1.setAlignment(q, j, Centre);
            if (j > 0) fgrid1.setMergeCol(j, false);
            const QString text = source(fgrid, t + 1, j == 0 ? 0 : j + offset);
            if (j == 0 || !text.isEmpty()) fgrid1.setText(q, j, text);
        }
    }
}

// Fewer rows a page where rows of the chosen height would not fit into room twips (the rows of one table):
// no row, nor the page line, runs off the paper.
void fitRows(ZbzbLayout &layout, double room)
{
    if (room <= 0 || layout.recs <= 0) return;
    layout.rowHeight = std::min(layout.rowHeight, room);
    if (layout.rowHeight > 0 && layout.recs * layout.rowHeight > room + 0.5)
        layout.recs = std::max(1, int(std::floor((room + 0.5) / layout.rowHeight)));
}

// Rows a page and row height of the full print as a page pageHeight twips high holds them.
void fitRowsToPaper(ZbzbLayout &layout, double pageHeight)
{
    // The rows of both tables of a page share the page's height less 4000 twips (the title lines and the
    // header rows above, the "制表：" and page lines below): the row height taken from the paper fills it
    // exactly. A chosen line height that is taller puts fewer rows on a page, and a row taller than the
    // whole share is made as tall as the share.
    if (pageHeight > 4000) layout.rowsRoom = pageHeight - 4000;
    fitRows(layout, (pageHeight - 4000) / 2);
}

// With Sunday a page holds three tables: their rows take the room the rows of two take without it, less
// the third table's header (head twips) and the gap above it. Rows fitted to the page stay as many and
// become lower; rows of a chosen height keep it, and fewer go on a page.
void shareWithSunday(ZbzbLayout &layout, int head)
{
    if (layout.recs <= 0) return;
    const double two = layout.rowsRoom > 0 ? layout.rowsRoom : 2 * layout.recs * layout.rowHeight;
    const double room = std::max(0.0, (two - head - TableGap) / 3);
    if (layout.rowsChosen)
        fitRows(layout, room);
    else
        layout.rowHeight = room / layout.recs;
}
} // namespace

bool printzb(const GridModel &fgrid, GridModel &fgrid1, const shell::AppState &st, int zblx,
             const ZbPaper &paper, const QDate &today, ReportDocument &doc, shell::TermWork *work)
{
    if (!hasZbRows(fgrid, st)) return false;
    paper.applyTo(doc);
    const QSizeF sheet = doc.pageSize();
    ZbzbLayout layout;
    layout.width = int(roundHalfEven(sheet.width() - 1000));
    layout.texts = zbTexts(layout.width / platform::ReportUnit);
    layout.recs =
        zbRecs(st.settings ? shell::option(*st.settings, QStringLiteral("zkcbrecs")) : QString(), 10);
    layout.rowsChosen =
        st.settings && shell::Val(shell::option(*st.settings, QStringLiteral("iLineHeight"))) == 1;
    if (layout.rowsChosen)
        layout.rowHeight =
            std::max(400.0, shell::Val(shell::option(*st.settings, QStringLiteral("LineHeight"))));
    else if (layout.recs > 0) // paper lower than the margins: no room
        layout.rowHeight = std::max(0.0, (sheet.height() - 4000) / (2.0 * layout.recs));
    fitRowsToPaper(layout, sheet.height());
    return printzbPages(fgrid, fgrid1, st, zblx, layout, today, doc, work);
}

bool printzbPages(const GridModel &fgrid, GridModel &fgrid1, const shell::AppState &st, int zblx,
                  const ZbzbLayout &layout, const QDate &today, ReportDocument &doc, shell::TermWork *work)
{
    fgrid1.setWidth(layout.width);
    const int w = fgrid1.width();
    const int n = fgrid.rows() - 2;
    const QString label = kindLabel(zblx);
    doc.setName(label + QStringLiteral("课程总表"), st.kbtitle);
    setprinthead(fgrid1, st, zblx, 1);
    // Every table's period columns are as wide as those of the three-day tables on the page's width.
    const int colw = int(roundHalfEven(
        double(w - fgrid1.colWidth(0)) / (1 + 3 * shell::WeekShape::of(st).periodsPerDay()) - 1));
    // A timetable taught on Sunday (its pattern has a part on: it is the last weekday in use) prints its
    // Sunday as a third table, rather than losing those lessons.
    const int tables = st.ndays == 7 ? 3 : 2;
    // The header is laid out (above) before its height is taken, so that every print (also the first one
    // after the window opened) gives the table the height its rows need; no table changes it.
    const int head = fgrid1.rowHeight(0) + fgrid1.rowHeight(1);
    ZbzbLayout fit = layout;
    if (tables == 3) shareWithSunday(fit, head);
    if (fit.recs > 0) {
        const int pages = (n - 1) / fit.recs + 1;
        for (int p = 1; p <= pages; ++p) {
            if (!shell::termStep(work, p - 1, pages)) return false;
            const int s = (p - 1) * fit.recs + 1;
            const int e = p == pages ? n : s + fit.recs - 1;
            const int hh = int(roundHalfEven((e - s + 1) * fit.rowHeight)) + head;
            fgrid1.setHeight(hh);
            ReportPage page;
            if (fit.leadFont) page.setFont(*fit.leadFont);
            for (int k = 0; k < tables; ++k) {
                fillTable(fgrid, fgrid1, st, zblx, k + 1, s, e, fit, colw);
                // Sunday's one day is drawn as wide as its columns, not stretched over the page.
                const int tw = k == 2 ? fgrid1.contentWidth() : w;
                fgrid1.setWidth(tw);
                page.drawFramedGrid(fgrid1, 399, 1425 + k * (hh + TableGap), tw, hh);
            }
            fgrid1.setWidth(w);
            const int below = 1425 + tables * (hh + TableGap);
            drawHeadTexts(page, fit.texts, st, below, 399, label + QStringLiteral("课程总表"), today);
            drawPageLine(page, fit.texts, p, pages, below - TableGap);
            doc.insertPage(doc.pageCount(), page);
        }
    }
    doc.setPrintRange(1, doc.pageCount());
    return true;
}

} // namespace reports
