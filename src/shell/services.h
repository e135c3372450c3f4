// Services: what the higher parts of the program install so that the main window can open their windows
// and run their commands. The shell never includes those parts; the program wires them at start-up.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "progress.h"

class QWidget;

namespace shell
{

class MDIForm1;
class MdiChild;
struct AppState;

// The child windows of the main window.
enum class Child { ConditionList, Manual, Report1, Report2, Dictionary };

struct Services {
    // Creates a child window (it is added to the frame and shown maximised by the frame).
    std::map<Child, std::function<MdiChild *(MDIForm1 *)>> children;

    // Dialogs shown modally by the main window. Each returns after the dialog closed.
    std::function<void(MDIForm1 *, int infomode)> showInfo; // properties dialog
    std::function<void(MDIForm1 *, int openmode)> showOpen; // open, delete and pick dialog
    std::function<void(MDIForm1 *)> showOptions;            // options form
    std::function<void(MDIForm1 *)> showPrepk;              // pre-scheduling dialog
    std::function<void(MDIForm1 *)> showFindks;             // period search (modeless)
    std::function<void(MDIForm1 *)> backdata;               // backup and restore

    // The progress window of long operations (shown by the operation, closed when it is destroyed).
    std::function<std::unique_ptr<Progress>(MDIForm1 *)> progressWindow;

    // Engine operations.
    std::function<void(MDIForm1 *)> decompose; // splitcona(0) with the progress window
    std::function<bool(MDIForm1 *)> autopk;    // autopk(0); true when the windows must refresh

    // The edition's own commands: runs the command of tool id and returns true, or returns false to leave
    // it to the main window.
    std::function<bool(MDIForm1 *, int id)> editionTool;
    std::function<void(MDIForm1 *)> beginTempTk; // temporary adjustment (school)

    // Reports.
    std::function<void(MDIForm1 *, const QString &keys)> printrws; // task books of classes ":id:"
    std::function<void(MDIForm1 *)> outgzl;                        // teacher workload text report
    std::function<void(MDIForm1 *)> outlyl;                        // room-use text report
};

} // namespace shell
