#include "reports/ui/frmreport1.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QHash>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <algorithm>
#include <array>

#include "platform/ui/desktopexport.h"
#include "platform/ui/gridwidget.h"
#include "platform/ui/rpttemplate.h"
#include "reports/dwitem.h"
#include "reports/kcbprint.h"
#include "reports/kcbtext.h"
#include "reports/taskbook.h"
#include "reports/taskprint.h"
#include "reports/taskword.h"
#include "reports/ui/findkcb.h"
#include "reports/workload.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/ui/mdiform1.h"

namespace reports
{

namespace
{

constexpr int Tw = platform::GridWidget::TwipsPerPixel;
constexpr int Margin = 50; // twips between the window's edges and its controls

// The view's grid before it is laid out: its font, the fixed header row and the two label columns.
void prepareGrid(platform::GridModel &g)
{
    g.setFont(platform::GridFont{QStringLiteral("宋体"), 9, false});
    g.setFixedRows(1);
    g.setFixedCols(2); // part of the day and period number
}

// The rows of the lists: one line each, every text the name, 160 blanks and the id. A list that measured
// each row for its layout would lay out every one of those blanks, thousands of rows at a time (most of the
// time of opening the window on a large school); so the list takes one size for all its rows
// (setUniformItemSizes), which it asks of this delegate once whenever its rows change: as wide as its
// widest row, so that every row is drawn whole and can be scrolled to its end as before, and as high as a
// row of Chinese text or the widest row, whichever is higher (a row's height is its font's). The widest row
// is found by adding up the widths of its characters, kept once each, and then measured as drawn.
class EntryDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QAbstractItemModel *model = index.model();
        if (!model) return QStyledItemDelegate::sizeHint(option, index);
        if (option.font != m_font) {
            m_font = option.font;
            m_ascii = unknownAdvances();
            m_advances.clear();
        }
        QModelIndex widest = index;
        qint64 widestWidth = -1;
        for (int row = 0, n = model->rowCount(index.parent()); row < n; ++row) {
            const QModelIndex at = model->index(row, index.column(), index.parent());
            const qint64 w = estimatedWidth(at.data(Qt::DisplayRole).toString(), option.fontMetrics);
            if (w > widestWidth) {
                widestWidth = w;
                widest = at;
            }
        }
        QSize size = QStyledItemDelegate::sizeHint(option, widest);
        QStyleOptionViewItem chinese = option;
        initStyleOption(&chinese, widest);
        chinese.text = QStringLiteral("课表");
        const QWidget *widget = option.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        size.setHeight(
            qMax(size.height(),
                 style->sizeFromContents(QStyle::CT_ItemViewItem, &chinese, QSize(), widget).height()));
        return size;
    }

  private:
    qint64 estimatedWidth(const QString &text, const QFontMetrics &fm) const
    {
        qint64 w = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < m_ascii.size()) { // the blanks and the id's digits, most of every text
                if (m_ascii[u] < 0) m_ascii[u] = fm.horizontalAdvance(c);
                w += m_ascii[u];
                continue;
            }
            auto it = m_advances.constFind(u);
            if (it == m_advances.cend()) it = m_advances.insert(u, fm.horizontalAdvance(c));
            w += *it;
        }
        return w;
    }

    mutable QFont m_font;
    mutable std::array<int, 128> m_ascii = unknownAdvances();
    mutable QHash<char16_t, int> m_advances;

    static std::array<int, 128> unknownAdvances()
    {
        std::array<int, 128> a;
        a.fill(-1);
        return a;
    }
};

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmReport1::frmReport1(shell::AppState &st, shell::MDIForm1 *frame, QWidget *parent)
    : frmReport1(st, Variant(), frame, parent)
{
}

frmReport1::frmReport1(shell::AppState &st, const Variant &v, shell::MDIForm1 *frame, QWidget *parent)
    : shell::MdiChild(frame, shell::Child::Report1, parent), variant(v), m_st(st)
{
    setWindowTitle(QStringLiteral("课程报表"));
    tab1 = new QTabWidget(this);
    static const char *const tabs[3] = {"班别", "教师", "课室"};
    for (int i = 0; i < 3; ++i) {
        List[i] = new QListWidget;
        List[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        List[i]->setUniformItemSizes(true);
        List[i]->setItemDelegate(new EntryDelegate(List[i]));
        List[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        tab1->addTab(List[i], QString::fromUtf8(tabs[i]));
        connect(List[i], &QListWidget::itemDoubleClicked, this, [this, i](QListWidgetItem *item) {
            if (!item) return;
            const QString t = item->text();
            if (m_st.curzt >= 1 && m_st.kbid >= 1 && viewkcb(i, shell::ValInt(t.right(10)))) m_tag = t;
        });
        connect(List[i], &QListWidget::customContextMenuRequested, this, [this, i](const QPoint &pos) {
            preparePopup(i);
            POP1->popup(List[i]->viewport()->mapToGlobal(pos));
        });
    }
    fgrid = new platform::GridWidget(this);
    prepareGrid(fgrid->grid());
    connect(fgrid, &platform::GridWidget::resized, this, [this] { layoutGrid(); });

    Splitter = new QFrame(this);
    Splitter->setCursor(Qt::SplitHCursor);
    Splitter->setAutoFillBackground(true);
    Splitter->installEventFilter(this);

    POP1 = new QMenu(QStringLiteral("弹出"), this);
    static const char *const items[9] = {
        "打开课表", "-", "全选", "全不选", "查找...", "-", "输出", "打印课表", "打印《教学任务书》至Word"};
    for (int i = 0; i < 9; ++i) {
        if (QLatin1String(items[i]) == QLatin1String("-")) {
            VIEW1[i] = POP1->addSeparator();
        } else {
            VIEW1[i] = POP1->addAction(QString::fromUtf8(items[i]));
            connect(VIEW1[i], &QAction::triggered, this, [this, i] { VIEW1_Click(i); });
        }
    }

    showReport = [this](platform::ReportDocument doc) {
        platform::rpttemplate::showModal(std::move(doc), this, m_st.prompter);
    };
    findDialog = [this](int &lb) { return findkcb::ask(m_st, lb, findkcb::university(), this); };
    exportDesk = platform::desktopExport(this);
    if (frame) progressWindow = frame->progressMaker();

    // One message for lists that cannot be read, not one a list.
    m_listsRead = m_st.kbid < 1 || m_st.curzt < 1 || (refreshdw(0) && refreshdw(1) && refreshdw(2));
    m_tag.clear();
    resize(800, 500);
    layoutWindow();
    watchPlacements(m_st);
}

frmReport1::~frmReport1() = default;

bool frmReport1::refreshdw(int lb)
{
    const shell::Read<QStringList> entries =
        variant.entries ? variant.entries(lb) : reports::refreshdw(m_st, lb);
    if (!entries.ok()) {
        shell::warnFailure(m_st, listsReadFailed(), entries.result());
        return false;
    }
    QListWidget *list = List[lb >= 0 && lb <= 2 ? lb : 2];
    list->clear();
    list->addItems(entries.value());
    return true;
}

bool frmReport1::viewkcb(int lb, int id)
{
    // Read into a grid laid out anew in the week as it now is: one that cannot be read leaves the grid shown
    // as it was.
    platform::GridModel g = laidOutGrid();
    const platform::DbResult read =
        variant.timetable ? variant.timetable(g, lb, id) : reports::viewkcb(m_st, g, lb, id);
    if (!read) {
        shell::warnFailure(m_st, QStringLiteral("读取课表失败，没有显示课表："), read);
        return false;
    }
    fgrid->setGrid(g);
    m_shown = true;
    m_shownKind = lb;
    m_shownId = id;
    return true;
}

bool frmReport1::redrawPlacements()
{
    // The timetable shown is read again; then the lists and the grid take the room the week's days need.
    if (m_shown && !viewkcb(m_shownKind, m_shownId)) return false;
    if (!m_shown) fgrid->setGrid(laidOutGrid());
    // The grid was laid out as it was read; it is laid out again only if its size changes (resized).
    placeControls();
    return true;
}

platform::GridModel frmReport1::laidOutGrid() const
{
    // A new grid at the size of the one shown, so that nothing of an earlier week stays on it (the band
    // colour of a period now in another part of the day).
    const platform::GridModel &shown = fgrid->grid();
    platform::GridModel g;
    prepareGrid(g);
    g.setWidth(shown.width());
    g.setHeight(shown.height());
    shell::setkcbgrid(g, m_st, -1);
    if (g.contains(shown.row(), shown.col())) g.setCurrent(shown.row(), shown.col());
    return g;
}

void frmReport1::layoutGrid()
{
    // A new size keeps the cell the user had chosen.
    platform::GridModel &g = fgrid->grid();
    const int row = g.row(), col = g.col();
    shell::setkcbgrid(g, m_st, -1);
    if (g.contains(row, col)) g.setCurrent(row, col);
    fgrid->refresh();
}

void frmReport1::selectTab(int index)
{
    if (index >= 0 && index <= 2) tab1->setCurrentIndex(index);
}

QString frmReport1::currentEntry(int lb) const
{
    const QListWidgetItem *item = List[lb]->currentItem();
    return item ? item->text() : QString();
}

QString frmReport1::selectedEntryText(int list) const
{
    if (list < 0 || list > 2) return {};
    const QListWidgetItem *item = List[list]->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

int frmReport1::listCount(int list) const
{
    return list >= 0 && list <= 2 ? List[list]->count() : 0;
}

QStringList frmReport1::selectedEntries(int lb) const
{
    QStringList out;
    const int n = List[lb]->count();
    for (int i = 0; i < n; ++i)
        if (List[lb]->item(i)->isSelected()) out << List[lb]->item(i)->text();
    return out;
}

QList<QPair<QString, int>> frmReport1::selectedEntities(int lb) const
{
    QList<QPair<QString, int>> out;
    for (const QString &s : selectedEntries(lb)) {
        const QString t = shell::Trim(s);
        out.append({shell::Trim(t.left(120)), shell::ValInt(t.right(20))});
    }
    return out;
}

void frmReport1::preparePopup(int i)
{
    VIEW1[8]->setVisible(false);
    VIEW1[6]->setText(i == 0   ? QStringLiteral("预览《教学任务书》")
                      : i == 1 ? QStringLiteral("输出《教师工作量》")
                               : QStringLiteral("输出《课室利用率》"));
    if (i == 0) VIEW1[8]->setVisible(List[0]->selectedItems().size() == 1 && m_st.js1 == 4 && m_st.js2 == 3);
    if (variant.roomOutputOnly) {
        VIEW1[8]->setVisible(false);
        VIEW1[6]->setVisible(i == 2);
    }
    const bool any = List[i]->count() > 0;
    for (int k : {0, 2, 3, 4, 6, 7})
        VIEW1[k]->setEnabled(any);
    if (List[i]->selectedItems().size() > 1) VIEW1[0]->setEnabled(false);
    VIEW1[4]->setEnabled(true);
}

void frmReport1::VIEW1_Click(int index)
{
    bool refused = false;
    if (m_st.kbid == 0) {
        m_st.warn(QStringLiteral("尚没有打开课表！"));
        refused = true;
    }
    if (m_st.curzt == 0) {
        m_st.warn(QStringLiteral("当前尚未分解条件！"));
        refused = true;
    }
    if (refused) return;

    int lb = tab1->currentIndex();
    const QString t = currentEntry(lb);
    const int id = shell::ValInt(t.right(20));
    switch (index) {
    case 0: {
        bool shown = false;
        {
            WaitCursor wait;
            shown = viewkcb(lb, id);
        }
        if (!shown) break;
        m_tag = t;
        break;
    }
    case 2:
        List[lb]->selectAll();
        break;
    case 3:
        List[lb]->clearSelection();
        break;
    case 4: {
        const FindQuery q = findDialog ? findDialog(lb) : FindQuery();
        if (q.isEmpty()) return;
        if (lb < 0 || lb > 2) lb = 0;
        const shell::Read<QList<QPair<int, QString>>> found = runFind(m_st, q);
        if (!found.ok()) {
            shell::warnFailure(m_st, findFailed(), found.result());
            break;
        }
        tab1->setCurrentIndex(lb);
        List[lb]->clear();
        for (const auto &row : found.value())
            List[lb]->addItem(dwitem(row.second, row.first));
        break;
    }
    case 6: {
        if (variant.roomOutputOnly && lb != 2) break;
        if (lb == 0) {
            QList<int> classes;
            for (const auto &entity : selectedEntities(0))
                classes << entity.second;
            if (!classes.isEmpty()) {
                shell::TermWork work(progressWindow, QStringLiteral("正在生成教学任务书，请稍候..."));
                shell::Read<platform::ReportDocument> doc =
                    printrws(m_st, m_fgrid1, shell::IdList::text(classes), &work);
                work.finish();
                if (!doc.ok()) // a stopped book is not ok() either, and is told nothing
                    shell::warnFailure(m_st, taskBookReadFailed(), doc.result());
                else if (showReport)
                    showReport(std::move(doc).value());
            }
        }
        WaitCursor wait;
        if (lb == 1) printgzl();
        if (lb == 2) printlyl();
        break;
    }
    case 7:
        if (!List[lb]->selectedItems().isEmpty()) printkcb();
        break;
    case 8: {
        if (variant.roomOutputOnly) break;
        wordrws(m_st, id, exportDesk, progressWindow);
        break;
    }
    default:
        break;
    }
}

void frmReport1::curprint()
{
    // Before a timetable is shown the page would hold an empty week under a label without a name.
    if (!m_shown) {
        m_st.warn(QStringLiteral("没有显示课表，不能打印！"));
        return;
    }
    // The page names the kind of the timetable shown, whichever tab is in front now.
    const int kind = m_shownKind;
    platform::ReportDocument doc =
        variant.printShown ? variant.printShown(fgrid->grid(), m_tag, kind)
                           : reports::curprint(m_st, fgrid->grid(), m_tag, kind, QDate::currentDate());
    fgrid->refresh();
    if (showReport) showReport(std::move(doc));
}

void frmReport1::printkcb()
{
    const int lb = tab1->currentIndex();
    const QStringList printed = selectedEntries(lb);
    // The timetables are drawn on a copy of the grid: a print that fails part-way leaves the timetable
    // shown, its name and its kind as they were, so that printing the one shown names the one on screen.
    platform::GridModel g = fgrid->grid();
    QString tag = m_tag;
    shell::TermWork work(progressWindow, QStringLiteral("正在打印课表，请稍候..."));
    shell::Read<platform::ReportDocument> doc =
        variant.printSelected ? variant.printSelected(g, tag, lb, printed, &work)
                              : reports::printkcb(m_st, g, tag, lb, printed, QDate::currentDate(), {}, &work);
    work.finish();
    // A print that failed or was stopped (told nothing) shows nothing and leaves the view as it was.
    if (!doc.ok()) {
        shell::warnFailure(m_st, printReadFailed(), doc.result());
        return;
    }
    // The grid is left with the timetable printed last.
    fgrid->setGrid(g);
    m_tag = tag;
    if (!printed.isEmpty()) {
        m_shown = true;
        m_shownKind = lb;
        m_shownId = dwitemId(printed.last());
    }
    if (showReport) showReport(std::move(doc).value());
}

void frmReport1::printgzl()
{
    showReadReport(m_st, gzlTitle(), gzlreport(m_st, selectedEntities(1)));
}

void frmReport1::printlyl()
{
    showReadReport(m_st, lylTitle(), lylreport(m_st, selectedEntities(2)));
}

int frmReport1::shownTabWidth() const
{
    // The lists yield to the week grid: it keeps its two label columns and, for each weekday, room for its
    // caption "星期一" on one line (setkcbgrid gives the days what is left after 690 twips), so that a window
    // made narrow by tiling still shows a readable week; the lists keep at least a narrow strip, or the
    // width the user dragged them to when that is narrower.
    return shell::kcbListWidth(m_tabWidth, width() * Tw - 2 * Margin - 19 - shell::kcbgridMinWidth(m_st));
}

void frmReport1::layoutWindow()
{
    placeControls();
    layoutGrid();
}

void frmReport1::placeControls()
{
    const int m = Margin;
    const int w = width() * Tw, h = height() * Tw;
    const int t = shownTabWidth();
    const int current = tab1->currentIndex();
    auto place = [](QWidget *wdg, int l, int tp, int wd, int ht) {
        if (wd < 0 || ht < 0) return; // a size the control cannot take keeps it where it was
        wdg->setGeometry(l / Tw, tp / Tw, wd / Tw, ht / Tw);
    };
    place(tab1, m - 1, m, t, h - 2 * m);
    const int x = m + t + 19;
    place(fgrid, x, m, w - x - m + 1, h - 2 * m);
    place(Splitter, m + t - 1, m, 20, h - 2 * m);
    tab1->setCurrentIndex(current);
}

void frmReport1::dropSplitter(int left)
{
    const int w = width() * Tw;
    if (left > 60 && left < w - 60)
        m_tabWidth = left - (Margin - 1);
    else if (left <= 60)
        m_tabWidth = 60;
    else
        m_tabWidth = w - 60;
    layoutWindow();
}

void frmReport1::resizeEvent(QResizeEvent *e)
{
    shell::MdiChild::resizeEvent(e);
    layoutWindow();
}

bool frmReport1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != Splitter ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return shell::MdiChild::eventFilter(watched, event);
    auto *me = static_cast<QMouseEvent *>(event);
    // Button up (or another button during a drag): the bar follows the pointer once more, then the tabs
    // take the width up to the bar.
    auto finish = [this](int x) {
        if (x != m_dragX) Splitter->move(Splitter->x() + x / Tw, Splitter->y());
        m_dragX = 2147483647;
        Splitter->setStyleSheet(QString());
        dropSplitter(Splitter->x() * Tw);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton) {
            Splitter->setStyleSheet(QStringLiteral("background: rgb(128,128,128)"));
            m_dragX = int(me->position().x()) * Tw;
        } else if (m_dragX != 2147483647) {
            finish(int(me->position().x()) * Tw);
        }
        return true;
    case QEvent::MouseMove:
        if (m_dragX != 2147483647) {
            const int x = int(me->position().x()) * Tw;
            if (x != m_dragX) {
                Splitter->move(Splitter->x() + x / Tw, Splitter->y());
                m_dragX = x;
            }
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragX != 2147483647) finish(int(me->position().x()) * Tw);
        return true;
    default:
        return false;
    }
}

} // namespace reports
