// openkcb: the dialog that opens a timetable (kcb = course timetable), deletes one, or picks one as the
// source of an import.
#pragma once

#include <QDialog>

#include "shell/appstate.h"
#include "shell/dialogmodes.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace shell
{

class openkcb : public QDialog
{
    Q_OBJECT
  public:
    explicit openkcb(AppState &st, QWidget *parent = nullptr);

    OpenMode openmode = OpenMode::Start; // pick a timetable, or open (or delete) one
    int inkbid = 0;                      // pick mode: the timetable picked, 0 when none was

    // Fills the list for the current mode; exec() runs it first. False when the timetables could not be
    // read (said, and the list left as it was).
    bool load();
    int exec() override;

    // The buttons: 0 open (pick mode: OK), 1 cancel, 2 delete.
    void cmdClick(int index);

    QTreeWidget *lv() const { return m_lv; }
    QPushButton *cmd(int index) const { return m_cmd[index]; }
    QCheckBox *check1() const { return m_check1; }

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

  private:
    int selectedId() const;
    void openSelected();
    void deleteSelected();

    AppState &m_st;
    QTreeWidget *m_lv;
    QPushButton *m_cmd[3];
    QCheckBox *m_check1;
};

// Shows the dialog in pick mode and returns the id of the timetable picked, or 0.
int pickTimetable(AppState &st, QWidget *parent);

} // namespace shell
