/*
 * Builds the university's manual scheduling window on ManWindow: a room tree and lesson list in
 * tab1, the chosen room's week grid in fgrid, and a draggable bar between them. Pane geometry is
 * kept in twips and turned into pixels at 15 twips a pixel. A drag of the bar ends by setting
 * m_tabWidth, which placePanes reads on every resize. Double-clicking a tree node sets ms through
 * chooseNode and redraws the grid. The list menu filters the lessons, runs the scheduler on one
 * lesson, or goes to ManWindow's lesson commands, and curprint turns the grid into a report.
 */
#include "manual/ui/frmman.h"

#include <QFrame>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTreeWidget>

#include "conditions/ui/djconopen.h"
#include "engine/autopk.h"
#include "manual/candidatemark.h"
#include "manual/roomgrid.h"
#include "manual/roomprint.h"
#include "manual/roomtree.h"
#include "platform/ui/gridwidget.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbgrid.h"
#include "shell/ui/mdiform1.h"

namespace manual
{

namespace
{
// The bar between the panes; its mouse events go to the window with x in twips.
class SplitterBar : public QFrame
{
  public:
    // Positions are reported in twips, and any button other than the left one is passed as 2.
    explicit SplitterBar(frmman *owner) : QFrame(owner), m_owner(owner)
    {
        setCursor(Qt::SplitHCursor);
        setAutoFillBackground(true);
    }

  protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        m_owner->Splitter_MouseDown(e->button() == Qt::LeftButton ? 1 : 2, e->position().x() * 15);
    }
    void mouseMoveEvent(QMouseEvent *e) override { m_owner->Splitter_MouseMove(e->position().x() * 15); }
    void mouseReleaseEvent(QMouseEvent *e) override { m_owner->Splitter_MouseUp(e->position().x() * 15); }

  private:
    frmman *m_owner;
};

// Sets the Window colour that the frame's auto-filled background paints with.
void setColour(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

constexpr int Twips = 15; // twips a pixel
} // namespace

frmman::frmman(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent)
    : ManWindow(frame, st, parent, lessonHeaders(), {7, 5, 4, 10, 6, 10, 8, 4, 4, 6}, PickColumns(),
                QStyle::SP_MessageBoxInformation)
{
    Splitter = new SplitterBar(this);
    setColour(Splitter, palette().color(QPalette::Button));

    // Separators take slots in mcon too, so the indices follow this list: 5 to 8 are the filters
    // and 10 is the single scheduling.
    addMenuItems(POP1,
                 {QStringLiteral("详细"), QStringLiteral("-"), QStringLiteral("修改"), QStringLiteral("删除"),
                  QStringLiteral("-"), QStringLiteral("显示讲授课"), QStringLiteral("显示实操课"),
                  QStringLiteral("显示体育课"), QStringLiteral("显示所有"), QStringLiteral("-"),
                  QStringLiteral("自动排此条件")},
                 mcon, [this](int i) { mcon_Click(i); });
    setLessonCommands({mcon[0], mcon[2], mcon[3], mcon[10]});

    openEntry = [this](int djmode, int djid) {
        conditions::openConditionForm(m_st, this, djmode, djid, 0, nullptr, this);
    };
    // The progress window is optional and lives until autopk returns. Statistics are shown only
    // when they were read and the frame offers a way to show them.
    runAutopk = [this](int conbid) {
        shell::MDIForm1 *f = this->frame();
        std::unique_ptr<shell::Progress> progress;
        if (f && f->services().progressWindow) progress = f->services().progressWindow(f);
        return engine::autopk(m_st, conbid, progress.get(), [f](const shell::Read<QString> &statistics) {
            if (f && statistics.ok() && f->services().showStatistics)
                f->services().showStatistics(f, statistics.value());
        });
    };

    // Form_Load: a window without its rooms does not open, and reads no further.
    m_treeRead = showTree(m_st, tw, roomTree(m_st), QStringLiteral("读取课室失败，没有打开手工排课："), true);
    if (m_treeRead) refreshconb(false, 0);
    relayout();
    watchPlacements(m_st);
}

bool showTree(const shell::AppState &st, QTreeWidget *tw, const shell::Read<QList<RoomNode>> &nodes,
              const QString &lead, bool expanded)
{
    if (!nodes.ok()) {
        shell::warnFailure(st, lead, nodes.result());
        return false;
    }
    tw->clear();
    for (const RoomNode &n : nodes.value()) {
        auto *top = new QTreeWidgetItem(tw, {n.text});
        top->setData(0, ManWindow::KeyRole, n.key);
        for (const RoomNode &r : n.children) {
            auto *child = new QTreeWidgetItem(top, {r.text});
            child->setData(0, ManWindow::KeyRole, r.key);
        }
        top->setExpanded(expanded);
    }
    return true;
}

void frmman::refreshconb(bool showAll, int lx)
{
    // The filter is kept so every later reload of the list, through listedLessons, uses it.
    m_showAll = showAll;
    m_lx = lx;
    loadList();
}

platform::DbResult frmman::listedLessons(LessonRows &out) const
{
    return manual::refreshconb(m_st, m_showAll, m_lx, out);
}

void frmman::resizeEvent(QResizeEvent *e)
{
    shell::MdiChild::resizeEvent(e);
    Form_Resize();
}

void frmman::Form_Resize()
{
    if (placePanes()) relayout();
}

bool frmman::placePanes()
{
    // For an 800×600 pixel window (SW 12000, SH 9000 twips) with W at 6500, tab1 spans 6500×8900
    // from (49, 50), the bar sits at 6549, and the grid starts at 6579 and is 5372 twips wide.
    const int SW = width() * Twips, SH = height() * Twips;
    // The lists yield to the week grid, which keeps room for its captions as long as they can give way.
    const int M = margin, W = shell::kcbListWidth(m_tabWidth, SW - 128 - shell::kcbgridMinWidth(m_st));
    if (SH - 2 * M < 0 || SW - W - 128 < 0) return false; // a size the panes cannot take is skipped
    auto place = [](QWidget *w, int left, int top, int wd, int ht) {
        w->setGeometry(left / Twips, top / Twips, wd / Twips, ht / Twips);
    };
    place(tab1, M - 1, M, W, SH - 2 * M);
    place(fgrid, W + M + 29, M, SW - W - 128, SH - 2 * M);
    m_barLeft = W + 49;
    place(Splitter, m_barLeft, M, 30, SH - 2 * M);
    return true;
}

void frmman::Splitter_MouseDown(int button, double x)
{
    // A left press starts a drag: the bar darkens and splitx holds the press offset.
    if (button == 1) {
        setColour(Splitter, QColor(0x80, 0x80, 0x80));
        splitx = int(qRound(x));
        m_barPressed = m_barLeft;
        return;
    }
    // Another button ends a drag in progress as if it were released at x.
    if (splitx != NoDrag) Splitter_MouseUp(x);
    splitx = NoDrag;
}

void frmman::Splitter_MouseMove(double x)
{
    // Nothing moves until the rounded x differs from the last one seen.
    if (splitx == NoDrag || qRound(x) == splitx) return;
    m_barLeft += int(qRound(x));
    Splitter->move(m_barLeft / Twips, margin / Twips);
    splitx = int(qRound(x));
}

void frmman::Splitter_MouseUp(double x)
{
    if (splitx == NoDrag) return;
    if (qRound(x) != splitx) {
        m_barLeft += int(qRound(x));
        Splitter->move(m_barLeft / Twips, margin / Twips);
    }
    splitx = NoDrag;
    setColour(Splitter, palette().color(QPalette::Button));
    // The bar stands where the lists yielded to the grid, not where the user put it: let go where it was,
    // it leaves the lists their width.
    if (m_barLeft == m_barPressed) return;
    const int SW = width() * Twips;
    const int L = m_barLeft;
    // The width is the bar's left minus 49, so a bar at 6549 keeps 6500. A bar at 60 or less gives
    // 60, and one within 60 of the right edge gives SW - 60.
    if (L > 60 && L < SW - 60)
        m_tabWidth = L - (margin - 1);
    else if (L <= 60)
        m_tabWidth = 60;
    else
        m_tabWidth = SW - 60;
    Form_Resize();
}

bool frmman::showkcb()
{
    const bool read = gridRead(manual::showkcb(m_st, fgrid->grid(), ms));
    // The grid is refreshed whether or not the read succeeded, and the result goes back to the
    // caller.
    refreshGrid();
    return read;
}

void frmman::showroomxq(int roomid, int xq, int jieno, int js)
{
    gridRead(manual::showroomxq(m_st, fgrid->grid(), roomid, xq, jieno, js));
    refreshGrid();
}

void frmman::tw_DblClick(QTreeWidgetItem *node)
{
    // An empty tree, as after a failed read, takes no double click.
    if (tw->topLevelItemCount() == 0) return;
    if (!chooseNode(m_st, ms, keyOf(node), node ? node->text(0) : QString())) return;
    setWindowTitle(QStringLiteral("手工排课 - ") + ms.curnode);
    ClsGreen();
    // curroom is -1 for "[不安排课室]", so that choice shows a grid too.
    if (ms.curroom != 0) showkcb();
}

void frmman::lv_ColumnClick(int column)
{
    ManWindow::lv_ColumnClick(column);
    ClsGreen();
}

PlaceResult frmman::chkconb(int conbid, int xq, int jieno)
{
    return manual::chkconb(m_st, ms, conbid, xq, jieno);
}

int frmman::markCandidates(int conbid)
{
    return manual::BeginChk(m_st, fgrid->grid(), ms, conbid);
}

TakeOutRules frmman::takeOutRules() const
{
    TakeOutRules rules;
    rules.shown = roomLessons(ms.gridRoomid());
    return rules;
}

void frmman::mcon_Click(int index)
{
    if (lessonCommand(index)) return;
    switch (index) {
    case 5:
    case 6:
    case 7:
        // Items 5, 6 and 7 filter the list to types 1, 2 and 3; item 8 lifts the filter.
        refreshconb(false, index - 4);
        break;
    case 8:
        refreshconb(false, 0);
        break;
    case 10: {
        const int id = selectedConbid();
        // Needs a current row with a valid lesson, a scheduler, and no run already in progress.
        if (lv->currentRow() < 0 || id <= 0 || !runAutopk || shell::refusedWhileRunning(m_st)) break;
        const int p = lv->currentRow() + 1;
        // The run tells in one box how it went (placed, not placed, failed), with statistics it could not
        // read: nothing is added here.
        const bool placed = runAutopk(id);
        // A run stopped by the exit ends the program with it: nothing more is shown.
        if (frame() && frame()->exiting()) break;
        // A placed lesson leaves the list and the row above it becomes current. With p 1 the
        // current row is set to -1, so no row is current.
        if (placed) {
            lv->lessons()->removeRowAt(p - 1);
            lv->clearSelection();
            lv->setCurrentRow(p - 2);
        }
        break;
    }
    default:
        break;
    }
}

void frmman::curprint()
{
    // curroom 0 means no node has been chosen yet.
    if (ms.curroom == 0) {
        m_st.warn(QStringLiteral("目前尚没有选定课室！"));
        return;
    }
    platform::ReportDocument doc =
        roomTimetable(m_st, fgrid->grid(), ms.curnode, today ? today() : QDate::currentDate());
    // The screen grid loses its candidate marks as the printed picture does, and keeps its bands.
    shell::setkcbgrid(fgrid->grid(), m_st, 0);
    shell::setkcbgrid(fgrid->grid(), m_st, -1);
    refreshGrid();
    if (showReport) showReport(std::move(doc));
}

} // namespace manual
