// rightClicksAfterScrolling: right clicks on a master table scrolled right and down, as both programs have
// it. The names stay in their fixed column and the period headers in their fixed rows while the lessons
// scroll under them: a right click on a name offers 隐藏 and hides that row, one on the headers (the corner
// included) offers the table's commands.
#pragma once

#include <QMenu>
#include <QScrollBar>
#include <QtTest>

#include "platform/ui/gridwidget.h"
#include "reports/ui/frmreport2.h"

namespace testing
{

// w shows a table too wide and too high for it. Fails through QTest and returns; the caller's test ends
// with it.
inline void rightClicksAfterScrolling(reports::frmReport2 &w)
{
    platform::GridWidget &grid = *w.fgrid;
    const platform::GridModel &g = grid.grid();
    const auto rightClick = [&grid](int row, int col) {
        const QRect cell = grid.cellRectPixels(row, col) & grid.viewport()->rect();
        QVERIFY2(!cell.isEmpty(), qPrintable(QStringLiteral("cell %1,%2 out of sight").arg(row).arg(col)));
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
    };
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QVERIFY(grid.horizontalScrollBar()->value() > grid.fixedWidthPixels());
    QVERIFY(grid.verticalScrollBar()->value() > grid.fixedHeightPixels());

    // The last name in sight, below the headers and left of the lessons scrolled under it.
    const int rows = g.rows(), row = rows - 1;
    const QString name = g.text(row, 0);
    rightClick(row, 0);
    QVERIFY(w.hiderec->isVisible());
    QVERIFY(!w.MZB->isVisible());
    w.hiderec1->trigger();
    w.hiderec->hide();
    QCOMPARE(g.rows(), rows - 1);
    for (int r = 2; r < g.rows(); ++r)
        QVERIFY(g.text(r, 0) != name);

    // The corner above the names and a period header offer the table's commands and hide nothing; so does
    // the corner with the table scrolled down only.
    const auto offersCommands = [&](int r, int c) {
        rightClick(r, c);
        QVERIFY2(w.MZB->isVisible(), qPrintable(QStringLiteral("cell %1,%2").arg(r).arg(c)));
        QVERIFY(!w.hiderec->isVisible());
        w.MZB->hide();
        QCOMPARE(g.rows(), rows - 1);
    };
    offersCommands(0, 0);
    offersCommands(1, g.cols() - 1);
    grid.horizontalScrollBar()->setValue(0);
    offersCommands(0, 0);
}

} // namespace testing
