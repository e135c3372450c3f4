// frmzdz ("字典组" form): the group member editor, a modal dialog in which the classes of a class group or
// the teachers of a teacher group are added and removed; every change is stored at once.
#pragma once

#include <QDialog>
#include <array>

#include "school/dictionary/zdzgroups.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace shell
{
struct AppState;
}

namespace school
{

class frmzdz : public QDialog
{
    Q_OBJECT
  public:
    // zulx: 1 class groups, 2 teacher groups; zuid: the group shown first (below 1: none).
    frmzdz(shell::AppState &st, int zulx, int zuid, QWidget *parent = nullptr);

    // Fills the caption, the groups and the candidates for the kind of group. False when they could not be
    // read (said once): nothing is filled.
    bool initzd();
    // Shows the group at that position of the group list. A group whose members cannot be read is said
    // once, and the group shown before stays chosen with its members.
    void chooseGroup(int index);
    // Not shown (rejected at once) when what it opens with could not be read.
    int exec() override;
    bool loaded() const { return m_loaded; }
    // 0 adds the selected candidates, 1 removes the selected members.
    void cmdsel(int index);

    int curzuid() const { return m_groups.curzuid(); }
    const ZdzGroups &groups() const { return m_groups; }

    QComboBox *Combo1 = nullptr;
    std::array<QListWidget *, 2> List1{}; // 0 members, 1 candidates
    std::array<QLabel *, 3> Label1{};
    std::array<QPushButton *, 2> cmdselButton{};

  private:
    bool showGroup(int index, const QString &lead);
    QString openReadFailed() const;

    shell::AppState &m_st;
    ZdzGroups m_groups;
    int m_shown = -1; // the position of the group shown
    bool m_loaded = false;
};

} // namespace school
