/*
 * A modal dialog that edits the members of one class group or teacher group, with ZdzGroups doing
 * the reads and writes and the widgets mirroring them. The constructor builds the widgets at fixed
 * places and fills the group combo and the candidate list through initzd. When a starting group id
 * is given, it then selects and shows that group. A failed read leaves m_loaded false, so exec
 * rejects without showing the dialog. cmdsel moves the selected entries between the lists only
 * after m_groups reports them stored.
 */
#include "school/dictionary/ui/frmzdz.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "conditions/ui/buttonkeys.h"
#include "conditions/ui/nameditems.h"
#include "shell/appstate.h"
#include "shell/dbread.h"

namespace school
{

frmzdz::frmzdz(shell::AppState &st, int zulx, int zuid, QWidget *parent)
    : QDialog(parent), m_st(st), m_groups(*st.conn, zulx)
{
    setObjectName(QStringLiteral("frmzdz"));
    setWindowTitle(QStringLiteral("组成员管理"));
    setFixedSize(560, 400);

    Label1[0] = new QLabel(QStringLiteral("组名："), this);
    Label1[0]->setGeometry(12, 14, 60, 22);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(72, 12, 240, 24);
    Label1[1] = new QLabel(QStringLiteral("组成员："), this);
    Label1[1]->setGeometry(12, 48, 220, 22);
    Label1[2] = new QLabel(QStringLiteral("所有可选成员列表："), this);
    Label1[2]->setGeometry(318, 48, 220, 22);
    for (int i = 0; i < 2; ++i) {
        List1[i] = new QListWidget(this);
        List1[i]->setObjectName(QStringLiteral("List1_%1").arg(i));
        List1[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        List1[i]->setGeometry(i == 0 ? 12 : 318, 72, 230, 316);
    }
    cmdselButton[0] = new QPushButton(QStringLiteral("<="), this);
    cmdselButton[1] = new QPushButton(QStringLiteral("=>"), this);
    for (int i = 0; i < 2; ++i) {
        cmdselButton[i]->setObjectName(QStringLiteral("cmdsel_%1").arg(i));
        cmdselButton[i]->setGeometry(252, i == 0 ? 170 : 220, 56, 28);
        conditions::pressOnEnter(cmdselButton[i]);
        connect(cmdselButton[i], &QPushButton::clicked, this, [this, i] { cmdsel(i); });
    }
    connect(Combo1, QOverload<int>::of(&QComboBox::activated), this, &frmzdz::chooseGroup);
    // A double click selects its entry first, so it acts on it together with the other selected entries.
    connect(List1[1], &QListWidget::itemDoubleClicked, this, [this] { cmdsel(0); });
    connect(List1[0], &QListWidget::itemDoubleClicked, this, [this] { cmdsel(1); });

    m_loaded = initzd();
    // A zuid not found in the combo falls back to the group at position 0.
    if (m_loaded && zuid >= 1 && Combo1->count() > 0) {
        int at = 0;
        for (int i = 0; i < Combo1->count(); ++i)
            if (conditions::namedId(Combo1, i) == zuid) {
                at = i;
                break;
            }
        Combo1->setCurrentIndex(at);
        // A failed member read also makes exec() refuse to show the dialog.
        m_loaded = showGroup(at, openReadFailed());
    }
}

QString frmzdz::openReadFailed() const
{
    return QStringLiteral("读取字典失败，没有打开%1：").arg(m_groups.caption());
}

int frmzdz::exec()
{
    return m_loaded ? QDialog::exec() : int(QDialog::Rejected);
}

bool frmzdz::initzd()
{
    setWindowTitle(m_groups.caption());
    const shell::Read<QStringList> groups = m_groups.groupItems();
    const shell::Read<QStringList> candidates =
        groups.ok() ? m_groups.candidateItems() : shell::Read<QStringList>{};
    if (!groups.ok() || !candidates.ok()) {
        shell::warnFailure(m_st, openReadFailed(), !groups.ok() ? groups.result() : candidates.result());
        return false;
    }
    // The lists show names; the ids ride along as the items' data.
    Combo1->clear();
    conditions::addNameids(Combo1, groups.value());
    // No group is chosen yet; m_shown of -1 lets a failed first choice put the combo back to
    // empty.
    Combo1->setCurrentIndex(-1);
    m_shown = -1;
    List1[1]->clear();
    conditions::addNameids(List1[1], candidates.value());
    if (List1[1]->count() > 0) List1[1]->item(0)->setSelected(true);
    return true;
}

void frmzdz::chooseGroup(int index)
{
    showGroup(index, QStringLiteral("读取组成员失败，没有列出组成员："));
}

bool frmzdz::showGroup(int index, const QString &lead)
{
    if (index < 0 || index >= Combo1->count()) return true;
    const int id = conditions::namedId(Combo1, index);
    const shell::Read<QStringList> members = m_groups.choose(id);
    if (!members.ok()) {
        shell::warnFailure(m_st, lead, members.result());
        // The combo returns to the group still listed, or to no selection when none was shown yet.
        Combo1->setCurrentIndex(m_shown);
        return false;
    }
    m_shown = index;
    // An id of 0 is recorded as shown but leaves the member list as it was.
    if (id == 0) return true;
    List1[0]->clear();
    conditions::addNameids(List1[0], members.value());
    if (List1[0]->count() > 0) List1[0]->item(0)->setSelected(true);
    return true;
}

void frmzdz::cmdsel(int index)
{
    // Index 0 takes from the candidates (List1[1]), and index 1 takes from the members (List1[0]).
    QListWidget *source = List1[index == 0 ? 1 : 0];
    QList<QListWidgetItem *> picked;
    QStringList selected;
    for (int i = 0; i < source->count(); ++i)
        if (source->item(i)->isSelected()) {
            picked << source->item(i);
            selected << conditions::nameidOf(source->item(i));
        }
    if (index == 0) {
        QStringList appended;
        // The member list grows by the entries add() reports as appended, not by the whole
        // selection. The candidates stay in their list and are only deselected. Any result other
        // than Stored leaves both lists untouched.
        if (m_groups.add(selected, &appended, m_st) != ZdzGroups::Stored) return;
        conditions::addNameids(List1[0], appended);
        for (QListWidgetItem *it : std::as_const(picked))
            it->setSelected(false);
    } else {
        if (m_groups.remove(selected, m_st) != ZdzGroups::Stored) return;
        // Deleting a QListWidgetItem takes it out of its list, so the members removed in storage
        // vanish from List1[0] here.
        for (qsizetype i = picked.size() - 1; i >= 0; --i)
            delete picked.at(i);
    }
}

} // namespace school
