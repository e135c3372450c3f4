// MdiChild: a child window of the main window. It follows the window protocol (its window-menu entry and
// the current-window indicator) and offers the commands the main window's dispatcher runs on it. A window
// that shows placements of the open timetable in its week follows their change count and the week's
// (AppState::placementChanges, AppState::weekChanges): drawn at an older count, it draws itself again, laid
// out in the week as it now is, when the user turns to it.
#pragma once

#include <QString>
#include <QWidget>

#include "shell/services.h"

namespace shell
{

class MDIForm1;
struct AppState;

// The commands of a child window's popup menu that the main window asks for by name. Each window runs one as
// the entry of its own menu that does it; a window without such an entry does nothing.
enum class PopupCommand {
    ImportConditions, // the condition list: import the conditions of another timetable
    Find,             // the timetable view and the master timetable: find a class, teacher or room
    PrintMaster,      // the master timetable: print the full table
};

class MdiChild : public QWidget
{
    Q_OBJECT
  public:
    // kind: which of the main window's children this is; it gives the window-menu entry.
    MdiChild(MDIForm1 *frame, Child kind, QWidget *parent = nullptr);

    Child kind() const { return m_kind; }
    platform::ToolId entryTool() const { return shell::entryTool(m_kind); }
    // The indicator becomes "当前[无]" when the window closes: every child but the dictionary.
    bool resetsIndicatorOnClose() const { return m_kind != Child::Dictionary; }
    MDIForm1 *frame() const { return m_frame; }

    // The indicator caption this window writes when it is activated ("当前[...]").
    virtual QString indicatorCaption() const = 0;

    // Commands the dispatcher runs on the current window. Defaults do nothing.
    virtual void curprint() {}
    virtual void popupCommand(PopupCommand) {}
    virtual void selectTab(int /*index*/) {}                // timetable view: 0 classes, 1 teachers, 2 rooms
    virtual void setCornerText(const QString & /*text*/) {} // master timetables: corner of the grid
    virtual QString selectedEntryText(int /*list*/) const { return {}; } // timetable view: dwitem text
    virtual int listCount(int /*list*/) const { return 0; }

    // Window protocol; the frame calls these. Activation first brings the window up to date.
    void activated();
    void closing();

    // The placements or the week changed since the window was drawn: it draws them again (redrawPlacements)
    // and is up to date when that drew. True when it drew. Nothing happens for a window that shows no
    // placements, nothing while a scheduling run is in progress (its end changes the count once more),
    // nothing for a timetable no longer open, and nothing in an action of the user that has found the data
    // file held or in which a redraw of this window failed (the user has been told, once).
    bool followPlacements();
    bool showsPlacements() const { return m_placements != nullptr; }

  protected:
    // Called once by a window that shows placements, when it has read them for the first time.
    void watchPlacements(const AppState &st);
    // Reads the placements again and shows them in the week as it now is (its days and periods), keeping
    // what the user chose: the shown class, teacher or room, the current cell and the list's selection. False
    // when a read failed (the reason shown): the window is not up to date and draws again the next time it
    // follows the placements.
    virtual bool redrawPlacements() { return true; }
    // The window shows the changes it made itself since the change count was at before (an action of its
    // own, which has drawn what it changed): when it was up to date then, it still is, and it does not draw
    // everything again when it comes back to the front.
    void ownChangesShown(quint64 before);

  private:
    MDIForm1 *m_frame;
    Child m_kind;
    const AppState *m_placements = nullptr;
    quint64 m_drawnAt = 0;                       // the change count the placements were read at
    quint64 m_weekAt = 0;                        // the week's change count they were laid out at
    int m_kbid = 0;                              // the timetable they are of
    unsigned long long m_redrawFailedIn = ~0ull; // the action in which a redraw failed (UserAction)
};

} // namespace shell
