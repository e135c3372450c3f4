#include "school/manual/ui/schoolfrmman.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "manual/roomprint.h"
#include "manual/ui/frmman.h"
#include "platform/ui/gridwidget.h"
#include "platform/useraction.h"
#include "school/dictionary/ui/schoolfrmdjcon.h"
#include "school/manual/schoolmangrid.h"
#include "school/manual/schoolmanplace.h"
#include "school/manual/schoolmantakeout.h"
#include "school/manual/schoolmantree.h"
#include "school/manual/ui/cellglide.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"

namespace school
{

frmman::frmman(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent)
    : manual::ManWindow(frame, st, parent, manLessonHeaders(), {5, 4, 6, 10, 8, 4, 4},
                        manual::PickColumns{manLessonHeaders(), {3, 5, 6, 10, 8, 4, 4}, true},
                        QStyle::SP_MessageBoxWarning)
{
    split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tab1);
    split->addWidget(fgrid);
    split->setSizes({m_listWanted, 600});
    split->setChildrenCollapsible(false);
    connect(split, &QSplitter::splitterMoved, this, [this] { m_listWanted = split->sizes().value(0); });

    addMenuItems(
        POP1, {QStringLiteral("详细"), QStringLiteral("-"), QStringLiteral("修改"), QStringLiteral("删除")},
        MCON, [this](int i) { MCON_Click(i); });
    setLessonCommands({MCON[0], MCON[2], MCON[3]});
    POP2 = new QMenu(QStringLiteral("弹出2"), this);
    addMenuItems(POP2, {QStringLiteral("调出此课"), QStringLiteral("-"), QStringLiteral("对调课")}, MCON1,
                 [this](int i) { MCON1_Click(i); });

    connect(fgrid, &platform::GridWidget::cellClicked, this, [this](int r, int c) { fgrid_Click(r, c); });
    connect(fgrid, &platform::GridWidget::cellRightClicked, this, [this](int r, int c, const QPoint &at) {
        setCurrentCell(r, c);
        prepareGridMenu();
        if (!dtmode) POP2->popup(at);
    });
    fgrid->installEventFilter(this);
    glide = new CellGlide(fgrid);

    openEntry = [this](int djmode, int djid) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        school::frmdjcon form(m_st, djmode, djid, 0, this, this);
        QApplication::restoreOverrideCursor();
        form.exec();
    };

    // Form_Load: a window without its classes and rooms does not open, and reads no further.
    const shell::Read<QList<manual::RoomNode>> nodes = schoolManTree(m_st);
    m_treeRead =
        manual::showTree(m_st, tw, nodes, QStringLiteral("读取班别和专用室失败，没有打开手工排课："), false);
    if (m_treeRead) {
        m_nodes = nodes.value();
        refreshconb();
    }
    relayout();
    watchPlacements(m_st);
}

void frmman::resizeEvent(QResizeEvent *e)
{
    shell::MdiChild::resizeEvent(e);
    layoutPanes();
}

void frmman::layoutPanes()
{
    const int m = 50 / 15;
    split->setGeometry(m, m, width() - 2 * m, height() - 2 * m);
    // The lists yield to the week grid, which keeps room for its captions as long as they can give way.
    const int panes = split->width() - split->handleWidth();
    const int list = shell::kcbListWidth(m_listWanted * 15, (panes * 15) - shell::kcbgridMinWidth(m_st)) / 15;
    split->setSizes({list, std::max(0, panes - list)});
}

bool frmman::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fgrid && lostFocus(event)) EndDt();
    return shell::MdiChild::eventFilter(watched, event);
}

void frmman::Form_Activate()
{
    // Groups, classes and rooms may have changed in another window: the tree is read again, keeping the
    // open groups and the current node when they are still there.
    // A tree that cannot be read keeps what it offered; the reason is told once until a read goes again.
    // In an action that has found the data file held (the window comes back to the front after another
    // failed to open) it keeps what it offers without a read: the action has told the user why.
    if (platform::UserAction::waitSpent()) return;
    const shell::Read<QList<manual::RoomNode>> nodes = schoolManTree(m_st);
    if (!nodes.ok()) {
        if (m_treeRead)
            shell::warnFailure(m_st, QStringLiteral("读取班别和专用室失败，没有更新班别和专用室："),
                               nodes.result());
        m_treeRead = false;
        return;
    }
    // Nothing changed: the tree stays as the user left it, nothing of it made again.
    if (m_treeRead && manual::sameNodes(nodes.value(), m_nodes)) return;
    auto base = [](const QTreeWidgetItem *item) { return keyOf(item).section(QLatin1Char('T'), 0, 0); };
    const QString was = tw->currentItem() ? base(tw->currentItem()) : QString();
    QSet<QString> open;
    for (int i = 0; i < tw->topLevelItemCount(); ++i)
        if (tw->topLevelItem(i)->isExpanded()) open.insert(keyOf(tw->topLevelItem(i)));
    m_treeRead = manual::showTree(m_st, tw, nodes, QString(), false);
    if (m_treeRead) m_nodes = nodes.value();
    for (int i = 0; i < tw->topLevelItemCount(); ++i)
        if (open.contains(keyOf(tw->topLevelItem(i)))) tw->topLevelItem(i)->setExpanded(true);
    if (was.isEmpty()) return;
    for (QTreeWidgetItemIterator it(tw); *it; ++it)
        if (base(*it) == was) {
            tw->setCurrentItem(*it);
            return;
        }
}

bool frmman::event(QEvent *e)
{
    // The window is activated through the sub-window that holds it.
    if (e->type() == QEvent::ParentChange)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &frmman::Form_Activate, Qt::UniqueConnection);
            connect(sub, &QMdiSubWindow::windowStateChanged, this, &frmman::subWindowStateChanged,
                    Qt::UniqueConnection);
        }
    // A pick-up ends with the window's turn: a modal dialog or another window may change the table while it
    // waits, and the grid keeps the focus through that (the focus leaves it only with
    // ActiveWindowFocusReason).
    if (e->type() == QEvent::WindowDeactivate && dtmode) EndDt();
    return manual::ManWindow::event(e);
}

void frmman::subWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    if ((oldState & Qt::WindowActive) && !(newState & Qt::WindowActive) && dtmode) EndDt();
}

void frmman::refreshconb()
{
    loadList();
}

platform::DbResult frmman::listedLessons(manual::LessonRows &out) const
{
    return manRefreshconb(m_st, out);
}

void frmman::tw_DblClick(QTreeWidgetItem *node)
{
    if (tw->topLevelItemCount() == 0 || !node) return;
    const QString key = keyOf(node).trimmed();
    if (key.isEmpty() || key.startsWith(QLatin1Char('A'))) return;
    ch.curnode = key.left(1) + node->text(0).trimmed();
    ch.curroom = shell::ValInt(key.mid(1));
    setWindowTitle(QStringLiteral("手工排课 - ") + node->text(0).trimmed());
    if (ch.curroom != 0) showkcb();
}

bool frmman::showkcb()
{
    const bool read = gridRead(manShowkcb(m_st, fgrid->grid(), ch));
    refreshGrid();
    return read;
}

void frmman::showroomxq(int xq, int jieno, int js)
{
    gridRead(manShowroomxq(m_st, fgrid->grid(), ch, xq, jieno, js));
    refreshGrid();
}

manual::PlaceResult frmman::chkconb(int conbid, int xq, int jieno)
{
    return manChkconb(m_st, ch, conbid, xq, jieno);
}

int frmman::markCandidates(int conbid)
{
    return manBeginChk(m_st, fgrid->grid(), ch, conbid);
}

manual::TakeOutRules frmman::takeOutRules() const
{
    return manTakeOutRules(ch);
}

void frmman::EndDt()
{
    ClsGreen();
    dtmode = false;
    m_pick.targets.clear();
}

void frmman::fgrid_DblClick(int row, int col)
{
    setCurrentCell(row, col);
    if (!dtmode) OutConb();
}

void frmman::OutConb()
{
    takeOutAt(m_row, m_col);
}

void frmman::prepareGridMenu()
{
    const platform::GridModel &g = fgrid->grid();
    const bool text =
        g.contains(m_row, m_col) && m_row >= 1 && m_col >= 2 && !g.text(m_row, m_col).trimmed().isEmpty();
    MCON1[0]->setEnabled(text);
    MCON1[2]->setEnabled(text && !ch.isRoom());
}

void frmman::MCON_Click(int index)
{
    lessonCommand(index);
}

void frmman::MCON1_Click(int index)
{
    if (index == 0) OutConb();
    if (index == 2) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        StartDt();
        QApplication::restoreOverrideCursor();
    }
}

void frmman::StartDt()
{
    if (!ch.isClass() || ch.curroom == 0 || m_col < 2 || m_row < 1) return;
    if (manStartDt(m_st, fgrid->grid(), ch.curroom, m_col - 1, m_row, m_pick)) dtmode = true;
    refreshGrid();
}

void frmman::fgrid_Click(int row, int col)
{
    setCurrentCell(row, col);
    platform::GridModel &g = fgrid->grid();
    if (!dtmode || !g.contains(row, col) || row < 1 || col < 2) return;
    // The targets the pick-up worked out take the lesson, whatever colour a cell shows.
    if (!m_pick.targets.contains(qMakePair(col - 1, row))) return;
    const int ani =
        m_st.settings
            ? shell::ValInt(shell::option(*m_st.settings, QStringLiteral("ManAni"), QStringLiteral("1")))
            : 1;
    bool changed = false;
    const quint64 before = m_st.placementChanges;
    if (!manSwap(m_st, m_pick, col - 1, row, &changed)) {
        // The marks no longer say where the lesson may go: the pick-up ends and the grid shows the table.
        if (changed) {
            EndDt();
            showkcb();
        }
        return;
    }
    // The glide ends with the two cells' parts of the day drawn again from the table.
    ownChangesShown(before);
    const SwapPick done = m_pick;
    glide->showSwap(
        ani, done.srcjieno, done.srcxq + 1, row, col, [this] { EndDt(); },
        [this, done, row, col] {
            // The two cells' parts of the day, of whatever grid is shown when the glide ends.
            if (ch.curroom == 0) return;
            showroomxq(done.srcxq, done.srcjieno);
            showroomxq(col - 1, row);
        });
}

void frmman::curprint()
{
    // The page pictures a copy of the grid; the screen keeps its marks and bands.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The node's key tells a class (B) from a special room.
    platform::ReportDocument doc =
        manual::roomTimetable(m_st, fgrid->grid(), ch.curnode.mid(1), today ? today() : QDate::currentDate(),
                              shell::timetableTitle(ch.curnode.startsWith(QLatin1Char('B')) ? 0 : 2));
    QApplication::restoreOverrideCursor();
    if (showReport) showReport(std::move(doc));
}

} // namespace school
