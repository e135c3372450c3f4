/*
 * Implements the school options dialog, with three tabs: scheduling, reports and temporary
 * adjustment. The kChecks table maps each stored key to one check box in the Check1, Check2 or
 * Check3 arrays. checkFor uses it to move values between SchoolOptionValues and the widgets:
 * LoadOption fills the widgets through setValues, and okCommand saves through values(). On the
 * scheduling tab, a popup on the rule list adds, changes or deletes custom rules through the
 * shared rule editor. Three combo boxes are checked whenever focus leaves them within the dialog.
 */
#include "schoolfrmoption.h"

#include "optionwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "frmdefrule.h"
#include "rules.h"
#include "schooloptions.h"

namespace school
{

using engine::addKeepingText;
using engine::editableCombo;
using engine::heading;
using engine::hrule;
using engine::placeUnderTabs;

namespace
{

// Which check box shows which key, and its caption.
struct CheckDef {
    // Matched against the stored key by checkFor, so each key must appear only once.
    const char *key;
    int group; // 1: Check1 (scheduling page), 2: Check2 (reports page), 3: Check3 (temporary adjustment)
    // Slot in the group's array. The reports-page grid reads these slots by number.
    int index;
    const char *caption;
};

// The master-table keys run from 17 down to 9, which is the order the master grid below expects.
// Check1 slots 4 and 5 get no entry here.
const CheckDef kChecks[] = {
    {"AutoRule1", 1, 0, "教师任教多个班，尽量进度一致性。"},
    {"AutoRule2", 1, 1, "各课程分布尽量均匀。"},
    {"UseRule", 1, 2, "使用自定义规则："},
    {"MoreADay", 1, 3, "同一班的同一门课允许一天内上多次。"},
    {"ManDialog", 1, 6, "总显示排课成功或不成功的对话框。"},
    {"ManAni", 1, 7, "动画显示对调过程。"},
    {"ClearPrePk", 1, 8, "清除排课结果时，连同手工预排的课也清除。"},
    {"kcbbanlesson", 2, 0, "显示课程名"},
    {"kcbbanjs", 2, 1, "显示教师名"},
    {"kcbbanroom", 2, 2, "显示专用室"},
    {"kcbjslesson", 2, 3, "显示课程名"},
    {"kcbjsban", 2, 4, "显示班别名"},
    {"kcbjsroom", 2, 5, "显示专用室"},
    {"kcbroomlesson", 2, 6, "显示课程名"},
    {"kcbroomban", 2, 7, "显示班别名"},
    {"kcbroomjs", 2, 8, "显示教师名"},
    {"zkcbbanlesson", 2, 17, "显示课程名"},
    {"zkcbbanjs", 2, 16, "显示教师名"},
    {"zkcbbanroom", 2, 15, "显示专用室"},
    {"zkcbjslesson", 2, 14, "显示课程名"},
    {"zkcbjsban", 2, 13, "显示班别名"},
    {"zkcbjsroom", 2, 12, "显示专用室"},
    {"zkcbroomlesson", 2, 11, "显示课程名"},
    {"zkcbroomban", 2, 10, "显示班别名"},
    {"zkcbroomjs", 2, 9, "显示教师名"},
    {"zbmerge", 2, 18, "总表中合并相同项"},
    {"TempPrePk", 3, 0, "手工预排课不允许临时调动。"},
    {"TempAnimo", 3, 1, "动画显示调课过程。"},
    {"TempSavTem", 3, 2, "保存临时调课表，直到清除临时调课表。"},
    {"TemDanRed", 3, 3, "用红色表示调动过的课。"},
    {"TemDanAll", 3, 4, "调课单只显示调动过的课，其他没有调动的课不显示。"},
    {"TemDanLine", 3, 5, "在调课前后的位置之间画上一条线。"},
};

// Returns a reference so callers can store a new box in the slot. Any group other than 1 or 2
// selects Check3.
QCheckBox *&checkRef(frmOption *f, int group, int index)
{
    return group == 1 ? f->Check1[index] : group == 2 ? f->Check2[index] : f->Check3[index];
}

} // namespace

frmOption::frmOption(shell::AppState &st, int &ruleid, QWidget *parent)
    : QDialog(parent), m_st(st), m_ruleid(ruleid)
{
    setWindowTitle(QStringLiteral("选项"));
    setWindowIcon(QIcon());
    // Only Check1 is cleared here. Slots 4 and 5 stay null because kChecks never fills them.
    for (QCheckBox *&b : Check1)
        b = nullptr;

    SSTab1 = new QTabWidget(this);
    QWidget *pages[3] = {new QWidget, new QWidget, new QWidget};
    SSTab1->addTab(pages[0], QStringLiteral("  排课  "));
    SSTab1->addTab(pages[1], QStringLiteral("  报表  "));
    SSTab1->addTab(pages[2], QStringLiteral("临时调课"));
    // Each box is parented to its group's page, group 1 to page 0, before the layouts place it.
    for (const CheckDef &c : kChecks)
        checkRef(this, c.group, c.index) = new QCheckBox(QString::fromUtf8(c.caption), pages[c.group - 1]);
    Combo1 = editableCombo(pages[1]);
    Combo2 = editableCombo(pages[0]);
    Combo3 = editableCombo(pages[1]);
    Combo4 = editableCombo(pages[1]);
    List1 = new QListWidget(pages[0]);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);

    // Scheduling page.
    auto *v0 = new QVBoxLayout(pages[0]);
    v0->addWidget(heading(QStringLiteral("自动排课"), pages[0]));
    // The order 0, 1, 3, 2 places the UseRule box directly above the rule list it governs. The
    // list gets the layout's stretch.
    for (int i : {0, 1, 3, 2})
        v0->addWidget(Check1[i]);
    v0->addWidget(List1, 1);
    v0->addWidget(heading(QStringLiteral("手工排课"), pages[0]));
    v0->addWidget(Check1[6]);
    v0->addWidget(Check1[7]);
    v0->addWidget(heading(QStringLiteral("其他"), pages[0]));
    v0->addWidget(Check1[8]);
    auto *h0 = new QHBoxLayout;
    h0->addWidget(new QLabel(QStringLiteral("操场可同时上体育课的班数："), pages[0]));
    h0->addWidget(Combo2);
    h0->addStretch(1);
    v0->addLayout(h0);

    // Reports page.
    auto *v1 = new QVBoxLayout(pages[1]);
    // idx[c] lists the three boxes of column c from top to bottom, and row 0 of the grid holds the
    // column heading. For example, the master column 0 stacks slots 17, 16 and 15, which show the
    // class master table's course, teacher and room.
    auto columns = [&](const QString &title, const QStringList &heads, const int idx[3][3]) {
        v1->addWidget(heading(title, pages[1]));
        auto *g = new QGridLayout;
        for (int c = 0; c < 3; ++c) {
            g->addWidget(new QLabel(heads.at(c), pages[1]), 0, c);
            for (int r = 0; r < 3; ++r)
                g->addWidget(Check2[idx[c][r]], r + 1, c);
        }
        v1->addLayout(g);
    };
    const int single[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    const int master[3][3] = {{17, 16, 15}, {14, 13, 12}, {11, 10, 9}};
    columns(QStringLiteral("单元课程表"),
            {QStringLiteral("班别课表："), QStringLiteral("教师课表："), QStringLiteral("专用室课表：")},
            single);
    columns(
        QStringLiteral("课程总表"),
        {QStringLiteral("班别总课表："), QStringLiteral("教师总课表："), QStringLiteral("专用室总课表：")},
        master);
    v1->addWidget(hrule(pages[1]));
    auto *h1 = new QHBoxLayout;
    h1->addWidget(new QLabel(QStringLiteral("总课表每页显示的记录数："), pages[1]));
    h1->addWidget(Combo3);
    h1->addWidget(new QLabel(QStringLiteral("字体大小："), pages[1]));
    h1->addWidget(Combo4);
    h1->addStretch(1);
    v1->addLayout(h1);
    auto *h2 = new QHBoxLayout;
    h2->addWidget(Check2[18]);
    h2->addWidget(new QLabel(QStringLiteral("总课简表标识符："), pages[1]));
    h2->addWidget(Combo1);
    h2->addStretch(1);
    v1->addLayout(h2);
    v1->addStretch(1);

    // Temporary-adjustment page.
    auto *v2 = new QVBoxLayout(pages[2]);
    v2->addWidget(heading(QStringLiteral("选项"), pages[2]));
    for (int i : {0, 1, 2})
        v2->addWidget(Check3[i]);
    v2->addWidget(heading(QStringLiteral("调课通知单"), pages[2]));
    for (int i : {3, 4, 5})
        v2->addWidget(Check3[i]);
    v2->addStretch(1);

    placeUnderTabs(this, SSTab1, cmd);

    // The rule list's popup.
    POP = new QMenu(QStringLiteral("弹出"), this);
    // Slot 1 holds the separator, so the handlers below attach to slots 0, 2 and 3.
    POP1[0] = POP->addAction(QStringLiteral("增加规则"));
    POP1[1] = POP->addSeparator();
    POP1[2] = POP->addAction(QStringLiteral("修改规则"));
    POP1[3] = POP->addAction(QStringLiteral("删除规则"));
    connect(POP1[0], &QAction::triggered, this, &frmOption::addRuleCommand);
    connect(POP1[2], &QAction::triggered, this, &frmOption::changeRuleCommand);
    connect(POP1[3], &QAction::triggered, this, &frmOption::deleteRuleCommand);
    List1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Enables the popup's items for the current selection before showing it at the clicked point.
    connect(List1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        preparePopup();
        POP->exec(List1->viewport()->mapToGlobal(pos));
    });
    // The right button opens the popup without changing the selection.
    List1->viewport()->installEventFilter(this);

    // The font-size box gets no filter, so it is never checked on losing focus.
    for (QComboBox *c : {Combo1, Combo2, Combo3})
        c->installEventFilter(this);
    // A greyed box becomes an ordinary two-state box once it is clicked.
    for (const CheckDef &c : kChecks) {
        QCheckBox *box = checkRef(this, c.group, c.index);
        // setValues can set a box greyed (tristate). A click drops the third state, so values()
        // stores 0 or 1 for that key from then on.
        connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
    }
    // Recolours the rule list whenever the UseRule box changes.
    connect(Check1[2], &QCheckBox::stateChanged, this, &frmOption::applyRuleListColour);
    connect(cmd[0], &QPushButton::clicked, this, &frmOption::okCommand);
    connect(cmd[1], &QPushButton::clicked, this, &QDialog::reject);

    // The school's course list has no pseudo-course for every PE lesson.
    showRuleEditor = [this](const QString &caption) {
        engine::frmDefRule editor(m_st, List1, m_ruleid, this, false);
        editor.cmd[0]->setText(caption);
        editor.setWindowIcon(QIcon());
        editor.exec();
    };

    // Opening: the marker and font-size lists first, then the stored values, then the other two lists
    // (their texts stay).
    const QString marks = QStringLiteral("√有★☆●◎○△▲▼▽◇╳■*");
    QStringList markItems;
    for (QChar ch : marks)
        markItems << QString(ch);
    addKeepingText(Combo1, markItems);
    QStringList sizes;
    for (int i = 8; i <= 40; ++i)
        sizes << QString::number(i);
    addKeepingText(Combo4, sizes);
    // This text is set before LoadOption, so it remains the shown size when there is no settings
    // store.
    Combo4->setEditText(QStringLiteral("9"));
    LoadOption();
    QStringList counts{QStringLiteral("不限")};
    for (int i = 2; i <= 20; ++i)
        counts << QString::number(i);
    addKeepingText(Combo2, counts);
    QStringList recs;
    for (int i = 5; i <= 20; ++i)
        recs << QString::number(i);
    addKeepingText(Combo3, recs);
    SSTab1->setCurrentIndex(0);
}

// Linear search over kChecks. The const_cast is needed only because checkRef takes a non-const
// form. An unknown key gives null.
QCheckBox *frmOption::checkFor(const QString &key) const
{
    for (const CheckDef &c : kChecks)
        if (key == QLatin1String(c.key)) return checkRef(const_cast<frmOption *>(this), c.group, c.index);
    return nullptr;
}

// Any box other than these three, the font size included, gives null. checkCombo is only called
// for the three.
QComboBox *frmOption::comboFor(engine::OptionBox box) const
{
    switch (box) {
    case engine::OptionBox::TykNum:
        return Combo2;
    case engine::OptionBox::Zkjb:
        return Combo1;
    case engine::OptionBox::Zkcbrecs:
        return Combo3;
    }
    return nullptr;
}

// Clearing first keeps a reload from repeating the rules. Without a database connection the list
// stays empty, and without settings the boxes keep their built state.
void frmOption::LoadOption()
{
    List1->clear();
    // A data file without table rule gets it here, so the list and the editor work.
    if (m_st.conn && engine::ensureRuleTable(m_st)) List1->addItems(engine::ruleItems(*m_st.conn));
    if (m_st.settings) setValues(SchoolOptionValues::load(*m_st.settings));
}

void frmOption::SaveOption()
{
    if (m_st.settings) values().save(*m_st.settings);
}

// Every kChecks key gets a value. Ticked maps to 1, greyed to 2, and anything else to 0, which is
// the mapping setValues reverses.
SchoolOptionValues frmOption::values() const
{
    SchoolOptionValues v;
    for (const CheckDef &c : kChecks) {
        const QCheckBox *box = checkFor(QString::fromLatin1(c.key));
        const Qt::CheckState s = box->checkState();
        v.checks.insert(QString::fromLatin1(c.key), s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0);
    }
    v.tykNum = Combo2->currentText();
    v.zkcbrecs = Combo3->currentText();
    v.zkjb = Combo1->currentText();
    v.kbfontsize = Combo4->currentText();
    return v;
}

// Keys without a box are skipped. Setting PartiallyChecked also turns the box tristate in Qt, so
// the else branch clears tristate before setting a two-state value.
void frmOption::setValues(const SchoolOptionValues &v)
{
    for (auto it = v.checks.cbegin(); it != v.checks.cend(); ++it) {
        QCheckBox *box = checkFor(it.key());
        if (!box) continue;
        if (it.value() == 2) {
            box->setCheckState(Qt::PartiallyChecked); // shows the box greyed
        } else {
            box->setTristate(false);
            box->setCheckState(it.value() == 1 ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Called directly because stateChanged does not fire when UseRule's state is unchanged, and
    // the colour must still match.
    applyRuleListColour();
    Combo2->setEditText(v.tykNum);
    Combo3->setEditText(v.zkcbrecs);
    Combo1->setEditText(v.zkjb);
    Combo4->setEditText(v.kbfontsize);
}

// Rule texts turn blue only when UseRule is fully ticked. A greyed box counts as off.
void frmOption::applyRuleListColour()
{
    QPalette p = List1->palette();
    const bool on = Check1[2]->checkState() == Qt::Checked;
    p.setColor(QPalette::Text, on ? QColor(0, 0, 255) : palette().color(QPalette::WindowText));
    List1->setPalette(p);
}

// An empty message means the text is acceptable. Otherwise the user is warned, and the box's tab
// is raised and focused so the value can be corrected.
bool frmOption::checkCombo(engine::OptionBox box)
{
    QComboBox *c = comboFor(box);
    const QString message = engine::comboCheck(box, c->currentText());
    if (message.isEmpty()) return true;
    m_st.warn(message);
    SSTab1->setCurrentIndex(engine::comboPage(box));
    c->setFocus(Qt::OtherFocusReason);
    return false;
}

// Right presses and right double-clicks on the list are swallowed, so the selection stays as it
// was. The context-menu request still arrives separately.
bool frmOption::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List1->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only leaving the box within the dialog counts: not its own drop-down, not another window.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible()) {
            if (watched == Combo1)
                checkCombo(engine::OptionBox::Zkjb);
            else if (watched == Combo2)
                checkCombo(engine::OptionBox::TykNum);
            else if (watched == Combo3)
                checkCombo(engine::OptionBox::Zkcbrecs);
        }
    }
    // Every event, checked or not, still reaches the base filter.
    return QDialog::eventFilter(watched, event);
}

// Adding is always offered. Changing and deleting need a selected rule.
void frmOption::preparePopup()
{
    const bool selected = !List1->selectedItems().isEmpty();
    POP1[0]->setEnabled(true);
    POP1[2]->setEnabled(selected);
    POP1[3]->setEnabled(selected);
}

void frmOption::addRuleCommand()
{
    // The rule to change stays as it was: an add after a change opens with that rule filled in.
    showRuleEditor(QStringLiteral("增加"));
}

void frmOption::changeRuleCommand()
{
    const QList<QListWidgetItem *> sel = List1->selectedItems();
    if (sel.isEmpty()) return;
    // The selected item's text is converted with nameidId into the rule id. The editor then opens
    // that rule.
    m_ruleid = engine::nameidId(sel.first()->text());
    showRuleEditor(QStringLiteral("修改"));
}

// Nothing happens without a selection, when the user declines, or when the database delete fails.
void frmOption::deleteRuleCommand()
{
    const QList<QListWidgetItem *> sel = List1->selectedItems();
    if (sel.isEmpty()) return;
    if (!m_st.ask(QStringLiteral("您确定要删除此规则吗？"))) return;
    if (!engine::deleteRule(m_st, engine::nameidId(sel.first()->text()))) return; // the item stays
    const int row = List1->row(sel.first());
    delete List1->takeItem(row);
    List1->clearSelection();
    List1->setCurrentRow(-1);
    // The selection moves to the row above: deleting row 3 selects row 2, while deleting row 0
    // leaves nothing selected.
    if (row > 0) List1->setCurrentRow(row - 1);
}

// The values are written to the settings store before the dialog closes with Accepted.
void frmOption::okCommand()
{
    SaveOption();
    accept();
}

} // namespace school
