// frmOption (school): the school edition's options dialog (scheduling, report and temporary-adjustment
// options) with the list of custom rules.
#pragma once

#include <QDialog>
#include <functional>

#include "appstate.h"
#include "optionvalues.h"
#include "schooloptionvalues.h"

class QAction;
class QCheckBox;
class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;

namespace school
{

class frmOption : public QDialog
{
    Q_OBJECT
  public:
    // ruleid: the rule editor's rule to change; it lives as long as the program so that it keeps its
    // value from one opening of the editor to the next.
    frmOption(shell::AppState &st, int &ruleid, QWidget *parent = nullptr);

    // Fills the rule list and sets every control from the store.
    void LoadOption();
    // Writes all 36 option keys from the controls.
    void SaveOption();

    SchoolOptionValues values() const;
    void setValues(const SchoolOptionValues &v);

    // The check run when Combo1, Combo2 or Combo3 loses the focus; on a refusal the message is shown, the
    // box's page is brought to the front and the focus goes back to the box.
    bool checkCombo(engine::OptionBox box);

    // Rule list commands: the popup's enabled items for the current selection, then add, change, delete.
    void preparePopup();
    void addRuleCommand();
    void changeRuleCommand();
    void deleteRuleCommand();

    // "确定": saves and closes.
    void okCommand();

    // The rule list is drawn in blue while custom rules are used.
    void applyRuleListColour();

    QTabWidget *SSTab1;
    QCheckBox *Check1[9]; // scheduling page: 0-3 automatic, 6-7 by hand, 8 clearing (4 and 5 unused)
    QCheckBox *Check2[19];
    QCheckBox *Check3[6];
    QComboBox *Combo1; // marker of the simplified master table
    QComboBox *Combo2; // PE classes at the same time
    QComboBox *Combo3; // master-table rows per page
    QComboBox *Combo4; // font size of timetable cells
    QListWidget *List1;
    QPushButton *cmd[2];
    QMenu *POP;
    QAction *POP1[4];

    // Opens the rule editor; tests replace it to run the commands without a modal window.
    std::function<void(const QString &caption)> showRuleEditor;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QCheckBox *checkFor(const QString &key) const;
    QComboBox *comboFor(engine::OptionBox box) const;

    shell::AppState &m_st;
    int &m_ruleid;
};

} // namespace school
