// frmOption: the options dialog (scheduling, report and, in the school edition, temporary-adjustment options)
// with the list of custom rules. One form serves both editions: it is built from the edition's table of
// option keys (shell::OptionForm), which says what each control is and where it stands.
#pragma once

#include <QDialog>
#include <QHash>
#include <functional>

#include "engine/optionvalues.h"
#include "engine/ui/frmdefrule.h"
#include "shell/appstate.h"

namespace shell
{
class frmschool;
}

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
    // ruleid: the rule editor's rule to change; it lives as long as the program.
    // form: the edition's options and layout (the university's unless another is given).
    frmOption(shell::AppState &st, int &ruleid, QWidget *parent = nullptr,
              const shell::OptionForm &form = shell::optionForm());

    // Fills the rule list (creating table rule when it is missing) and sets every control from the store.
    // False when the rules could not be read or their table made (said once): the list stays empty.
    bool LoadOption();
    // Not shown (rejected at once) when its rule list could not be filled on opening.
    int exec() override;
    bool loaded() const { return m_loaded; }
    // Writes every option key from the controls; a store that cannot take them is reported and the result
    // is false.
    bool SaveOption();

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

    // "确定": saves, sets the area flag, closes; refused while a scheduling run is in progress.
    void okCommand();

    // The names button: the school and user names put right in their own dialog, stored at its 确定 (the
    // options' 取消 does not take them back, as it does not take back the rules), the school name shown in
    // the status bar and printed from then on.
    void namesCommand();

    // The colour and lock rules of the rule list and the line edits that a check box unlocks.
    void applyRuleListColour();
    void applyLocks();

    // The control that shows an option key; null for a key the edition lacks or one of another kind.
    QCheckBox *checkBox(const QString &key) const;
    QComboBox *comboBox(const QString &key) const;
    QLineEdit *lineEdit(const QString &key) const;

    // The tab pages, the rule list, the buttons "确定" and "取消", the names button, and the rule list's
    // popup. The option controls are reached by their keys (above).
    QTabWidget *SSTab1;
    QListWidget *List1;
    QPushButton *cmd[2];
    QPushButton *namesButton;
    QMenu *POP;
    QAction *POP1[4];

    // Shows the rule editor, captioned and filled for add or change, modally; tests replace it to work the
    // editor the form built without a modal window.
    std::function<void(frmDefRule &editor)> execRuleEditor;
    // Shows the names dialog modally; tests replace it as they do the rule editor's.
    std::function<void(shell::frmschool &names)> execNames;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QWidget *buildControl(const shell::OptionKey &o, QWidget *page);
    void showRuleEditor(frmDefRule::Mode mode);

    shell::AppState &m_st;
    int &m_ruleid;
    const shell::OptionForm &m_form;
    QHash<QString, QWidget *> m_controls; // option key -> its check box, combo box or line edit
    bool m_loaded = false;
};

} // namespace engine
