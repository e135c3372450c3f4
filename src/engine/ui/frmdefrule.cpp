/*
 * Builds the rule editor: a course combo box, a rule-type combo box and a tree of checkable period
 * nodes grouped under parts. The constructor fills them through initlist and, for an existing
 * rule, through loadRule, and readable records whether both reads worked. save has chkrule encode
 * the rule type and the ticks into tw1Tag. It then writes tw1Tag through addRule or changeRule and
 * updates the options form's list.
 */
#include "engine/ui/frmdefrule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine/rules.h"

namespace engine
{

namespace
{
// Both roles are Qt::UserRole; they never meet, since one is read from tree items and the other
// from list and combo items.
constexpr int kKeyRole = Qt::UserRole; // a period node's key
constexpr int kIdRole = Qt::UserRole;  // a course's or rule's id
} // namespace

int frmDefRule::ruleIdOf(const QListWidgetItem *item)
{
    return item ? item->data(kIdRole).toInt() : 0;
}

QListWidgetItem *frmDefRule::addRuleItem(QListWidget *list, const ListEntry &rule)
{
    auto *item = new QListWidgetItem(rule.text, list);
    item->setData(kIdRole, rule.id);
    return item;
}

int frmDefRule::courseId() const
{
    // With no course chosen (currentIndex -1) this gives 0 rather than reading an item's data.
    return Combo1->currentIndex() < 0 ? 0 : Combo1->currentData(kIdRole).toInt();
}

frmDefRule::frmDefRule(shell::AppState &st, QListWidget *list, int &ruleid, QWidget *parent,
                       bool withPeCourse)
    : QDialog(parent), m_st(st), m_list(list), m_ruleid(ruleid), m_withPeCourse(withPeCourse)
{
    setWindowTitle(QStringLiteral("定义规则"));
    Label1 = new QLabel(QStringLiteral("课程："), this);
    Combo1 = new QComboBox(this);
    Combo2 = new QComboBox(this);
    Combo2->addItems({QStringLiteral("限定排在："), QStringLiteral("限定不排在：")});
    tw1 = new QTreeWidget(this);
    tw1->setHeaderHidden(true);
    cmd[0] = new QPushButton(QStringLiteral("确定"), this);
    cmd[1] = new QPushButton(QStringLiteral("取消"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Combo1, 1);
    top->addWidget(Combo2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd[0]);
    buttons->addWidget(cmd[1]);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(tw1, 1);
    v->addLayout(buttons);
    resize(360, 480);

    connect(cmd[0], &QPushButton::clicked, this, &frmDefRule::save);
    connect(cmd[1], &QPushButton::clicked, this, &QDialog::reject);

    // The course list is filled before the index-change connection below exists, so filling it
    // does not run untickAll.
    m_readable = initlist();
    // Choosing a course starts its periods afresh.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmDefRule::untickAll);
    // Only an existing rule (id 1 or more) is loaded; a failed load makes readable false so the
    // caller does not show the dialog.
    if (m_readable && m_ruleid >= 1) m_readable = loadRule();
}

bool frmDefRule::initlist()
{
    Combo1->clear();
    if (m_st.conn) {
        const shell::Read<QList<ListEntry>> read = ruleCourseItems(*m_st.conn);
        if (!read.ok()) {
            shell::warnFailure(m_st, QStringLiteral("读取课程失败，没有打开定义规则："), read.result());
            return false;
        }
        QList<ListEntry> items = read.value();
        // Without the PE pseudo-course, its entry, the first one read, is dropped.
        if (!m_withPeCourse) items.removeFirst();
        for (const ListEntry &course : std::as_const(items))
            Combo1->addItem(course.text, course.id);
    }
    Combo2->setCurrentIndex(0);
    if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
    // With no course there is nothing to attach a rule to, so 确定 stays disabled.
    cmd[0]->setEnabled(Combo1->currentIndex() >= 0);

    tw1->clear();
    m_nodes = rulePeriodTree(m_st);
    QTreeWidgetItem *part = nullptr;
    for (const PeriodNode &n : m_nodes) {
        // Part nodes, and any node read before the first part, go at the top level; every other
        // node goes under the last part. For m_nodes A(part), a1, a2, B(part), b1 the tree is
        // A{a1, a2}, B{b1}.
        QTreeWidgetItem *item = n.part || !part ? new QTreeWidgetItem(tw1) : new QTreeWidgetItem(part);
        item->setText(0, n.text);
        item->setData(0, kKeyRole, n.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        if (n.part) part = item;
    }
    tw1->expandAll();
    return true;
}

bool frmDefRule::loadRule()
{
    int kid = 0;
    QString code;
    // A rule that cannot be read would show another course's periods, and saving would write them over it.
    if (const platform::DbResult read = readRule(m_st, m_ruleid, &kid, &code); !read) {
        shell::warnFailure(m_st, QStringLiteral("读取规则失败，没有打开定义规则："), read);
        return false;
    }
    // A code beginning with 'A' selects the first rule type (限定排在), any other code the second.
    Combo2->setCurrentIndex(code.startsWith(QLatin1Char('A')) ? 0 : 1);
    // findData gives -1 for a course no longer in the list; qMax then falls back to the first
    // course.
    Combo1->setCurrentIndex(qMax(0, Combo1->findData(kid, kIdRole)));
    // Setting the index unticks through the connection only when the index actually changes; this
    // covers a rule of the course already shown.
    untickAll();
    const QList<bool> on = ruleTicks(code, m_nodes);
    const QList<QTreeWidgetItem *> items = nodes();
    // ruleTicks answers in m_nodes order, which is also the order nodes() walks, since the tree
    // was built from m_nodes with each part's children right after it; the loop stops at the
    // shorter list.
    for (qsizetype i = 0; i < items.size() && i < on.size(); ++i)
        if (on.at(i)) items.at(i)->setCheckState(0, Qt::Checked);
    return true;
}

QList<QTreeWidgetItem *> frmDefRule::nodes() const
{
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < tw1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *part = tw1->topLevelItem(i);
        items << part;
        for (int j = 0; j < part->childCount(); ++j)
            items << part->child(j);
    }
    return items;
}

void frmDefRule::setTicked(const QString &key, bool on)
{
    for (QTreeWidgetItem *item : nodes())
        if (item->data(0, kKeyRole).toString() == key)
            item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void frmDefRule::untickAll()
{
    for (QTreeWidgetItem *item : nodes())
        item->setCheckState(0, Qt::Unchecked);
}

QList<bool> frmDefRule::ticks() const
{
    QList<bool> on;
    for (QTreeWidgetItem *item : nodes())
        on << (item->checkState(0) == Qt::Checked);
    return on;
}

void frmDefRule::setMode(Mode mode)
{
    m_mode = mode;
    cmd[0]->setText(mode == Mode::Add ? QStringLiteral("增加") : QStringLiteral("修改"));
}

bool frmDefRule::chkrule()
{
    tw1Tag = ruleCode(Combo2->currentIndex() == 0 ? 0 : 1, m_nodes, ticks());
    return engine::chkrule(m_st, m_mode == Mode::Add, courseId(), tw1Tag,
                           ruleText(Combo1->currentText(), tw1Tag));
}

void frmDefRule::save()
{
    if (!chkrule()) return;
    const int kid = courseId();
    const QString text = ruleText(Combo1->currentText(), tw1Tag);
    if (m_mode == Mode::Add) {
        const int gzid = addRule(m_st, kid, tw1Tag, text);
        // A gzid below 1 means the add failed; the dialog stays open with the user's choices.
        if (gzid < 1) return;
        if (m_list) {
            addRuleItem(m_list, {text, gzid});
            m_list->setCurrentRow(m_list->count() - 1);
        }
        m_st.inform(QStringLiteral("增加成功！"));
        untickAll(); // ready for the next rule of another course
    } else {
        if (!changeRule(m_st, m_ruleid, kid, tw1Tag, text)) return;
        if (m_list) {
            const QList<QListWidgetItem *> sel = m_list->selectedItems();
            // The options form opened the editor on the selected item, so that item is the one
            // retitled.
            if (!sel.isEmpty()) sel.first()->setText(text);
        }
        m_st.inform(QStringLiteral("修改成功!"));
        accept();
    }
}

} // namespace engine
