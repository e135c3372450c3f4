// closedSlotsLookClosed: every grid of a program that shows the week, on screen and on paper, paints a slot
// the week does not have in the closed colour, which no usable slot has: not the grey of an evening that is
// switched on, not the white of a plain cell. The grids are the timetable view, the manual window and the
// master table, their prints (the view's shown and selected timetables, the manual window's, the master
// table's full and simplified ones), as both programs have them, and the university's task book on paper.
#pragma once

#include <QAction>
#include <QListWidget>
#include <QtTest>
#include <functional>

#include "platform/ui/gridwidget.h"
#include "reports/dwitem.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/frmreport2.h"
#include "shell/kcbgrid.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"
#include "shell/weekshape.h"
#include "support/pagepixels.h"
#include "support/tempprogram.h"

namespace testing
{

// The colour the screen shows in the middle of cell (row, col) of grid, scrolled into view, nothing
// selected; invalid when another cell is drawn there.
inline QColor screenColour(platform::GridWidget &grid, int row, int col)
{
    grid.clearSelection();
    grid.scrollTo(grid.model()->index(row, col));
    const QRect r = grid.cellRectPixels(row, col);
    if (grid.cellAt(r.center()) != platform::GridCellRef{row, col}) return {};
    const QImage shot = grid.viewport()->grab().toImage();
    return shot.pixelColor(r.center());
}

// The fixture u has 一班 (u.c1) in its TempProgram u.p, with nothing placed on Monday and Tuesday from
// period 5 on nor on Saturday. install adds the edition's windows besides the shell's; node is the manual
// window's tree node of a grid to show; taskBook: the program has the task book, whose timetable of 一班
// is looked at too. Fails through QTest and returns; the caller's test ends with it.
template <class Window, class Fixture>
void closedSlotsLookClosed(Fixture &u, const std::function<void(shell::Services &)> &install,
                           const QString &node, bool taskBook = false)
{
    // Four periods in the morning, three in the afternoon, two in the evening. Monday has its evening,
    // Tuesday to Friday have none, Saturday only its morning.
    shell::AppState &st = u.p.st;
    shell::WeekShape week = shell::WeekShape::of(st);
    week.js1 = 4;
    week.js2 = 3;
    week.js3 = 2;
    const QString days[8] = {{}, "111", "110", "110", "110", "110", "100", "000"};
    for (int d = 1; d <= 7; ++d)
        week.days[d] = days[d];
    week.applyTo(st);
    QCOMPARE(st.ndays, 6);
    const int nper = 9;
    struct Slot {
        const char *what;
        int xq, period;
        bool closed;
    };
    const Slot probes[] = {
        {"Tuesday evening", 2, 8, true}, {"Saturday afternoon", 6, 5, true}, {"Monday evening", 1, 8, false}};
    const QColor closed = shell::kcbcolor::closed();

    shell::Services s;
    shell::install(s);
    install(s);
    shell::MDIForm1 f(st, s);
    f.resize(1300, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QList<platform::ReportDocument> shown;
    auto record = [&shown](const platform::ReportDocument &d) { shown << d; };

    // Checks the weekly grid g on screen (when shown) and the cells of the grid picture n of page.
    auto weekly = [&](const QString &where, platform::GridWidget *g, const platform::ReportPage *page,
                      int n) {
        for (const Slot &sl : probes) {
            const QString at = where + QStringLiteral(", ") + QLatin1String(sl.what);
            if (g) {
                const QColor c = screenColour(*g, sl.period, sl.xq + 1);
                QVERIFY2(c.isValid(), qPrintable(at));
                QVERIFY2((c == closed) == sl.closed, qPrintable(at + u' ' + c.name()));
                if (!sl.closed) QVERIFY2(c == shell::kcbcolor::evening(), qPrintable(at + u' ' + c.name()));
            }
            if (page) {
                const QColor c = cellFill(*page, n, sl.period, sl.xq + 1);
                QVERIFY2((c == closed) == sl.closed, qPrintable(at + u' ' + c.name()));
            }
        }
    };

    // The timetable view of 一班, and its prints.
    auto *view = qobject_cast<reports::frmReport1 *>(f.openChild(shell::Child::Report1));
    QVERIFY(view);
    view->showReport = record;
    view->selectTab(0);
    QListWidget *classes = view->List[0];
    for (int i = 0; i < classes->count(); ++i)
        if (reports::dwitemName(classes->item(i)->text()) == QStringLiteral("一班"))
            classes->setCurrentRow(i);
    view->VIEW1_Click(0);
    weekly(QStringLiteral("view"), view->fgrid, nullptr, 0);
    if (QTest::currentTestFailed()) return;
    view->curprint();
    view->printkcb();
    QCOMPARE(shown.size(), 2);
    weekly(QStringLiteral("view, printed"), nullptr, &shown[0].page(0), 0);
    weekly(QStringLiteral("view, selected printed"), nullptr, &shown[1].page(0), 0);
    // Printing gave the screen back its colours.
    weekly(QStringLiteral("view after printing"), view->fgrid, nullptr, 0);
    if (QTest::currentTestFailed()) return;
    shown.clear();

    if (taskBook) {
        // The task book's output command on the class tab: its timetable, the page's second grid, has a row
        // of lessons and one of rooms a weekday and a column a period.
        view->VIEW1_Click(6);
        QCOMPARE(shown.size(), 1);
        for (const Slot &sl : probes)
            for (const int row : {2 * sl.xq, 2 * sl.xq + 1}) {
                const QColor c = cellFill(shown[0].page(0), 1, row, sl.period);
                QVERIFY2((c == closed) == sl.closed, qPrintable(QStringLiteral("task book, ") +
                                                                QLatin1String(sl.what) + u' ' + c.name()));
            }
        shown.clear();
    }

    // The manual window, after its marks are cleared, and its print.
    auto *man = qobject_cast<Window *>(f.openChild(shell::Child::Manual));
    QVERIFY(man);
    man->showReport = record;
    QVERIFY(man->chooseNodeByKey(node));
    weekly(QStringLiteral("manual"), man->fgrid, nullptr, 0);
    man->EndDt();
    man->refreshGrid();
    weekly(QStringLiteral("manual, marks cleared"), man->fgrid, nullptr, 0);
    man->curprint();
    QCOMPARE(shown.size(), 1);
    weekly(QStringLiteral("manual, printed"), nullptr, &shown[0].page(0), 0);
    if (QTest::currentTestFailed()) return;
    shown.clear();

    // The master table of the classes: a closed column in every row, on screen and in both prints.
    auto *master = qobject_cast<reports::frmReport2 *>(f.openChild(shell::Child::Report2));
    QVERIFY(master);
    master->showReport = record;
    master->MENUZB_Click(0);
    platform::GridModel &mg = master->fgrid->grid();
    QVERIFY(mg.rows() >= 4);
    for (const Slot &sl : probes) {
        const QString at = QStringLiteral("master, ") + QLatin1String(sl.what);
        const int col = (sl.xq - 1) * nper + sl.period;
        for (int row : {2, mg.rows() - 1}) {
            const QColor c = screenColour(*master->fgrid, row, col);
            QVERIFY2(c.isValid(), qPrintable(at));
            QVERIFY2((c == closed) == sl.closed, qPrintable(at + u' ' + c.name()));
        }
    }
    master->popupCommand(shell::PopupCommand::PrintMaster);
    for (QAction *a : master->MENUZB)
        if (a->text() == QStringLiteral("打印简表")) master->MENUZB_Click(int(master->MENUZB.indexOf(a)));
    QCOMPARE(shown.size(), 2);
    for (const Slot &sl : probes) {
        const QString at = QLatin1String(sl.what);
        // The full print: Monday to Wednesday in the first table, Thursday to Saturday in the second.
        const int table = sl.xq <= 3 ? 0 : 1;
        const int col = (sl.xq - 1 - 3 * table) * nper + sl.period;
        QColor c = cellFill(shown[0].page(0), table, 2, col);
        QVERIFY2((c == closed) == sl.closed,
                 qPrintable(QStringLiteral("master, full print, ") + at + c.name()));
        c = cellFill(shown[1].page(0), 0, 2, (sl.xq - 1) * nper + sl.period);
        QVERIFY2((c == closed) == sl.closed,
                 qPrintable(QStringLiteral("master, simplified print, ") + at + c.name()));
    }
    u.p.prompter.answerYes();
}

} // namespace testing
