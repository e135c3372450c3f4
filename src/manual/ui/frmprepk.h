// frmprepk: the pre-scheduling dialog ("手工预排课"): fixes one-period lessons of chosen classes at chosen
// cells of the week, before automatic scheduling for several classes, after it for one class on free cells.
#pragma once

#include <QDialog>
#include <functional>

#include "manual/prepkstore.h"

class QComboBox;
class QLabel;
class QListWidget;
class QTimer;

namespace shell
{
struct AppState;
}
namespace platform
{
class GridWidget;
}

namespace manual
{

// The picker's items: the header first (unless empty) with id 0, then one per row, the id under
// Qt::UserRole; handed to it in one step.
void fillPicker(QComboBox *box, const QString &header, const QList<IdName> &rows);
// A picker or list of thousands of names (teachers, classes) lays itself out without measuring each.
void keepListsLight(QComboBox *box);
void keepListsLight(QListWidget *list);
// Adds one item per class to a dialog's class list, its id under Qt::UserRole.
void addClassItems(QListWidget *list, const QList<IdName> &classes);
// The classes read for the group chosen in groups replace those of list (none listed when the group lists
// no class); shown becomes the group's index. A read that failed keeps the list and puts groups back at
// shown, the group listed: the reason is shown, false.
bool listClasses(const shell::AppState &st, QComboBox *groups, int &shown, QListWidget *list,
                 const ClassesRead &classes);

class frmprepk : public QDialog
{
    Q_OBJECT
  public:
    // rules: the edition's way of fixing lessons (PrepkRules::university(), or the school's).
    frmprepk(shell::AppState &st, const PrepkRules &rules, QWidget *parent = nullptr);

    // False when the pick lists cannot be read (the reason shown): the dialog is then not shown.
    bool Form_Load();
    void clearfgrid();
    bool initgroup();
    // False when the classes cannot be read: the list keeps them, the department goes back to theirs.
    bool Combo1_Click();
    void List1_Click();
    // Draws the lessons of class banid into the emptied grid.
    void showClass(int banid);
    // The class a grid of one selected class shows: the list's current item (the one with the focus,
    // selected or not), else the selected one.
    int shownClass() const;
    void List1_MouseUp();
    void Timer1_Timer();
    // A click on the grid cell (row, col).
    void fgrid_Click(int row, int col);

    // The choices of the controls as a click reads them.
    PrepkChoice choice() const;

    QComboBox *Combo1 = nullptr;
    QListWidget *List1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo3 = nullptr;
    QComboBox *Combo4 = nullptr;
    platform::GridWidget *fgrid = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *Label1[5] = {};

    // What an edition answers differently; empty hooks keep this program's own queries. classesOf gives no
    // list when a group lists no class (the grid then keeps what it showed).
    std::function<ClassesRead(int xbid)> classesOf;
    std::function<platform::DbResult(int banid, QList<ClassLesson> &out)> lessonsOf;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    shell::AppState &m_st;
    const PrepkRules m_rules;
    int m_group = 0; // the index in Combo1 of the department whose classes List1 holds
};

} // namespace manual
