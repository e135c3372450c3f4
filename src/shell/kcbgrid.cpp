/*
 * Turns the open timetable's week shape into grid layout and colours. bandColour is the single
 * source of a cell's colour from WeekShape, closedColour narrows it to switched-off slots, and
 * setkcbgrid sizes the header, label and weekday columns from the grid's present size before
 * painting each period cell through bandColour. The width helpers use the same 690-twip fixed part
 * and KcbDayMin, so a window can reserve room for the grid before laying out its list.
 */
#include "shell/kcbgrid.h"

#include <algorithm>

#include "platform/reportpage.h"

namespace shell
{

QColor bandColour(const WeekShape &week, int xq, int p)
{
    // Closed is tested before the part, so a switched-off evening shows grey, never the evening
    // band.
    if (!week.hasPeriod(xq, p)) return kcbcolor::closed();
    switch (week.partOf(p)) {
    case WeekShape::Part::Afternoon:
        return kcbcolor::afternoon();
    case WeekShape::Part::Evening:
        return kcbcolor::evening();
    default:
        return kcbcolor::morning();
    }
}

QColor closedColour(const WeekShape &week, int xq, int p)
{
    const QColor band = bandColour(week, xq, p);
    return band == kcbcolor::closed() ? band : QColor();
}

void setkcbgrid(platform::GridModel &fgrid, const AppState &st, int colour)
{
    const WeekShape week = WeekShape::of(st);
    const int periods = week.periodsPerDay();
    const int ndays = st.ndays;

    fgrid.setMergeCells(platform::MergeMode::RestrictColumns);
    const double w = fgrid.width() - 690.0;  // 6 x 90 for the two label columns and 150 to spare
    const double h = fgrid.height() - 450.0; // 2 x 150 for the header row and 150 to spare

    // One header row above the periods and two label columns before the days; with zero periods or
    // days the sizing loops below never divide by them.
    fgrid.setRows(periods + 1);
    fgrid.setCols(ndays + 2);
    fgrid.setText(0, 0, QStringLiteral("课程"));
    fgrid.setText(0, 1, QStringLiteral("课程"));
    fgrid.setMergeCol(0, true);
    fgrid.setMergeCol(1, true);
    fgrid.setMergeRow(0, true);
    fgrid.setColWidth(0, 270);
    fgrid.setColWidth(1, 270);
    fgrid.setRowHeight(0, 300);
    fgrid.setWordWrap(true);
    fgrid.setCol(0);

    // A size the grid cannot take (a grid too small for its rows) is skipped, as the grid refuses it.
    for (int i = 0; i <= periods; ++i) {
        fgrid.setRow(i);
        if (i < 1) continue;
        // For example, a grid 3450 high leaves h = 3000, and 6 periods give rows of 500.
        const long long rh = platform::roundHalfEven(h / periods);
        if (rh >= 0) fgrid.setRowHeight(i, int(rh));
        // The part's two characters six blanks apart, as the label column shows them.
        const QString name = WeekShape::partName(week.partOf(i));
        fgrid.setText(i, 0, name.left(1) + QString(6, QLatin1Char(' ')) + name.mid(1));
        fgrid.setText(i, 1, QString::number(i));
    }

    static const QString weekdays = QStringLiteral("一二三四五六天");
    for (int j = 0; j <= ndays + 1; ++j) {
        fgrid.setColAlignment(j, Qt::AlignCenter);
        if (j < 2) continue;
        // For example, a grid 5940 wide leaves w = 5250; 7 days give 750, exactly KcbDayMin.
        const long long cw = platform::roundHalfEven(w / ndays);
        if (cw >= 0) fgrid.setColWidth(j, int(std::max<long long>(cw, KcbDayMin)));
        fgrid.setText(0, j, QStringLiteral("星期") + weekdays.mid(j - 2, 1));
    }

    for (int i = 1; i <= periods; ++i) {
        for (int j = 2; j <= ndays + 1; ++j) {
            fgrid.setCurrent(i, j);
            // Weekday xq is j - 1, so column 2 is day 1 (星期一) and column 8 is day 7 (星期天).
            const QColor band = bandColour(week, j - 1, i);
            if (colour == 0)
                fgrid.setCellBackground(i, j, band == kcbcolor::closed() ? band : kcbcolor::plain());
            else if (band != kcbcolor::morning())
                fgrid.setCellBackground(i, j, band);
            else if (fgrid.hasCellBackground(i, j) && fgrid.cellBackground(i, j) == kcbcolor::closed())
                fgrid.setCellBackground(i, j, band); // a slot the week has again
        }
    }
}

int kcbgridMinWidth(const AppState &st)
{
    // For example, five days need 690 + 5 × 750 = 4440; max keeps room for one column when ndays
    // is 0.
    return 690 + KcbDayMin * std::max(st.ndays, 1);
}

int kcbListWidth(int wanted, int room)
{
    // For example, wanted 2000 and room 1200 give 1200; room 500 gives 900; wanted 600 with room
    // 500 stays 600.
    return std::min(wanted, std::max(room, std::min(wanted, KcbListMin)));
}

} // namespace shell
