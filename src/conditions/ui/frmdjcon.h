// frmdjcon: the condition form ("登记课程条件"): registers new conditions of the open timetable, changes one
// registered condition or one decomposed lesson, or shows one lesson. The controls keep the names the
// rest of the program knows them by; a control's Tag is a text member beside it.
#pragma once

#include <QDialog>
#include <QString>

#include "conditions/djcheck.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell
{
struct AppState;
}

namespace conditions
{

class ConditionListSink;
class DjCombo;
struct DjNode;
struct DjSaveValues;

class frmdjcon : public QDialog
{
  public:
    explicit frmdjcon(shell::AppState &st, QWidget *parent = nullptr);

    // Set by the caller before the form is loaded.
    int djmode = 1;  // 1 add, 2 change condition djid, 3 change lesson djid, 4 view lesson djid
    int djid = 0;    // conaid (mode 2) or conbid (modes 3 and 4)
    int djfrom = 0;  // lesson change: 1 the condition list's lesson list, otherwise manual scheduling
    int curxbid = 0; // department of the last class clicked; the caller keeps it from one showing to the next
    ConditionListSink *conditionSink = nullptr; // new and changed conditions
    ConditionListSink *lessonSink = nullptr;    // the changed lesson

    // The opening sequence: fills the trees and lists, sets the defaults and loads the stored row. False
    // when the dictionary or the stored row could not be read (said once): the form is not to be shown.
    bool Form_Load();
    // Each false when its dictionary reads failed (said), with nothing filled.
    bool initlimmit();
    bool initban();
    bool checkenter();
    void cmd_Click(int index);
    bool unloaded() const { return m_unloaded; }

    // Input handlers.
    void cmdban_Click(int index);
    void List1_Click();
    void List1_DblClick();
    void Combo3_Click();
    void tw_NodeClick(QTreeWidgetItem *node);
    void tw_DblClick();
    void Text1_GotFocus(int index);
    void Text1_KeyPress(int index); // the Enter key
    void Text2_KeyPress();          // the Enter key
    void Text2_LostFocus();
    void Combo1_KeyDown(int index); // the Enter key
    void Combo1_Change(int index);
    void Combo1_Click(int index);
    bool Combo1_DropDown(int index);
    void Combo1_LostFocus(int index);
    void twlesson_NodeClick(QTreeWidgetItem *node);
    void twjs_NodeClick(QTreeWidgetItem *node);
    void Combo2_Click(int index);
    void tw1_NodeCheck(int index, QTreeWidgetItem *node);

    // Setting a choice or a text from code runs the same handler as the user's action.
    void setCombo1Index(int index, int entry);
    void setCombo1Text(int index, const QString &text);
    void setCombo2Index(int index, int entry);
    void setCombo3Index(int entry);
    void setList1Index(int row);
    void setNodeChecked(int index, QTreeWidgetItem *node, bool checked); // as the user ticks it
    // The masked pattern fields as their text reads: digits with "_" in the empty places.
    QString maskText(int index) const;
    void setMaskText(int index, const QString &text);

    // Tree helpers: the key of a node, a node by key, every node in the order they were added.
    static QString nodeKey(const QTreeWidgetItem *node);
    static QTreeWidgetItem *nodeByKey(QTreeWidget *tree, const QString &key);
    static QList<QTreeWidgetItem *> allNodes(QTreeWidget *tree);

    // Controls.
    QTabWidget *SSTab1 = nullptr;
    QPushButton *cmd[2] = {};
    QTreeWidget *twlesson = nullptr;
    QTreeWidget *twjs = nullptr;
    QLabel *Label1[11] = {};
    QComboBox *Combo1[4] = {};
    QComboBox *Combo3 = nullptr;
    QFrame *Frame1 = nullptr;
    QLineEdit *Text1[4] = {};
    QTreeWidget *tw = nullptr;
    QPushButton *cmdban[2] = {};
    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
    QLineEdit *Text2 = nullptr;
    QComboBox *Combo2[2] = {};
    QTreeWidget *tw1[2] = {};

    // Tags.
    QString Text1Tag[4];
    QString Combo1Tag[4];
    QString List1Tag, List2Tag, Text2Tag, Combo2Tag0;
    QString tw1Tag[2];
    QString teacherText; // the teacher's text as the last check took it, the blanks at its ends left out

    qint64 summan = 0;
    bool summanNull = false; // a stored row without boys shows no number
    int sumwoman = 0;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The controls, by page: buildControls calls the others in this order.
    void buildControls();
    void buildGeneralControls();
    QWidget *layOutGeneralPage();
    QWidget *buildRestrictionPage();
    void buildButtonsAndDropTrees();
    void connectHandlers();
    void setEnterOrder();
    void fillTree(QTreeWidget *tree, const QList<DjNode> &nodes);
    bool loadStoredRow();
    // The room and time restrictions of a stored row: their modes, Tags and ticks.
    void loadRestrictions(const QString &rooms, const QString &times);
    void showCounts(qint64 man, int woman);
    void showTotals();
    void focusField(DjField field);
    void showDropTree(QTreeWidget *tree, QComboBox *combo);
    void pickFromTree(int comboIndex, QTreeWidget *tree, QTreeWidgetItem *node);
    DjSaveValues saveValues() const;
    void resetAfterAdd();
    void unload();
    void focusBack(QWidget *w);
    // The leaving checks of an input (course, teacher, area, weeks) the focus has left.
    void leaveInput(QObject *input);

    shell::AppState &m_st;
    DjCombo *m_course = nullptr;
    DjCombo *m_teacher = nullptr;
    int m_inCode = 0;    // >0 while code changes controls whose user handlers must not run twice
    int m_focusBack = 0; // >0 while the focus is put back on a refused input
    bool m_unloaded = false;
    QObject *m_leftForCancel = nullptr; // the input left for 取消, not checked unless the form stays open
};

} // namespace conditions
