/*
 * Drives a test program's manual scheduling window and pre-scheduling dialog with steps whose
 * every choice comes from one generator seeded with the run's seed. Each step that changes the
 * timetable calls the edition's audit and, where the window's grid may have changed, compareGrid.
 * note keeps the last dozen steps for the message fail gives. The fresh flag is set true where the
 * window's grid has just been drawn and false where the table is changed outside the window. row()
 * reads a lesson's flag, cell, course, teacher and first class straight from the lesson table.
 */
#include "support/randomops.h"

#include <QComboBox>
#include <QListWidget>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "engine/writeguard.h"
#include "manual/lessonitem.h"
#include "manual/ui/frmprepk.h"
#include "manual/ui/manwindow.h"
#include "platform/gridmodel.h"
#include "platform/ui/gridwidget.h"
#include "shell/kcbgrid.h"

namespace testing
{

// m_seed is kept apart from the generator because fail names the seed the run started from, not
// the generator's later state.
RandomOps::RandomOps(quint32 seed, const shell::Edition *edition) : p(true, edition), rnd(seed), m_seed(seed)
{
}

RandomOps::~RandomOps() = default;

// Only the 12 latest steps are kept: the 13th drops the first, so a failure lists the steps just
// before it.
void RandomOps::note(const QString &op)
{
    m_log << op;
    if (m_log.size() > 12) m_log.removeFirst();
}

// QTest::qFail marks the test failed and returns without leaving the step, so callers return after
// it and later steps test QTest::currentTestFailed(). The message reads "seed 42: what", then
// "last steps:" and one indented step per line.
void RandomOps::fail(const QString &what) const
{
    QTest::qFail(qPrintable(QStringLiteral("seed %1: %2\nlast steps:\n  %3")
                                .arg(m_seed)
                                .arg(what, m_log.join(QStringLiteral("\n  ")))),
                 __FILE__, __LINE__);
}

// Only the first refusal found is reported. The prompter is cleared on both paths, which also
// drops scripted answers still queued and resets its unanswered count, so the next step's check
// sees only its own messages.
void RandomOps::nothingLeftToTheGuard(const QString &op)
{
    for (const QString &text : p.prompter.texts())
        if (text.startsWith(engine::guardRefusalPrefix())) {
            p.prompter.clear();
            return fail(op +
                        QStringLiteral(": the window's checks let a double booking through to the guard: ") +
                        text);
        }
    p.prompter.clear();
}

// Row 0 and columns 0 and 1 are left out, as in cellTexts, so {0, 0} is never a real pick and
// callers test the row for 0. A cell of blanks counts as empty when withText is set. Example: a
// grid of 3 rows and 4 columns offers rows 1–2 by columns 2–3, four cells, each equally likely.
QPair<int, int> RandomOps::randomCell(const platform::GridModel &g, bool withText)
{
    QList<QPair<int, int>> cells;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            if (!withText || !g.text(r, c).trimmed().isEmpty()) cells << qMakePair(r, c);
    if (cells.isEmpty()) return {0, 0};
    return cells.at(rnd.bounded(int(cells.size())));
}

// anyIn must be at least 1. With anyIn 5 and some candidate cell, bounded(5) is 0 one time in five
// and only then is any cell taken; with no candidate cell that draw is not made. The fallback
// still gives {0, 0} on a grid without period cells.
QPair<int, int> RandomOps::greenOrAny(const platform::GridModel &g, int anyIn)
{
    QList<QPair<int, int>> green;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            if (g.cellBackground(r, c) == shell::kcbcolor::candidate()) green << qMakePair(r, c);
    if (!green.isEmpty() && rnd.bounded(anyIn) != 0) return green.at(rnd.bounded(int(green.size())));
    return randomCell(g, false);
}

bool RandomOps::selectLesson(manual::LessonList *lv)
{
    if (lv->count() == 0) return false;
    lv->setCurrentRow(rnd.bounded(lv->count()));
    return true;
}

// takeAt removes each pick from the pool, so no item is chosen twice and an n above the count
// selects every item. The focusApart item comes from those left unchosen; Select then Deselect
// leaves it current but unselected, which prepk reads as its "another one current" case.
void RandomOps::selectItems(QListWidget *list, int n, bool focusApart)
{
    QList<QListWidgetItem *> items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i);
    list->clearSelection();
    for (int k = 0; k < n && !items.isEmpty(); ++k) {
        QListWidgetItem *it = items.takeAt(rnd.bounded(int(items.size())));
        if (k == 0)
            list->setCurrentItem(it);
        else
            it->setSelected(true);
    }
    if (focusApart && !items.isEmpty() && rnd.bounded(4) == 0) {
        QListWidgetItem *it = items.at(rnd.bounded(int(items.size())));
        list->setCurrentItem(it, QItemSelectionModel::Select);
        list->setCurrentItem(it, QItemSelectionModel::Deselect);
    }
}

// An empty list gives 0, and a non-empty one gives 0 one time in six.
int RandomOps::pickOne(const QList<manual::LessonItem> &items)
{
    if (items.isEmpty() || rnd.bounded(6) == 0) return 0;
    return items.at(rnd.bounded(int(items.size()))).conbid();
}

// where is spliced into the SQL as text, not bound: callers pass a condition such as "1" for every
// row or "conaid=0".
QList<int> RandomOps::lessonIds(const QString &where)
{
    platform::DbQuery q =
        p.db.query(QStringLiteral("select conbid from %1 where %2 order by conbid").arg(p.st.conb(), where));
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// what 0 changes only js, 1 only field, 2 both, and each part chosen always changes: js 1 becomes
// 2 or 3, 2 becomes 3 or 1, 3 becomes 1 or 2; field 0 becomes 1 or 2, field 2 becomes 0 or 1.
LessonPattern RandomOps::changedPattern(LessonPattern was)
{
    LessonPattern now = was;
    const int what = rnd.bounded(3); // 0 the length, 1 the weeks, 2 both
    if (what != 1) now.js = 1 + (was.js + rnd.bounded(2)) % 3;
    if (what != 0) now.field = (was.field + 1 + rnd.bounded(2)) % 3;
    return now;
}

void RandomOps::dropLesson(int anyIn)
{
    manual::ManWindow &w = window();
    if (!selectLesson(w.lv)) return;
    // The key is read before the drop so the step names the lesson that was dropped.
    const QString key = w.lv->currentKey();
    const auto [row, col] = greenOrAny(w.fgrid->grid(), anyIn);
    w.fgrid_DragDrop(row, col);
    const QString op = QStringLiteral("drop %1 on %2,%3").arg(key).arg(row).arg(col);
    audit(op);
    compareGrid(op);
}

void RandomOps::markLesson()
{
    manual::ManWindow &w = window();
    if (!selectLesson(w.lv)) return;
    // Marking candidates is followed by the audit alone, with no grid comparison.
    w.lv_DblClick();
    audit(QStringLiteral("mark ") + w.lv->currentKey());
}

void RandomOps::takeOutCell()
{
    manual::ManWindow &w = window();
    const auto [row, col] = randomCell(w.fgrid->grid(), true);
    // Row 0 means no cell shows text; the step then does nothing.
    if (row == 0) return;
    w.fgrid_DblClick(row, col);
    const QString op = QStringLiteral("take out at %1,%2").arg(row).arg(col);
    audit(op);
    compareGrid(op);
}

void RandomOps::deleteListed()
{
    manual::ManWindow &w = window();
    if (!selectLesson(w.lv)) return;
    // The key is taken before the command so the step still names the deleted lesson.
    const QString key = w.lv->currentKey();
    w.lessonCommand(3); // 删除
    audit(QStringLiteral("delete ") + key);
}

void RandomOps::changeLesson()
{
    if (rnd.bounded(2)) {
        manual::ManWindow &w = window();
        if (!selectLesson(w.lv)) return;
        const QString key = w.lv->currentKey();
        w.lessonCommand(2); // 修改
        return audit(QStringLiteral("change ") + key);
    }
    // "1" matches every lesson row, placed or not.
    const QList<int> ids = lessonIds(QStringLiteral("1"));
    if (ids.isEmpty()) return;
    const int id = ids.at(rnd.bounded(int(ids.size())));
    fresh = false; // the grid shows a lesson changed there from its next drawing
    editLesson(3, id, 1);
    audit(QStringLiteral("change lesson %1 from the condition list").arg(id));
}

void RandomOps::placeMeanwhile(int conbid)
{
    // Three times in four nothing happens. row() gives flag 0 for an id it cannot find as well as
    // for an unplaced lesson, so both reach placeByHand.
    if (rnd.bounded(4) != 0 || row(conbid).flag != 0) return;
    placeByHand(conbid);
    // The table changed outside the window, so fresh is cleared; the placement is only noted, not
    // audited.
    fresh = false;
    note(QStringLiteral("lesson %1 placed while its form is open").arg(conbid));
}

void RandomOps::prepk()
{
    manual::frmprepk d(p.st, prepkRules());
    prepareDialog(d);
    d.Form_Load();
    d.Timer1->stop();
    d.Combo1->setCurrentIndex(rnd.bounded(d.Combo1->count()));
    // With no class to choose, the step still goes through the window's follow-up of a closed
    // dialog.
    if (d.List1->count() == 0) return dialogClosed();
    // With curzt 2 or more, several classes are chosen one time in eight, otherwise one time in
    // three; several means 2 or 3.
    const bool several = p.st.curzt >= 2 ? rnd.bounded(8) == 0 : rnd.bounded(3) == 0;
    selectItems(d.List1, several ? 2 + rnd.bounded(2) : 1, true);
    d.List1_MouseUp();
    // Both are read after List1_MouseUp has handled the selection and name the step in every
    // round.
    const qsizetype chosen = d.List1->selectedItems().size();
    const bool apart = d.List1->currentItem() && !d.List1->currentItem()->isSelected();
    d.Combo2->setCurrentIndex(rnd.bounded(d.Combo2->count()));
    // The teacher box is set two times in five, Combo4 one time in four and only while it is
    // shown.
    if (rnd.bounded(5) < 2) d.Combo3->setCurrentIndex(rnd.bounded(d.Combo3->count()));
    if (!d.Combo4->isHidden() && rnd.bounded(4) == 0)
        d.Combo4->setCurrentIndex(rnd.bounded(d.Combo4->count()));
    // The dialog writes the table, not the window, so the window's grid is stale from here.
    fresh = false;
    // One to four clicks, stopping early once the test has failed.
    for (int k = 0, n = 1 + rnd.bounded(4); k < n && !QTest::currentTestFailed(); ++k) {
        platform::GridModel &g = d.fgrid->grid();
        // With the current class not a selected one, half the time a cell of a fixed lesson of the first
        // selected class (the grid shows the current class).
        QPair<int, int> cell = apart && rnd.bounded(2)
                                   ? fixedCellOf(d.List1->selectedItems().first()->data(Qt::UserRole).toInt())
                                   : QPair<int, int>{0, 0};
        // Fallbacks in turn: half the time a cell with text, else any cell; {0, 0} stays only on a
        // grid without period cells.
        if (cell.first == 0 && rnd.bounded(2)) cell = randomCell(g, true);
        if (cell.first == 0) cell = randomCell(g, false);
        // Now and then the course and teacher the cell shows: the click that clears a fixed lesson.
        const QStringList lines = g.text(cell.first, cell.second).split(QStringLiteral("\r\n"));
        // A cell's text holds the course on its first line and the teacher on its second; findText
        // gives -1 for a teacher not in the box, which qMax turns into index 0.
        if (!lines.first().isEmpty() && rnd.bounded(2)) {
            d.Combo2->setCurrentIndex(d.Combo2->findText(lines.first()));
            d.Combo3->setCurrentIndex(lines.size() > 1 ? qMax(0, d.Combo3->findText(lines.at(1))) : 0);
        }
        d.fgrid_Click(cell.first, cell.second);
        // The course is read after the click, so the step names what the dialog holds then.
        const QString op = QStringLiteral("fix %1 for %2 classes%3 at %4,%5")
                               .arg(d.Combo2->currentText())
                               .arg(chosen)
                               .arg(apart ? QStringLiteral(", another one current") : QString())
                               .arg(cell.first)
                               .arg(cell.second);
        audit(op);
        checkDialogGrid(d, op);
    }
    dialogClosed();
}

// Only placed (flag=1) rows with conaid 0 count. The class is matched inside bans in its framed
// form, ":7:" for 7, so class 17 does not match. A lesson at xq 2, jieno 3 is grid cell (3, 3):
// row jieno, column xq+1.
QPair<int, int> RandomOps::fixedCellOf(int banid)
{
    platform::DbQuery q =
        p.db.query(QStringLiteral("select jieno, xq from %1 where conaid=0 and flag=1 and instr(bans, ?)>0 "
                                  "order by conbid")
                       .arg(p.st.conb()),
                   {QStringLiteral(":%1:").arg(banid)});
    QList<QPair<int, int>> cells;
    while (q.next())
        cells << qMakePair(q.value(0).toInt(), q.value(1).toInt() + 1);
    return cells.isEmpty() ? QPair<int, int>{0, 0} : cells.at(rnd.bounded(int(cells.size())));
}

// A missing row gives all zeros. banid is the text between the first two colons of bans: ":12:15:"
// gives 12.
RandomOps::Row RandomOps::row(int conbid)
{
    platform::DbQuery q = p.db.query(
        QStringLiteral("select flag, xq, jieno, kid, jsid, bans from %1 where conbid=?").arg(p.st.conb()),
        {conbid});
    if (!q.next()) return {};
    return {q.value(0).toInt(), q.value(1).toInt(),
            q.value(2).toInt(), q.value(3).toInt(),
            q.value(4).toInt(), q.value(5).toString().section(QLatin1Char(':'), 1, 1).toInt()};
}

bool RandomOps::takeOutLesson(int conbid)
{
    const Row r = row(conbid);
    // An unplaced lesson needs no window: true at once.
    if (r.flag == 0) return true;
    manual::ManWindow &w = window();
    w.EndDt();
    if (!w.chooseNodeByKey(nodeOf(conbid, false))) return false;
    // Once the node is chosen the grid counts as drawn whole, so fresh is set.
    fresh = true;
    // The window's pick list is replaced for the double-click so that, on a cell holding several
    // lessons, conbid is the one taken out; the saved one is put back right after.
    const manual::PickOut pick = w.pickOut;
    w.pickOut = [conbid](const QList<manual::LessonItem> &) { return conbid; };
    w.fgrid_DblClick(r.jieno, r.xq + 1);
    w.pickOut = pick;
    const QString op = QStringLiteral("take out lesson %1 at %2,%3").arg(conbid).arg(r.jieno).arg(r.xq + 1);
    audit(op);
    compareGrid(op);
    // The answer is read back from the table, not from what the window reports.
    return row(conbid).flag == 0;
}

void RandomOps::dropOn(int conbid, const QString &node, int xq, int jieno)
{
    manual::ManWindow &w = window();
    w.EndDt();
    // A node that cannot be chosen, or a lesson not in its list under key "F" plus its id, ends
    // the step silently.
    if (!w.chooseNodeByKey(node)) return;
    fresh = true;
    if (!w.lv->selectKey(QStringLiteral("F%1").arg(conbid))) return;
    w.fgrid_DragDrop(jieno, xq + 1);
    const QString op =
        QStringLiteral("drop lesson %1 on %2,%3 of %4").arg(conbid).arg(jieno).arg(xq + 1).arg(node);
    audit(op);
    compareGrid(op);
}

void RandomOps::fixFor(int banid, int kid, bool otherCourse, int jsid, int xq, int jieno)
{
    manual::frmprepk d(p.st, prepkRules());
    prepareDialog(d);
    d.Form_Load();
    d.Timer1->stop();
    d.Combo1->setCurrentIndex(0); // every class
    QListWidgetItem *item = nullptr;
    // The class is found by its id in the item's UserRole data; none found ends the step through
    // dialogClosed.
    for (int i = 0; i < d.List1->count() && !item; ++i)
        if (d.List1->item(i)->data(Qt::UserRole).toInt() == banid) item = d.List1->item(i);
    int course = d.Combo2->findData(kid);
    // otherCourse picks uniformly among the other entries: other runs 0 to count-2 and skips
    // course by one. With 4 courses and course 1, other 0, 1, 2 gives 0, 2, 3. A kid not in the
    // box (course -1) takes other as is.
    if (otherCourse && d.Combo2->count() > 1) {
        const int other = rnd.bounded(d.Combo2->count() - 1);
        course = course < 0 || other < course ? other : other + 1;
    }
    if (!item || course < 0) return dialogClosed();
    d.List1->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    d.List1_MouseUp();
    d.Combo2->setCurrentIndex(course);
    // jsid 0, or a teacher not in the box, leaves index 0.
    d.Combo3->setCurrentIndex(jsid > 0 ? qMax(0, d.Combo3->findData(jsid)) : 0);
    fresh = false;
    d.fgrid_Click(jieno, xq + 1);
    const QString op = QStringLiteral("fix %1 for class %2 at %3,%4")
                           .arg(d.Combo2->currentText())
                           .arg(banid)
                           .arg(jieno)
                           .arg(xq + 1);
    audit(op);
    checkDialogGrid(d, op);
    dialogClosed();
}

void RandomOps::checkDialogGrid(manual::frmprepk &d, const QString &op)
{
    const QList<QListWidgetItem *> selected = d.List1->selectedItems();
    // Only a single selected class is checked, and not after a failure.
    if (selected.size() != 1 || QTest::currentTestFailed()) return;
    // The grid shows the class it showed before the click (the current item) or the class the click wrote
    // for (the selected one).
    platform::GridModel &g = d.fgrid->grid();
    const QStringList shown = cellTexts(g);
    // showClass draws the grid for a class; the check passes on the first class whose drawing
    // equals the texts read before, and the grid is left showing it.
    for (const int banid : {d.shownClass(), selected.first()->data(Qt::UserRole).toInt()}) {
        d.showClass(banid);
        if (cellTexts(g) == shown) return;
    }
    fail(op + QStringLiteral(": the dialog's grid is not what the table holds"));
}

void RandomOps::dialogClosed()
{
    // Half the time, or after a failure, the window does not follow.
    if (QTest::currentTestFailed() || rnd.bounded(2)) return;
    const bool drew = window().followPlacements();
    // Whether or not the window drew again, its grid is now up to date, so fresh is set.
    fresh = true;
    const QString op =
        QStringLiteral("the dialog closed, the window %1").arg(drew ? "drew again" : "was up to date");
    audit(op);
    compareGrid(op);
}

void RandomOps::twoFixedOnOneCell()
{
    // The fixed lessons by the first of their classes.
    QMap<int, QList<int>> byClass;
    // Grouped by row().banid, the first class in bans.
    for (int id : lessonIds(QStringLiteral("conaid=0")))
        byClass[row(id).banid] << id;
    QList<int> classes;
    for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
        if (it.value().size() >= 2) classes << it.key();
    // With no class holding two fixed lessons the step falls back to prepk.
    if (classes.isEmpty()) return prepk();
    const int banid = classes.at(rnd.bounded(int(classes.size())));
    QList<int> ids = byClass.value(banid);
    // first is removed from ids, so second is always another lesson.
    const int first = ids.takeAt(rnd.bounded(int(ids.size())));
    const int second = ids.at(rnd.bounded(int(ids.size())));
    if (!takeOutLesson(first) || !takeOutLesson(second) || QTest::currentTestFailed()) return;
    const Row r = row(first);
    // The first lesson's cell is read after both are taken out; without a weekday and period of at
    // least 1 there is nowhere to drop.
    if (r.xq < 1 || r.jieno < 1) return;
    dropOn(second, nodeOf(first, true), r.xq, r.jieno);
    if (QTest::currentTestFailed()) return;
    // The teacher is kept half the time; the course is another one whenever the box holds more
    // than one.
    fixFor(banid, r.kid, true, rnd.bounded(2) ? r.jsid : 0, r.xq, r.jieno);
}

void RandomOps::fixedMadeLonger()
{
    const QList<int> ids = lessonIds(QStringLiteral("conaid=0"));
    // With no fixed lesson the step falls back to prepk.
    if (ids.isEmpty()) return prepk();
    const int id = ids.at(rnd.bounded(int(ids.size())));
    if (!takeOutLesson(id) || QTest::currentTestFailed()) return;
    manual::ManWindow &w = window();
    if (!w.lv->selectKey(QStringLiteral("F%1").arg(id))) return;
    // pendingLength holds 2 or 3 only while the change command runs, so the condition form sets
    // the length alone; it is reset before anything else opens the form.
    pendingLength = 2 + rnd.bounded(2);
    w.lessonCommand(2); // 修改
    audit(QStringLiteral("make fixed lesson %1 %2 periods long").arg(id).arg(pendingLength));
    pendingLength = 0;
    const Row r = row(id);
    if (QTest::currentTestFailed() || r.xq < 1 || r.jieno < 1) return;
    // Half the time fixed again through the dialog (another course one time in three, the teacher
    // kept half the time), else dropped back on its cell.
    if (rnd.bounded(2))
        fixFor(r.banid, r.kid, rnd.bounded(3) == 0, rnd.bounded(2) ? r.jsid : 0, r.xq, r.jieno);
    else
        dropOn(id, nodeOf(id, true), r.xq, r.jieno);
}

// Same range as randomCell, row by row, so two lists are equal only when every period cell shows
// the same text.
QStringList cellTexts(const platform::GridModel &g)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            out << g.text(r, c);
    return out;
}

} // namespace testing
