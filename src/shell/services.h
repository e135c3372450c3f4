// Services: what the higher parts of the program install so that the main window can open their windows
// and run their commands. The shell never includes those parts; the program wires them at start-up.
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

#include "platform/tooldefs.h"
#include "shell/dialogmodes.h"
#include "shell/progress.h"

class QWidget;

namespace shell
{

class MDIForm1;
class MdiChild;
struct AppState;

// The child windows of the main window. A window is created with its kind, and the main window knows the
// current one by its kind.
enum class Child { ConditionList, Manual, Report1, Report2, Dictionary };

// A child window's own entry in the window menu (tb.W1 .. tb.W6).
constexpr platform::ToolId entryTool(Child kind)
{
    switch (kind) {
    case Child::ConditionList:
        return platform::ToolId::WindowConditions;
    case Child::Manual:
        return platform::ToolId::WindowManual;
    case Child::Report1:
        return platform::ToolId::WindowView;
    case Child::Report2:
        return platform::ToolId::WindowMaster;
    case Child::Dictionary:
        break;
    }
    return platform::ToolId::WindowDictionary;
}

// What a tool of the main window runs when it is clicked. The main window makes the two tests before
// running it.
struct Command {
    std::function<void(MDIForm1 *)> run; // empty: the tool does nothing
    // Without an open timetable the command says "您还没有打开课表，不能进行此项操作！" and does nothing.
    bool needsTimetable = false;
    // The command changes the open timetable or opens another: while a scheduling run is in progress it is
    // refused until the run has stopped.
    bool refusedWhileRunning = false;
    // The command reads the open timetable's lessons: while a decomposition writes them it is refused until
    // the decomposition has ended (a scheduling run does not stop it).
    bool refusedWhileDecomposing = false;
};

// The command table: tool id -> command. Each folder registers the commands of its windows and
// operations; a program registers its edition's own commands over the shared ones (the last one
// registered for an id wins).
class Commands
{
  public:
    void add(platform::ToolId id, Command command) { m_table[id] = std::move(command); }
    void add(std::initializer_list<platform::ToolId> ids, const Command &command)
    {
        for (platform::ToolId id : ids)
            add(id, command);
    }
    // The command of tool id, or nullptr when none is registered.
    const Command *find(platform::ToolId id) const
    {
        const auto it = m_table.find(id);
        return it == m_table.end() ? nullptr : &it->second;
    }
    bool contains(platform::ToolId id) const { return find(id) != nullptr; }

  private:
    std::map<platform::ToolId, Command> m_table;
};

struct Services {
    // Creates a child window (it is added to the frame and shown maximised by the frame).
    std::map<Child, std::function<MdiChild *(MDIForm1 *)>> children;

    // The timetable dialogs, shown modally by start-up, by commands and by the scheduler at its end. Each
    // returns after the dialog closed.
    std::function<void(MDIForm1 *, InfoMode)> showInfo; // properties dialog
    // The properties dialog on its statistics page (InfoMode::Statistics), showing the statistics text a
    // scheduling run read at its end.
    std::function<void(MDIForm1 *, const QString &statistics)> showStatistics;
    std::function<void(MDIForm1 *, OpenMode)> showOpen; // open, delete and pick dialog

    // The progress window of long operations (shown by the operation, closed when it is destroyed).
    std::function<std::unique_ptr<Progress>(MDIForm1 *)> progressWindow;

    // The commands the folders add to the main window's own (which the main window keeps itself).
    Commands commands;
};

} // namespace shell
