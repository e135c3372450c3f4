// viewsFollowAHandMove: the windows that show placements follow a lesson moved by hand, as both programs
// have them. The timetable view and the master table show the lesson at its new place once the user turns
// to them, with what the user had chosen there kept; the manual window's list no longer offers a lesson
// placed elsewhere; windows tiled beside the manual window follow at once.
#pragma once

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "manual/manualplace.h"
#include "manual/ui/manwindow.h"
#include "platform/ui/gridwidget.h"
#include "reports/dwitem.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/frmreport2.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"
#include "support/placements.h"
#include "support/tempprogram.h"

namespace testing
{

// What the programs differ in; Window is the edition's manual window.
template <class Window> struct HandMoveEdition {
    std::function<void(shell::Services &)> install; // the edition's windows besides the shell's
    QString node;                                   // the tree node whose grid shows 数学 of 一班
    int periodsPerDay = 0;
    // Places a lesson at (xq, jieno) through the edition's placement check, behind the window's back.
    std::function<manual::PlaceResult(shell::AppState &, const Window &, int conbid, int xq, int jieno)>
        placeElsewhere;
};

// The list key of a lesson.
inline QString lessonKey(int conbid)
{
    return QStringLiteral("F%1").arg(conbid);
}

// The fixture u has two classes 一班 (u.c1) and 二班 in its TempProgram u.p; 数学 of 一班 (u.math) placed
// Monday period 1, 英语 of 二班 Tuesday period 2, and two lessons of 一班 not placed yet (u.unplaced). Fails
// through QTest and returns; the caller's test ends with it.
template <class Window, class Fixture> void viewsFollowAHandMove(Fixture &u, const HandMoveEdition<Window> &e)
{
    shell::Services s;
    shell::install(s);
    e.install(s);
    shell::MDIForm1 f(u.p.st, s);
    f.resize(1300, 800);
    f.show();
    // The master table's column of a period: one per period of the week after the names.
    const auto column = [&e](int xq, int jieno) { return (xq - 1) * e.periodsPerDay + jieno; };
    const QString math = QStringLiteral("数学");

    // The three windows open, each maximized over the others.
    auto *man = qobject_cast<Window *>(f.openChild(shell::Child::Manual));
    auto *master = qobject_cast<reports::frmReport2 *>(f.openChild(shell::Child::Report2));
    auto *view = qobject_cast<reports::frmReport1 *>(f.openChild(shell::Child::Report1));
    QVERIFY(man && master && view);

    // The timetable of 一班 in the view, a cell of it current.
    view->selectTab(0);
    QListWidget *classes = view->List[0];
    QCOMPARE(classes->count(), 2);
    const int c1Row = reports::dwitemName(classes->item(0)->text()) == QStringLiteral("一班") ? 0 : 1;
    classes->setCurrentRow(c1Row);
    QCOMPARE(reports::dwitemId(classes->currentItem()->text()), u.c1);
    view->VIEW1_Click(0);
    platform::GridModel &vg = view->fgrid->grid();
    QVERIFY(vg.text(1, 2).contains(math));
    vg.setCurrent(4, 5);

    // The master table of the classes, 二班 hidden, a cell current.
    QCOMPARE(f.openChild(shell::Child::Report2), master);
    master->MENUZB_Click(0);
    platform::GridModel &mg = master->fgrid->grid();
    QCOMPARE(mg.rows(), 4);
    mg.setCurrent(mg.text(2, 0) == QStringLiteral("二班") ? 2 : 3, 0);
    master->hiderec1_Click();
    QCOMPARE(mg.rows(), 3);
    QCOMPARE(mg.text(2, 0), QStringLiteral("一班"));
    QVERIFY(mg.text(2, column(1, 1)).contains(math));
    mg.setCurrent(2, 7);

    // In the manual window, 数学 is taken out of Monday 1 and dropped on Wednesday 3.
    QCOMPARE(f.openChild(shell::Child::Manual), man);
    QVERIFY(man->chooseNodeByKey(e.node));
    man->fgrid_DblClick(1, 2);
    const Placement out = placementOf(u.p, u.math); // the place is kept, the flag cleared
    QCOMPARE(out.flag, 0);
    QCOMPARE(qMakePair(out.xq, out.jieno), qMakePair(1, 1));
    man->lv->selectKey(lessonKey(u.math));
    man->fgrid_DragDrop(3, 4);
    QCOMPARE(placeOf(u.p, u.math), qMakePair(3, 3));
    QVERIFY(man->lv->rowOfKey(lessonKey(u.math)) < 0);

    // Activated, the view shows the lesson where it is, the class and the cell still chosen.
    QCOMPARE(f.openChild(shell::Child::Report1), view);
    QVERIFY(!vg.text(1, 2).contains(math));
    QVERIFY(vg.text(3, 4).contains(math));
    QCOMPARE(vg.row(), 4);
    QCOMPARE(vg.col(), 5);
    QCOMPARE(view->tab1->currentIndex(), 0);
    QCOMPARE(classes->currentRow(), c1Row);
    QVERIFY(classes->currentItem()->isSelected());

    // So does the master table, 二班 still hidden.
    QCOMPARE(f.openChild(shell::Child::Report2), master);
    QCOMPARE(mg.rows(), 3);
    QCOMPARE(mg.text(2, 0), QStringLiteral("一班"));
    QVERIFY(!mg.text(2, column(1, 1)).contains(math));
    QVERIFY(mg.text(2, column(3, 3)).contains(math));
    QCOMPARE(mg.row(), 2);
    QCOMPARE(mg.col(), 7);

    // A lesson placed elsewhere leaves the manual window's list; the selected one stays selected.
    man->lv->selectKey(lessonKey(u.unplaced[1]));
    QCOMPARE(e.placeElsewhere(u.p.st, *man, u.unplaced[0], 4, 1), manual::PlaceResult::Placed);
    QCOMPARE(man->lv->keys(), (QStringList{lessonKey(u.unplaced[0]), lessonKey(u.unplaced[1])}));
    QCOMPARE(f.openChild(shell::Child::Manual), man);
    QCOMPARE(man->lv->keys(), QStringList{lessonKey(u.unplaced[1])});
    QCOMPARE(man->lv->currentKey(), lessonKey(u.unplaced[1]));
    QVERIFY(man->fgrid->grid().text(1, 5).contains(QStringLiteral("物理")));

    // A view that cannot read the placements when the user turns to it says so once and keeps what it
    // showed; it is still behind, and draws them the next time.
    const QString chemistry = QStringLiteral("化学");
    QCOMPARE(e.placeElsewhere(u.p.st, *man, u.unplaced[1], 4, 2), manual::PlaceResult::Placed);
    u.p.prompter.clear();
    {
        LockedElsewhere lock(u.p);
        QCOMPARE(f.openChild(shell::Child::Report1), view);
    }
    QCOMPARE(u.p.prompter.texts(),
             QStringList{QStringLiteral("读取课表失败，没有显示课表：") + LockedElsewhere::reason()});
    QVERIFY(!vg.text(2, 5).contains(chemistry));
    QVERIFY(vg.text(3, 4).contains(math));
    QCOMPARE(f.openChild(shell::Child::Manual), man);
    QCoreApplication::processEvents();
    QCOMPARE(f.openChild(shell::Child::Report1), view);
    QVERIFY(vg.text(2, 5).contains(chemistry));
    QCOMPARE(u.p.prompter.texts().size(), 1);
    QCOMPARE(f.openChild(shell::Child::Manual), man);

    // Tiled, the windows beside the manual window follow a move without being activated.
    f.toolClick(platform::ToolId::TileVertically);
    QCOMPARE(f.mdiArea()->currentSubWindow()->widget(), man);
    man->fgrid_DblClick(3, 4);
    man->lv->selectKey(lessonKey(u.math));
    man->fgrid_DragDrop(5, 6);
    QCOMPARE(placeOf(u.p, u.math), qMakePair(5, 5));
    QTRY_VERIFY(vg.text(5, 6).contains(math));
    QTRY_VERIFY(mg.text(2, column(5, 5)).contains(math));
    QVERIFY(!vg.text(3, 4).contains(math));
}

} // namespace testing
