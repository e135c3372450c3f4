#include "manual/ui/manwindow.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTreeWidget>

#include "manual/roomgrid.h"
#include "manual/ui/frmpupout.h"
#include "platform/ui/gridwidget.h"
#include "platform/ui/rpttemplate.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbgrid.h"
#include "shell/lessonkey.h"
#include "shell/options.h"

namespace manual
{

ManWindow::ManWindow(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent, const QStringList &headers,
                     const QList<int> &divisors, const PickColumns &pickColumns,
                     QStyle::StandardPixmap picture2)
    : shell::MdiChild(frame, shell::Child::Manual, parent), m_st(st), m_pickColumns(pickColumns)
{
    setWindowTitle(QStringLiteral("手工排课"));
    tab1 = new QTabWidget(this);
    lv = new LessonList(headers, picture2, this);
    lv->setDragEnabled(true);
    lv->setDragDropMode(QAbstractItemView::DragOnly);
    for (int i = 0; i < divisors.size(); ++i)
        lv->setColumnWidth(i, int(6500.0 / divisors.at(i) / 15));
    lv->header()->setSectionsClickable(true);
    tw = new QTreeWidget(this);
    tw->setHeaderHidden(true);
    tab1->addTab(lv, QStringLiteral("未排条件"));
    tab1->addTab(tw, QStringLiteral("选择课室"));
    fgrid = new platform::GridWidget(this);
    fgrid->grid().setFixedRows(1);
    fgrid->grid().setFixedCols(2);
    POP1 = new QMenu(QStringLiteral("弹出1"), this);

    connect(tw, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *n) { tw_DblClick(n); });
    connect(lv->header(), &QHeaderView::sectionClicked, this, [this](int c) { lv_ColumnClick(c); });
    connect(lv, &QAbstractItemView::doubleClicked, this, [this] { lv_DblClick(); });
    connect(lv, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        prepareListMenu();
        POP1->popup(lv->viewport()->mapToGlobal(at));
    });
    connect(fgrid, &platform::GridWidget::dropped, this,
            [this](int r, int c, const QMimeData *) { fgrid_DragDrop(r, c); });
    connect(fgrid, &platform::GridWidget::cellDoubleClicked, this,
            [this](int r, int c) { fgrid_DblClick(r, c); });
    connect(fgrid, &platform::GridWidget::resized, this, [this] { relayout(); });

    pickOut = [this](const QList<LessonItem> &items) {
        frmpupout dlg(m_st, this);
        dlg.pupitems = items;
        dlg.columns = m_pickColumns;
        dlg.Form_Load();
        dlg.exec();
        return dlg.pupid;
    };
    showReport = [this](platform::ReportDocument doc) {
        platform::rpttemplate::showModal(std::move(doc), this, m_st.prompter);
    };
    today = [] { return QDate::currentDate(); };
}

bool ManWindow::lostFocus(QEvent *event)
{
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

void ManWindow::addMenuItems(QMenu *menu, const QStringList &captions, QAction **out,
                             const std::function<void(int)> &handler)
{
    for (int i = 0; i < captions.size(); ++i) {
        if (captions.at(i) == QLatin1String("-")) {
            out[i] = menu->addSeparator();
            continue;
        }
        out[i] = menu->addAction(captions.at(i));
        connect(out[i], &QAction::triggered, this, [handler, i] { handler(i); });
    }
}

QString ManWindow::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

int ManWindow::selectedConbid() const
{
    const int row = lv->currentRow();
    if (!lv->isRowSelected(row)) return 0;
    return shell::lessonKeyId(lv->key(row));
}

void ManWindow::refreshGrid()
{
    fgrid->refresh();
}

void ManWindow::relayout()
{
    // A new size keeps the cell the user had chosen.
    platform::GridModel &g = fgrid->grid();
    const int row = g.row(), col = g.col();
    shell::setkcbgrid(g, m_st, 1);
    if (g.contains(row, col)) g.setCurrent(row, col);
    refreshGrid();
}

void ManWindow::ClsGreen()
{
    manual::ClsGreen(m_st, fgrid->grid());
    refreshGrid();
}

void ManWindow::setCurrentCell(int row, int col)
{
    m_row = row;
    m_col = col;
}

bool ManWindow::chooseNodeByKey(const QString &key)
{
    QTreeWidgetItemIterator it(tw);
    for (; *it; ++it) {
        const QString k = keyOf(*it);
        if (k == key || (key.startsWith(QLatin1Char('B')) && k.startsWith(key + QLatin1Char('T')))) {
            tw->setCurrentItem(*it);
            tw_DblClick(*it);
            return true;
        }
    }
    return false;
}

void ManWindow::lv_ColumnClick(int column)
{
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lv->header()->setSortIndicatorShown(true);
    lv->header()->setSortIndicator(column, m_order);
    lv->lessons()->sort(column, m_order);
}

void ManWindow::fgrid_DragDrop(int row, int col)
{
    const platform::GridModel &g = fgrid->grid();
    if (row < 1 || col < 2 || row >= g.rows() || col >= g.cols()) return;
    setCurrentCell(row, col);
    if (!chosen()) {
        m_st.warn(QStringLiteral("尚没有选择课室！"));
        return;
    }
    const int item = lv->currentRow();
    if (item < 0) return;
    // An item placed meanwhile elsewhere (a dialog that fixes lessons) is no lesson to place: it leaves the
    // list, and the grid shows what the table holds.
    const QString key = lv->key(item);
    const int conbid = shell::lessonKeyId(key);
    if (shell::unplacedKey(key) && noLongerUnplaced(m_st, conbid)) {
        lv->removeRow(item);
        showkcb();
        return;
    }
    const int xq = col - 1, jieno = row;
    const quint64 before = m_st.placementChanges;
    const PlaceResult r = chkconb(conbid, xq, jieno);
    const bool dialog = !m_st.settings || shell::optionInt(*m_st.settings, QStringLiteral("ManDialog")) == 1;
    if (r == PlaceResult::Placed) {
        if (dialog) m_st.inform(QStringLiteral("此位置排课成功！"));
        redrawBlock(conbid, xq);
        EndDt();
        // The row of the key: the questions of the check leave the list as it was, its order too.
        lv->removeRow(lv->rowOfKey(key));
        ownChangesShown(before);
    } else if (r == PlaceResult::Declined) {
        // A stop has said why with its own message; No to a question is answered here.
        if (dialog) m_st.warn(QStringLiteral("此位置排课不成功！"));
    }
}

void ManWindow::BeginChk(int conbid)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    markCandidates(conbid);
    QApplication::restoreOverrideCursor();
    refreshGrid();
}

void ManWindow::lv_DblClick()
{
    EndDt();
    const int id = selectedConbid();
    if (lv->count() > 0 && id > 0) BeginChk(id);
}

void ManWindow::addbanlesson(int conbid)
{
    LessonItem it;
    if (manual::addbanlesson(m_st, conbid, it, takeOutRules().listItem)) lv->add(it);
}

void ManWindow::loadList()
{
    LessonRows rows;
    const platform::DbResult read = listedLessons(rows);
    m_listRead = read.ok();
    if (!read) {
        shell::warnFailure(m_st, listFailedLead(), read);
        return;
    }
    lv->fill(std::move(rows));
}

bool ManWindow::gridRead(const platform::DbResult &read) const
{
    if (!read) shell::warnFailure(m_st, gridFailedLead(), read);
    return read.ok();
}

bool ManWindow::redrawPlacements()
{
    // Marks and a pick-up were worked out on the table as it was.
    EndDt();
    LessonRows rows = lv->lessons()->rows().emptyLike();
    // A list that cannot be read keeps what it offers: emptied, it would say every lesson was placed.
    if (const platform::DbResult read = listedLessons(rows); !read) {
        shell::warnFailure(m_st, listFailedLead(), read);
        return false;
    }
    // What the list holds keeps its place and takes its present texts; what is no longer unplaced leaves;
    // lessons unplaced elsewhere follow in the table's order. The selected lesson stays selected; when it
    // left, the list keeps a row selected as after a removal.
    lv->merge(std::move(rows));

    // The panes and the grid take the week as it now is, each period the colour of its part of the day.
    layoutPanes();
    relayout();
    ClsGreen();
    return !chosen() || showkcb();
}

void ManWindow::takeOutAt(int row, int col)
{
    const int xq = col - 1;
    const platform::GridModel &g = fgrid->grid();
    if (xq <= 0 || row <= 0 || !chosen() || !g.contains(row, col)) return;
    const QString text = g.text(row, col).trimmed();
    if (text.isEmpty()) return;
    LessonItem it;
    const quint64 before = m_st.placementChanges;
    const int conbid = takeOut(m_st, takeOutRules(), xq, row, text, pickOut, it);
    if (conbid <= 0) return;
    lv->add(it);
    // The lesson keeps its place when it is taken out: every part of the day its block touched is redrawn.
    redrawBlock(conbid, xq);
    ownChangesShown(before);
}

void ManWindow::redrawBlock(int conbid, int xq)
{
    // The parts of the day are drawn again from the table, in the text form of the part redraw: the grid
    // shows what is stored, in the order it is stored. A block that cannot be read has the whole grid drawn
    // again, which tells the reason when the grid cannot be read either.
    int jieno = 0, js = 0;
    if (!lessonBlock(m_st, conbid, jieno, js) || js <= 0) {
        showkcb();
        return;
    }
    redrawPart(xq, jieno, js);
}

void ManWindow::prepareListMenu()
{
    const bool any = lv->count() > 0;
    for (QAction *a : m_lessonCommands)
        a->setEnabled(any);
}

bool ManWindow::lessonCommand(int index)
{
    const int id = selectedConbid();
    switch (index) {
    case 0:
        if (id > 0 && openEntry) openEntry(4, id);
        return true;
    case 2:
        // A changed lesson would reach the table behind the back of a scheduling run.
        if (id > 0 && openEntry && !shell::refusedWhileRunning(m_st)) {
            // A saved change rewrites the selected item (rewriteSelectedLesson); the grid shows no unplaced
            // lesson.
            const quint64 before = m_st.placementChanges;
            openEntry(3, id);
            ownChangesShown(before);
        }
        return true;
    case 3: {
        const QString key = lv->currentKey();
        if (lv->count() == 0 || key.isEmpty() || id <= 0) return true;
        const quint64 before = m_st.placementChanges;
        if (deleteLesson(m_st, id)) {
            lv->removeRow(lv->rowOfKey(key));
            ownChangesShown(before);
        }
        return true;
    }
    default:
        return false;
    }
}

void ManWindow::rewriteSelectedLesson(const QString &typeName, const QStringList &columns)
{
    const int row = lv->currentRow();
    if (row < 0) return;
    const QStringList texts = (QStringList{typeName} + columns).mid(0, lv->columnCount());
    lv->lessons()->setTexts(row, texts);
}

} // namespace manual
