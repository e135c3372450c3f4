// frmdjcon ("登记" condition form), school program: the modal form in which conditions of the open timetable
// are registered for single or combined classes, a registered condition or a decomposed lesson is changed,
// or a placed lesson is viewed.
#pragma once

#include <QDialog>
#include <array>

#include "school/dictionary/schooldj.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace conditions
{
class ConditionListSink;
}
namespace shell
{
struct AppState;
}

namespace school
{

class frmdjcon : public QDialog
{
    Q_OBJECT
  public:
    // djmode 1 add, 2 change the condition djid, 3 change the lesson djid, 4 view it; djfrom 1 when the
    // condition list changes one of its lessons. sink: the list that shows the rows (may be null).
    frmdjcon(shell::AppState &st, int djmode, int djid, int djfrom, conditions::ConditionListSink *sink,
             QWidget *parent = nullptr);

    // Fills every list and sets the first selections. False when the dictionary could not be read (said
    // once): nothing is filled.
    bool initlimmit();
    // The class-group filter chose item index. A group whose classes cannot be read is said once, and the
    // classes shown before stay with their group.
    void chooseGroup(int index);
    // Not shown (rejected at once) when the dictionary or the stored row could not be read.
    int exec() override;
    bool loaded() const { return m_loaded; }
    // The time mode chose index (0 none, 1 only at, 2 not at).
    void chooseTimeMode(int index);
    // The room option: 0 the class's own room, 1 the ticked special rooms.
    void chooseRoomOption(int index);
    // Ticks or unticks a node as the user would.
    void tickNode(QTreeWidgetItem *node, bool ticked);
    // The buttons: 0 OK, 1 cancel.
    void cmd(int index);
    // What the inputs hold now.
    DjInput input() const;

    std::array<QComboBox *, 2> Combo2{}; // 0 teaching mode, 1 time mode
    std::array<QComboBox *, 3> Combo1{}; // 0 class group, 1 course, 2 teacher
    QListWidget *List1 = nullptr;        // classes
    QListWidget *List2 = nullptr;        // special rooms
    std::array<QRadioButton *, 2> Option1{};
    std::array<QLineEdit *, 4> Text1{}; // 1..3 the patterns
    QTreeWidget *tw1 = nullptr;
    std::array<QPushButton *, 2> cmdButton{};

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // False when the stored row could not be read (said once).
    bool loadMode();
    // The classes of the group at that position of the filter (0 every class), nameid items by name.
    shell::Read<QStringList> groupClasses(int index) const;
    void showClasses(int index, const QStringList &items);
    void focusInput(DjFocus focus);

    shell::AppState &m_st;
    int m_djmode;
    int m_djid;
    int m_djfrom;
    conditions::ConditionListSink *m_sink;
    bool m_ticking = false;
    int m_group = -1; // the filter position whose classes List1 shows
    bool m_loaded = false;
};

} // namespace school
