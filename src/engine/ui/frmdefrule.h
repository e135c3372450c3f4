// frmDefRule: the rule editor, a modal dialog that adds or changes one custom rule of a course.
#pragma once

#include <QDialog>

#include "engine/ruleeditor.h"
#include "shell/appstate.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace engine
{

class frmDefRule : public QDialog
{
    Q_OBJECT
  public:
    // list: the options form's rule list, which the editor updates after a save. ruleid: the rule to change;
    // when it is 1 or more the dialog opens with that rule filled in. The caller sets the mode before showing
    // the dialog.
    // withPeCourse: the course list starts with the pseudo-course of every PE lesson (the university's).
    frmDefRule(shell::AppState &st, QListWidget *list, int &ruleid, QWidget *parent = nullptr,
               bool withPeCourse = true);

    // What "确定" does: add a rule, or change rule ruleid (until the caller says otherwise). Setting it
    // captions cmd[0] "增加" or "修改"; the caption is only what the user reads.
    enum class Mode { Add, Change };
    void setMode(Mode mode);

    // Fills the course list and the period tree; false when the courses could not be read (the reason shown).
    bool initlist();
    // The courses, and the rule being changed, were read: the dialog may be shown. Otherwise the user was
    // told why, and the dialog is not shown.
    bool readable() const { return m_readable; }
    // Builds the rule code into tw1Tag and tests whether the rule may be saved.
    bool chkrule();
    // "确定" ("增加"/"修改"): saves the rule.
    void save();

    // The id of the chosen course (0 when none is chosen).
    int courseId() const;
    // The rule a rule list item stands for: the list shows the rule's text, the item keeps its gzid.
    static int ruleIdOf(const QListWidgetItem *item);
    static QListWidgetItem *addRuleItem(QListWidget *list, const ListEntry &rule);

    // The tree's period and part nodes in tree order, and ticking them.
    QList<QTreeWidgetItem *> nodes() const;
    void setTicked(const QString &key, bool on);
    void untickAll();

    QLabel *Label1;
    QComboBox *Combo1; // courses
    QComboBox *Combo2; // rule type
    QTreeWidget *tw1;  // periods of the week
    QString tw1Tag;    // the rule code chkrule built
    QPushButton *cmd[2];

  private:
    bool loadRule();
    QList<bool> ticks() const;

    shell::AppState &m_st;
    QListWidget *m_list;
    int &m_ruleid;
    bool m_withPeCourse = true;
    Mode m_mode = Mode::Change;
    QList<PeriodNode> m_nodes;
    bool m_readable = false;
};

} // namespace engine
