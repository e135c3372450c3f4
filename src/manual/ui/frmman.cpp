#include "frmman.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

#include "appstate.h"
#include "autopk.h"
#include "candidatemark.h"
#include "djconopen.h"
#include "frmpupout.h"
#include "gridwidget.h"
#include "kcbgrid.h"
#include "mdiform1.h"
#include "options.h"
#include "roomgrid.h"
#include "roomprint.h"
#include "roomtree.h"
#include "rpttemplate.h"
#include "takeout.h"

namespace manual
{

namespace
{
// The list's small pictures: 2 not yet scheduled, 3 placed, 4 unplaced after scheduling.
QIcon pictureOf(int n)
{
    QStyle *s = QApplication::style();
    switch (n) {
    case 2:
        return s->standardIcon(QStyle::SP_MessageBoxInformation);
    case 3:
        return s->standardIcon(QStyle::SP_ArrowRight);
    case 4:
        return s->standardIcon(QStyle::SP_DialogCancelButton);
    default:
        return s->standardIcon(QStyle::SP_FileIcon);
    }
}

// The lesson list: items are dragged onto the grid; a right click opens the window's menu.
class LessonList : public QTreeWidget
{
  public:
    explicit LessonList(frmman *owner) : QTreeWidget(owner), m_owner(owner) {}

  protected:
    // A lesson is only ever copied onto the grid: a move would let the view drop the item by itself, while
    // the list follows the placement's outcome instead.
    void startDrag(Qt::DropActions) override { QTreeWidget::startDrag(Qt::CopyAction); }
    void mousePressEvent(QMouseEvent *e) override
    {
        QTreeWidget::mousePressEvent(e);
        if (e->button() == Qt::RightButton) {
            m_owner->prepareMenu();
            m_owner->POP1->popup(e->globalPosition().toPoint());
        }
    }

  private:
    frmman *m_owner;
};

// The bar between the panes; its mouse events go to the window with x in twips.
class SplitterBar : public QFrame
{
  public:
    explicit SplitterBar(frmman *owner) : QFrame(owner), m_owner(owner)
    {
        setCursor(Qt::SplitHCursor);
        setAutoFillBackground(true);
    }

  protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        m_owner->Splitter_MouseDown(e->button() == Qt::LeftButton ? 1 : 2, e->position().x() * 15);
    }
    void mouseMoveEvent(QMouseEvent *e) override { m_owner->Splitter_MouseMove(e->position().x() * 15); }
    void mouseReleaseEvent(QMouseEvent *e) override { m_owner->Splitter_MouseUp(e->position().x() * 15); }

  private:
    frmman *m_owner;
};

void setColour(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

constexpr int Twips = 15; // twips a pixel
} // namespace

frmman::frmman(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent)
    : shell::MdiChild(frame, 108, true, parent), m_st(st)
{
    setWindowTitle(QStringLiteral("手工排课"));
    Splitter = new SplitterBar(this);
    setColour(Splitter, palette().color(QPalette::Button));

    tab1 = new QTabWidget(this);
    lv = new LessonList(this);
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setDragEnabled(true);
    lv->setDragDropMode(QAbstractItemView::DragOnly);
    lv->setHeaderLabels(lessonHeaders());
    static const int divisors[10] = {7, 5, 4, 10, 6, 10, 8, 4, 4, 6};
    for (int i = 0; i < 10; ++i)
        lv->setColumnWidth(i, int(6500.0 / divisors[i] / 15));
    lv->header()->setSectionsClickable(true);
    tw = new QTreeWidget(this);
    tw->setHeaderHidden(true);
    tab1->addTab(lv, QStringLiteral("未排条件"));
    tab1->addTab(tw, QStringLiteral("选择课室"));

    fgrid = new platform::GridWidget(this);
    fgrid->grid().setFixedRows(1);
    fgrid->grid().setFixedCols(2);

    POP1 = new QMenu(QStringLiteral("弹出1"), this);
    static const char *captions[11] = {"详细",     "-",          "修改",        "删除",
                                       "-",        "显示讲授课", "显示实操课",  "显示体育课",
                                       "显示所有", "-",          "自动排此条件"};
    for (int i = 0; i < 11; ++i) {
        const QString c = QString::fromUtf8(captions[i]);
        if (c == QLatin1String("-")) {
            mcon[i] = POP1->addSeparator();
        } else {
            mcon[i] = POP1->addAction(c);
            connect(mcon[i], &QAction::triggered, this, [this, i] { mcon_Click(i); });
        }
    }

    connect(tw, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *n) { tw_DblClick(n); });
    connect(lv->header(), &QHeaderView::sectionClicked, this, [this](int c) { lv_ColumnClick(c); });
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] { lv_DblClick(); });
    connect(fgrid, &platform::GridWidget::dropped, this,
            [this](int r, int c, const QMimeData *) { fgrid_DragDrop(r, c); });
    connect(fgrid, &platform::GridWidget::cellDoubleClicked, this,
            [this](int r, int c) { fgrid_DblClick(r, c); });
    connect(fgrid, &platform::GridWidget::resized, this, [this] { relayout(); });

    openEntry = [this](int djmode, int djid) {
        conditions::openConditionForm(m_st, this, djmode, djid, 0, nullptr, this);
    };
    runAutopk = [this](int conbid) {
        shell::MDIForm1 *f = this->frame();
        std::unique_ptr<shell::Progress> progress;
        if (f && f->services().progressWindow) progress = f->services().progressWindow(f);
        return engine::autopk(m_st, conbid, progress.get(), [f] {
            if (f && f->services().showInfo) f->services().showInfo(f, shell::InfoMode::Statistics);
        });
    };
    pickOut = [this](const QList<LessonItem> &items) {
        frmpupout dlg(m_st, this);
        dlg.pupitems = items;
        dlg.Form_Load();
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
    refreshconb(false, 0);
    relayout();
}

void frmman::loadTree()
{
    tw->clear();
    for (const RoomNode &n : roomTree(m_st)) {
        auto *top = new QTreeWidgetItem(tw, {n.text});
        top->setData(0, KeyRole, n.key);
        for (const RoomNode &r : n.children) {
            auto *child = new QTreeWidgetItem(top, {r.text});
            child->setData(0, KeyRole, r.key);
        }
        top->setExpanded(true);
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

QTreeWidgetItem *frmman::makeItem(const LessonItem &it) const
{
    auto *item = new QTreeWidgetItem(it.texts);
    item->setData(0, KeyRole, it.key);
    item->setData(0, IconRole, it.icon);
    item->setIcon(0, pictureOf(it.icon));
    return item;
}

int frmman::selectedConbid() const
{
    const QTreeWidgetItem *item = lv->currentItem();
    if (!item || !item->isSelected()) return 0;
    return keyOf(item).mid(1).toInt();
}

void frmman::refreshconb(bool showAll, int lx)
{
    lv->clear();
    for (const LessonItem &it : manual::refreshconb(m_st, showAll, lx))
        lv->addTopLevelItem(makeItem(it));
    if (lv->topLevelItemCount() > 0) lv->setCurrentItem(lv->topLevelItem(0));
}

void frmman::refreshGrid()
{
    fgrid->refresh();
}

void frmman::relayout()
{
    shell::setkcbgrid(fgrid->grid(), m_st, 1);
    refreshGrid();
}

void frmman::resizeEvent(QResizeEvent *e)
{
    shell::MdiChild::resizeEvent(e);
    Form_Resize();
}

void frmman::Form_Resize()
{
    const int M = margin, W = m_tabWidth;
    const int SW = width() * Twips, SH = height() * Twips;
    if (SH - 2 * M < 0 || SW - W - 128 < 0) return; // a size the panes cannot take is skipped
    auto place = [](QWidget *w, int left, int top, int wd, int ht) {
        w->setGeometry(left / Twips, top / Twips, wd / Twips, ht / Twips);
    };
    place(tab1, M - 1, M, W, SH - 2 * M);
    place(fgrid, W + M + 29, M, SW - W - 128, SH - 2 * M);
    m_barLeft = W + 49;
    place(Splitter, m_barLeft, M, 30, SH - 2 * M);
    relayout();
}

void frmman::Splitter_MouseDown(int button, double x)
{
    if (button == 1) {
        setColour(Splitter, QColor(0x80, 0x80, 0x80));
        splitx = int(qRound(x));
        return;
    }
    if (splitx != NoDrag) Splitter_MouseUp(x);
    splitx = NoDrag;
}

void frmman::Splitter_MouseMove(double x)
{
    if (splitx == NoDrag || qRound(x) == splitx) return;
    m_barLeft += int(qRound(x));
    Splitter->move(m_barLeft / Twips, margin / Twips);
    splitx = int(qRound(x));
}

void frmman::Splitter_MouseUp(double x)
{
    if (splitx == NoDrag) return;
    if (qRound(x) != splitx) {
        m_barLeft += int(qRound(x));
        Splitter->move(m_barLeft / Twips, margin / Twips);
    }
    splitx = NoDrag;
    setColour(Splitter, palette().color(QPalette::Button));
    const int SW = width() * Twips;
    const int L = m_barLeft;
    if (L > 60 && L < SW - 60)
        m_tabWidth = L - (margin - 1);
    else if (L <= 60)
        m_tabWidth = 60;
    else
        m_tabWidth = SW - 60;
    Form_Resize();
}

void frmman::showkcb()
{
    manual::showkcb(m_st, fgrid->grid(), ms);
    refreshGrid();
}

void frmman::showroomxq(int roomid, int xq, int jieno)
{
    manual::showroomxq(m_st, fgrid->grid(), roomid, xq, jieno);
    refreshGrid();
}

void frmman::ClsGreen()
{
    manual::ClsGreen(m_st, fgrid->grid());
    refreshGrid();
}

void frmman::tw_DblClick(QTreeWidgetItem *node)
{
    if (tw->topLevelItemCount() == 0) return;
    if (!chooseNode(m_st, ms, keyOf(node), node ? node->text(0) : QString())) return;
    setWindowTitle(QStringLiteral("手工排课 - ") + ms.curnode);
    ClsGreen();
    if (ms.curroom != 0) showkcb();
}

bool frmman::chooseNodeByKey(const QString &key)
{
    QTreeWidgetItemIterator it(tw);
    for (; *it; ++it)
        if (keyOf(*it) == key) {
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
    ClsGreen();
}

PlaceResult frmman::chkconb(int conbid, int xq, int jieno)
{
    return manual::chkconb(m_st, ms, conbid, xq, jieno);
}

void frmman::fgrid_DragDrop(int row, int col)
{
    const platform::GridModel &g = fgrid->grid();
    if (row < 1 || col < 2 || row >= g.rows() || col >= g.cols()) return;
    if (ms.curroom == 0) {
        m_st.warn(QStringLiteral("尚没有选择课室！"));
        return;
    }
    QTreeWidgetItem *item = lv->currentItem();
    if (!item) return;
    const int xq = col - 1, jieno = row;
    const PlaceResult r = chkconb(keyOf(item).mid(1).toInt(), xq, jieno);
    const bool dialog = m_st.settings && shell::optionInt(*m_st.settings, QStringLiteral("ManDialog")) == 1;
    if (r == PlaceResult::Placed) {
        if (dialog) m_st.warn(QStringLiteral("此位置排课成功！"));
        const QString typeMark =
            item->text(0).trimmed() == QStringLiteral("实操课") ? QStringLiteral("(实操)") : QString();
        const QString wk = item->text(6).trimmed();
        const QString weekMark = wk == QStringLiteral("单周")   ? QStringLiteral("(单)")
                                 : wk == QStringLiteral("双周") ? QStringLiteral("(双)")
                                                                : QString();
        const QString text = item->text(2) + CellBreak + item->text(1) + typeMark + weekMark;
        writeLesson(fgrid->grid(), xq, jieno, item->text(5).toInt(), text);
        delete item;
        if (lv->topLevelItemCount() > 0 && !lv->currentItem()) lv->setCurrentItem(lv->topLevelItem(0));
        ClsGreen();
    } else if (r == PlaceResult::Refused) {
        if (dialog) m_st.warn(QStringLiteral("此位置排课不成功！"));
    }
}

void frmman::BeginChk(int conbid)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    manual::BeginChk(m_st, fgrid->grid(), ms, conbid);
    QApplication::restoreOverrideCursor();
    refreshGrid();
}

void frmman::lv_DblClick()
{
    const int id = selectedConbid();
    if (lv->topLevelItemCount() > 0 && id > 0) BeginChk(id);
}

void frmman::addbanlesson(int conbid)
{
    LessonItem it;
    if (!manual::addbanlesson(m_st, conbid, it)) return;
    QTreeWidgetItem *item = makeItem(it);
    lv->addTopLevelItem(item);
    if (m_sortColumn >= 0) lv->sortItems(m_sortColumn, m_order); // once on, sorting places new items too
    lv->setCurrentItem(item);
}

void frmman::fgrid_DblClick(int row, int col)
{
    const int xq = col - 1;
    if (xq <= 0 || row <= 0 || ms.curroom == 0) return;
    const platform::GridModel &g = fgrid->grid();
    if (!g.contains(row, col)) return;
    const QString text = g.text(row, col).trimmed();
    if (text.isEmpty()) return;
    const int roomid = ms.gridRoomid();
    const QList<LessonItem> items = cellLessons(m_st, roomid, xq, row);
    int chosen = 0;
    if (singleLessonText(text)) {
        if (items.isEmpty()) return;
        int js = 0;
        QString banc, lesson;
        if (!lessonBrief(m_st, items.first().conbid(), js, banc, lesson)) return;
        if (!m_st.ask(takeOutQuestion(js, banc, lesson))) return;
        chosen = items.first().conbid();
    } else {
        chosen = pickOut ? pickOut(items) : 0;
    }
    if (chosen <= 0) return;
    const int before = lv->topLevelItemCount();
    addbanlesson(chosen);
    if (lv->topLevelItemCount() == before) return; // the write failed: the grid stays as it was
    showroomxq(roomid, xq, row);
}

void frmman::prepareMenu()
{
    const bool any = lv->topLevelItemCount() > 0;
    for (int i : {0, 2, 3, 10})
        mcon[i]->setEnabled(any);
}

void frmman::mcon_Click(int index)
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
        if (!deleteLesson(m_st, id)) break;
        delete item;
        if (lv->topLevelItemCount() > 0 && !lv->currentItem()) lv->setCurrentItem(lv->topLevelItem(0));
        break;
    }
    case 5:
    case 6:
    case 7:
        refreshconb(false, index - 4);
        break;
    case 8:
        refreshconb(false, 0);
        break;
    case 10: {
        QTreeWidgetItem *item = lv->currentItem();
        if (!item || id <= 0 || !runAutopk) break;
        const int p = lv->indexOfTopLevelItem(item) + 1;
        if (runAutopk(id)) {
            delete lv->takeTopLevelItem(p - 1);
            lv->clearSelection();
            if (p > 1)
                lv->setCurrentItem(lv->topLevelItem(p - 2));
            else
                lv->setCurrentItem(nullptr);
        } else {
            m_st.warn(QStringLiteral("此课没有排成功！"));
        }
        break;
    }
    default:
        break;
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
    if (ms.curroom == 0) {
        m_st.warn(QStringLiteral("目前尚没有选定课室！"));
        return;
    }
    const platform::ReportDocument doc =
        roomTimetable(m_st, fgrid->grid(), ms.curnode, today ? today() : QDate::currentDate());
    // The screen grid loses its candidate marks as the printed picture does, and keeps its bands.
    shell::setkcbgrid(fgrid->grid(), m_st, 0);
    shell::setkcbgrid(fgrid->grid(), m_st, -1);
    refreshGrid();
    if (showReport) showReport(doc);
}

} // namespace manual
