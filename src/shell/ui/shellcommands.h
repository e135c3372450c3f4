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

// Automatic scheduling (tool 14): run schedules every lesson; it has the windows show what the run wrote
// (showWritten) before the run's end is told.
Command autopkCommand(std::function<void(MDIForm1 *)> run);

// The timetable windows, the one in front too, show what a command wrote itself (清除排课, a run), called
// once it is written and before its end is told: the clerk reads the box with the new placements behind
// it, not only once it is closed. Nothing while the program is ending.
void showWritten(MDIForm1 *f);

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
