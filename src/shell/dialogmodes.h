// The modes the callers of the two timetable dialogs set before the modal show: the properties dialog
// (`infomode`) and the open dialog (`openmode`). The values are the numbers the dialogs have always used.
#pragma once

namespace shell
{

// infomode of the properties dialog info.
enum class InfoMode {
    Create = 0,     // a new timetable: the inputs keep their design values, OK adds it
    Properties = 1, // the open timetable: OK rewrites it
    Statistics = 2, // as Properties, with the statistics page first (the scheduler at its end)
};

// openmode of the open dialog openkcb.
enum class OpenMode {
    Start = 0, // open (or delete) a timetable: at start-up, and what Cancel leaves
    Open = 1,  // open (or delete) a timetable: the open command
    Pick = 2,  // pick the source timetable of an import; nothing is opened
};

} // namespace shell
