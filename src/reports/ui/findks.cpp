/*
 * Runs the non-modal period-search window: the user types weekdays and periods, picks a kind, 有课
 * or 无课, and an optional filter node, and gets a sortable list of matches. The constructor builds
 * the tab page, but keeps the result list and status bar hidden until the first accepted search.
 * cmd_Click refuses bad input before changing the window, then reveals the list and runs searchks.
 * searchks calls the variant's search, or reports::searchks, and fills lv. Option1_Click reloads
 * the filter nodes and the columns for the kind, and tw_NodeClick records the chosen node for
 * later searches. menuout_Click turns the rows shown, headed by m_searched, into a text report.
 */
#include "reports/ui/findks.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "dictionary/listprint.h"
#include "reports/findkssearch.h"
#include "reports/findquery.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/weekshape.h"

namespace reports
{

namespace
{
// Form positions are laid out in twips; the screen has 15 twips a pixel.
constexpr int px(int twips)
{
    // Integer division: px(3615) is 241 pixels.
    return twips / 15;
}
const QString Start = QStringLiteral("开始");
const QString Stop = QStringLiteral("停止");
const QString BadInput = QStringLiteral("星期与节号输入不正确！");
// Subtracting this lets place take form positions measured from the tab's top: a top of 600
// becomes px(270) = 18 on the page.
constexpr int TabPageTop = 330; // the tab's own captions above its page, twips
} // namespace

findks::findks(shell::AppState &st, QWidget *parent) : findks(st, Variant(), parent) {}

findks::findks(shell::AppState &st, const Variant &v, QWidget *parent) : QDialog(parent), variant(v), m_st(st)
{
    setWindowTitle(QStringLiteral("课时查询"));
    setModal(false);

    SSTab1 = new QTabWidget(this);
    SSTab1->setGeometry(px(45), px(120), px(5175), px(3135));
    auto *page = new QWidget;
    SSTab1->addTab(page, QStringLiteral("课时与类型"));
    // A width of 0 or less leaves the size alone; a height of 0 or less keeps the widget's
    // preferred height.
    auto place = [](QWidget *w, int l, int t, int wd = -1, int ht = -1) {
        w->move(px(l), px(t - TabPageTop));
        if (wd > 0) w->resize(px(wd), ht > 0 ? px(ht) : w->sizeHint().height());
    };
    Label1[0] = new QLabel(QStringLiteral("课时："), page);
    place(Label1[0], 240, 600);
    periodText = new QLineEdit(page);
    periodText->setPlaceholderText(QStringLiteral("星期.节次，如 1、1.3、1.1-2.3"));
    place(periodText, 1080, 600, 3615);
    Label1[1] = new QLabel(QStringLiteral("搜索："), page);
    place(Label1[1], 240, 1080);
    Combo1 = new QComboBox(page);
    place(Combo1, 1080, 960, 3615);
    Frame1 = new QFrame(page);
    place(Frame1, 1080, 1560, 3615, 615);
    Option2[0] = new QRadioButton(QStringLiteral("有课"), Frame1);
    Option2[0]->move(px(240), px(150));
    Option2[1] = new QRadioButton(QStringLiteral("无课"), Frame1);
    Option2[1]->move(px(1920), px(150));
    const QStringList kinds{QStringLiteral("班别"), QStringLiteral("教师"), QStringLiteral("课室")};
    // The kinds and the 有课/无课 choice are two sets each of its own: the buttons of the frame are children
    // of the page too, so without groups a kind chosen would take 有课's check instead of the other kind's.
    auto *modeGroup = new QButtonGroup(this);
    auto *kindGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i)
        modeGroup->addButton(Option2[i], i);
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(kinds[i], page);
        kindGroup->addButton(Option1[i], i);
        place(Option1[i], 1080 + 1200 * i, 2520);
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option1_Click(i);
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option2_Click(i);
        });
    }
    cmd[0] = new QPushButton(Start, this);
    cmd[0]->setGeometry(px(5400), px(360), px(1215), px(375));
    cmd[0]->setDefault(true);
    cmd[0]->setAutoDefault(true);
    cmd[1] = new QPushButton(QStringLiteral("取消"), this);
    cmd[1]->setGeometry(px(5400), px(840), px(1215), px(375));
    // With autoDefault off, giving focus to 取消 does not make Enter press it; Enter stays with 开始.
    cmd[1]->setAutoDefault(false);
    for (int i = 0; i < 2; ++i)
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    // activated fires only on a user's choice, not on setCurrentIndex, so Option1_Click resets the
    // filter state itself.
    connect(Combo1, &QComboBox::activated, this, &findks::tw_NodeClick);

    lv = new QTreeWidget(this);
    lv->setRootIsDecorated(false);
    lv->setGeometry(px(45), px(3360), px(4575), px(1335));
    lv->header()->setSectionsClickable(true);
    lv->header()->setSortIndicatorShown(true);
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    lv->hide();
    connect(lv->header(), &QHeaderView::sectionClicked, this, &findks::lv_ColumnClick);
    POP1 = new QMenu(this);
    menuout = POP1->addAction(QStringLiteral("输出"));
    connect(menuout, &QAction::triggered, this, &findks::menuout_Click);
    connect(lv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { POP1->popup(lv->viewport()->mapToGlobal(pos)); });

    sb = new QStatusBar(this);
    sb->setSizeGripEnabled(false);
    m_status = new QLabel(sb);
    sb->addWidget(m_status, 1);
    sb->hide();

    setMinimumWidth(px(7500));
    resize(px(7500), px(3780));
    setFixedHeight(px(3780));

    // Load: an empty period text showing its form, classes and 有课 chosen.
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    kslx = 0;
    ksmode = 0;
    periodText->setFocus();
    // From here on, failed filter reads use the ordinary message.
    m_opening = false;
}

QString findks::statusText() const
{
    return m_status->text();
}

void findks::Option1_Click(int index)
{
    if (index < 0 || index > 2 || !Option1[index]->isChecked()) return;
    kslx = index;
    Combo1->clear();
    // An edition's filter function takes precedence; without one the university's nodes are read.
    const shell::Read<FindNodes> nodes = variant.filter ? variant.filter(kslx) : findFilterNodes(m_st, kslx);
    // A filter list that cannot be read is said and hidden: the search then looks through all. The window
    // that cannot read it on opening does not open.
    m_filtersRead = nodes.ok();
    if (!nodes.ok())
        shell::warnFailure(
            m_st, m_opening ? QStringLiteral("读取搜索范围失败，没有打开课时查询：") : filtersReadFailed(),
            nodes.result());
    if (nodes.ok())
        for (const auto &n : nodes.value())
            Combo1->addItem(n.first, n.second);
    // The filter is hidden both when there are no nodes and when the read failed.
    const bool shown = Combo1->count() > 0;
    Label1[1]->setVisible(shown);
    Combo1->setVisible(shown);
    Combo1->setCurrentIndex(0);
    m_filterId = 0;
    // The id always restarts at 0, while the data takes the first node's, or an invalid QVariant
    // when the list is empty.
    m_filterData = Combo1->itemData(0);
    lv->clear();
    const QList<KsColumn> cols = variant.columns ? variant.columns(kslx) : ksColumns(kslx);
    QStringList headers;
    for (const KsColumn &c : cols)
        headers << c.header;
    lv->setColumnCount(int(headers.size()));
    lv->setHeaderLabels(headers);
    const int w = lv->width();
    for (int i = 0; i < cols.size(); ++i)
        lv->setColumnWidth(i, int(w * cols[i].fraction));
    periodText->setFocus();
}

void findks::Option2_Click(int index)
{
    if (index < 0 || index > 1 || !Option2[index]->isChecked()) return;
    ksmode = index;
    periodText->setFocus();
}

void findks::tw_NodeClick(int index)
{
    if (index < 0 || index >= Combo1->count()) return;
    m_filterId = Combo1->itemData(index).toInt();
    m_filterData = Combo1->itemData(index);
    Combo1->setCurrentIndex(index);
    periodText->setFocus();
}

void findks::cmd_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    // A press while m_searching is set only clears the flag and restores the caption; no new
    // search starts.
    if (m_searching) {
        m_searching = false;
        cmd[0]->setText(Start);
        return;
    }
    // Everything that refuses the search is said before the window changes.
    if (m_st.kbid < 1) {
        m_st.warn(QStringLiteral("尚没有打开课表！"));
        return;
    }
    const QString text = shell::Trim(periodText->text());
    if (text.isEmpty()) {
        m_st.warn(QStringLiteral("请输入要查询的星期与节号！"));
        periodText->setFocus();
        return;
    }
    // Text whose characters fail ksCharsValid is not parsed; refusal receives a default KsSlots in
    // its place.
    if (const QString refused = refusal(ksCharsValid(text) ? asked(text) : KsSlots(), text);
        !refused.isEmpty()) {
        m_st.warn(refused);
        periodText->setFocus();
        return;
    }
    // Only the first accepted search reveals the list. It moves the list just below the tab and
    // lifts the fixed height set in the constructor. A window shorter than px(4000) = 266 grows to
    // px(7000) = 466.
    if (lv->isHidden() || sb->isHidden()) {
        lv->move(lv->x(), SSTab1->y() + SSTab1->height() + px(50));
        lv->show();
        sb->show();
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        if (height() < px(4000)) resize(width(), px(7000));
        layoutRules();
    }
    m_searching = true;
    cmd[0]->setText(Stop);
    // searchks lifts this cursor around each warning, so its messages show the normal pointer, and
    // then sets it again.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    searchks(text);
    QApplication::restoreOverrideCursor();
    m_searching = false;
    cmd[0]->setText(Start);
}

KsSlots findks::asked(const QString &text) const
{
    return parseKsinput(text, shell::WeekShape::of(m_st).periodsPerDay());
}

QString findks::refusal(const KsSlots &ask, const QString &text) const
{
    if (!ask.valid()) return BadInput;
    // Periods the week does not have would list every class as free there.
    if (!ksInWeek(ask, shell::WeekShape::of(m_st))) return ksOutsideWeekMessage(text);
    return QString();
}

void findks::searchks(const QString &text)
{
    const KsSlots ask = asked(text);
    // The check is repeated because searchks is public and may be called directly with any text.
    if (const QString refused = refusal(ask, shell::Trim(text)); !refused.isEmpty()) {
        QApplication::restoreOverrideCursor();
        m_st.warn(refused);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        periodText->setFocus();
        return;
    }
    lv->clear();
    // An edition's search receives the chosen node's data; the default search receives its numeric
    // id.
    const KsResult found = variant.search ? variant.search(ask, kslx, ksmode, m_filterData)
                                          : reports::searchks(m_st, ask, kslx, ksmode, m_filterId);
    // The list was already cleared above, so a failed read leaves both the list and the count
    // empty.
    if (!found.ok()) {
        // No list and no count: an answer read only in part would be a wrong one.
        m_status->clear();
        QApplication::restoreOverrideCursor();
        shell::warnFailure(m_st, QStringLiteral("查询失败，没有列出结果："), found.read);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // What the list answers, for the first line of its output.
    m_searched = QStringLiteral("课时：%1  %2  %3")
                     .arg(shell::Trim(text), Option1[kslx]->text(), Option2[ksmode]->text());
    // isVisibleTo tests visibility relative to this window, so the filter's name is added only
    // when a filter list is offered.
    if (Combo1->isVisibleTo(this)) m_searched += QStringLiteral("  搜索：") + Combo1->currentText();
    // The items go to the list together: one change of the list, not one a row.
    QList<QTreeWidgetItem *> items;
    items.reserve(found.items.size());
    for (const KsItem &it : found.items) {
        auto *item = new QTreeWidgetItem(it.fields);
        // Each row carries its id in column 0 as text: id 17 is stored as "K17".
        item->setData(0, Qt::UserRole, QStringLiteral("K%1").arg(it.id));
        items << item;
    }
    lv->addTopLevelItems(items);
    m_status->setText(ksStatus(int(found.items.size())));
}

void findks::lv_ColumnClick(int column)
{
    // The direction flips on every click, whatever the column; the first click sorts descending.
    m_descending = !m_descending;
    const Qt::SortOrder order = m_descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    lv->sortItems(column, order);
    lv->header()->setSortIndicator(column, order);
}

void findks::menuout_Click()
{
    if (lv->topLevelItemCount() == 0) {
        m_st.warn(QStringLiteral("没有需要列印的条件！"));
        return;
    }
    QList<dictionary::PrintColumn> columns;
    for (int c = 0; c < lv->columnCount(); ++c)
        columns.append({lv->headerItem()->text(c), lv->columnWidth(c) * 15});
    QList<QStringList> rows;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < lv->columnCount(); ++c)
            row << lv->topLevelItem(i)->text(c);
        rows.append(row);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList lines = ksOutputLines(m_searched, columns, rows);
    QApplication::restoreOverrideCursor();
    dictionary::showTextReport(m_st, windowTitle(), lines);
}

void findks::layoutRules()
{
    // A call that arrives while a layout is under way returns at once instead of nesting.
    if (m_inLayout) return;
    m_inLayout = true;
    const int w = width();
    const int h = height();
    if (!lv->isHidden()) {
        const int sbh = sb->isHidden() ? 0 : sb->sizeHint().height();
        // Example: at height 466, with the tab at 8 and 209 high and a status bar of 20, the list
        // gets 466 − 8 − 209 − 20 − 33 = 196; negative sizes clamp to 0.
        lv->resize(std::max(0, w - px(150)), std::max(0, h - SSTab1->y() - SSTab1->height() - sbh - px(500)));
        sb->setGeometry(0, h - sbh, w, sbh);
    }
    SSTab1->resize(std::max(0, w - px(1500)), SSTab1->height());
    const int left = SSTab1->x() + SSTab1->width() + px(30);
    cmd[0]->move(left, cmd[0]->y());
    cmd[1]->move(left, cmd[1]->y());
    // The period text, the filter and the mode frame share one width: the tab's width less the
    // fields' left edge and px(150) = 10.
    const int fw = std::max(0, SSTab1->width() - periodText->x() - px(150));
    periodText->resize(fw, periodText->height());
    Combo1->resize(fw, Combo1->height());
    Frame1->resize(fw, Frame1->height());
    m_inLayout = false;
}

void findks::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    layoutRules();
}

void findks::keyPressEvent(QKeyEvent *e)
{
    // Esc presses 取消, which closes the window (not only hides it).
    if (e->key() == Qt::Key_Escape) {
        cmd_Click(1);
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace reports
