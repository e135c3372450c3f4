// frmman: the manual scheduling window ("手工排课"): the lesson list and the room tree on the left, the
// weekly grid of the chosen room on the right; lessons are dragged onto the grid, marked, taken out,
// edited through the list's menu, and the room's timetable is printed.
#pragma once

#include <QAction>
#include <QDate>
#include <functional>

#include "conditionsink.h"
#include "lessonitem.h"
#include "manstate.h"
#include "manualplace.h"
#include "mdichild.h"
#include "reportpage.h"

class QMenu;
class QFrame;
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

namespace manual
{

class frmman : public shell::MdiChild, public conditions::ConditionListSink
{
    Q_OBJECT
  public:
    // frame may be null (tests); the state is the one given.
    frmman(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent = nullptr);

    QString indicatorCaption() const override { return QStringLiteral("当前[目的课表]"); }
    // Prints the chosen room's grid through the report window.
    void curprint() override;
    void popupCommand(int index) override { mcon_Click(index); }

    // Public procedures of the window.
    void addbanlesson(int conbid);
    void showroomxq(int roomid, int xq, int jieno);
    PlaceResult chkconb(int conbid, int xq, int jieno);
    void refreshconb(bool showAll, int lx);
    void showkcb();
    void BeginChk(int conbid);
    void ClsGreen();

    // Handlers.
    // A double click on a tree node: chooses a room or "[不安排课室]"; a room type does nothing.
    void tw_DblClick(QTreeWidgetItem *node);
    // The same for the node with the given key ("D", "B<roomid>"); false when there is none.
    bool chooseNodeByKey(const QString &key);
    // Header click: sort by the column, the order reversing with every click.
    void lv_ColumnClick(int column);
    // A lesson of the list dropped on the grid cell (row, col) (the selected item is the lesson).
    void fgrid_DragDrop(int row, int col);
    // Double click on a list item: candidate marking.
    void lv_DblClick();
    // Double click on a grid cell: take its lesson out.
    void fgrid_DblClick(int row, int col);
    // The list menu's items; prepareMenu sets their enabling as just before the menu pops up.
    void prepareMenu();
    void mcon_Click(int index);

    // Form_Resize: places the panes for the window's inner size (twips: SW wide, SH high).
    void Form_Resize();
    // The splitter bar: button 1 starts a drag, the bar follows the mouse, the release sets the width of
    // tab1 (at least 60 twips, at most SW - 60). x is in twips from the bar's left edge.
    void Splitter_MouseDown(int button, double x);
    void Splitter_MouseMove(double x);
    void Splitter_MouseUp(double x);
    // Width of tab1 in twips, kept over every relayout.
    int tabWidth() const { return m_tabWidth; }
    static constexpr int margin = 50;
    static constexpr int NoDrag = 0x7FFFFFFF;

    // ConditionListSink: a lesson changed through "修改" rewrites the selected item.
    void appendCondition(int, const QString &, const QStringList &) override {}
    void rewriteSelectedCondition(const QStringList &) override {}
    void rewriteSelectedLesson(const QString &typeName, const QStringList &columns) override;

    // The lesson list item's key and picture number are kept under these roles of column 0.
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int IconRole = Qt::UserRole + 1;
    static QString keyOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *findKey(const QString &key) const;
    // Shows the model changes of the grid on screen.
    void refreshGrid();

    const ManState &state() const { return ms; }

    QTabWidget *tab1 = nullptr;
    QTreeWidget *lv = nullptr;
    QTreeWidget *tw = nullptr;
    QFrame *Splitter = nullptr;
    platform::GridWidget *fgrid = nullptr;
    QMenu *POP1 = nullptr;
    QAction *mcon[11] = {};

    // Hooks to modal windows and the scheduler; tests replace them.
    std::function<void(int djmode, int djid)> openEntry;                 // condition form
    std::function<bool(int conbid)> runAutopk;                           // autopk of one lesson
    std::function<int(const QList<LessonItem> &items)> pickOut;          // frmpupout: the chosen conbid
    std::function<void(const platform::ReportDocument &doc)> showReport; // report window, modal
    std::function<QDate()> today;

  protected:
    void resizeEvent(QResizeEvent *e) override;

  private:
    void loadTree();
    QTreeWidgetItem *makeItem(const LessonItem &it) const;
    int selectedConbid() const;
    void relayout();

    shell::AppState &m_st;
    ManState ms;
    int m_tabWidth = 6500;
    int m_barLeft = 0; // twips
    int splitx = NoDrag;
    int m_sortColumn = -1;                      // sorting is on once a header was clicked
    Qt::SortOrder m_order = Qt::AscendingOrder; // reversed before every sort
};

} // namespace manual
