// ToolDef and BandDef: one row of a main window's tool table and one band (toolbar, menu bar or popup);
// ToolId: the numeric ids of the tools.
#pragma once

#include <QList>
#include <QString>

namespace platform
{

// The tools of the main windows, by the numeric id every menu entry and toolbar button carries. The ids
// are the ones users' menus and the help refer to, so they never change. An id names one command per
// program; where the school program gives an id another command, a second name says so.
enum class ToolId : int {
    New = 1,             // tb.new
    Open = 2,            // tb.open
    Clear = 3,           // tb.clear: clear the scheduling
    Import = 4,          // tb.in: import conditions of another timetable
    Out = 5,             // tb.out: the export sub-menu (university)
    SchoolOptions = 5,   // tb.out: the options (school)
    Backup = 6,          // tb.saveas: backup and restore
    Properties = 7,      // tb.properties
    Exit = 8,            // tb.exit
    TaskBook = 9,        // tb.tast: teaching-task book
    Workload = 10,       // tb.gzl: teacher workload report
    RoomUse = 11,        // tb.Classroom: room-use report
    Decompose = 12,      // tb.jxjh
    Conditions = 13,     // tb.djcon: condition list window
    Auto = 14,           // tb.auto: automatic scheduling
    Stop = 15,           // tb.stop: stop the automatic scheduling
    Manual = 16,         // tb.mankb: manual-scheduling window
    FindCondition = 17,  // tb.Findcon (no command)
    PeriodSearch = 18,   // tb.FIND2
    FindView = 19,       // tb.find3: find in a timetable window
    ViewClasses = 20,    // tb.kba1
    ViewTeachers = 21,   // tb.kba2
    ViewRooms = 22,      // tb.kba3
    MasterClasses = 24,  // tb.kbb1
    MasterTeachers = 25, // tb.kbb2
    MasterRooms = 26,    // tb.kbb3
    HelpContents = 27,   // tb.miHContents
    HelpSearch = 28,     // tb.miHSearch
    PrintOut = 30,       // tb.printout: print or export the current window
    MenuFile = 52,       // menu bar entries that only open their band
    MenuKcb = 53,
    MenuFind = 54,
    MenuReport = 55,
    MenuHelp = 60,
    Find = 90,              // tb.bfind: find in the current window
    Dictionary = 100,       // tb.ZD
    MenuWindow = 101,       // tb.window
    Cascade = 102,          // tb.win1
    TileHorizontally = 103, // tb.win2
    TileVertically = 104,   // tb.win3
    WindowDictionary = 105, // tb.W1 .. tb.W6: the window menu's entries of the child windows
    WindowPlan = 106,
    WindowConditions = 107,
    WindowManual = 108,
    WindowView = 109,
    WindowMaster = 110,
    Classroom = 111,    // tb.CLASSROOM (no command)
    Indicator = 112,    // the current-window indicator; prints the current window
    Options = 114,      // the options (university)
    Prepk = 115,        // pre-scheduling (university)
    SchoolPrepk = 114,  // tb.prepk: pre-scheduling (school)
    SchoolTempTk = 115, // tb.temptk: temporary adjustment (school)
};

struct ToolDef {
    ToolId id;
    QString name;       // name in menus and popups ("tb.new")
    QString barName;    // name on the toolbar when it differs ("tb.jxjh1"), else empty
    QString caption;    // caption in menus and on the menu bar
    QString barCaption; // caption on the toolbar
    QString tooltip;    // tooltip on the toolbar
    QString dropdown;   // name of the band this tool opens (sub-menu or toolbar drop-down), else empty
    // The image of the tool on the toolbar: its name in the desktop's icon theme ("document-new"), shown
    // in Qt's standard image for that name where the theme has none. Empty for tools only in menus.
    QString image = {};
};

struct BandDef {
    enum Kind { Toolbar, MenuBar, Popup };
    QString name;
    Kind kind;
    QList<ToolId> tools;
};

} // namespace platform
