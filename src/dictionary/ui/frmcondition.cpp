/*
 * Builds the condition list window: an upper list of conditions, a lower list of the lessons of
 * the clicked condition (or of every lesson), a draggable bar between them, and two popup menus.
 * Rows come from the functions in m_variant and are wrapped as ListItem objects that show a
 * ListRow directly. Keys, double clicks and menu items all end in mcon_Click or mcon2_Click by
 * menu position. The lower list remembers its source in m_lv2Of or m_lv2All, so redrawPlacements
 * can re-read it and merge the changes in place. Bar drags run through m_drag in twips and end in
 * layoutPanes, which places both lists from m_lv1Height.
 */
#include "dictionary/ui/frmcondition.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidget>

#include "conditions/ui/djconopen.h"
#include "dictionary/conditioncommands.h"
#include "dictionary/listprint.h"
#include "dictionary/ui/treeprint.h"
#include "platform/freeelsewhere.h"
#include "shell/appstate.h"
#include "shell/lessonkey.h"
#include "shell/progress.h"
#include "shell/termwork.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/openkcb.h"

namespace dictionary
{

namespace
{

int px(int twips)
{
    // Twips to whole pixels, rounded to nearest; all geometry here is worked out in twips and
    // converted only at the Qt call.
    return qRound(twips / double(TwipsPerPixel));
}

// The four small icons: a sheet with red lines (condition), a sheet with a green exclamation mark (lesson
// before scheduling), with a green arrow (placed) and with a red cross (not placed).
QIcon listIcon(int n)
{
    // Icons are cached by n in a static array and drawn only on first request, so every row with
    // the same icon shares one QIcon; n indexes the array directly, so it must lie in 0..4.
    static QIcon icons[5];
    if (!icons[n].isNull()) return icons[n];
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 11, 14);
    if (n == IconCondition) {
        p.setPen(Qt::red);
        for (int y = 4; y <= 12; y += 3)
            p.drawLine(4, y, 11, y);
    } else if (n == IconLesson) {
        p.setPen(QPen(QColor(0, 160, 0), 2));
        p.drawLine(8, 3, 8, 9);
        p.drawPoint(8, 12);
    } else if (n == IconPlaced) {
        p.setPen(QPen(QColor(0, 160, 0), 2));
        p.drawLine(4, 8, 11, 8);
        p.drawLine(8, 5, 11, 8);
        p.drawLine(8, 11, 11, 8);
    } else {
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(4, 4, 11, 11);
        p.drawLine(11, 4, 4, 11);
    }
    p.end();
    icons[n] = QIcon(pm);
    return icons[n];
}

class WaitCursor
{
  public:
    // The wait cursor lasts as long as the object, so every return path restores it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmcondition::frmcondition(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent,
                           const ConditionListVariant &variant)
    : shell::MdiChild(frame, shell::Child::ConditionList, parent), m_st(st), m_variant(variant)
{
    setWindowTitle(QStringLiteral("课程条件"));

    lv1 = new QTreeWidget(this);
    Splitter = new QFrame(this);
    lv2 = new QTreeWidget(this);
    // Both lists share their setup: one row selected at a time, keys routed through eventFilter,
    // and a header click toggling that list's sort.
    for (QTreeWidget *lv : {lv1, lv2}) {
        lv->setRootIsDecorated(false);
        lv->setUniformRowHeights(true);
        lv->setSelectionMode(QAbstractItemView::SingleSelection);
        lv->setSelectionBehavior(QAbstractItemView::SelectRows);
        lv->setAllColumnsShowFocus(true);
        lv->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        lv->header()->setStretchLastSection(false);
        lv->header()->setSectionsClickable(true);
        lv->setContextMenuPolicy(Qt::CustomContextMenu);
        lv->installEventFilter(this);
        connect(lv->header(), &QHeaderView::sectionClicked, this,
                [this, lv](int c) { lvColumnClick(lv, c); });
    }
    connect(lv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { lv1_ItemClick(item); });
    // Double clicks act like the edit or view item of each menu (positions 2 and 0).
    connect(lv1, &QTreeWidget::itemDoubleClicked, this, [this] { mcon_Click(2); });
    connect(lv2, &QTreeWidget::itemDoubleClicked, this, [this] { mcon2_Click(0); });

    // Popup menus.
    MENUCON = new QMenu(QStringLiteral("弹出1"), this);
    // Captions are indexed by menu position and a null entry becomes a separator, so mcon[i] and
    // mcon2[i] line up with the index that mcon_Click and mcon2_Click switch on.
    const char *captions1[7] = {"增加新条件   F2", nullptr,    "修改", "删除         Del",
                                nullptr,           "分解条件", "引入"};
    for (int i = 0; i < 7; ++i) {
        mcon[i] =
            captions1[i] ? MENUCON->addAction(QString::fromUtf8(captions1[i])) : MENUCON->addSeparator();
        connect(mcon[i], &QAction::triggered, this, [this, i] { mcon_Click(i); });
    }
    MENUCON2 = new QMenu(QStringLiteral("弹出2"), this);
    const char *captions2[5] = {"修改", "删除         Del", nullptr, "清除分解条件", "查看全部条件"};
    for (int i = 0; i < 5; ++i) {
        mcon2[i] =
            captions2[i] ? MENUCON2->addAction(QString::fromUtf8(captions2[i])) : MENUCON2->addSeparator();
        connect(mcon2[i], &QAction::triggered, this, [this, i] { mcon2_Click(i); });
    }
    // Enabling is worked out again just before each opening, from the current row count and curzt.
    connect(lv1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        prepareMenu1();
        MENUCON->popup(lv1->viewport()->mapToGlobal(pos));
    });
    connect(lv2, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        prepareMenu2();
        MENUCON2->popup(lv2->viewport()->mapToGlobal(pos));
    });

    // The bar between the panes: light grey until the first drag ends.
    Splitter->setAutoFillBackground(true);
    paintBar(QColor(0xC0, 0xC0, 0xC0));
    Splitter->setCursor(Qt::SizeVerCursor);
    Splitter->installEventFilter(this);

    // Column widths follow the inner width at the time the window opens.
    int w = 800;
    // The width follows the MDI area's viewport (at least 100 pixels), or 800 without one; column
    // widths are computed from it once here and not on later resizes.
    if (frame && frame->mdiArea()) w = qMax(frame->mdiArea()->viewport()->width(), 100);
    resize(w, 600);
    setColumns(lv1, m_variant.conditionHeaders, m_variant.conditionDivisors, w * TwipsPerPixel);
    setColumns(lv2, m_variant.lessonHeaders, m_variant.lessonDivisors, w * TwipsPerPixel);

    // The form, the timetable picker and the progress window are reached only through these hooks;
    // every caller checks the hook before calling it.
    openEntry = [this](int djmode, int djid, int djfrom) {
        conditions::openConditionForm(m_st, this, djmode, djid, djfrom, this, this);
    };
    pickSource = [this] { return shell::pickTimetable(m_st, this); };
    // Null when the frame offers no progress window; callers then run without one.
    progressWindow = [frame]() -> std::unique_ptr<shell::Progress> {
        if (frame && frame->services().progressWindow) return frame->services().progressWindow(frame);
        return nullptr;
    };

    // Placements are watched only when the first read succeeded; m_listRead keeps that outcome.
    m_listRead = initcona();
    // The lessons below show whether they are placed: they follow a run, a clearing and changes by hand.
    if (m_listRead) watchPlacements(m_st);
    layoutPanes();
}

QString frmcondition::indicatorCaption() const
{
    // curzt 0 is the state before decomposition; any other value counts as decomposed.
    return m_st.curzt != 0 ? QStringLiteral("当前[分解条件]") : QStringLiteral("当前[分解前条件]");
}

void frmcondition::setColumns(QTreeWidget *list, const QStringList &headers, const QList<int> &divisors,
                              int width)
{
    // Clearing drops any existing rows. Each width is the given twips divided by that column's
    // divisor, then converted: 12000 twips with divisor 8 gives 1500 twips. divisors must hold at
    // least as many entries as headers.
    list->clear();
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    for (int i = 0; i < headers.size(); ++i)
        list->setColumnWidth(i, px(width / divisors.at(i)));
}

QString frmcondition::keyOf(const QTreeWidgetItem *item)
{
    // A null item gives an empty key, so callers can pass currentItem() unchecked.
    return item ? item->data(0, KeyRole).toString() : QString();
}

int frmcondition::iconOf(const QTreeWidgetItem *item)
{
    // A null item gives icon 0.
    return item ? item->data(0, IconRole).toInt() : 0;
}

namespace
{
// A row of either list. It holds its row as read (the texts that many rows share stay shared) and answers
// the list from it; its small icon is the one image every row of that icon shows.
class ListItem final : public QTreeWidgetItem
{
  public:
    // Item type UserType marks a ListItem; setItem and mergeLessons check that type before
    // casting.
    explicit ListItem(ListRow row) : QTreeWidgetItem(UserType), m_row(std::move(row)) {}
    const ListRow &row() const { return m_row; }
    void setRow(const ListRow &row)
    {
        m_row = row;
        emitDataChanged();
    }
    // While the item is out of its list: nobody is to be told.
    void setRowQuietly(const ListRow &row) { m_row = row; }
    // Display and edit text come from m_row: column 0 is the row text, column c is columns[c-1],
    // and past the end nothing. Key, icon and decoration are derived from the row in column 0, so
    // they follow every change of it.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (column == 0) return m_row.text;
            if (column > 0 && column <= m_row.columns.size()) return m_row.columns.at(column - 1);
            return QVariant();
        }
        if (column == 0 && role == frmcondition::KeyRole) return m_row.key();
        if (column == 0 && role == frmcondition::IconRole) return m_row.icon;
        if (column == 0 && role == Qt::DecorationRole) return listIcon(m_row.icon);
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant &value) override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0) {
            if (column == 0) {
                m_row.text = value.toString();
            } else {
                // Writing past the row's columns first pads them with empty texts: column 5 on a
                // row of 2 columns appends three entries and sets the last.
                while (m_row.columns.size() < column)
                    m_row.columns << QString();
                m_row.columns[column - 1] = value.toString();
            }
        } else if (column == 0 && role == frmcondition::IconRole) {
            m_row.icon = value.toInt();
        } else {
            // The key is the row's own: it is made from the row's letter and id, never set apart.
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        // Only changes to the row itself notify the view.
        emitDataChanged();
    }

  private:
    ListRow m_row;
};
} // namespace

void frmcondition::setItem(QTreeWidgetItem *item, const ListRow &row)
{
    // Items of any other type are left as they are.
    if (item->type() == QTreeWidgetItem::UserType) static_cast<ListItem *>(item)->setRow(row);
}

bool frmcondition::refreshLessonItem(QTreeWidgetItem *item)
{
    // True means carry on: with no item or no lessonRowNow there is nothing to refresh. A failed
    // read warns and returns false so the caller stops; a lesson that is gone leaves the item as
    // it was.
    if (!item || !m_variant.lessonRowNow) return true;
    // The key is turned into its id with lessonKeyId, and m_lv2All tells the read which listing
    // the row belongs to.
    const ListRowNow now = m_variant.lessonRowNow(m_st, shell::lessonKeyId(keyOf(item)), m_lv2All);
    if (!now.ok()) {
        shell::warnFailure(m_st, QStringLiteral("读取课程失败，没有执行："), now.result());
        return false;
    }
    if (now.value()) setItem(item, *now.value());
    return true;
}

void frmcondition::setRow(QTreeWidget *list, QList<ListRow> rows)
{
    // The items are made apart from the list and handed to it together: the list takes them in one step,
    // not one change of the list per row and cell.
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (ListRow &r : rows)
        items << new ListItem(std::move(r));
    rows.clear();
    list->addTopLevelItems(items);
    // The first row becomes current only when none is, so appending keeps the user's selection.
    if (!list->currentItem() && !items.isEmpty()) list->setCurrentItem(items.first());
    // Keep a sort the user chose in force for rows added later.
    if (list->header()->isSortIndicatorShown())
        list->sortItems(list->header()->sortIndicatorSection(), list->header()->sortIndicatorOrder());
}

bool frmcondition::setRead(QTreeWidget *list, ListRows rows, const QString &lead)
{
    // A failed read warns with lead plus the reason and leaves the list untouched.
    if (!rows.ok()) {
        shell::warnFailure(m_st, lead, rows.result());
        return false;
    }
    setRow(list, std::move(rows).value());
    return true;
}

namespace
{
QString lessonsReadFailed()
{
    return QStringLiteral("读取课程失败，没有列出课程：");
}
} // namespace

bool frmcondition::initcona(bool fresh)
{
    // The read comes before the clearing, so a failed read keeps the rows already shown; without
    // fresh the rows are appended.
    ListRows rows = m_variant.conditionRows(m_st);
    if (fresh && rows.ok()) lv1->clear();
    return setRead(lv1, std::move(rows), QStringLiteral("读取条件失败，没有列出条件："));
}

void frmcondition::lv1_ItemClick(QTreeWidgetItem *item)
{
    // Before decomposition (curzt 0) lessons are listed only when the variant allows it.
    if ((m_st.curzt == 0 && !m_variant.lessonsBeforeSplit) || !item) return;
    ListRows rows = m_variant.lessonRowsOf(m_st, keyOf(item));
    // Only a successful read replaces the lower list and makes the clicked key its source for
    // redrawPlacements; a failure keeps the old rows and source.
    if (rows.ok()) {
        lv2->clear();
        m_lv2All = false;
        m_lv2Of = keyOf(item);
    }
    setRead(lv2, std::move(rows), lessonsReadFailed());
}

void frmcondition::clearLessons()
{
    lv2->clear();
    m_lv2All = false;
    m_lv2Of.clear();
}

bool frmcondition::redrawPlacements()
{
    // Nothing listed from any source: there is nothing to re-read.
    if (!m_lv2All && m_lv2Of.isEmpty()) return true;
    // The same source the list was filled from is read again and merged, so the selection and
    // scroll position survive.
    ListRows rows = m_lv2All ? m_variant.allLessonRows(m_st) : m_variant.lessonRowsOf(m_st, m_lv2Of);
    if (!rows.ok()) {
        shell::warnFailure(m_st, lessonsReadFailed(), rows.result());
        return false;
    }
    mergeLessons(std::move(rows).value());
    return true;
}

void frmcondition::mergeLessons(QList<ListRow> rows)
{
    // Every lesson row is keyed by its id.
    QHash<int, qsizetype> fresh;
    fresh.reserve(rows.size());
    // If an id occurs twice, the later index replaces the earlier one here; the earlier row then
    // counts as not kept and is added as a new item.
    for (qsizetype i = 0; i < rows.size(); ++i)
        fresh.insert(rows.at(i).keyId, i);
    std::vector<bool> kept(size_t(rows.size()), false);
    QSet<QTreeWidgetItem *> gone;
    QList<std::pair<ListItem *, qsizetype>> changed;
    // Each ListItem is matched by id: unmatched ones are gone, matched ones mark their row kept
    // and are queued for a rewrite only when the row differs. Items of other types stay as they
    // are.
    for (int i = 0; i < lv2->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lv2->topLevelItem(i);
        if (item->type() != QTreeWidgetItem::UserType) continue;
        auto *listItem = static_cast<ListItem *>(item);
        const auto found = fresh.constFind(listItem->row().keyId);
        if (found == fresh.cend()) {
            gone.insert(item);
            continue;
        }
        kept[size_t(*found)] = true;
        if (!(listItem->row() == rows.at(*found))) changed.append({listItem, *found});
    }
    QList<QTreeWidgetItem *> added;
    // Rows that no item matched are new.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!kept[size_t(i)]) added << new ListItem(std::move(rows[i]));
    // Nothing differs: the list is left entirely alone.
    if (gone.isEmpty() && added.isEmpty() && changed.isEmpty()) return;

    // Scroll position and current item are saved before the list changes; a current item about to
    // be deleted is forgotten.
    const int scrolled = lv2->verticalScrollBar()->value();
    QTreeWidgetItem *current = lv2->currentItem();
    if (gone.contains(current)) current = nullptr;
    // Many rows that change at once (a run, a clearing) are handed to the list anew in one step: one change
    // of the list per row would take longer than the read.
    const bool anew = !gone.isEmpty() || changed.size() > 64;
    if (anew) {
        // All items leave the tree before the gone ones are deleted, so the deletes never reach
        // the view; changed items are rewritten quietly for the same reason, then everything goes
        // back in one call.
        QList<QTreeWidgetItem *> items = lv2->invisibleRootItem()->takeChildren();
        items.removeIf([&gone](QTreeWidgetItem *item) { return gone.contains(item); });
        qDeleteAll(gone);
        for (const auto &[item, row] : std::as_const(changed))
            item->setRowQuietly(rows.at(row));
        items += added;
        lv2->addTopLevelItems(items);
    } else {
        for (const auto &[item, row] : std::as_const(changed))
            item->setRow(rows.at(row));
        lv2->addTopLevelItems(added);
    }
    // The sort the user chose is applied again to the merged rows.
    if (lv2->header()->isSortIndicatorShown())
        lv2->sortItems(lv2->header()->sortIndicatorSection(), lv2->header()->sortIndicatorOrder());
    // The saved current item comes back; if it was deleted, only a rebuilt list makes its first
    // row current.
    if (current)
        lv2->setCurrentItem(current);
    else if (lv2->topLevelItemCount() > 0 && anew)
        lv2->setCurrentItem(lv2->topLevelItem(0));
    // The scroll value is restored last, after sorting and selection may have scrolled the list.
    lv2->verticalScrollBar()->setValue(scrolled);
}

void frmcondition::lvColumnClick(QTreeWidget *list, int column)
{
    // Each list keeps one order of its own and flips it on every header click, whatever the
    // column, so clicking another column flips it too.
    Qt::SortOrder &order = list == lv1 ? m_order1 : m_order2;
    order = order == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    list->header()->setSortIndicator(column, order);
    list->header()->setSortIndicatorShown(true);
    list->sortItems(column, order);
}

bool frmcondition::refusedWhileRunning() const
{
    return shell::refusedWhileRunning(m_st);
}

void frmcondition::mcon_Click(int index)
{
    // index is the position in MENUCON: 0 add, 2 edit or view, 3 delete, 5 decompose, 6 import.
    switch (index) {
    case 0:
        if (refusedWhileRunning()) return;
        if (openEntry) openEntry(1, 0, 0);
        break;
    case 2: {
        QTreeWidgetItem *item = lv1->currentItem();
        // The fixed-lesson row P has no condition to open; there is no running check, so viewing
        // still works during a run.
        if (!item || keyOf(item).startsWith(QLatin1Char('P'))) return;
        // Mode 2 with the condition's id, read as the number after the key's first letter.
        if (openEntry) openEntry(2, keyId(keyOf(item)), 0);
        break;
    }
    case 3: {
        if (lv1->topLevelItemCount() < 1) return;
        if (refusedWhileRunning()) return;
        QTreeWidgetItem *item = lv1->currentItem();
        // The question is asked even with no current item (its key then empty); only afterwards
        // does a missing item stop the deletion.
        if (!m_st.ask(m_variant.deleteConditionQuestion(m_st.curzt, keyOf(item)))) return;
        if (!item) return;
        // placementChanges is read before the write and handed to ownChangesShown once the write
        // is done.
        const quint64 before = m_st.placementChanges;
        // The row leaves the list only when its deletion was written.
        if (!m_variant.deleteCondition(m_st, keyOf(item))) return;
        // When the variant keeps the fixed row, deleting P leaves its row in the list; the lesson
        // list is emptied in either case.
        if (!(m_variant.fixedRowStays && keyOf(item) == QLatin1String("P"))) delete item;
        clearLessons();
        ownChangesShown(before);
        break;
    }
    case 5: {
        if (refusedWhileRunning()) return;
        if (!m_st.ask(splitQuestion())) return;
        // The progress window (possibly null) is made before the wait cursor, so the cursor is
        // restored before the window is destroyed; the split's outcome is not used here.
        std::unique_ptr<shell::Progress> progress = progressWindow ? progressWindow() : nullptr;
        WaitCursor wait;
        m_variant.split(m_st, progress.get());
        break;
    }
    case 6: {
        if (refusedWhileRunning()) return;
        const int source = pickSource ? pickSource() : 0;
        // 0 means no timetable was picked.
        if (source == 0) return;
        std::unique_ptr<shell::Progress> progress = progressWindow ? progressWindow() : nullptr;
        // A negative result leaves the list as it was; otherwise the conditions are read again,
        // replacing the list.
        if (importConditions(m_st, source, progress.get()) < 0) return;
        initcona(true);
        break;
    }
    default:
        break;
    }
}

void frmcondition::mcon2_Click(int index)
{
    // index is the position in MENUCON2: 0 edit or view, 1 delete, 3 clear decomposition, 4 list
    // all.
    switch (index) {
    case 0: {
        QTreeWidgetItem *item = lv2->currentItem();
        if (lv2->topLevelItemCount() < 1 || !item) return;
        // The lesson may have been placed since the list was drawn: a placed lesson is only shown.
        if (!refreshLessonItem(item)) return;
        const QString key = keyOf(item);
        // A key starting with T opens in mode 4 after a warning, even during a run; any other key
        // opens in mode 3 only when no run refuses it.
        if (key.startsWith(QLatin1Char('T'))) {
            m_st.warn(placedLessonWarning());
            if (openEntry) openEntry(4, shell::lessonKeyId(key), 1);
        } else {
            if (refusedWhileRunning()) return;
            if (openEntry) openEntry(3, shell::lessonKeyId(key), 1);
        }
        break;
    }
    case 1: {
        QTreeWidgetItem *item = lv2->currentItem();
        if (lv2->topLevelItemCount() < 1 || !item) return;
        if (refusedWhileRunning()) return;
        if (!refreshLessonItem(item)) return; // the question says whether the lesson is placed now
        const QString key = keyOf(item);
        if (!m_st.ask(m_variant.deleteLessonQuestion(key))) return;
        const quint64 before = m_st.placementChanges;
        // The item leaves the list only after the deletion was written.
        if (!deleteLesson(m_st, shell::lessonKeyId(key))) return;
        delete item;
        ownChangesShown(before);
        break;
    }
    case 3: {
        // Clearing acts only when curzt is 1, whatever the menu showed.
        if (m_st.curzt != 1) return;
        if (refusedWhileRunning()) return;
        if (!m_st.ask(clearQuestion())) return;
        const quint64 before = m_st.placementChanges;
        if (!m_variant.clearDecomposition(m_st)) return;
        // The lessons shown belonged to the cleared decomposition, so the lower list is emptied
        // and forgets its source.
        clearLessons();
        ownChangesShown(before);
        break;
    }
    case 4: {
        // Needs at least one condition row; as in lv1_ItemClick, only a successful read replaces
        // the lower list, here marked as showing every lesson.
        if (lv1->topLevelItemCount() < 1) return;
        ListRows rows = m_variant.allLessonRows(m_st);
        if (rows.ok()) {
            lv2->clear();
            m_lv2All = true;
            m_lv2Of.clear();
        }
        setRead(lv2, std::move(rows), lessonsReadFailed());
        break;
    }
    default:
        break;
    }
}

void frmcondition::prepareMenu1()
{
    // m_menu1 carries over between openings: on an empty list import and the caption keep the
    // values of the last opening.
    m_menu1 = conditionMenu(lv1->topLevelItemCount(), m_st.curzt, m_menu1);
    mcon[0]->setEnabled(true);
    mcon[2]->setText(m_menu1.editCaption);
    mcon[2]->setEnabled(m_menu1.edit);
    mcon[3]->setEnabled(m_menu1.remove);
    mcon[5]->setEnabled(m_menu1.split);
    mcon[6]->setEnabled(m_menu1.import);
}

void frmcondition::prepareMenu2()
{
    // The enabling comes from the variant's lessonMenu.
    const LessonMenu m = m_variant.lessonMenu(lv2->topLevelItemCount(), m_st.curzt);
    mcon2[0]->setEnabled(m.edit);
    mcon2[1]->setEnabled(m.remove);
    mcon2[3]->setEnabled(m.clear);
    mcon2[4]->setEnabled(m.listAll);
}

void frmcondition::appendCondition(int conaid, const QString &typeName, const QStringList &columns)
{
    ListRow r;
    // The new row's key is K followed by conaid; keyId reads the number after any first letter, so
    // edit and delete take its id from it.
    r.setKey(QLatin1Char('K'), conaid);
    r.text = typeName;
    r.icon = IconCondition;
    r.columns = columns;
    // setRow appends the row and re-sorts when a sort is shown; it becomes current only when no
    // row was.
    setRow(lv1, {std::move(r)});
}

void frmcondition::rewriteSelectedCondition(const QStringList &columns)
{
    QTreeWidgetItem *item = lv1->currentItem();
    if (!item) return;
    // Values map to list columns 1 onwards and those beyond the list's last column are dropped;
    // setText goes through ListItem::setData, so the stored row changes too.
    for (int i = 0; i < columns.size() && i + 1 < lv1->columnCount(); ++i)
        item->setText(i + 1, columns.at(i));
}

void frmcondition::rewriteSelectedConditionType(const QString &typeName)
{
    // A changed condition shows its new lesson type as the item's text.
    if (QTreeWidgetItem *item = lv1->currentItem()) item->setText(0, typeName);
}

void frmcondition::rewriteSelectedLesson(const QString &typeName, const QStringList &columns)
{
    QTreeWidgetItem *item = lv2->currentItem();
    if (!item) return;
    // Column 0 takes the type name; the other values are written as in rewriteSelectedCondition.
    item->setText(0, typeName);
    for (int i = 0; i < columns.size() && i + 1 < lv2->columnCount(); ++i)
        item->setText(i + 1, columns.at(i));
}

void frmcondition::curprint()
{
    if (lv1->topLevelItemCount() < 1) {
        m_st.warn(QStringLiteral("没有需要列印的条件！"));
        return;
    }
    // Every condition, with every lesson when they are listed, is whole-term work: the progress window, the
    // event loop's turns and 停止, which shows nothing.
    shell::TermWork work(progressWindow, QStringLiteral("正在生成打印内容，请稍候..."));
    // Each step runs only when the one before returned a value; an empty optional means the clerk
    // stopped the work, and the later steps and the report are skipped.
    std::optional<PrintSection> before = printSection(lv1, QStringLiteral("分解前："), &work);
    std::optional<PrintSection> after =
        before ? printSection(lv2, QStringLiteral("分解后："), &work) : std::nullopt;
    std::optional<QStringList> lines = after ? reportLines({*before, *after}, &work) : std::nullopt;
    if (lines) showTextReport(m_st, windowTitle(), *lines, &work);
    // finish runs whether or not the work was stopped.
    work.finish();
    // The rows read and the lines made are hundreds of thousands of texts: freed aside, a step at a time.
    platform::freeElsewhere(before ? std::move(before->rows) : QList<QStringList>(),
                            after ? std::move(after->rows) : QList<QStringList>(),
                            lines ? std::move(*lines) : QStringList());
}

bool frmcondition::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == lv1 || watched == lv2) && event->type() == QEvent::KeyPress) {
        auto *list = static_cast<QTreeWidget *>(watched);
        // Keys on an empty list go on to the list unhandled, F2 included.
        if (list->topLevelItemCount() < 1) return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // lv1: Enter edits or views, Delete deletes, F2 adds; lv2: Enter edits or views, Delete
        // deletes. Handled keys are consumed.
        if (list == lv1) {
            if (enter)
                mcon_Click(2);
            else if (key == Qt::Key_Delete)
                mcon_Click(3);
            else if (key == Qt::Key_F2)
                mcon_Click(0);
            else
                return false;
        } else {
            if (enter)
                mcon2_Click(0);
            else if (key == Qt::Key_Delete)
                mcon2_Click(1);
            else
                return false;
        }
        return true;
    }
    if (watched == Splitter) {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return false;
        auto *me = static_cast<QMouseEvent *>(event);
        // The pointer's y within the bar, in rounded twips: the offset SplitterDrag adds to
        // m_barTop.
        const int coord = qRound(me->position().y() * TwipsPerPixel);
        if (t == QEvent::MouseButtonPress) {
            // A left press starts a drag and darkens the bar; another button during a drag ends it
            // there.
            const SplitterDrag::Result r = m_drag.down(me->button() == Qt::LeftButton, coord, m_barTop);
            if (r == SplitterDrag::Started)
                paintBar(QColor(0x80, 0x80, 0x80));
            else if (r == SplitterDrag::Ended)
                endDrag();
        } else if (t == QEvent::MouseMove) {
            // During a drag only the bar moves; the lists are laid out again when the drag ends.
            if (m_drag.move(coord, m_barTop) == SplitterDrag::Moved) moveBar(m_barTop);
        } else if (m_drag.up(coord, m_barTop) == SplitterDrag::Ended) {
            endDrag();
        }
        // Every press, move and release on the bar is consumed, whether or not a drag is under
        // way.
        return true;
    }
    return shell::MdiChild::eventFilter(watched, event);
}

void frmcondition::resizeEvent(QResizeEvent *event)
{
    shell::MdiChild::resizeEvent(event);
    // Lists and bar follow the window's size; column widths do not.
    layoutPanes();
}

void frmcondition::paintBar(const QColor &color)
{
    QPalette pal = Splitter->palette();
    pal.setColor(QPalette::Window, color);
    // Splitter fills its background from the palette's Window role, so this recolours the whole
    // bar.
    Splitter->setPalette(pal);
}

void frmcondition::moveBar(int top)
{
    const int m = m_drag.splitmargin;
    const int w = width() * TwipsPerPixel;
    // Skipped when the window is no wider than its two margins together.
    if (w - 2 * m > 0) Splitter->setGeometry(px(m), px(top), px(w - 2 * m), px(BarTwips));
}

void frmcondition::dragSplitterTo(int barTop)
{
    // Sets the bar position from code and finishes it as a drag would, so the same limits apply.
    m_barTop = barTop;
    endDrag();
}

void frmcondition::endDrag()
{
    // Any drag under way ends here, and the bar takes the button colour from then on.
    m_drag.splitpos = SplitterDrag::NoDrag;
    paintBar(palette().color(QPalette::Button));
    const int m = m_drag.splitmargin;
    const int h = height() * TwipsPerPixel;
    // The lower list keeps its own limit too: the upper one grows no further than leaves it 60 twips.
    const int maxSize = h - 2 * m - (BarTwips - 1) - SplitterDrag::PaneLimit;
    // E.g. height 6000 twips, margin 50: a bar at 2000 gives the upper list 1950 unless maxSize is
    // smaller, and a bar dragged to 30 gives 60.
    m_lv1Height = SplitterDrag::firstPaneSize(m_barTop, m, h, qMax(maxSize, 0));
    layoutPanes();
}

void frmcondition::layoutPanes()
{
    const int m = m_drag.splitmargin;
    const int w = width() * TwipsPerPixel;
    const int h = height() * TwipsPerPixel;
    const int inner = w - 2 * m;
    // The bar's top is derived from the upper list's height, overlapping its last twip; this
    // replaces any bar position a drag left behind.
    m_barTop = m + m_lv1Height - 1;
    // A placement that does not fit a small window is passed over; the others still run.
    if (inner > 0) {
        lv1->setGeometry(px(m), px(m), px(inner), px(m_lv1Height));
        Splitter->setGeometry(px(m), px(m_barTop), px(inner), px(BarTwips));
    }
    // The lower list starts one twip before the bar ends: margin 50 and height 2000 put the bar at
    // 2049 and the lower list at 2049 + BarTwips.
    const int top2 = m + m_lv1Height + BarTwips - 1;
    // Its height fills the rest down to the bottom margin; when that is negative the list gets
    // height 0.
    const int h2 = h - top2 - m;
    if (inner > 0 && h2 >= 0)
        lv2->setGeometry(px(m), px(top2), px(inner), px(h2));
    else if (inner > 0)
        lv2->setGeometry(px(m), px(top2), px(inner), 0);
}

} // namespace dictionary
