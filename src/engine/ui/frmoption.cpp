#include "frmoption.h"

#include "optionwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "frmdefrule.h"
#include "options.h"
#include "rules.h"

namespace engine
{

namespace
{

// Which check box shows which key, and its caption.
struct CheckDef {
    const char *key;
    int group; // 1: Check1 (scheduling page), 2: Check2 (reports page)
    int index;
    const char *caption;
};

const CheckDef kChecks[] = {
    {"AutoRule1", 1, 0, "教师任教多个班，尽量进度一致性。"},
    {"AutoRule2", 1, 1, "各课程分布尽量均匀。"},
    {"UseRule", 1, 2, "使用自定义规则："},
    {"ManDialog", 1, 3, "总显示排课成功或不成功的对话框。"},
    {"ClearPrePk", 1, 4, "清除排课结果时，连同手工预排的课也清除。"},
    {"TastWeeks", 1, 5, "教学任务书中显示起止周。"},
    {"TykNight", 1, 6, "体育课不排在晚上。"},
    {"NotNight", 1, 7, "所有课不排晚上。"},
    {"SckAfterJsk", 1, 8, "实操课排在讲授课之后。"},
    {"Near", 1, 9, "就近安排"},
    {"MoreADay", 1, 10, "允许某班的同一门课一天上多次。"},
    {"kcbbanlesson", 2, 0, "显示课程名"},
    {"kcbbanjs", 2, 1, "显示教师名"},
    {"kcbbanroom", 2, 2, "显示课室名"},
    {"kcbjslesson", 2, 3, "显示课程名"},
    {"kcbjsban", 2, 4, "显示班别名"},
    {"kcbjsroom", 2, 5, "显示课室名"},
    {"kcbroomlesson", 2, 6, "显示课程名"},
    {"kcbroomban", 2, 7, "显示班别名"},
    {"kcbroomjs", 2, 8, "显示教师名"},
    {"zkcbbanlesson", 2, 17, "显示课程名"},
    {"zkcbbanjs", 2, 16, "显示教师名"},
    {"zkcbbanroom", 2, 15, "显示课室名"},
    {"zkcbjslesson", 2, 14, "显示课程名"},
    {"zkcbjsban", 2, 13, "显示班别名"},
    {"zkcbjsroom", 2, 12, "显示课室名"},
    {"zkcbroomlesson", 2, 11, "显示课程名"},
    {"zkcbroomban", 2, 10, "显示班别名"},
    {"zkcbroomjs", 2, 9, "显示教师名"},
    {"iLineHeight", 2, 19, "设定每行高度"},
    {"kcbweek", 2, 18, "报表中显示起止周。"},
};

} // namespace

frmOption::frmOption(shell::AppState &st, int &ruleid, QWidget *parent)
    : QDialog(parent), m_st(st), m_ruleid(ruleid)
{
    setWindowTitle(QStringLiteral("选项"));

    SSTab1 = new QTabWidget(this);
    auto *page0 = new QWidget;
    auto *page1 = new QWidget;
    SSTab1->addTab(page0, QStringLiteral("  排课  "));
    SSTab1->addTab(page1, QStringLiteral("  报表  "));

    for (const CheckDef &c : kChecks) {
        auto *box = new QCheckBox(QString::fromUtf8(c.caption), c.group == 1 ? page0 : page1);
        (c.group == 1 ? Check1 : Check2)[c.index] = box;
    }
    Combo1 = editableCombo(page1);
    Combo2 = editableCombo(page0);
    Combo3 = editableCombo(page1);
    Text1 = new QLineEdit(page1);
    List1 = new QListWidget(page0);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);

    // Scheduling page.
    auto *v0 = new QVBoxLayout(page0);
    v0->addWidget(heading(QStringLiteral("自动排课"), page0));
    auto *g0 = new QGridLayout;
    const int auto1[4][2] = {{9, 10}, {1, 0}, {6, 7}, {2, 8}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            g0->addWidget(Check1[auto1[r][c]], r, c);
    v0->addLayout(g0);
    v0->addWidget(List1, 1);
    v0->addWidget(heading(QStringLiteral("手工排课"), page0));
    v0->addWidget(Check1[3]);
    v0->addWidget(heading(QStringLiteral("其他"), page0));
    v0->addWidget(Check1[4]);
    v0->addWidget(Check1[5]);
    auto *h0 = new QHBoxLayout;
    h0->addWidget(new QLabel(QStringLiteral("操场可同时上体育课的班数："), page0));
    h0->addWidget(Combo2);
    h0->addStretch(1);
    v0->addLayout(h0);

    // Reports page.
    auto *v1 = new QVBoxLayout(page1);
    auto columns = [&](const QString &title, const QStringList &heads, const int idx[3][3]) {
        v1->addWidget(heading(title, page1));
        auto *g = new QGridLayout;
        for (int c = 0; c < 3; ++c) {
            g->addWidget(new QLabel(heads.at(c), page1), 0, c);
            for (int r = 0; r < 3; ++r)
                g->addWidget(Check2[idx[c][r]], r + 1, c);
        }
        v1->addLayout(g);
    };
    const int single[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    const int master[3][3] = {{17, 16, 15}, {14, 13, 12}, {11, 10, 9}};
    columns(QStringLiteral("单元课程表"),
            {QStringLiteral("班别课表："), QStringLiteral("教师课表："), QStringLiteral("课室课表：")},
            single);
    columns(QStringLiteral("课程总表"),
            {QStringLiteral("班别总课表："), QStringLiteral("教师总课表："), QStringLiteral("课室总课表：")},
            master);
    v1->addWidget(hrule(page1));
    auto *g1 = new QGridLayout;
    g1->addWidget(Check2[18], 0, 0);
    g1->addWidget(Check2[19], 0, 1);
    g1->addWidget(Text1, 1, 1);
    v1->addLayout(g1);
    auto *h1 = new QHBoxLayout;
    h1->addWidget(new QLabel(QStringLiteral("总课表每页显示的记录数："), page1));
    h1->addWidget(Combo3);
    h1->addStretch(1);
    v1->addLayout(h1);
    auto *h2 = new QHBoxLayout;
    h2->addWidget(new QLabel(QStringLiteral("总课简表标识符："), page1));
    h2->addWidget(Combo1);
    h2->addStretch(1);
    v1->addLayout(h2);
    v1->addStretch(1);

    placeUnderTabs(this, SSTab1, cmd);

    // The rule list's popup.
    POP = new QMenu(QStringLiteral("弹出"), this);
    POP1[0] = POP->addAction(QStringLiteral("增加规则"));
    POP1[1] = POP->addSeparator();
    POP1[2] = POP->addAction(QStringLiteral("修改规则"));
    POP1[3] = POP->addAction(QStringLiteral("删除规则"));
    connect(POP1[0], &QAction::triggered, this, &frmOption::addRuleCommand);
    connect(POP1[2], &QAction::triggered, this, &frmOption::changeRuleCommand);
    connect(POP1[3], &QAction::triggered, this, &frmOption::deleteRuleCommand);
    List1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(List1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        preparePopup();
        POP->exec(List1->viewport()->mapToGlobal(pos));
    });
    // The right button opens the popup without changing the selection.
    List1->viewport()->installEventFilter(this);

    for (QComboBox *c : {Combo1, Combo2, Combo3})
        c->installEventFilter(this);
    // A greyed box becomes an ordinary two-state box once it is clicked.
    for (QCheckBox *box : Check1)
        connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
    for (QCheckBox *box : Check2)
        connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
    connect(Check1[2], &QCheckBox::stateChanged, this, &frmOption::applyRuleListColour);
    connect(Check2[19], &QCheckBox::stateChanged, this, &frmOption::applyLineHeightState);
    connect(cmd[0], &QPushButton::clicked, this, &frmOption::okCommand);
    connect(cmd[1], &QPushButton::clicked, this, &QDialog::reject);

    showRuleEditor = [this](const QString &caption) {
        frmDefRule editor(m_st, List1, m_ruleid, this);
        editor.cmd[0]->setText(caption);
        editor.exec();
    };

    // Opening: the marker list first, then the stored values, then the other two lists (their texts stay).
    const QString marks = QStringLiteral("√有★☆●◎○△▲▼▽◇╳■*");
    QStringList markItems;
    for (QChar ch : marks)
        markItems << QString(ch);
    addKeepingText(Combo1, markItems);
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

QCheckBox *frmOption::checkFor(const QString &key) const
{
    for (const CheckDef &c : kChecks)
        if (key == QLatin1String(c.key)) return (c.group == 1 ? Check1 : Check2)[c.index];
    return nullptr;
}

QComboBox *frmOption::comboFor(OptionBox box) const
{
    switch (box) {
    case OptionBox::TykNum:
        return Combo2;
    case OptionBox::Zkjb:
        return Combo1;
    case OptionBox::Zkcbrecs:
        return Combo3;
    }
    return nullptr;
}

void frmOption::LoadOption()
{
    List1->clear();
    if (m_st.conn && ensureRuleTable(m_st)) List1->addItems(ruleItems(*m_st.conn));
    if (m_st.settings) setValues(OptionValues::load(*m_st.settings));
}

void frmOption::SaveOption()
{
    if (m_st.settings) values().save(*m_st.settings);
}

OptionValues frmOption::values() const
{
    OptionValues v;
    for (const CheckDef &c : kChecks) {
        const QCheckBox *box = (c.group == 1 ? Check1 : Check2)[c.index];
        const Qt::CheckState s = box->checkState();
        const int state = s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
        v.checks.insert(QString::fromLatin1(c.key), state);
    }
    v.tykNum = Combo2->currentText();
    v.lineHeight = Text1->text();
    v.zkcbrecs = Combo3->currentText();
    v.zkjb = Combo1->currentText();
    return v;
}

void frmOption::setValues(const OptionValues &v)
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
    applyRuleListColour();
    Combo2->setEditText(v.tykNum);
    applyLineHeightState();
    Text1->setText(v.lineHeight);
    Combo3->setEditText(v.zkcbrecs);
    Combo1->setEditText(v.zkjb);
}

void frmOption::applyRuleListColour()
{
    QPalette p = List1->palette();
    const bool on = Check1[2]->checkState() == Qt::Checked;
    const QColor text = on ? QColor(0, 0, 255) : palette().color(QPalette::Window);
    p.setColor(QPalette::Text, text);
    List1->setPalette(p);
}

void frmOption::applyLineHeightState()
{
    const bool on = Check2[19]->checkState() == Qt::Checked;
    QPalette p = Text1->palette();
    p.setColor(QPalette::Base, on ? QColor(Qt::white) : palette().color(QPalette::Window));
    Text1->setPalette(p);
    Text1->setReadOnly(!on);
}

bool frmOption::checkCombo(OptionBox box)
{
    QComboBox *c = comboFor(box);
    const QString message = comboCheck(box, c->currentText());
    if (message.isEmpty()) return true;
    m_st.warn(message);
    SSTab1->setCurrentIndex(comboPage(box));
    c->setFocus(Qt::OtherFocusReason);
    return false;
}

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
                checkCombo(OptionBox::Zkjb);
            else if (watched == Combo2)
                checkCombo(OptionBox::TykNum);
            else if (watched == Combo3)
                checkCombo(OptionBox::Zkcbrecs);
        }
    }
    return QDialog::eventFilter(watched, event);
}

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
    m_ruleid = nameidId(sel.first()->text());
    showRuleEditor(QStringLiteral("修改"));
}

void frmOption::deleteRuleCommand()
{
    const QList<QListWidgetItem *> sel = List1->selectedItems();
    if (sel.isEmpty()) return;
    if (!m_st.ask(QStringLiteral("您确定要删除此规则吗？"))) return;
    if (!deleteRule(m_st, nameidId(sel.first()->text()))) return; // the item stays with its rule
    const int row = List1->row(sel.first());
    delete List1->takeItem(row);
    List1->clearSelection();
    List1->setCurrentRow(-1);
    if (row > 0) List1->setCurrentRow(row - 1);
}

void frmOption::okCommand()
{
    SaveOption();
    if (m_st.settings) m_st.nearflag = nearFromOptions(*m_st.settings);
    accept();
}

} // namespace engine
