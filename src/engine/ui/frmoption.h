// frmOption: the options dialog (scheduling and report options) with the list of custom rules.
#pragma once

#include <QDialog>
#include <functional>

#include "appstate.h"
#include "optionvalues.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;

namespace engine
{

class frmOption : public QDialog
{
    Q_OBJECT
  public:
    // ruleid: the rule editor's rule to change; it lives as long as the program so that it keeps its
    // value from one opening of the editor to the next.
    frmOption(shell::AppState &st, int &ruleid, QWidget *parent = nullptr);

    // Fills the rule list (creating table rule when it is missing) and sets every control from the store.
    void LoadOption();
    // Writes every option key from the controls.
    void SaveOption();

    // The controls' values and setting them (what LoadOption and SaveOption move).
    OptionValues values() const;
    void setValues(const OptionValues &v);

    // The check run when a combo box loses the focus; on a refusal the message is shown, the box's page is
    // brought to the front and the focus goes back to the box.
    bool checkCombo(OptionBox box);

    // Rule list commands: the popup's enabled items for the current selection, then add, change, delete.
    void preparePopup();
    void addRuleCommand();
    void changeRuleCommand();
    void deleteRuleCommand();

    // "确定": saves, sets the area flag, closes.
    void okCommand();

    // The colour and lock rules of the rule list and the line-height box.
    void applyRuleListColour();
    void applyLineHeightState();

    QTabWidget *SSTab1;
    QCheckBox *Check1[11];
    QCheckBox *Check2[20];
    QComboBox *Combo1; // marker of the simplified master table
    QComboBox *Combo2; // PE classes at the same time
    QComboBox *Combo3; // master-table rows per page
    QLineEdit *Text1;  // printed row height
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
    QComboBox *comboFor(OptionBox box) const;

    shell::AppState &m_st;
    int &m_ruleid;
};

} // namespace engine
