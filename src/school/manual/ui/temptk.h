// TempTk ("临时调课"): the temporary adjustment window: a class chosen by group, its temporary timetable,
// a pick-up by click and a drop on a green cell moving rows of the temporary table only; the swap log, and
// the button that empties the temporary table.
#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

#include "manual/prepkstore.h"
#include "platform/reportpage.h"
#include "school/manual/schooltemptk.h"
#include "school/manual/temptklog.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace shell
{
struct AppState;
}
namespace platform
{
class GridWidget;
}

namespace school
{

class TempTk : public QDialog
{
    Q_OBJECT
  public:
    explicit TempTk(shell::AppState &st, QWidget *parent = nullptr);

    // The size the window opens at on a screen whose free area is available.
    static QSize defaultSize(const QSize &available);

    // False when the class groups and classes cannot be read (the reason shown): the window is then not
    // shown, or, after the temporary table was cleared, keeps its lists with an empty grid.
    bool Form_Load();
    // Fills the groups with "<全校所有班>" first and lists every class; false when the classes cannot be
    // read.
    bool initgroup(const QList<manual::IdName> &groups);
    // False when the classes cannot be read: the list keeps them, the group goes back to theirs.
    bool Combo1_Click();
    void List1_Click();
    void fgrid_Click(int row, int col);
    void EndDt();
    // 0 class notices, 1 teacher notices, 2 clear the temporary table, 3 close.
    void cmd_Click(int index);

    bool dtmode = false;
    int curbanid = 0; // the class shown; 0 while the grid shows no class
    TempTkLog tkarray;
    class CellGlide *glide = nullptr;

    QComboBox *Combo1 = nullptr;
    QListWidget *List1 = nullptr;
    platform::GridWidget *fgrid = nullptr;
    QPushButton *cmd[4] = {};

    // Hooks to the report window; tests replace them.
    std::function<void(platform::ReportDocument doc)> showReport;
    std::function<QDate()> today;

  protected:
    // The grid losing the focus ends a pick-up (fgrid_LostFocus).
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Lays the grid out for its present size (setkcbgrid), keeping the texts and a pick-up's marks.
    void relayout();
    void clearfgrid();
    shell::AppState &m_st;
    TempPick m_pick;
    int m_group = 0;       // the index in Combo1 of the group whose classes List1 holds
    bool m_loaded = false; // the lists were read once: the window is open
};

} // namespace school
