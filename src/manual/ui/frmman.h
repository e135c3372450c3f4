// frmman: the university's manual scheduling window ("手工排课"): the lesson list and the room tree on the
// left, the weekly grid of the chosen room on the right, with a splitter bar between them; lessons are
// dragged onto the grid, marked, taken out, edited and scheduled singly through the list's menu, and the
// room's timetable is printed.
#pragma once

#include "manual/manstate.h"
#include "manual/roomtree.h"
#include "manual/ui/manwindow.h"

class QFrame;

namespace manual
{

// Fills tw anew with the nodes read, each with its key under ManWindow::KeyRole (the root nodes expanded
// with expanded). A tree that could not be read stays as it was: lead and the reason are shown, false.
bool showTree(const shell::AppState &st, QTreeWidget *tw, const shell::Read<QList<RoomNode>> &nodes,
              const QString &lead, bool expanded);

class frmman : public ManWindow
{
    Q_OBJECT
  public:
    // frame may be null (tests); the state is the one given.
    frmman(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent = nullptr);

    // Prints the chosen room's grid through the report window.
    void curprint() override;

    // Public procedures of the window.
    void showroomxq(int roomid, int xq, int jieno, int js = 1);
    PlaceResult chkconb(int conbid, int xq, int jieno) override;
    void refreshconb(bool showAll, int lx);
    bool showkcb() override;

    // Handlers.
    // A double click on a tree node: chooses a room or "[不安排课室]"; a room type does nothing.
    void tw_DblClick(QTreeWidgetItem *node) override;
    // Sorting also clears the candidate marks.
    void lv_ColumnClick(int column) override;
    // The list menu's items.
    void mcon_Click(int index);

    // Form_Resize: places the panes for the window's inner size (twips: SW wide, SH high) and lays the grid
    // out for its size.
    void Form_Resize();
    // The panes placed alone; false for a size they cannot take, which leaves them where they were.
    bool placePanes();
    // The splitter bar: button 1 starts a drag, the bar follows the mouse, the release sets the width of
    // tab1 (at least 60 twips, at most SW - 60). x is in twips from the bar's left edge.
    void Splitter_MouseDown(int button, double x);
    void Splitter_MouseMove(double x);
    void Splitter_MouseUp(double x);
    // Width of tab1 in twips, kept over every relayout.
    int tabWidth() const { return m_tabWidth; }
    static constexpr int margin = 50;
    static constexpr int NoDrag = 0x7FFFFFFF;

    const ManState &state() const { return ms; }
    // The room tree was read on opening.
    bool treeRead() const { return m_treeRead; }
    // The tree and the list of lessons were read on opening (otherwise the reason was shown).
    bool readOnOpening() const { return treeRead() && listRead(); }

    QFrame *Splitter = nullptr;
    QAction *mcon[11] = {};

    // The scheduler on one lesson; tests replace it.
    std::function<bool(int conbid)> runAutopk;

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void layoutPanes() override { placePanes(); }
    platform::DbResult listedLessons(LessonRows &out) const override;
    bool chosen() const override { return ms.curroom != 0; }
    int markCandidates(int conbid) override;
    TakeOutRules takeOutRules() const override;
    void redrawPart(int xq, int jieno, int js) override { showroomxq(ms.gridRoomid(), xq, jieno, js); }

  private:
    ManState ms;
    bool m_treeRead = false;
    bool m_showAll = false; // what the list was filled with last
    int m_lx = 0;
    int m_tabWidth = 6500;
    int m_barLeft = 0;    // twips
    int m_barPressed = 0; // where the bar was when the drag began: a bar let go there changes nothing
    int splitx = NoDrag;
};

} // namespace manual
