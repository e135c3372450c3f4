// viewsFollowTheWeek: the windows that show the week follow its shape when 课表属性 changes it, as both
// programs have them. With 星期日 taken out, the timetable view, the master table and the manual window lose
// their 星期天 column (the one in front at once, the others when the user turns to them), keeping what they
// show and what the user had chosen there; with it put back while they are tiled, they all gain it at once.
#pragma once

#include <QListWidget>
#include <QMdiArea>
#include <QtTest>
#include <functional>

#include "manual/ui/manwindow.h"
#include "platform/ui/gridwidget.h"
#include "reports/dwitem.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/frmreport2.h"
#include "shell/kcbinfo.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"
#include "shell/weekshape.h"
#include "support/tempprogram.h"

namespace testing
{

// What 课表属性 is given to keep the open timetable as it is, but with Sunday's periods on or off.
inline shell::InfoInput withSunday(const shell::AppState &st, bool on)
{
    shell::InfoInput in;
    in.title = st.kbtitle;
    in.periods[0] = QString::number(st.js1);
    in.periods[1] = QString::number(st.js2);
    in.periods[2] = QString::number(st.js3);
    in.weeks = QString::number(st.weeks);
    in.pattern.clear();
    for (int d = 1; d <= 6; ++d)
        in.pattern += st.days[d];
    in.pattern += on ? st.days[1] : QStringLiteral("000");
    return in;
}

// The texts of a grid's row.
inline QStringList rowTexts(const platform::GridModel &g, int row)
{
    QStringList out;
    for (int c = 0; c < g.cols(); ++c)
        out << g.text(row, c);
    return out;
}

// The fixture u has two classes 一班 (u.c1) and 二班 in its TempProgram u.p, 数学 of 一班 (u.math) placed
// Monday period 1, and a week of five days. install adds the edition's windows besides the shell's; node is
// the manual window's tree node whose grid shows 数学. Fails through QTest and returns; the caller's test
// ends with it.
template <class Window, class Fixture>
void viewsFollowTheWeek(Fixture &u, const std::function<void(shell::Services &)> &install,
                        const QString &node)
{
    // Decomposed and placed by hand: the properties may still change the week.
    shell::AppState &st = u.p.st;
    u.p.exec(QStringLiteral("update info set curzt=1 where kbid=?"), {st.kbid});
    st.curzt = 1;
    QVERIFY(shell::saveInfo(st, shell::InfoMode::Properties, withSunday(st, true)));
    QCOMPARE(st.ndays, 7);
    shell::Services s;
    shell::install(s);
    install(s);
    bool sunday = true;
    s.showInfo = [&](shell::MDIForm1 *, shell::InfoMode mode) {
        QVERIFY(shell::saveInfo(st, mode, withSunday(st, sunday)));
    };
    shell::MDIForm1 f(st, s);
    f.resize(1300, 800);
    f.show();
    const int periods = shell::WeekShape::of(st).periodsPerDay();
    const QString math = QStringLiteral("数学"), sundayCaption = QStringLiteral("星期天");

    // The three windows open, each maximized over the others: 一班's grid in the manual window, the master
    // table of the classes with a cell current, the view of 一班 in front with a cell current.
    auto *man = qobject_cast<Window *>(f.openChild(shell::Child::Manual));
    auto *master = qobject_cast<reports::frmReport2 *>(f.openChild(shell::Child::Report2));
    auto *view = qobject_cast<reports::frmReport1 *>(f.openChild(shell::Child::Report1));
    QVERIFY(man && master && view);
    QCOMPARE(f.openChild(shell::Child::Manual), man);
    QVERIFY(man->chooseNodeByKey(node));
    platform::GridModel &manGrid = man->fgrid->grid();
    QVERIFY(manGrid.text(1, 2).contains(math));
    QCOMPARE(f.openChild(shell::Child::Report2), master);
    master->MENUZB_Click(0);
    platform::GridModel &mg = master->fgrid->grid();
    const int mathRow = mg.text(2, 0) == QStringLiteral("一班") ? 2 : 3;
    QVERIFY(mg.text(mathRow, 1).contains(math));
    QCOMPARE(mg.cols(), 7 * periods + 1);
    QCOMPARE(mg.text(0, 6 * periods + 1), QStringLiteral("星  期  天"));
    mg.setCurrent(mathRow, 3);
    const QString corner = mg.text(0, 0);
    QCOMPARE(f.openChild(shell::Child::Report1), view);
    view->selectTab(0);
    QListWidget *classes = view->List[0];
    const int c1Row = reports::dwitemName(classes->item(0)->text()) == QStringLiteral("一班") ? 0 : 1;
    classes->setCurrentRow(c1Row);
    view->VIEW1_Click(0);
    platform::GridModel &vg = view->fgrid->grid();
    QVERIFY(vg.text(1, 2).contains(math));
    QVERIFY(rowTexts(vg, 0).contains(sundayCaption));
    vg.setCurrent(2, 4);

    // 课表属性 takes Sunday out: the view in front follows once the command is done.
    sunday = false;
    f.toolClick(platform::ToolId::Properties);
    QCOMPARE(st.ndays, 5); // Saturday has no period either
    QCOMPARE(vg.cols(), 5 + 2);
    QVERIFY2(!rowTexts(vg, 0).contains(sundayCaption), qPrintable(rowTexts(vg, 0).join(u'|')));
    QVERIFY(vg.text(1, 2).contains(math));
    QCOMPARE(vg.row(), 2);
    QCOMPARE(vg.col(), 4);
    QCOMPARE(classes->currentRow(), c1Row);

    // So do the master table and the manual window once the user turns to them.
    QCOMPARE(mg.cols(), 7 * periods + 1);
    QCOMPARE(f.openChild(shell::Child::Report2), master);
    QCOMPARE(mg.cols(), 5 * periods + 1);
    QVERIFY(!rowTexts(mg, 0).contains(QStringLiteral("星  期  天")));
    QCOMPARE(mg.text(0, 0), corner);
    QCOMPARE(mg.text(mathRow, 0), QStringLiteral("一班"));
    QVERIFY(mg.text(mathRow, 1).contains(math));
    QCOMPARE(mg.row(), mathRow);
    QCOMPARE(mg.col(), 3);
    QCOMPARE(f.openChild(shell::Child::Manual), man);
    QCOMPARE(manGrid.cols(), 5 + 2);
    QVERIFY(!rowTexts(manGrid, 0).contains(sundayCaption));
    QVERIFY(manGrid.text(1, 2).contains(math));

    // Tiled, they all follow at once when Sunday is put back.
    f.toolClick(platform::ToolId::TileVertically);
    sunday = true;
    f.toolClick(platform::ToolId::Properties);
    QTRY_COMPARE(vg.cols(), 7 + 2);
    QTRY_COMPARE(mg.cols(), 7 * periods + 1);
    QTRY_COMPARE(manGrid.cols(), 7 + 2);
    QVERIFY(rowTexts(vg, 0).contains(sundayCaption));
    QVERIFY(rowTexts(manGrid, 0).contains(sundayCaption));
    QVERIFY(vg.text(1, 2).contains(math));
    QVERIFY(mg.text(mathRow, 1).contains(math));
    QVERIFY(manGrid.text(1, 2).contains(math));
}

} // namespace testing
