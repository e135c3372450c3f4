// frmman ("手工排课"), school program: the lesson list and the tree of classes and special rooms on the
// left, the weekly grid of the chosen class or special room on the right; lessons are dragged onto the
// grid, marked, taken out, and viewed, changed or deleted through the list's menu.
#pragma once

#include <QAction>
#include <QDate>
#include <functional>

#include "conditionsink.h"
#include "lessonitem.h"
#include "manualplace.h"
#include "mdichild.h"
#include "reportpage.h"
#include "schoolgridchoice.h"
#include "schoolmanswap.h"

class QMenu;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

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

class frmman : public shell::MdiChild, public conditions::ConditionListSink
{
    Q_OBJECT
  public:
    // frame may be null (tests); the state is the one given.
    frmman(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent = nullptr);

    QString indicatorCaption() const override { return QStringLiteral("当前[目的课表]"); }
    void popupCommand(int index) override { MCON_Click(index); }
    // Prints the shown grid through a report window (nothing chosen prints the empty grid).
    void curprint() override;

    // Public procedures of the window.
    void refreshconb();
    void addbanlesson(int conbid);
    void showkcb();
    void showroomxq(int xq, int jieno);
    manual::PlaceResult chkconb(int conbid, int xq, int jieno);
    void BeginChk(int conbid);
    void EndDt();
    // Takes out the lesson of the grid's current cell: a question for one lesson, the pick list otherwise.
    void OutConb();
    // Picks up the one-period lesson of the shown class at the grid's current cell ("对调课").
    void StartDt();
    // A click on a cell: during a pick-up, a green cell receives the picked lesson.
    void fgrid_Click(int row, int col);
    // Makes (row, col) the grid's current cell, as a click does.
    void setCurrentCell(int row, int col);

    // Handlers.
    void tw_DblClick(QTreeWidgetItem *node);
    // The same for the node with the given key ("B<id>...", "C<id>"); false when there is none.
    bool chooseNodeByKey(const QString &key);
    void lv_ColumnClick(int column);
    void fgrid_DragDrop(int row, int col);
    void lv_DblClick();
    void fgrid_DblClick(int row, int col);
    // The menus' enabling as just before they pop up.
    void prepareListMenu();
    void prepareGridMenu();
    void MCON_Click(int index);
    void MCON1_Click(int index);

    // ConditionListSink: a lesson changed through "修改" rewrites the selected item.
    void appendCondition(int, const QString &, const QStringList &) override {}
    void rewriteSelectedCondition(const QStringList &) override {}
    void rewriteSelectedLesson(const QString &typeName, const QStringList &columns) override;

    static constexpr int KeyRole = Qt::UserRole;
    static QString keyOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *findKey(const QString &key) const;

    const SchoolGridChoice &choice() const { return ch; }
    bool dtmode = false; // a swap pick-up is under way
    class CellGlide *glide = nullptr;

    QTabWidget *tab1 = nullptr;
    QTreeWidget *lv = nullptr;
    QTreeWidget *tw = nullptr;
    QSplitter *split = nullptr;
    platform::GridWidget *fgrid = nullptr;
    QMenu *POP1 = nullptr;
    QMenu *POP2 = nullptr;
    QAction *MCON[4] = {};
    QAction *MCON1[3] = {};

    // Hooks to modal windows; tests replace them.
    std::function<void(int djmode, int djid)> openEntry;                 // condition form
    std::function<int(const QList<manual::LessonItem> &items)> pickOut;  // frmpupout: the chosen conbid
    std::function<void(const platform::ReportDocument &doc)> showReport; // report window, modal
    std::function<QDate()> today;

  protected:
    void resizeEvent(QResizeEvent *e) override;
    // The grid losing the focus ends a pick-up (fgrid_LostFocus).
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void loadTree();
    QTreeWidgetItem *makeItem(const manual::LessonItem &it) const;
    int selectedConbid() const;
    void relayout();
    void refreshGrid();

    shell::AppState &m_st;
    SchoolGridChoice ch;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    int m_sortColumn = -1;
    int m_row = 0, m_col = 0; // the grid's current cell
    SwapPick m_pick;
};

} // namespace school
