// MDIForm1: the main window, a multiple-document frame with the tool table (menus and toolbar), the four
// status panels, the current-window indicator, and the one click handler that runs the command of a tool.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <optional>

#include "shell/appstate.h"
#include "shell/services.h"
#include "shell/termwork.h"

class QMdiArea;
class QMdiSubWindow;

namespace platform
{
class ToolTable;
class StatusPanels;
} // namespace platform

namespace shell
{

class MdiChild;

// How the child windows are arranged (the window menu's 叠层, 横向平铺, 纵向平铺).
enum class Arrangement {
    Cascade,
    TileHorizontally, // each window as wide as the area, one above the other
    TileVertically,   // each window as high as the area, side by side
};

class MDIForm1 : public QMainWindow
{
    Q_OBJECT
  public:
    MDIForm1(AppState &st, Services &services, QWidget *parent = nullptr);
    ~MDIForm1() override;

    AppState &state() { return m_st; }
    Services &services() { return m_services; }
    platform::ToolTable *tb() const { return m_tb; }
    platform::StatusPanels *statusPanels() const { return m_panels; }
    QMdiArea *mdiArea() const { return m_area; }

    // The current-window indicator (caption of the first tool of band mnuOut).
    QString indicator() const;
    // The kind of window the indicator names: the one last activated, until a closing window resets the
    // indicator to "当前[无]". Print and find act on it.
    std::optional<Child> currentKind() const { return m_current; }
    // The window the indicator names, when it is open.
    MdiChild *current() const { return m_current ? child(*m_current) : nullptr; }

    // The progress window of work on the whole term (shell::TermWork).
    TermWork::MakeWindow progressMaker();

    // Child windows: open (create when not open, bring to the front), close, look up.
    MdiChild *openChild(Child kind);
    void closeChild(Child kind);
    MdiChild *child(Child kind) const;
    bool isOpen(Child kind) const { return child(kind) != nullptr; }

    // Window protocol, called by MdiChild.
    void childActivated(MdiChild *c);
    void childClosing(MdiChild *c);

    // Runs the command of a tool (the one click handler of every menu entry and toolbar button): the
    // command the folders registered for the id, else the main window's own.
    void toolClick(platform::ToolId id);

    // Closes the child windows of the old timetable and opens the one for the new timetable.
    void replaceChildren(Child open);
    // Closes the timetable windows and reopens the one the indicator named (after scheduling or clearing).
    void refreshTimetableWindows();

    void arrange(Arrangement how);

    // The child windows the user sees follow the placements (MdiChild::followPlacements): the current one
    // when current is true, and the others unless the current one is maximized over them.
    void followPlacements(bool current);

    // The exit command (tool 8): asks, and on Yes ends the program at once, without the windows' closing
    // steps. During a scheduling run the run is stopped first and the program ends at the run's end.
    void exitCommand();
    // The exit question was answered Yes while a run was in progress: the run is stopping, and the
    // program ends as it returns. Nothing new starts meanwhile.
    bool exitPending() const { return m_exitPending; }
    // The exit question was answered Yes and the connection closed (tests look at this).
    bool exitConfirmed() const { return m_exitConfirmed; }
    // The program is ending, or ends at the end of the run in progress: nothing new is shown or started.
    bool exiting() const { return m_exitPending || m_exitConfirmed; }

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    void setIndicator(const QString &caption, std::optional<Child> kind);
    // Shows the window-menu entry of c and gives it the tick, taking it from the others.
    void markEntry(MdiChild *c);

    enum class ExitBy { Tool, CloseBox };
    // Asks the exit question. True: end the program now. False: stay, or (exitPending) end when the run
    // below us ends.
    bool confirmExit(ExitBy by);
    // Closes the windows (close box only) and the connection; the tool also leaves the event loop.
    void endProgram(ExitBy by);
    // The run's scope has ended (AppState::hooks.runEnded): an exit asked for during the run is carried out
    // now.
    void runEnded();
    // After a write of placements: the windows beside the current one follow at the next turn of the
    // event loop.
    void followSoon();

    AppState &m_st;
    Services &m_services;
    Commands m_own; // the main window's own commands
    QMdiArea *m_area;
    platform::ToolTable *m_tb;
    platform::StatusPanels *m_panels;
    QMap<Child, QPointer<MdiChild>> m_children;
    std::optional<Child> m_current; // the window the indicator names
    int m_outBand = -1;
    int m_windowBand = -1;
    bool m_exitConfirmed = false;
    bool m_exitPending = false;
    ExitBy m_exitBy = ExitBy::Tool;
    int m_closing = 0;            // closings whose follow-up activations are ignored
    bool m_followPending = false; // the windows beside the current one follow at the next turn
    QObject *m_presses;           // marks the user's presses as actions of the user
};

} // namespace shell
