// frmman ("手工排课"), school program: the lesson list and the tree of classes and special rooms on the
// left, the weekly grid of the chosen class or special room on the right; lessons are dragged onto the
// grid, marked, taken out, swapped inside a class's grid, and viewed, changed or deleted through the list's
// menu.
#pragma once

#include "manual/roomtree.h"
#include "manual/ui/manwindow.h"
#include "school/manual/schoolgridchoice.h"
#include "school/manual/schoolmanswap.h"

class QSplitter;

namespace school
{

class frmman : public manual::ManWindow
{
    Q_OBJECT
  public:
    // frame may be null (tests); the state is the one given.
    frmman(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent = nullptr);

    // Prints the shown grid through a report window (nothing chosen prints the empty grid).
    void curprint() override;

    // Public procedures of the window.
    void refreshconb();
    // The tree read again when the window becomes the active one; the current node stays when it exists.
    void Form_Activate();
    bool showkcb() override;
    void showroomxq(int xq, int jieno, int js = 1);
    // The placement check; a placed lesson's part of the day is redrawn.
    manual::PlaceResult chkconb(int conbid, int xq, int jieno) override;
    // Clears every mark and ends a pick-up.
    void EndDt() override;
    // Takes out the lesson of the grid's current cell: a question for one lesson, the pick list otherwise.
    void OutConb();
    // Picks up the one-period lesson of the shown class at the grid's current cell ("对调课").
    void StartDt();
    // A click on a cell: during a pick-up, a green cell receives the picked lesson.
    void fgrid_Click(int row, int col);

    // Handlers.
    void tw_DblClick(QTreeWidgetItem *node) override;
    // During a pick-up a double click takes nothing out.
    void fgrid_DblClick(int row, int col) override;
    // The grid menu's enabling as just before it pops up.
    void prepareGridMenu();
    void MCON_Click(int index);
    void MCON1_Click(int index);

    const SchoolGridChoice &choice() const { return ch; }
    // The tree was read when the window opened, and since then at the latest activation.
    bool treeRead() const { return m_treeRead; }
    // The tree and the list of lessons were read on opening (otherwise the reason was shown).
    bool readOnOpening() const { return treeRead() && listRead(); }
    bool dtmode = false; // a swap pick-up is under way
    class CellGlide *glide = nullptr;

    QSplitter *split = nullptr;
    QMenu *POP2 = nullptr;
    QAction *MCON[4] = {};
    QAction *MCON1[3] = {};

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void layoutPanes() override;
    bool event(QEvent *e) override;
    // The grid losing the focus ends a pick-up (fgrid_LostFocus).
    bool eventFilter(QObject *watched, QEvent *event) override;
    platform::DbResult listedLessons(manual::LessonRows &out) const override;
    bool chosen() const override { return ch.curroom != 0; }
    int markCandidates(int conbid) override;
    manual::TakeOutRules takeOutRules() const override;
    void redrawPart(int xq, int jieno, int js) override { showroomxq(xq, jieno, js); }
    // chkconb has redrawn the part of the day already.

  private:
    // Another sub-window became the active one: a pick-up ends.
    void subWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

    SchoolGridChoice ch;
    bool m_treeRead = false;
    QList<manual::RoomNode> m_nodes; // what the tree shows
    int m_listWanted = 6500 / 15;    // pixels the user gave the lists (the splitter dragged)
    SwapPick m_pick;
};

} // namespace school
