#include "schoolfrmman.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

#include "appstate.h"
#include "cellglide.h"
#include "frmpupout.h"
#include "gridwidget.h"
#include "kcbcomm.h"
#include "kcbgrid.h"
#include "options.h"
#include "roomgrid.h"
#include "roomprint.h"
#include "rpttemplate.h"
#include "schoolfrmdjcon.h"
#include "schoolmangrid.h"
#include "schoolmanplace.h"
#include "schoolmanswap.h"
#include "schoolmantakeout.h"

namespace school
{

namespace
{
// Focus moved to another control of the window; a message box or a popup menu over the grid does not count.
bool lostFocus(QEvent *event)
{
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}
} // namespace

namespace
{
QIcon pictureOf(int n)
{
    QStyle *s = QApplication::style();
    switch (n) {
    case 3:
        return s->standardIcon(QStyle::SP_ArrowRight);
    case 4:
        return s->standardIcon(QStyle::SP_DialogCancelButton);
    default:
        return s->standardIcon(QStyle::SP_MessageBoxWarning);
    }
}

// The lesson list: items are copied onto the grid (the list follows the placement's outcome itself); a
// right click opens the list menu.
class LessonList : public QTreeWidget
{
  public:
    explicit LessonList(frmman *owner) : QTreeWidget(owner), m_owner(owner) {}

  protected:
    void startDrag(Qt::DropActions) override { QTreeWidget::startDrag(Qt::CopyAction); }
    void mousePressEvent(QMouseEvent *e) override
    {
        QTreeWidget::mousePressEvent(e);
        if (e->button() == Qt::RightButton) {
            m_owner->prepareListMenu();
            m_owner->POP1->popup(e->globalPosition().toPoint());
        }
    }

  private:
    frmman *m_owner;
};
} // namespace

frmman::frmman(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent)
    : shell::MdiChild(frame, 108, true, parent), m_st(st)
{
    setWindowTitle(QStringLiteral("手工排课"));
    split = new QSplitter(Qt::Horizontal, this);
    tab1 = new QTabWidget(split);
    lv = new LessonList(this);
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setDragEnabled(true);
    lv->setDragDropMode(QAbstractItemView::DragOnly);
    lv->setHeaderLabels(manLessonHeaders());
    static const int divisors[7] = {5, 4, 6, 10, 8, 4, 4};
    for (int i = 0; i < 7; ++i)
        lv->setColumnWidth(i, int(6500.0 / divisors[i] / 15));
    lv->header()->setSectionsClickable(true);
    tw = new QTreeWidget(this);
    tw->setHeaderHidden(true);
    tab1->addTab(lv, QStringLiteral("未排条件"));
    tab1->addTab(tw, QStringLiteral("选择课室"));
    fgrid = new platform::GridWidget(split);
    fgrid->grid().setFixedRows(1);
    fgrid->grid().setFixedCols(2);
    split->addWidget(tab1);
    split->addWidget(fgrid);
    split->setSizes({6500 / 15, 600});

    POP1 = new QMenu(QStringLiteral("弹出1"), this);
    static const char *listCaptions[4] = {"详细", "-", "修改", "删除"};
    for (int i = 0; i < 4; ++i) {
        const QString c = QString::fromUtf8(listCaptions[i]);
        MCON[i] = c == QLatin1String("-") ? POP1->addSeparator() : POP1->addAction(c);
        if (c != QLatin1String("-"))
            connect(MCON[i], &QAction::triggered, this, [this, i] { MCON_Click(i); });
    }
    POP2 = new QMenu(QStringLiteral("弹出2"), this);
    static const char *gridCaptions[3] = {"调出此课", "-", "对调课"};
    for (int i = 0; i < 3; ++i) {
        const QString c = QString::fromUtf8(gridCaptions[i]);
        MCON1[i] = c == QLatin1String("-") ? POP2->addSeparator() : POP2->addAction(c);
        if (c != QLatin1String("-"))
            connect(MCON1[i], &QAction::triggered, this, [this, i] { MCON1_Click(i); });
    }

    connect(tw, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *n) { tw_DblClick(n); });
    connect(lv->header(), &QHeaderView::sectionClicked, this, [this](int c) { lv_ColumnClick(c); });
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] { lv_DblClick(); });
    connect(fgrid, &platform::GridWidget::dropped, this,
            [this](int r, int c, const QMimeData *) { fgrid_DragDrop(r, c); });
    connect(fgrid, &platform::GridWidget::cellClicked, this, [this](int r, int c) { fgrid_Click(r, c); });
    connect(fgrid, &platform::GridWidget::cellDoubleClicked, this,
            [this](int r, int c) { fgrid_DblClick(r, c); });
    connect(fgrid, &platform::GridWidget::cellRightClicked, this, [this](int r, int c, const QPoint &at) {
        setCurrentCell(r, c);
        prepareGridMenu();
        if (!dtmode) POP2->popup(at);
    });
    connect(fgrid, &platform::GridWidget::resized, this, [this] { relayout(); });
    fgrid->installEventFilter(this);
    glide = new CellGlide(fgrid);

    openEntry = [this](int djmode, int djid) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        school::frmdjcon form(m_st, djmode, djid, 0, this, this);
        QApplication::restoreOverrideCursor();
        form.exec();
    };
    pickOut = [this](const QList<manual::LessonItem> &items) {
        manual::frmpupout dlg(m_st, this);
        dlg.pupitems = items;
        dlg.Form_Load();
        // The school pick list has the lesson list's seven columns.
        dlg.lv->setColumnCount(7);
        dlg.lv->setHeaderLabels(manLessonHeaders());
        dlg.exec();
        return dlg.pupid;
    };

    showReport = [this](const platform::ReportDocument &doc) {
        platform::rpttemplate w(doc, this);
        w.exec();
    };
    today = [] { return QDate::currentDate(); };

    // Form_Load
    loadTree();
    refreshconb();
    relayout();
}

void frmman::resizeEvent(QResizeEvent *e)
{
    shell::MdiChild::resizeEvent(e);
    const int m = 50 / 15;
    split->setGeometry(m, m, width() - 2 * m, height() - 2 * m);
}

bool frmman::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fgrid && lostFocus(event)) EndDt();
    return shell::MdiChild::eventFilter(watched, event);
}

void frmman::loadTree()
{
    tw->clear();
    if (!m_st.conn) return;
    int count = 0;
    QSqlQuery g =
        m_st.conn->query(QStringLiteral("select xbid, name, member from zdpart order by name collate zh"));
    while (g.isActive() && g.next()) {
        auto *top = new QTreeWidgetItem(tw, {g.value(1).toString()});
        top->setData(0, KeyRole, QStringLiteral("A") + QString::number(g.value(0).toInt()));
        ++count;
        const QString term = memberTerm(g.value(2).toString());
        if (term.isEmpty()) continue;
        QSqlQuery c = m_st.conn->query(QStringLiteral("select banid, name from zdban where banid in ") +
                                       term + QStringLiteral(" order by name collate zh"));
        while (c.isActive() && c.next()) {
            auto *child = new QTreeWidgetItem(top, {c.value(1).toString()});
            child->setData(0, KeyRole,
                           QStringLiteral("B") + QString::number(c.value(0).toInt()) +
                               QStringLiteral("TTTTTTTTTT") + QString::number(count + 1));
            ++count;
        }
    }
    auto *rooms = new QTreeWidgetItem(tw, {QStringLiteral("专用室")});
    rooms->setData(0, KeyRole, QStringLiteral("AZ"));
    QSqlQuery r =
        m_st.conn->query(QStringLiteral("select roomid, name from zdroom order by name collate zh"));
    while (r.isActive() && r.next()) {
        auto *child = new QTreeWidgetItem(rooms, {r.value(1).toString()});
        child->setData(0, KeyRole, QStringLiteral("C") + QString::number(r.value(0).toInt()));
    }
}

QString frmman::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem *frmman::findKey(const QString &key) const
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (keyOf(lv->topLevelItem(i)) == key) return lv->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem *frmman::makeItem(const manual::LessonItem &it) const
{
    auto *item = new QTreeWidgetItem(it.texts);
    item->setData(0, KeyRole, it.key);
    item->setIcon(0, pictureOf(it.icon));
    return item;
}

int frmman::selectedConbid() const
{
    const QTreeWidgetItem *item = lv->currentItem();
    return item ? keyOf(item).mid(1).toInt() : 0;
}

void frmman::refreshconb()
{
    lv->clear();
    for (const manual::LessonItem &it : manRefreshconb(m_st))
        lv->addTopLevelItem(makeItem(it));
    if (lv->topLevelItemCount() > 0) lv->setCurrentItem(lv->topLevelItem(0));
}

void frmman::relayout()
{
    shell::setkcbgrid(fgrid->grid(), m_st, 1);
    refreshGrid();
}

void frmman::refreshGrid()
{
    fgrid->refresh();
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

bool frmman::chooseNodeByKey(const QString &key)
{
    QTreeWidgetItemIterator it(tw);
    for (; *it; ++it)
        if (keyOf(*it) == key || (key.startsWith(QLatin1Char('B')) && keyOf(*it).startsWith(key + "T"))) {
            tw->setCurrentItem(*it);
            tw_DblClick(*it);
            return true;
        }
    return false;
}

void frmman::lv_ColumnClick(int column)
{
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    lv->sortItems(column, m_order);
    lv->header()->setSortIndicatorShown(true);
    lv->header()->setSortIndicator(column, m_order);
}

void frmman::showkcb()
{
    manShowkcb(m_st, fgrid->grid(), ch);
    refreshGrid();
}

void frmman::showroomxq(int xq, int jieno)
{
    manShowroomxq(m_st, fgrid->grid(), ch, xq, jieno);
    refreshGrid();
}

manual::PlaceResult frmman::chkconb(int conbid, int xq, int jieno)
{
    const manual::PlaceResult r = manChkconb(m_st, ch, conbid, xq, jieno);
    if (r == manual::PlaceResult::Placed) showroomxq(xq, jieno);
    return r;
}

void frmman::setCurrentCell(int row, int col)
{
    m_row = row;
    m_col = col;
}

void frmman::fgrid_DragDrop(int row, int col)
{
    const platform::GridModel &g = fgrid->grid();
    if (row < 1 || col < 2 || row >= g.rows() || col >= g.cols()) return;
    setCurrentCell(row, col);
    if (ch.curroom == 0) {
        m_st.warn(QStringLiteral("尚没有选择课室！"));
        return;
    }
    QTreeWidgetItem *item = lv->currentItem();
    if (!item) return;
    const manual::PlaceResult r = chkconb(keyOf(item).mid(1).toInt(), col - 1, row);
    const bool dialog =
        !m_st.settings ||
        shell::ValInt(shell::option(*m_st.settings, QStringLiteral("ManDialog"), QStringLiteral("1"))) == 1;
    if (r == manual::PlaceResult::Placed) {
        if (dialog) m_st.warn(QStringLiteral("此位置排课成功！"));
        EndDt();
        delete item;
        if (lv->topLevelItemCount() > 0 && !lv->currentItem()) lv->setCurrentItem(lv->topLevelItem(0));
    } else if (r == manual::PlaceResult::Refused) {
        if (dialog) m_st.warn(QStringLiteral("此位置排课不成功！"));
    }
}

void frmman::BeginChk(int conbid)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    manBeginChk(m_st, fgrid->grid(), ch, conbid);
    QApplication::restoreOverrideCursor();
    refreshGrid();
}

void frmman::EndDt()
{
    manual::ClsGreen(m_st, fgrid->grid());
    refreshGrid();
    dtmode = false;
}

void frmman::lv_DblClick()
{
    EndDt();
    if (lv->topLevelItemCount() > 0) BeginChk(selectedConbid());
}

void frmman::addbanlesson(int conbid)
{
    manual::LessonItem it;
    if (!manAddbanlesson(m_st, conbid, it)) return;
    QTreeWidgetItem *item = makeItem(it);
    lv->addTopLevelItem(item);
    if (m_sortColumn >= 0) lv->sortItems(m_sortColumn, m_order);
    lv->setCurrentItem(item);
}

void frmman::fgrid_DblClick(int row, int col)
{
    setCurrentCell(row, col);
    if (!dtmode) OutConb();
}

void frmman::OutConb()
{
    const int xq = m_col - 1, jieno = m_row;
    const platform::GridModel &g = fgrid->grid();
    if (xq <= 0 || jieno <= 0 || ch.curroom == 0 || !g.contains(m_row, m_col)) return;
    if (g.text(m_row, m_col).trimmed().isEmpty()) return;
    const QList<manual::LessonItem> items = manCellLessons(m_st, ch, xq, jieno);
    int chosen = 0;
    if (items.size() == 1) {
        const QStringList &t = items.first().texts;
        const int js = t.value(3).toInt();
        if (js <= 0 || !m_st.ask(manTakeOutQuestion(js, t.value(0), t.value(1)))) return;
        chosen = items.first().conbid();
    } else {
        chosen = pickOut ? pickOut(items) : 0;
    }
    if (chosen <= 0) return;
    const int before = lv->topLevelItemCount();
    addbanlesson(chosen);
    if (lv->topLevelItemCount() == before) return; // the write failed: the grid stays as it was
    showroomxq(xq, jieno);
}

void frmman::prepareListMenu()
{
    const bool any = lv->topLevelItemCount() > 0;
    for (int i : {0, 2, 3})
        MCON[i]->setEnabled(any);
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
    const int id = selectedConbid();
    switch (index) {
    case 0:
        if (id > 0 && openEntry) openEntry(4, id);
        break;
    case 2:
        if (id > 0 && openEntry) openEntry(3, id);
        break;
    case 3: {
        QTreeWidgetItem *item = lv->currentItem();
        if (lv->topLevelItemCount() == 0 || !item || id <= 0) break;
        if (!m_st.ask(QStringLiteral("您确定要删除此条记录吗？"))) break;
        if (!manDeleteLesson(m_st, id)) break;
        delete item;
        break;
    }
    default:
        break;
    }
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
    if (g.cellBackground(row, col) != shell::kcbcolor::candidate()) return;
    const int ani =
        m_st.settings
            ? shell::ValInt(shell::option(*m_st.settings, QStringLiteral("ManAni"), QStringLiteral("1")))
            : 1;
    if (!manSwap(m_st, ch.curroom, m_pick, col - 1, row)) return;
    // The two texts change places; the grid is not reloaded. The exchange keeps the cells of this swap.
    const int sr = m_pick.srcjieno, sc = m_pick.srcxq + 1;
    auto exchange = [this, sr, sc, row, col] {
        platform::GridModel &m = fgrid->grid();
        const QString target = m.text(row, col).trimmed();
        m.setText(row, col, m.text(sr, sc));
        m.setText(sr, sc, target);
        refreshGrid();
    };
    if (ani == 1) {
        EndDt();
        glide->start(sr, sc, row, col, exchange);
    } else if (ani == 0) {
        EndDt();
        exchange();
    }
}

void frmman::rewriteSelectedLesson(const QString &typeName, const QStringList &columns)
{
    QTreeWidgetItem *item = lv->currentItem();
    if (!item) return;
    item->setText(0, typeName);
    for (int i = 0; i < columns.size() && i + 1 < lv->columnCount(); ++i)
        item->setText(i + 1, columns.at(i));
}

void frmman::curprint()
{
    // The page pictures a copy of the grid; the screen keeps its marks and bands.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const platform::ReportDocument doc =
        manual::roomTimetable(m_st, fgrid->grid(), ch.curnode.mid(1), today ? today() : QDate::currentDate());
    QApplication::restoreOverrideCursor();
    if (showReport) showReport(doc);
}

} // namespace school
