// ManWindow: the manual scheduling window ("手工排课") as both programs have it: the lesson list with its
// menu and sorting, the weekly grid, a lesson dropped from the list onto the grid, candidate marking, taking
// a lesson out of the grid (a question for one lesson, the pick list for several), and the hooks to the
// condition form, the pick list and the report window. What the grid shows and the tree that chooses it
// belong to the edition: a room in the university program, a class or a special room in the school's.
#pragma once

#include <QAction>
#include <QDate>
#include <QStyle>
#include <functional>

#include "conditions/ui/conditionsink.h"
#include "manual/lessonitem.h"
#include "manual/manualplace.h"
#include "manual/takeout.h"
#include "manual/ui/frmpupout.h"
#include "manual/ui/lessonlist.h"
#include "platform/reportpage.h"
#include "shell/ui/mdichild.h"

class QEvent;
class QMenu;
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

class ManWindow : public shell::MdiChild, public conditions::ConditionListSink
{
    Q_OBJECT
  public:
    // The list of lessons was read the last time it was filled (false: the reason was shown).
    bool listRead() const { return m_listRead; }
    QString indicatorCaption() const override { return QStringLiteral("当前[目的课表]"); }

    // Public procedures of both windows.
    // Marks lesson conbid unplaced and adds it to the list, selected.
    void addbanlesson(int conbid);
    // Paints the cells where lesson conbid could start, under the hourglass.
    void BeginChk(int conbid);
    // Every period cell of the grid back to its band colour.
    void ClsGreen();
    // Ends what marks the grid carries; the school also ends a swap pick-up.
    virtual void EndDt() { ClsGreen(); }
    // Fills the grid with the lessons of the chosen node.
    virtual bool showkcb() = 0;
    // The placement check of a lesson dropped at (xq, jieno) on the shown grid, with its questions.
    virtual PlaceResult chkconb(int conbid, int xq, int jieno) = 0;

    // Handlers.
    // A double click on a tree node chooses what the grid shows.
    virtual void tw_DblClick(QTreeWidgetItem *node) = 0;
    // The same for the node with the given key ("D", "B<id>", "C<id>"; a class node's key may go on after
    // its id with "T"); false when there is none.
    bool chooseNodeByKey(const QString &key);
    // Header click: sort by the column, the order reversing with every click.
    virtual void lv_ColumnClick(int column);
    // A lesson of the list dropped on the grid cell (row, col) (the list's current item is the lesson).
    void fgrid_DragDrop(int row, int col);
    // Double click on a list item: candidate marking of the selected lesson.
    void lv_DblClick();
    // Double click on a grid cell: take its lesson out.
    virtual void fgrid_DblClick(int row, int col) { takeOutAt(row, col); }
    // The list menu's enabling as just before it pops up: the lesson commands need an item.
    void prepareListMenu();
    // The list menu's lesson commands shared by both windows, by their place in the menu: 0 "详细",
    // 2 "修改", 3 "删除". False for other indexes.
    bool lessonCommand(int index);
    // Makes (row, col) the grid's current cell, as a click does.
    void setCurrentCell(int row, int col);

    // ConditionListSink: a lesson changed through "修改" rewrites the selected item.
    void appendCondition(int, const QString &, const QStringList &) override {}
    void rewriteSelectedCondition(const QStringList &) override {}
    void rewriteSelectedLesson(const QString &typeName, const QStringList &columns) override;

    // A tree node's key is kept under this role of its column 0.
    static constexpr int KeyRole = LessonKeyRole;
    static QString keyOf(const QTreeWidgetItem *item);
    // Shows the model changes of the grid on screen.
    void refreshGrid();
    // Focus moved to another control of the window; a message box or a popup menu over the grid does not
    // count. The grids that take pick-ups end them on it (fgrid_LostFocus).
    static bool lostFocus(QEvent *event);

    QTabWidget *tab1 = nullptr;
    LessonList *lv = nullptr;
    QTreeWidget *tw = nullptr;
    platform::GridWidget *fgrid = nullptr;
    QMenu *POP1 = nullptr;

    // Hooks to modal windows; tests replace them.
    std::function<void(int djmode, int djid)> openEntry;          // condition form
    PickOut pickOut;                                              // frmpupout: the chosen conbid
    std::function<void(platform::ReportDocument doc)> showReport; // report window, modal
    std::function<QDate()> today;

  protected:
    // headers and width divisors (of 6500 twips) of the lesson list's columns; pickColumns are the pick
    // list's. picture2 is the small picture of an item not yet scheduled in the window's list (the pick list
    // has its own).
    ManWindow(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent, const QStringList &headers,
              const QList<int> &divisors, const PickColumns &pickColumns, QStyle::StandardPixmap picture2);

    // The lessons the list offers as the table holds them now (the list's fill); a failed read hands back
    // its reason.
    // The rows are read with their texts shared with those out already has.
    virtual platform::DbResult listedLessons(LessonRows &out) const = 0;
    // Fills the list anew; when it cannot be read the list stays as it was and the reason is shown.
    void loadList();
    // Whether a grid's read went: when it failed the reason is shown (the grid holds none of it).
    bool gridRead(const platform::DbResult &read) const;
    // The placements or the week changed elsewhere: the list offers what is unplaced now, in its order and
    // with its selection, and the grid of the chosen node is drawn again in the week as it now is; marks
    // and a pick-up end.
    bool redrawPlacements() override;

    // Places the lists and the grid for the window's size and the week's days: the lists yield to the grid,
    // which keeps room for its day captions.
    virtual void layoutPanes() = 0;

    // What the grid shows.
    virtual bool chosen() const = 0;
    virtual int markCandidates(int conbid) = 0;
    virtual TakeOutRules takeOutRules() const = 0;
    // Redraws the parts of the day holding periods jieno..jieno+js-1 in weekday xq's column.
    virtual void redrawPart(int xq, int jieno, int js) = 0;
    // Redraws the parts of the day that lesson conbid's block in weekday xq's column covers (the lesson was
    // placed there, or taken out and keeps its place).
    void redrawBlock(int conbid, int xq);

    // Adds the menu items of captions ("-" a separator) to menu; out receives one action per caption, and a
    // triggered item calls handler with its index.
    void addMenuItems(QMenu *menu, const QStringList &captions, QAction **out,
                      const std::function<void(int)> &handler);
    // The list menu items that act on the selected lesson.
    void setLessonCommands(const QList<QAction *> &commands) { m_lessonCommands = commands; }
    // Takes the lesson of cell (row, col) out of the grid.
    void takeOutAt(int row, int col);
    // The conbid of the selected item, 0 when none is selected.
    int selectedConbid() const;
    // Lays the grid out for its size, with the band colours.
    void relayout();

    shell::AppState &m_st;
    int m_row = 0, m_col = 0; // the grid's current cell

  private:
    PickColumns m_pickColumns;
    QList<QAction *> m_lessonCommands;
    Qt::SortOrder m_order = Qt::AscendingOrder; // reversed before every sort

  private:
    bool m_listRead = false;
};

} // namespace manual
