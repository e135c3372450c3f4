/*
 * Builds the options dialog from an edition's OptionForm: one tab page per caption, each a column
 * of headed sections with a grid per section, one control per option key, and the custom rule list
 * in its own section. m_controls maps each key to its control; values and setValues move the
 * controls to and from OptionValues, which LoadOption reads from the settings and SaveOption
 * writes on 确定. The list's popup opens frmDefRule on the shared ruleid, and the editor updates the
 * list itself. Check boxes named as the rule switch or as a line edit's lock reapply colours and
 * locks whenever their state changes.
 */
#include "engine/ui/frmoption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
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

#include "engine/rules.h"
#include "engine/ui/frmdefrule.h"
#include "engine/ui/optionwidgets.h"
#include "shell/startup.h"
#include "shell/ui/frmschool.h"

namespace engine
{

frmOption::frmOption(shell::AppState &st, int &ruleid, QWidget *parent, const shell::OptionForm &form)
    : QDialog(parent), m_st(st), m_ruleid(ruleid), m_form(form)
{
    setWindowTitle(QStringLiteral("选项"));
    if (m_form.plainWindows) setWindowIcon(QIcon());

    // Pages, each a column of sections: a heading (or a bare rule) over a grid of controls.
    SSTab1 = new QTabWidget(this);
    // pages and columns are indexed like m_form.pages, and every section's page number indexes
    // them.
    QList<QWidget *> pages;
    QList<QVBoxLayout *> columns;
    for (const QString &caption : m_form.pages) {
        pages << new QWidget;
        columns << new QVBoxLayout(pages.last());
        SSTab1->addTab(pages.last(), caption);
    }
    const int rulePage = m_form.sections.at(m_form.ruleListSection).page;
    List1 = new QListWidget(pages.at(rulePage));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    QList<QGridLayout *> grids;
    for (qsizetype s = 0; s < m_form.sections.size(); ++s) {
        const shell::OptionSection &sec = m_form.sections.at(s);
        QWidget *page = pages.at(sec.page);
        // A section with an empty heading is marked off by a bare rule.
        columns.at(sec.page)->addWidget(sec.heading.isEmpty() ? static_cast<QWidget *>(hrule(page))
                                                              : heading(sec.heading, page));
        // grids is indexed like m_form.sections, which is how labels and keys find their grid by
        // section number.
        grids << new QGridLayout;
        // The rule list takes the room its page has to spare.
        columns.at(sec.page)->addLayout(grids.last(), s == m_form.ruleListSection ? 1 : 0);
    }
    for (const shell::OptionLabel &l : m_form.labels)
        grids.at(l.section)->addWidget(new QLabel(l.text, pages.at(m_form.sections.at(l.section).page)),
                                       l.row, l.col);
    for (const shell::OptionKey &o : m_form.table->keys()) {
        QWidget *page = pages.at(m_form.sections.at(o.section).page);
        grids.at(o.section)->addWidget(buildControl(o, page), o.row, o.col);
    }
    // A column span of -1 stretches the list to the grid's right edge, across every column the
    // labels and keys use.
    grids.at(m_form.ruleListSection)->addWidget(List1, m_form.ruleListRow, 0, 1, -1);
    grids.at(m_form.ruleListSection)->setRowStretch(m_form.ruleListRow, 1);
    // Other pages take a trailing stretch so their sections stay at the top; the rule page's spare
    // room goes to the list.
    for (qsizetype p = 0; p < columns.size(); ++p)
        if (p != rulePage) columns.at(p)->addStretch(1);

    namesButton = new QPushButton(QStringLiteral("学校名称(&N)..."), this);
    placeUnderTabs(this, SSTab1, cmd, namesButton);

    // The rule list's popup.
    POP = new QMenu(QStringLiteral("弹出"), this);
    POP1[0] = POP->addAction(QStringLiteral("增加规则"));
    // The separator fills slot 1 so the three commands keep slots 0, 2 and 3; preparePopup leaves
    // it alone.
    POP1[1] = POP->addSeparator();
    POP1[2] = POP->addAction(QStringLiteral("修改规则"));
    POP1[3] = POP->addAction(QStringLiteral("删除规则"));
    connect(POP1[0], &QAction::triggered, this, &frmOption::addRuleCommand);
    connect(POP1[2], &QAction::triggered, this, &frmOption::changeRuleCommand);
    connect(POP1[3], &QAction::triggered, this, &frmOption::deleteRuleCommand);
    List1->setContextMenuPolicy(Qt::CustomContextMenu);
    // preparePopup runs first, so the popup always reflects the selection at the moment it opens.
    connect(List1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        preparePopup();
        POP->exec(List1->viewport()->mapToGlobal(pos));
    });
    // The right button opens the popup without changing the selection.
    List1->viewport()->installEventFilter(this);

    // Ticking or clearing these boxes by hand recolours the rule list and unlocks their line edits at once.
    if (auto *rules = qobject_cast<QCheckBox *>(m_controls.value(m_form.ruleSwitch)))
        connect(rules, &QCheckBox::stateChanged, this, &frmOption::applyRuleListColour);
    // Each key whose enabledBy names a check box connects that box, so a box locking several edits
    // runs applyLocks once per edit.
    for (const shell::OptionKey &o : m_form.table->keys())
        if (auto *lock = qobject_cast<QCheckBox *>(m_controls.value(o.enabledBy)))
            connect(lock, &QCheckBox::stateChanged, this, &frmOption::applyLocks);
    connect(cmd[0], &QPushButton::clicked, this, &frmOption::okCommand);
    connect(cmd[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(namesButton, &QPushButton::clicked, this, &frmOption::namesCommand);

    execRuleEditor = [](frmDefRule &editor) { editor.exec(); };
    execNames = [](shell::frmschool &names) { names.exec(); };

    // A failed load is remembered, and exec then rejects without showing the form.
    m_loaded = LoadOption();
    SSTab1->setCurrentIndex(0);
}

QWidget *frmOption::buildControl(const shell::OptionKey &o, QWidget *page)
{
    switch (o.kind) {
    case shell::OptionKind::Check: {
        // A box can be shown greyed only by setValues; the first click makes it two-state for
        // good.
        auto *box = new QCheckBox(o.caption, page);
        // A greyed box becomes an ordinary two-state box once it is clicked.
        connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
        m_controls.insert(o.key, box);
        return box;
    }
    case shell::OptionKind::Combo: {
        QComboBox *combo = editableCombo(page);
        addKeepingText(combo, o.items);
        // The form default shows until setValues puts the stored text.
        combo->setEditText(o.formDefault);
        // Only combos with a check are filtered, for their FocusOut in eventFilter.
        if (o.check != OptionBox::None) combo->installEventFilter(this);
        // m_controls holds the combo itself, while the grid gets the cell of caption, combo and
        // stretch.
        m_controls.insert(o.key, combo);
        auto *cell = new QWidget(page);
        auto *h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(o.caption, cell));
        h->addWidget(combo);
        h->addStretch(1);
        return cell;
    }
    case shell::OptionKind::Text: {
        auto *edit = new QLineEdit(page);
        m_controls.insert(o.key, edit);
        return edit;
    }
    }
    return nullptr;
}

QCheckBox *frmOption::checkBox(const QString &key) const
{
    return qobject_cast<QCheckBox *>(m_controls.value(key));
}

QComboBox *frmOption::comboBox(const QString &key) const
{
    return qobject_cast<QComboBox *>(m_controls.value(key));
}

QLineEdit *frmOption::lineEdit(const QString &key) const
{
    return qobject_cast<QLineEdit *>(m_controls.value(key));
}

bool frmOption::LoadOption()
{
    // Cleared first so loading again does not duplicate the rules.
    List1->clear();
    // A data file without table rule gets it here, so the list and the editor work.
    if (!m_st.conn || !ensureRuleTable(m_st)) return false;
    const shell::Read<QList<ListEntry>> rules = ruleItems(m_st);
    // A failed read leaves the list empty and every control at its form default.
    if (!rules.ok()) return false;
    for (const ListEntry &rule : rules.value())
        frmDefRule::addRuleItem(List1, rule);
    // Without settings the controls keep their form defaults.
    if (m_st.settings) setValues(OptionValues::load(*m_st.settings, *m_form.table));
    return true;
}

int frmOption::exec()
{
    return m_loaded ? QDialog::exec() : int(QDialog::Rejected);
}

bool frmOption::SaveOption()
{
    // With no settings store there is nothing to write, and 确定 goes on to close the form.
    if (!m_st.settings) return true;
    QString reason;
    if (values().save(*m_st.settings, *m_form.table, &reason)) return true;
    // A save the clerk stopped kept the older options: nothing to tell.
    if (!m_st.settings->stopped()) m_st.warn(QStringLiteral("保存选项失败：") + reason);
    return false;
}

OptionValues frmOption::values() const
{
    OptionValues v;
    for (const shell::OptionKey &o : m_form.table->keys()) {
        QWidget *control = m_controls.value(o.key);
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            const Qt::CheckState s = box->checkState();
            // Check boxes are stored as 1 ticked, 2 greyed, 0 clear; setValues reads the same
            // codes back.
            v.checks.insert(o.key, s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0);
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // currentText of an editable combo is what was typed, whether or not it is in the
            // list.
            v.texts.insert(o.key, combo->currentText());
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            v.texts.insert(o.key, edit->text());
        }
    }
    return v;
}

void frmOption::setValues(const OptionValues &v)
{
    for (auto it = v.checks.cbegin(); it != v.checks.cend(); ++it) {
        auto *box = qobject_cast<QCheckBox *>(m_controls.value(it.key()));
        if (!box) continue;
        // Setting PartiallyChecked also makes the box three-state.
        if (it.value() == 2) {
            box->setCheckState(Qt::PartiallyChecked); // shows the box greyed
        } else {
            // Other codes clear the three-state mode first so a later click cannot cycle back to
            // grey; any code but 1 unticks.
            box->setTristate(false);
            box->setCheckState(it.value() == 1 ? Qt::Checked : Qt::Unchecked);
        }
    }
    for (auto it = v.texts.cbegin(); it != v.texts.cend(); ++it) {
        QWidget *control = m_controls.value(it.key());
        if (auto *combo = qobject_cast<QComboBox *>(control))
            combo->setEditText(it.value());
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setText(it.value());
    }
    // The state signals fire only when a box's state changes, so both rules are applied here for
    // boxes whose state was loaded unchanged.
    applyRuleListColour();
    applyLocks();
}

void frmOption::applyRuleListColour()
{
    const auto *rules = qobject_cast<QCheckBox *>(m_controls.value(m_form.ruleSwitch));
    // A greyed switch counts as off.
    const bool on = rules && rules->checkState() == Qt::Checked;
    // Switched off, the list looks switched off: in the background colour, or in the plain text colour.
    const QColor off = palette().color(m_form.offListInBackground ? QPalette::Window : QPalette::WindowText);
    QPalette p = List1->palette();
    p.setColor(QPalette::Text, on ? QColor(0, 0, 255) : off);
    List1->setPalette(p);
}

void frmOption::applyLocks()
{
    for (const shell::OptionKey &o : m_form.table->keys()) {
        auto *edit = qobject_cast<QLineEdit *>(m_controls.value(o.key));
        const auto *lock = qobject_cast<QCheckBox *>(m_controls.value(o.enabledBy));
        if (!edit || !lock) continue;
        // As with the rule switch, a greyed lock counts as off: the edit is read-only on the
        // window colour.
        const bool on = lock->checkState() == Qt::Checked;
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, on ? QColor(Qt::white) : palette().color(QPalette::Window));
        edit->setPalette(p);
        edit->setReadOnly(!on);
    }
}

bool frmOption::checkCombo(OptionBox box)
{
    for (const shell::OptionKey &o : m_form.table->keys()) {
        // Only the first key with this check is tested; with none the answer is true.
        if (o.check != box) continue;
        auto *combo = qobject_cast<QComboBox *>(m_controls.value(o.key));
        const QString message = comboCheck(box, combo->currentText());
        if (message.isEmpty()) return true;
        m_st.warn(message);
        SSTab1->setCurrentIndex(m_form.sections.at(o.section).page);
        combo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool frmOption::eventFilter(QObject *watched, QEvent *event)
{
    // A right press or double-click on the list is swallowed so it cannot change the selection;
    // the context-menu request still opens the popup.
    if (watched == List1->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only leaving the box within the dialog counts: not its own drop-down, not another window.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible()) {
            // The event is passed on in either case; a refusal puts the focus back through
            // checkCombo.
            for (const shell::OptionKey &o : m_form.table->keys())
                if (o.check != OptionBox::None && m_controls.value(o.key) == watched) checkCombo(o.check);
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

void frmOption::showRuleEditor(frmDefRule::Mode mode)
{
    // The editor updates List1 directly and shares m_ruleid, so the rule it worked on is
    // remembered for the next opening.
    frmDefRule editor(m_st, List1, m_ruleid, this, m_form.peCourse);
    editor.setMode(mode);
    if (m_form.plainWindows) editor.setWindowIcon(QIcon());
    if (editor.readable()) execRuleEditor(editor);
}

void frmOption::addRuleCommand()
{
    // An add starts from an empty editor, also right after a change filled it with that rule.
    m_ruleid = 0;
    showRuleEditor(frmDefRule::Mode::Add);
}

void frmOption::changeRuleCommand()
{
    const QList<QListWidgetItem *> sel = List1->selectedItems();
    if (sel.isEmpty()) return;
    // The editor loads the rule when this id is 1 or more.
    m_ruleid = frmDefRule::ruleIdOf(sel.first());
    showRuleEditor(frmDefRule::Mode::Change);
}

void frmOption::deleteRuleCommand()
{
    const QList<QListWidgetItem *> sel = List1->selectedItems();
    if (sel.isEmpty()) return;
    if (!m_st.ask(QStringLiteral("您确定要删除此规则吗？"))) return;
    if (!deleteRule(m_st, frmDefRule::ruleIdOf(sel.first()))) return; // the item stays with its rule
    const int row = List1->row(sel.first());
    delete List1->takeItem(row);
    // Clearing the selection and current row first means a deletion at row 0 leaves nothing
    // selected; otherwise the previous row is selected, so deleting row 3 selects row 2.
    List1->clearSelection();
    List1->setCurrentRow(-1);
    if (row > 0) List1->setCurrentRow(row - 1);
}

void frmOption::okCommand()
{
    // The scheduler reads the options while it runs; they change only once it has stopped.
    if (shell::refusedWhileRunning(m_st)) return;
    if (!SaveOption()) return; // the form stays open with the user's choices
    // Only after a successful save does readNearflag run and the form close.
    shell::readNearflag(m_st);
    accept();
}

void frmOption::namesCommand()
{
    shell::frmschool names(m_st, shell::frmschool::Occasion::Change, this);
    if (m_form.plainWindows) names.setWindowIcon(QIcon());
    execNames(names);
    if (names.result() != QDialog::Accepted) return;
    shell::storeNames(m_st, names.schoolName(), names.userName());
    // getschool runs after storeNames so it reads the new names.
    shell::getschool(m_st);
}

} // namespace engine
