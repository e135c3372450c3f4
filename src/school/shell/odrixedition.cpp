// The school edition's data: titles, file names, schema and tool table.
#include "school/shell/odrixedition.h"

#include "shell/appstate.h"
#include "shell/editiontables.h"

namespace school
{

namespace
{

using namespace shell::editiontables;
using shell::ColumnDef;
using shell::Edition;
using shell::TableDef;

// The school dictionary has no areas, departments, majors or room types; group members live in the groups.
QList<TableDef> odrixDataTables()
{
    QList<ColumnDef> info = cols({
        {"kbid", "counter"},    // id of the timetable; the suffix of its tables cona, conb, conc<kbid>
        {"title", "text(120)"}, // name of the timetable, at most 120 bytes (60 Chinese characters)
    });
    info += periodColumns();
    info += cols({{"curzt", "integer"}}); // state: 0 conditions registered, 1 decomposed, 2 scheduled
    return {
        {"info", info},
        ruleTable(),
        {"zdpart", cols({
                       {"xbid", "counter"},    // id of the class group
                       {"name", "text(50)"},   // its name
                       {"member", "longtext"}, // its classes, an idlist ":id:id:" of zdban.banid
                   })},
        {"zdban", cols({
                      {"banid", "counter"}, // id of the class: the ids of the bans lists and group members
                      {"name", "text(50)"}, // its name
                      {"xbid", "integer"},  // nothing writes it: the groups' member lists hold it
                  })},
        {"zdkz", cols({
                     {"kzid", "counter"},    // id of the teacher group
                     {"name", "text(50)"},   // its name
                     {"member", "longtext"}, // its teachers, an idlist ":id:id:" of zdteacher.jsid
                 })},
        {"zdteacher", cols({
                          {"jsid", "counter"},  // id of the teacher
                          {"name", "text(50)"}, // name
                          {"kzid", "integer"},  // nothing writes it: the groups' member lists hold it
                      })},
        {"zdlesson", cols({
                         {"lessonid", "counter"}, // id of the course
                         {"name", "text(50)"},    // name
                     })},
        {"zdroom", cols({
                       {"roomid", "counter"}, // id of the special room (room restrictions, conb.roomid)
                       {"name", "text(50)"},  // name
                   })},
    };
}

// The lesson type of a condition or lesson, with its meaning in this edition.
QList<ColumnDef> typeColumn()
{
    return cols({{"lx", "integer"}}); // lxtype: 1 conditions and their lessons, 3 a fixed lesson
}

// Conditions and lessons: the room and time restrictions.
QList<ColumnDef> restrictionColumns()
{
    return cols({
        {"rooms", "text(250)"}, // roomscode: "A" the class's own room; "B:id:id:" one of these special rooms
        {"roomc", "text(250)"}, // as the lists show it: "<使用本班课室>", or "限定在：" and the rooms' names
        {"times", "text(250)"}, // timescode: "A" only at / "B" not at, then slot codes; "C" no restriction
    });
}

// Conditions, their lessons, and the temporary timetable (one row per period of a placed lesson).
QList<TableDef> odrixTimetableTables()
{
    QList<ColumnDef> a = cols({{"conaid", "counter"}}); // id of the condition
    a += typeColumn() + classCourseTeacherColumns() + patternColumns() + restrictionColumns();
    QList<ColumnDef> b = cols({
        {"conbid", "counter"}, // id of the lesson
        {"conaid", "integer"}, // the condition it was decomposed from; 0 a fixed lesson
    });
    b += typeColumn() + classCourseTeacherColumns() + lengthColumns() + restrictionColumns() +
         placementColumns();
    // One row a period of a placed lesson: its jieno is the one period the row covers; a moved row loses its
    // room (roomid 0, room empty).
    QList<ColumnDef> c = cols({
        {"concid", "counter"}, // id of the temporary row
        {"conbid", "integer"}, // the lesson of conb<kbid> it was copied from
    });
    c += typeColumn() + classCourseTeacherColumns();
    c += cols({{"w12", "integer"}}); // week parity of the lesson, copied
    c += placementColumns();
    return {{"cona", a}, {"conb", b}, {shell::AppState::tempTablePrefix(), c}};
}

using platform::BandDef;
using platform::ToolDef;

QList<ToolDef> odrixTools()
{
    using enum platform::ToolId;
    return sharedTools() + QList<ToolDef>{
                               {SchoolOptions, "tb.out", {}, "选项(&S)...", {}, {}, {}},
                               {PrintOut, "tb.printout", {}, {}, "打印", "打印", {}, "document-print"},
                               {SchoolPrepk, "tb.prepk", {}, "手工预排", {}, {}, {}},
                               {SchoolTempTk, "tb.temptk", {}, "临时调课(&T)", {}, {}, {}},
                           };
}

// mnuOut is opened by no tool: it only keeps the current-document indicator.
QList<BandDef> odrixBands()
{
    using enum platform::ToolId;
    const QList<BandDef> own = {
        {"Standard",
         BandDef::Toolbar,
         {New, Open, Properties, Dictionary, Conditions, Decompose, Auto, Stop, Manual, ViewClasses,
          MasterClasses, PrintOut, Find, Exit, HelpSearch}},
        {"mnuFile",
         BandDef::Popup,
         {New, Open, Clear, Import, SchoolOptions, Backup, Properties, Dictionary, Exit}},
        {"mnuKcb", BandDef::Popup, {SchoolPrepk, Conditions, Decompose, Auto, Stop, SchoolTempTk, Manual}},
    };
    return own + sharedBands();
}

} // namespace

const Edition &odrixEdition()
{
    static const Edition e = [] {
        Edition ed;
        ed.title = QStringLiteral("Zorvik(中小学版)");
        ed.programName = QStringLiteral("odrix");
        ed.dataFile = QStringLiteral("odrix.dat");
        ed.templateFile = QStringLiteral("create.dll");
        ed.templateCopy = QStringLiteral("odrix.tmp");
        ed.helpFile = QStringLiteral("odrix.html");
        ed.backupFile = QStringLiteral("odrix1.bak");
        ed.dataTables = odrixDataTables();
        ed.timetableTables = odrixTimetableTables();
        ed.tools = odrixTools();
        ed.bands = odrixBands();
        // Before decomposition every condition counts as taught; afterwards the fixed lessons stand apart.
        ed.conditionKinds = {{QStringLiteral("讲授课"), {}}};
        ed.lessonKinds = {{QStringLiteral("正常课"), {1, 2}}, {QStringLiteral("预排课"), {3}}};
        ed.fixedLesson = QStringLiteral("lx=3");
        ed.ordinaryLesson = QStringLiteral("lx<3");
        ed.progressWidth = 6600;
        return ed;
    }();
    return e;
}

} // namespace school
