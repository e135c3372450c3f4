/*
 * Lays out and edits the master-timetable grid. Rows 0 and 1 are always the header (weekday, then
 * period code), and data rows start at 2. setkcbhead builds the header and the label column, with
 * one column for each period of each shown day. zbMouseDown turns a right click into the kind item
 * to tick and the popup to show, and it makes a clicked data row current. hideCurrentRow then
 * removes that current row.
 */
#include "reports/zbgrid.h"

#include "platform/reportpage.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"

namespace reports
{

namespace
{
const QString Labels = QStringLiteral("班别教师课室");
const QString Weekdays = QStringLiteral("一二三四五六天");
const QString Codes = QStringLiteral("123456789ABCDEFG");
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;
} // namespace

QString cornerText(int zblx)
{
    return kindLabel(zblx) + QStringLiteral("\\星期节次");
}

QString periodCode(int k)
{
    if (k < 1 || k > Codes.size()) return {};
    return Codes.mid(k - 1, 1);
}

void setCorner(platform::GridModel &fgd, int zblx)
{
    if (fgd.rows() < 2 || fgd.cols() < 1) return;
    fgd.setText(0, 0, cornerText(zblx));
    fgd.setText(1, 0, cornerText(zblx));
}

void setkcbhead(platform::GridModel &fgd, const shell::AppState &st, int zblx)
{
    const shell::WeekShape week = shell::WeekShape::of(st);
    const int nper = week.periodsPerDay();
    fgd.setMergeCells(platform::MergeMode::RestrictColumns);
    // There are nper periods for each of st.ndays days, plus the label column: 8 periods over 5
    // days give 41 columns.
    fgd.setCols(nper * st.ndays + 1);
    fgd.setRows(2);
    fgd.setFixedRows(2);
    fgd.setFixedCols(1);
    fgd.setColWidth(0, 15 * 90);
    setCorner(fgd, zblx);
    fgd.setMergeCol(0, true);
    if (fgd.cols() > 1) fgd.setMergeCol(1, true);
    fgd.setMergeRow(0, true);
    fgd.setRowHeight(0, 4 * 90);
    fgd.setAlignment(0, 0, Centre);
    fgd.setAlignment(1, 0, Centre);
    for (int i = 1; i < fgd.cols(); ++i) {
        fgd.setMergeCol(i, true);
        fgd.setCellFontSize(1, i, 9);
        // Columns run day by day. With nper 8, column 9 is day 2, period 1 (9 % 8 = 1). Column 16
        // is day 2, period 8, because a remainder of 0 stands for the last period.
        const int day = (i - 1) / nper + 1;
        fgd.setText(0, i, QStringLiteral("星  期  ") + Weekdays.mid(day - 1, 1));
        const int k = i % nper == 0 ? nper : i % nper;
        fgd.setText(1, i, periodCode(k));
        fgd.setAlignment(0, i, Centre);
        fgd.setAlignment(1, i, Centre);
        fgd.setColWidth(i, 12 * 90);
        // A period the week does not have on that day: its column is closed in every row, rows to come too.
        fgd.setColBackground(i, shell::closedColour(week, day, k));
    }
}

ZbPopup zbMouseDown(platform::GridModel &fgd, int xTwips, int yTwips)
{
    ZbPopup r;
    // Labels holds three two-character labels. A corner text that starts with the first, second or
    // third gives p 1, 3 or 5, and so kind item 0, 1 or 2. A text that is not found gives p 0, and
    // -0.5 rounds to 0.
    const int p = int(Labels.indexOf(fgd.text(0, 0).left(2))) + 1;
    r.kindItem = int(platform::roundHalfEven((p - 1) / 2.0));
    if (r.kindItem < 0 || r.kindItem > 2) r.kindItem = 0;

    const int headerBottom = fgd.rowHeight(0) + fgd.rowHeight(1);
    // The click is in the label column, below both header rows.
    if (xTwips <= fgd.colWidth(0) && yTwips >= headerBottom) {
        // The row under the pointer becomes current first, so that "隐藏" hides the row the user
        // right-clicked and not the one selected or written last.
        const platform::GridCellRef hit = fgd.cellAt(xTwips, yTwips);
        if (hit.valid() && hit.row >= 2) fgd.setRow(hit.row);
        const int remembered = fgd.row();
        const int last = fgd.rows() - 1;
        fgd.setRow(last);
        const int rememberedHeight =
            remembered >= 0 && remembered < fgd.rows() ? fgd.rowHeight(remembered) : 0;
        // The Hide popup shows only when there is a data row and the click is no lower than the
        // last row's top plus the remembered row's height. Otherwise no popup shows, and the last
        // row stays current.
        if (fgd.rows() > 2 && yTwips <= fgd.rowTop(last) + rememberedHeight) {
            fgd.setRow(remembered);
            r.menu = ZbPopup::Hide;
        } else {
            r.menu = ZbPopup::None;
        }
        return r;
    }
    r.menu = ZbPopup::Commands;
    return r;
}

bool hideCurrentRow(platform::GridModel &fgd)
{
    const int row = fgd.row();
    // Rows 0 and 1 are the header. A current row out of range, such as -1, removes nothing.
    if (row <= 1 || row >= fgd.rows()) return false;
    fgd.removeItem(row);
    // Removing the last row leaves the index past the end, so the current row moves to the new
    // last row.
    if (fgd.row() >= fgd.rows()) fgd.setRow(fgd.rows() - 1);
    return true;
}

} // namespace reports
