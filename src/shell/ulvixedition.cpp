// The university edition's data: titles, file names, schema and tool table.
#include "shell/edition.h"
#include "shell/editiontables.h"

namespace shell
{

namespace
{

using namespace editiontables;

QList<TableDef> ulvixDataTables()
{
    QList<ColumnDef> info = cols({
        {"kbid", "counter"},    // id of the timetable; the suffix of its tables cona<kbid>, conb<kbid>
        {"title", "text(120)"}, // name of the timetable, at most 120 bytes (60 Chinese characters)
        {"near", "bit"},        // written 0 by every save; read by nothing (the area rule is option Near)
    });
    info += periodColumns();
    info += cols({
        {"weeks", "integer"}, // weeks of the term, 1..30
        {"curzt", "integer"}, // state: 0 conditions registered, 1 decomposed into lessons, 2 scheduled
        {"jhid", "integer"},  // never read or written
    });
    return {
        {"info", info},
        ruleTable(),
        {"zdarea", cols({
                       {"qyid", "counter"},  // id of the area (a campus zone)
                       {"name", "text(50)"}, // its name
                   })},
        {"zdpart", cols({
                       {"xbid", "counter"},  // id of the department
                       {"qyid", "integer"},  // its area (zdarea.qyid)
                       {"name", "text(50)"}, // its name
                   })},
        {"zdzy", cols({
                     {"zyid", "counter"},  // id of the major; no window lists or writes majors
                     {"xbid", "integer"},  // its department (zdpart.xbid)
                     {"name", "text(80)"}, // its name
                 })},
        {"zdban", cols({
                      {"banid", "counter"},  // id of the class: the ids of the bans lists
                      {"name", "text(50)"},  // its name
                      {"xbid", "integer"},   // its department (zdpart.xbid)
                      {"zyid", "integer"},   // its major (zdzy.zyid); no window writes it
                      {"man", "integer"},    // boys
                      {"woman", "integer"},  // girls
                      {"allren", "integer"}, // size of the class
                      {"bzr", "text(50)"},   // head teacher, free text
                  })},
        {"zdteacher", cols({
                          {"jsid", "counter"},  // id of the teacher
                          {"name", "text(50)"}, // name
                          {"xbid", "integer"},  // department (zdpart.xbid)
                      })},
        {"zdlesson", cols({
                         {"lessonid", "counter"}, // id of the course
                         {"name", "text(50)"},    // name
                         {"xbid", "integer"},     // department (zdpart.xbid)
                     })},
        {"zdroomlb", cols({
                         {"lbid", "counter"},  // id of the room type
                         {"name", "text(50)"}, // name
                         {"qyid", "integer"},  // area; no window writes it
                     })},
        {"zdroom", cols({
                       {"roomid", "counter"}, // id of the room: the ids of room restrictions and conb.roomid
                       {"name", "text(50)"},  // name
                       {"seat", "integer"},   // seats; a lesson needs a room with at least its students
                       {"lbid", "integer"},   // room type (zdroomlb.lbid)
                       {"qyid", "integer"},   // area (zdarea.qyid)
                   })},
    };
}

// The lesson type of a condition or lesson, with its meaning in this edition.
QList<ColumnDef> typeColumn()
{
    return cols({{"lx", "integer"}}); // lxtype: 1 lecture (讲授课), 2 practical (实操课), 3 PE (体育课)
}

// Conditions and lessons: where the students are and how many they are.
QList<ColumnDef> studentColumns()
{
    return cols({
        {"qyid", "integer"},   // area of the students (zdarea.qyid)
        {"area", "text(50)"},  // its name
        {"man", "integer"},    // boys of the classes
        {"woman", "integer"},  // girls
        {"allren", "integer"}, // man + woman: the seats a room must have
    });
}

// Conditions and lessons: the room and time restrictions and the teaching weeks.
QList<ColumnDef> restrictionColumns()
{
    return cols({
        {"rooms", "text(250)"}, // roomscode: "A" only in / "B" not in, then ":id:id:"; "C" any room; "D" none
        {"roomc", "text(250)"}, // the room restriction as the lists show it
        {"times", "text(250)"}, // timescode: "A" only at / "B" not at, then slot codes; "C" no restriction
        {"weeks1", "text(30)"}, // teaching weeks as typed ("1-16")
        {"weeks2", "text(30)"}, // weekbits: "1"/"0" a week of the term, week 1 first
    });
}

QList<TableDef> ulvixTimetableTables()
{
    QList<ColumnDef> a = cols({{"conaid", "counter"}}); // id of the condition
    a += typeColumn() + classCourseTeacherColumns() + studentColumns() + patternColumns() +
         restrictionColumns();
    QList<ColumnDef> b = cols({
        {"conbid", "counter"}, // id of the lesson
        {"conaid", "integer"}, // the condition it was decomposed from; 0 a fixed (pre-scheduled) lesson
    });
    b += typeColumn() + classCourseTeacherColumns() + studentColumns() + lengthColumns() +
         restrictionColumns() + placementColumns();
    return {{"cona", a}, {"conb", b}};
}

using platform::BandDef;
using platform::ToolDef;

QList<ToolDef> ulvixTools()
{
    using enum platform::ToolId;
    return sharedTools() +
           QList<ToolDef>{
               {Out, "tb.out", {}, "导出(&U)", {}, {}, "mnuOut"},
               {PrintOut, "tb.printout", {}, {}, "Print...", "导出", "mnuOut", "document-print"},
               {Classroom, "tb.CLASSROOM", {}, {}, "课室", {}, {}, "go-home"},
               {Options, {}, {}, "选项...", {}, {}, {}},
               {Prepk, {}, {}, "手工预排", {}, {}, {}},
           };
}

QList<BandDef> ulvixBands()
{
    using enum platform::ToolId;
    const QList<BandDef> own = {
        {"Standard",
         BandDef::Toolbar,
         {New, Open, Properties, Conditions, ViewClasses, MasterClasses, Dictionary, Decompose, Auto, Stop,
          Manual, PrintOut, Find, Classroom, Exit, HelpSearch}},
        {"mnuFile",
         BandDef::Popup,
         {New, Open, Clear, Import, Out, Backup, Options, Properties, Dictionary, Exit}},
        {"mnuKcb", BandDef::Popup, {Prepk, Conditions, Decompose, Auto, Stop, Manual}},
    };
    return own + sharedBands();
}

} // namespace

const Edition &ulvixEdition()
{
    static const Edition e = [] {
        Edition ed;
        ed.title = QStringLiteral("Zorvik(大学版)");
        ed.programName = QStringLiteral("ulvix");
        ed.dataFile = QStringLiteral("ulvix.dat");
        ed.templateFile = QStringLiteral("create.dll");
        ed.helpFile = QStringLiteral("ulvix.html");
        ed.backupFile = QStringLiteral("ulvix1.bak");
        ed.dataTables = ulvixDataTables();
        ed.timetableTables = ulvixTimetableTables();
        ed.tools = ulvixTools();
        ed.bands = ulvixBands();
        ed.conditionKinds = {{QStringLiteral("讲授课"), {1}},
                             {QStringLiteral("实操课"), {2}},
                             {QStringLiteral("体育课"), {3}}};
        ed.lessonKinds = ed.conditionKinds;
        ed.fixedLesson = QStringLiteral("conaid=0");
        ed.ordinaryLesson = QStringLiteral("conaid>0");
        return ed;
    }();
    return e;
}

} // namespace shell
