/*
 * The dictionary maintenance window: a list of kinds on the left, the rows of the chosen kind on
 * the right, and below them an entry frame for adding or changing one row. Choosing a kind reads
 * its rows through m_store and rebuilds the columns. The menu, F2, F3, Del and Enter open the
 * frame or delete a row. Typed text goes through m_entry, which holds the row being edited and
 * saves it, after which the list item is rewritten or added. A draggable bar sets the kind list's
 * width, and layoutPanes places every pane in twips from that width and from whether the frame is
 * shown.
 */
#include "dictionary/ui/frmzd.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "conditions/ui/buttonkeys.h"
#include "dictionary/listprint.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbcomm.h"

namespace dictionary
{

namespace
{
// Sizes are kept in twips and px truncates, so the 50-twip margin is 3 pixels and the 20-twip bar
// only 1.
constexpr int kTwipsPerPixel = 15;
constexpr int kMargin = 50;    // twips between the panes and the window's edges
constexpr int kBar = 20;       // the splitter's thickness in twips
constexpr int kPaneLimit = 60; // a drag keeps the kind list this far from either edge
constexpr int kFrameHeight = 2535;
// Stored in m_splitpos when no drag is under way; no pointer position in twips can equal the
// largest int.
constexpr int kNoDrag = 0x7FFFFFFF;

int px(int twips)
{
    return twips / kTwipsPerPixel;
}
int twips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

// The wait cursor stays for the object's lifetime and is restored on every exit from its scope.
class HourGlass
{
  public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// ZdSplitter: the bar between the kind list and the row list, dragged left and right to share the window.
class ZdSplitter : public QFrame
{
  public:
    explicit ZdSplitter(frmzd *form) : QFrame(form), m_form(form)
    {
        setObjectName(QStringLiteral("Splitter"));
        setCursor(Qt::SizeHorCursor);
        setAutoFillBackground(true);
        paint(QColor(0xC0, 0xC0, 0xC0));
    }

  protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) {
            // Another button during a drag ends it where the pointer is.
            if (m_splitpos != kNoDrag) end(e);
            m_splitpos = kNoDrag;
            return;
        }
        paint(QColor(0x80, 0x80, 0x80));
        // Darkens the bar and records the press point, relative to the bar, in twips; only now do
        // moves shift the bar.
        m_splitpos = twips(e->position().toPoint().x());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const int x = twips(e->position().toPoint().x());
        if (m_splitpos == kNoDrag || x == m_splitpos) return;
        // The pointer position is relative to the bar, so the bar is shifted by that offset in
        // pixels, converted back from twips.
        move(pos().x() + px(x), pos().y());
        m_splitpos = x;
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (m_splitpos != kNoDrag) end(e);
    }

  private:
    void paint(const QColor &c)
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, c);
        setPalette(p);
    }
    void end(QMouseEvent *e)
    {
        // Applies the last pointer offset, restores the colour and turns the bar's left edge into
        // the kind list's width. For an 800-pixel window (12000 twips), a bar at 300 pixels (4500
        // twips) gives 4500 - 49 = 4451. A bar at 2 pixels (30 twips) is within 60 of the edge, so
        // the width becomes 60.
        const int x = twips(e->position().toPoint().x());
        if (x != m_splitpos) move(pos().x() + px(x), pos().y());
        m_splitpos = kNoDrag;
        paint(palette().color(QPalette::Button));
        const int p = twips(pos().x());
        const int w = twips(m_form->width());
        // The kind list's left edge as layoutPanes places it, so the bar position minus this is
        // the list's width.
        const int left = kMargin - 1;
        if (p > kPaneLimit && p < w - kPaneLimit)
            m_form->setList1Width(p - left);
        else if (p <= kPaneLimit)
            m_form->setList1Width(kPaneLimit);
        else
            m_form->setList1Width(w - kPaneLimit);
    }

    frmzd *m_form;
    int m_splitpos = kNoDrag;
};

// st.conn is dereferenced here, so the state must hold a connection when the window is built.
frmzd::frmzd(shell::AppState &st, shell::MDIForm1 *frame, QWidget *parent, const QList<ZdKind> &kinds)
    : MdiChild(frame, shell::Child::Dictionary, parent), m_st(st), m_kinds(kinds), m_store(*st.conn)
{
    setObjectName(QStringLiteral("frmzd"));
    setWindowTitle(QStringLiteral("字典维护"));
    resize(800, 500);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Splitter = new ZdSplitter(this);

    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    // Every row is one line: the list lays out thousands of rows without measuring each.
    lv->setUniformRowHeights(true);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setSortingEnabled(false);
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    lv->header()->setSectionsClickable(true);
    lv->header()->setStretchLastSection(false);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The fields sit in two columns of rows 480 twips apart: indexes below 4 on the left, 4 and up
    // on the right. Field 5 therefore sits in the right column, row 1, 960 twips down.
    for (int i = 0; i < ZdKindEntry::kFields; ++i) {
        const bool right = i >= 4;
        const int row = right ? i - 4 : i;
        Label1[i] = new QLabel(Frame1);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setGeometry(px(right ? 3720 : 120), px(480 + 480 * row) + 3, px(840), px(330));
        Combo1[i] = new QComboBox(Frame1);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[i]->setEditable(true);
        // Typed names are not added to the drop-down, which keeps only the names setcomlist read.
        Combo1[i]->setInsertPolicy(QComboBox::NoInsert);
        Combo1[i]->setGeometry(px(right ? 4560 : 960), px(480 + 480 * row), px(2535), px(400));
        // Both the combo and its line edit are filtered: Enter may reach either one, but FocusOut
        // is only handled for the combo.
        Combo1[i]->installEventFilter(this);
        Combo1[i]->lineEdit()->installEventFilter(this);
        connect(Combo1[i], &QComboBox::editTextChanged, this,
                [this, i](const QString &t) { fieldEdited(i, t); });
    }
    cmdButton[0] = new QPushButton(QStringLiteral("增加"), Frame1);
    cmdButton[0]->setObjectName(QStringLiteral("cmd_0"));
    cmdButton[0]->setGeometry(px(7440), px(480), px(1100), px(400));
    cmdButton[1] = new QPushButton(QStringLiteral("取消"), Frame1);
    cmdButton[1]->setObjectName(QStringLiteral("cmd_1"));
    cmdButton[1]->setGeometry(px(7440), px(960), px(1100), px(400));
    for (int i = 0; i < 2; ++i) {
        // Enter after the last field lands on 增加 or 修改: pressing Enter once more saves.
        conditions::pressOnEnter(cmdButton[i]);
        connect(cmdButton[i], &QPushButton::clicked, this, [this, i] { cmd(i); });
    }
    for (int i = 0; i + 1 < ZdKindEntry::kFields; ++i)
        setTabOrder(Combo1[i], Combo1[i + 1]);
    setTabOrder(Combo1[ZdKindEntry::kFields - 1], cmdButton[0]);
    setTabOrder(cmdButton[0], cmdButton[1]);
    Frame1->hide();

    mzd = new QMenu(this);
    mzd->setObjectName(QStringLiteral("mzd"));
    // The empty entry becomes a separator. Each action's data is its index, so menuzd and popup
    // see 0 for add, 2 for change and 3 for delete.
    const QStringList items = {QStringLiteral("增加        F2"), QString(), QStringLiteral("修改        F3"),
                               QStringLiteral("删除        Del")};
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).isEmpty()) {
            mzd->addSeparator()->setData(i);
            continue;
        }
        QAction *a = mzd->addAction(items.at(i));
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { menuzd(i); });
    }

    // The window sees its keys before the focused control.
    List1->installEventFilter(this);
    lv->installEventFilter(this);
    for (QPushButton *b : cmdButton)
        b->installEventFilter(this);

    connect(List1, &QListWidget::currentRowChanged, this, [this](int) { listKind(); });
    // A click makes the kind under it current and then selects it: a kind that could not be listed has been
    // made current no more by then, and the highlight goes back to the kind shown.
    connect(List1, &QListWidget::itemSelectionChanged, this, &frmzd::highlightShownKind);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lv->topLevelItemCount() > 0) menuzd(2);
    });
    connect(lv, &QTreeWidget::customContextMenuRequested, this, &frmzd::popup);
    connect(lv->header(), &QHeaderView::sectionClicked, this, &frmzd::sortBy);

    for (const ZdKind &k : m_kinds)
        List1->addItem(k.caption);
    // This emits currentRowChanged, so the first kind's rows are read while the window is built.
    List1->setCurrentRow(0);
    layoutPanes();
}

frmzd::~frmzd() = default;

void frmzd::setList1Width(int t)
{
    m_list1Width = t;
    layoutPanes();
}

void frmzd::resizeEvent(QResizeEvent *event)
{
    MdiChild::resizeEvent(event);
    layoutPanes();
}

// Example: with a height of 500 pixels, H is 7500 twips and h is 7400, so the kind list is 493
// pixels high at 3 pixels from the top. With the frame shown, the row list is px(7400 - 2535 - 20)
// = 323 pixels high and the frame starts right below it.
void frmzd::layoutPanes()
{
    const int H = twips(height());
    const int M = kMargin;
    const int h = std::max(H - 2 * M, 0);
    List1->setGeometry(px(M - 1), px(M), px(m_list1Width), px(h));
    // The bar is drawn a few pixels wide so that it can be grabbed; the list starts right after it.
    const int barLeft = px(M - 1 + m_list1Width);
    // px(kBar) is a single pixel, so the bar is widened to 5 pixels so that it can be grabbed.
    const int barWidth = std::max(px(kBar), 5);
    Splitter->setGeometry(barLeft, px(M), barWidth, px(h));
    const int lvLeft = barLeft + barWidth;
    const int lvWidth = std::max(width() - lvLeft - px(M - 1), 0);
    int lvHeight = px(h);
    if (m_frameShown) lvHeight = std::max(px(h - kFrameHeight - 20), 0);
    lv->setGeometry(lvLeft, px(M), lvWidth, lvHeight);
    Frame1->setGeometry(lvLeft, px(M) + lvHeight + px(10), lvWidth, px(kFrameHeight));
}

void frmzd::showFrame(bool shown)
{
    m_frameShown = shown;
    Frame1->setVisible(shown);
    // The bar cannot be dragged while the entry frame is open.
    Splitter->setEnabled(!shown);
    layoutPanes();
}

void frmzd::chooseKind(int position)
{
    List1->setCurrentRow(position);
}

// The kind is found as the first one whose caption matches the current text. Nothing is changed
// unless its rows are read.
void frmzd::listKind()
{
    const QListWidgetItem *it = List1->currentItem();
    if (!it) return;
    const ZdKind *kind = nullptr;
    for (const ZdKind &k : m_kinds)
        if (!kind && k.caption == it->text()) kind = &k;
    if (!kind) return;
    QList<ZdRow> rows;
    if (const platform::DbResult read = m_store.rows(*kind, &rows); !read) {
        // The list of the kind shown before stays, and so does its choice in the kind list. A window that
        // has shown none yet does not open.
        shell::warnFailure(m_st,
                           (m_entry.kind() ? QStringLiteral("读取%1失败，没有列出%1：")
                                           : QStringLiteral("读取%1失败，没有打开字典维护："))
                               .arg(kind->caption),
                           read);
        // With signals blocked, putting back the previous kind does not call listKind again.
        const QSignalBlocker quiet(List1);
        List1->setCurrentItem(shownKindItem());
        return;
    }
    // The kind is set only after a good read, so in the failure branch above shownKindItem still
    // names the previous kind.
    m_entry.setKind(kind);

    lv->clear();
    showFrame(false); // the list is as high as the kind list again before its width is taken
    const int w = lv->width();
    QStringList headers;
    for (const ZdField &f : kind->fields)
        headers << f.header;
    lv->setColumnCount(int(headers.size()));
    lv->setHeaderLabels(headers);
    for (int j = 0; j < kind->columnCount(); ++j)
        lv->setColumnWidth(j, int(w * kind->fields.at(j).width()));
    // All editors are hidden here; openFrame shows only the ones the kind uses.
    for (int i = 0; i < ZdKindEntry::kFields; ++i) {
        Label1[i]->hide();
        Combo1[i]->hide();
    }

    // The items are made apart from the list and handed to it together: thousands of teachers are one
    // change of the list, not one per row and cell.
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const ZdRow &r : std::as_const(rows)) {
        auto *item = new QTreeWidgetItem;
        fillRow(item, r);
        items << item;
    }
    lv->addTopLevelItems(items);
    // The rows are in read order, so no column counts as sorted, and save does not re-sort until a
    // header is clicked.
    m_sortColumn = -1;
    if (lv->topLevelItemCount() > 0) lv->setCurrentItem(lv->topLevelItem(0));
}

// The kind list item whose rows are shown, matched by exact caption; null before any kind has been
// listed.
QListWidgetItem *frmzd::shownKindItem() const
{
    const QList<QListWidgetItem *> shown = m_entry.kind()
                                               ? List1->findItems(m_entry.kind()->caption, Qt::MatchExactly)
                                               : QList<QListWidgetItem *>();
    return shown.isEmpty() ? nullptr : shown.first();
}

// Acts only when the shown kind is current but is not the only selected item. It then selects that
// item alone, with signals blocked.
void frmzd::highlightShownKind()
{
    QListWidgetItem *shown = shownKindItem();
    if (!shown || List1->currentItem() != shown || List1->selectedItems() == QList<QListWidgetItem *>{shown})
        return;
    const QSignalBlocker quiet(List1);
    List1->clearSelection();
    shown->setSelected(true);
}

void frmzd::fillRow(QTreeWidgetItem *item, const ZdRow &row)
{
    // itemOf looks items up by 'K' plus the id, and openFrame and remove read the id back after
    // the first character, so they depend on this key having that form.
    item->setData(0, Qt::UserRole, row.key());
    for (int j = 0; j < row.texts.size(); ++j)
        item->setText(j, row.texts.at(j));
}

// A linear search over the rows; null when no item carries the id.
QTreeWidgetItem *frmzd::itemOf(int id) const
{
    const QString key = QLatin1Char('K') + QString::number(id);
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (lv->topLevelItem(i)->data(0, Qt::UserRole).toString() == key) return lv->topLevelItem(i);
    return nullptr;
}

void frmzd::setcomlist()
{
    // m_syncing keeps the editTextChanged signals raised by clear and addItems from reaching
    // m_entry.
    m_syncing = true;
    for (int i = 0; i < ZdKindEntry::kFields; ++i) {
        Combo1[i]->clear();
        Combo1[i]->clearEditText();
        const shell::Read<QStringList> read = m_store.comboItems(Label1[i]->text());
        if (!read.ok()) {
            // One message for all the drop-downs; the names can still be typed.
            shell::warnFailure(m_st, QStringLiteral("读取下拉列表的名称失败，没有列出："), read.result());
            // The loop stops at the first failed read, so the drop-downs after it are not filled.
            break;
        }
        const QStringList &names = read.value();
        if (!names.isEmpty()) {
            Combo1[i]->addItems(names);
            // With no current index and empty text, the field starts blank even when it has names
            // to choose from.
            Combo1[i]->setCurrentIndex(-1);
            Combo1[i]->clearEditText();
        }
    }
    m_syncing = false;
}

void frmzd::openFrame(ZdKindEntry::Mode mode)
{
    if (!m_entry.kind()) return;
    QTreeWidgetItem *sel = lv->currentItem();
    // A change needs a current row; an add does not.
    if (mode == ZdKindEntry::Changing && (lv->topLevelItemCount() == 0 || !sel)) return;
    showFrame(true);
    const int n = m_entry.visible();
    for (int i = 0; i < ZdKindEntry::kFields; ++i) {
        Label1[i]->setText(i < n ? m_entry.kind()->fields.at(i).label() : QString());
        Label1[i]->setVisible(i < n);
        Combo1[i]->setVisible(i < n);
    }
    // Called after the labels are set, because each drop-down's names are asked for by its label's
    // text.
    setcomlist();
    ZdRow row;
    if (mode == ZdKindEntry::Changing) {
        // The id comes from the key after its first character, and the row's first n column texts
        // start the entry.
        row.id = sel->data(0, Qt::UserRole).toString().mid(1).toInt();
        for (int j = 0; j < n; ++j)
            row.texts << sel->text(j);
    }
    m_entry.start(mode, row);
    showEntryTexts();
    cmdButton[0]->setText(mode == ZdKindEntry::Changing ? QStringLiteral("修改") : QStringLiteral("增加"));
    Combo1[0]->setFocus();
}

void frmzd::showEntryTexts()
{
    m_syncing = true;
    // Only texts that differ are set, and m_syncing keeps fieldEdited from passing them back into
    // the entry.
    for (int i = 0; i < ZdKindEntry::kFields; ++i)
        if (Combo1[i]->currentText() != m_entry.text(i)) Combo1[i]->setEditText(m_entry.text(i));
    m_syncing = false;
}

void frmzd::fieldEdited(int i, const QString &text)
{
    if (m_syncing) return;
    // A true result rewrites every field from the entry.
    if (m_entry.setText(i, text)) showEntryTexts();
}

void frmzd::fieldLeft(int i)
{
    // FocusOut also arrives while the frame is hidden; the entry is told only while it is shown.
    if (m_frameShown && m_entry.leave(i)) showEntryTexts();
}

void frmzd::nextField(int i)
{
    // Enter on the last visible field moves to 增加 or 修改.
    if (i + 1 < m_entry.visible())
        Combo1[i + 1]->setFocus();
    else
        cmdButton[0]->setFocus();
}

void frmzd::menuzd(int index)
{
    switch (index) {
    case 0:
        openFrame(ZdKindEntry::Adding);
        break;
    case 2:
        openFrame(ZdKindEntry::Changing);
        break;
    case 3:
        remove();
        break;
    default:
        break;
    }
}

void frmzd::cmd(int index)
{
    if (index == 0)
        save();
    else {
        m_entry.cancel();
        showFrame(false);
    }
}

void frmzd::save()
{
    if (!m_frameShown) return;
    // The class total is kept equal to boys + girls also when the save button is pressed from a count field.
    for (int i = 0; i < m_entry.visible(); ++i)
        if (Combo1[i]->hasFocus()) fieldLeft(i);
    const bool changing = m_entry.mode() == ZdKindEntry::Changing;
    const ZdKindEntry::Outcome out = m_entry.save(m_store, m_st);
    // A refused save leaves the frame open, with the focus on the field the entry names, when it
    // names one.
    if (out.result == ZdKindEntry::Refused) {
        if (out.field >= 0) Combo1[out.field]->setFocus();
        return;
    }
    if (out.result == ZdKindEntry::Failed) return;

    // A changed row rewrites the item found by its id. An add, or a changed row no longer listed,
    // gets a new item at the end.
    QTreeWidgetItem *item = changing ? itemOf(out.row.id) : nullptr;
    if (!item) item = new QTreeWidgetItem(lv);
    fillRow(item, out.row);
    // The list is re-sorted only when the user has sorted it.
    if (m_sortColumn >= 0) lv->sortItems(m_sortColumn, m_order);
    lv->setCurrentItem(item);
    lv->scrollToItem(item);
    // The frame closes only when the entry is back to browsing. Otherwise it stays open for the
    // next row, with the first field focused.
    if (m_entry.mode() == ZdKindEntry::Browsing) showFrame(false);
    showEntryTexts();
    if (m_frameShown) Combo1[0]->setFocus();
}

void frmzd::remove()
{
    const ZdKind *kind = m_entry.kind();
    QTreeWidgetItem *sel = lv->currentItem();
    if (!kind || !sel) return;
    if (!m_st.prompter) return;
    const int id = sel->data(0, Qt::UserRole).toString().mid(1).toInt();
    // A row that conditions or lessons name is not deleted without the user knowing how many would lose it.
    platform::DbResult counted;
    const int uses = m_store.uses(*kind, id, &counted);
    // A negative count means the uses could not be counted, so nothing is deleted.
    if (uses < 0) {
        shell::warnFailure(m_st, QStringLiteral("删除失败："), counted);
        return;
    }
    if (!m_st.prompter->ask(zdDeleteQuestion(*kind, uses))) return;
    if (const platform::DbResult removed = m_store.remove(*kind, id); !removed) {
        shell::warnFailure(m_st, QStringLiteral("删除失败："), removed);
        return;
    }
    // After a deletion the row above becomes current.
    const int at = lv->indexOfTopLevelItem(sel);
    delete sel;
    if (at > 0) {
        lv->setCurrentItem(lv->topLevelItem(at - 1));
    } else {
        // The first row went: no other row becomes the selected one.
        lv->setCurrentItem(nullptr);
        lv->clearSelection();
    }
}

void frmzd::popup(const QPoint &pos)
{
    // No menu is shown while the entry frame is open.
    if (m_frameShown) return;
    const bool any = lv->topLevelItemCount() > 0;
    for (QAction *a : mzd->actions()) {
        const int i = a->data().toInt();
        // Change and delete are enabled only when the list has rows; add always stays enabled.
        if (i == 2 || i == 3) a->setEnabled(any);
    }
    mzd->popup(lv->viewport()->mapToGlobal(pos));
}

void frmzd::sortBy(int column)
{
    // Every click turns the direction round, whichever column was clicked before.
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    lv->sortItems(column, m_order);
}

bool frmzd::windowKey(int key)
{
    // Change and delete need a row; an add does not: every list of a new data file is empty, and its first
    // row comes with F2 as the others do.
    const bool rows = lv->topLevelItemCount() > 0;
    switch (key) {
    case Qt::Key_F2:
        menuzd(0);
        return true;
    case Qt::Key_F3:
        // Returning false leaves the key to the focused control. Del is not taken while the frame
        // is open, so it still edits the field text.
        if (!rows) return false;
        menuzd(2);
        return true;
    case Qt::Key_Delete:
        if (m_frameShown || !rows) return false;
        menuzd(3);
        return true;
    default:
        return false;
    }
}

bool frmzd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Window keys come first, so F2 or F3 typed in a field while the frame is open starts the
        // entry over.
        if (windowKey(k->key())) return true;
        if (k->key() == Qt::Key_Escape && m_frameShown) {
            cmd(1);
            return true;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter on the row list opens the current row for change, and it is consumed even when the
        // list is empty.
        if (enter && watched == lv) {
            if (lv->topLevelItemCount() > 0) menuzd(2);
            return true;
        }
        if (enter) {
            for (int i = 0; i < ZdKindEntry::kFields; ++i)
                if (watched == Combo1[i] || watched == Combo1[i]->lineEdit()) {
                    nextField(i);
                    return true;
                }
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Only the combo's own FocusOut counts, not its line edit's.
        for (int i = 0; i < ZdKindEntry::kFields; ++i)
            if (watched == Combo1[i]) fieldLeft(i);
    }
    return MdiChild::eventFilter(watched, event);
}

void frmzd::curprint()
{
    const ZdKind *kind = m_entry.kind();
    if (!kind || lv->topLevelItemCount() == 0) {
        m_st.warn(QStringLiteral("没有需要列印的字典内容！"));
        return;
    }
    HourGlass wait;
    PrintSection s;
    s.title = QStringLiteral("字典：") + (List1->currentItem() ? List1->currentItem()->text() : QString());
    for (int j = 0; j < lv->columnCount(); ++j)
        s.columns.append({lv->headerItem()->text(j), twips(lv->columnWidth(j))});
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QStringList row;
        for (int j = 0; j < lv->columnCount(); ++j)
            row << lv->topLevelItem(i)->text(j);
        s.rows << row;
    }
    showTextReport(m_st, s.title, reportLines({s}));
}

} // namespace dictionary
