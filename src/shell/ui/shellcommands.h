// shellcommands: the main window's own commands (timetable documents, child windows, print, find, help,
// exit, stop), and the commands that the folders build from the shell's part of them: decomposition,
// automatic scheduling and the period search test the timetable the same way in both programs.
#pragma once

#include <functional>

#include "shell/services.h"

namespace shell
{

class MDIForm1;

// The commands the main window runs without any install.
Commands shellCommands();

// Decompose (tool 12): refused after decomposition, asks, then split runs under the hourglass.
Command decomposeCommand(std::function<void(MDIForm1 *)> split);

// Automatic scheduling (tool 14): run schedules every lesson; when it returns true the timetable windows
// are refreshed (unless the program is ending).
Command autopkCommand(std::function<bool(MDIForm1 *)> run);

// Period search (tool 18): only once the timetable is decomposed.
Command periodSearchCommand(std::function<void(MDIForm1 *)> show);

// Find in the current timetable window (tools 19 and 90), chosen by the indicator; with openViewWhenNone
// the single timetable view opens for it when neither timetable window is current.
void findInCurrentWindow(MDIForm1 *frame, bool openViewWhenNone);

// The hourglass cursor for the lifetime of the object.
class HourGlass
{
  public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass &) = delete;
    HourGlass &operator=(const HourGlass &) = delete;
};

} // namespace shell
