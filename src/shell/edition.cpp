#include "shell/edition.h"

#include "shell/editiontables.h"

namespace shell
{

const TableDef *Edition::dataTable(const QString &name) const
{
    for (const TableDef &t : dataTables)
        if (t.name == name) return &t;
    return nullptr;
}

bool Edition::hasColumn(const QString &table, const QString &column) const
{
    if (const TableDef *t = dataTable(table))
        for (const ColumnDef &c : t->columns)
            if (c.name == column) return true;
    return false;
}

namespace editiontables
{

QList<ColumnDef> cols(std::initializer_list<std::pair<const char *, const char *>> l)
{
    QList<ColumnDef> out;
    for (const auto &p : l)
        out.append({QString::fromUtf8(p.first), QString::fromUtf8(p.second)});
    return out;
}

QList<ColumnDef> periodColumns()
{
    return cols({
        {"js1", "integer"},  // periods in the morning, 0..9
        {"js2", "integer"},  // periods in the afternoon
        {"js3", "integer"},  // periods in the evening
        {"day1", "text(3)"}, // daypattern of Monday: "1"/"0" for morning, afternoon, evening: lessons allowed
        {"day2", "text(3)"}, // Tuesday
        {"day3", "text(3)"}, // Wednesday
        {"day4", "text(3)"}, // Thursday
        {"day5", "text(3)"}, // Friday
        {"day6", "text(3)"}, // Saturday
        {"day7", "text(3)"}, // Sunday
    });
}

TableDef ruleTable()
{
    // kid: the course the rule restricts (zdlesson.lessonid); the university's 20000 is every PE lesson.
    const QList<ColumnDef> rule = cols({
        {"gzid", "counter"},    // id of the rule
        {"kid", "integer"},     // the course restricted
        {"times", "text(100)"}, // timescode "A" only at / "B" not at, then slot codes ("AH1H2")
        {"text", "text(250)"},  // the rule as the options form lists it
    });
    return {QStringLiteral("rule"), rule};
}

QList<ColumnDef> classCourseTeacherColumns()
{
    return cols({
        {"bans", "text(250)"},   // the classes, an idlist ":id:id:" of zdban.banid
        {"banc", "text(250)"},   // their names joined by "、"
        {"kid", "integer"},      // course id (zdlesson.lessonid)
        {"lesson", "text(50)"},  // course name
        {"jsid", "integer"},     // teacher id (zdteacher.jsid); 0 no teacher
        {"teacher", "text(50)"}, // teacher name
    });
}

QList<ColumnDef> patternColumns()
{
    return cols({
        {"jspw", "text(10)"},  // jspattern of every week: one digit a lesson, its length in periods; " " none
        {"jspw1", "text(10)"}, // jspattern of odd weeks only
        {"jspw2", "text(10)"}, // jspattern of even weeks only
    });
}

QList<ColumnDef> lengthColumns()
{
    return cols({
        {"js", "integer"},  // length of the lesson in consecutive periods
        {"w12", "integer"}, // week parity: 0 every week, 1 odd weeks, 2 even weeks
    });
}

QList<ColumnDef> placementColumns()
{
    return cols({
        {"flag", "bit"},       // 1 placed: xq, jieno (and roomid, room where a room was taken) hold
        {"roomid", "integer"}, // the room it is placed in (zdroom.roomid); 0 none
        {"room", "text(50)"},  // that room's name; may keep an old name after the placement was cleared
        {"xq", "integer"},     // weekday, 1 Monday .. 7 Sunday; 0 not placed
        {"jieno", "integer"},  // first period, counted from 1 over the whole day; 0 not placed
    });
}

QList<platform::ToolDef> sharedTools()
{
    using enum platform::ToolId;
    return {
        {New, "tb.new", {}, "新建课表(&N)", "&New", "新建课表", {}, "document-new"},
        {Open, "tb.open", {}, "打开课表(&O)", "&Open", "打开课表", {}, "document-open"},
        {Clear, "tb.clear", {}, "清除排课(&C)", {}, {}, {}},
        {Import, "tb.in", {}, "引入(&I)", {}, {}, {}},
        {Backup, "tb.saveas", {}, "数据备份(&B)", {}, {}, {}},
        {Properties,
         "tb.properties",
         {},
         "课表属性(&A)",
         "课表属性(&A)",
         "课表属性",
         {},
         "document-properties"},
        {Exit, "tb.exit", {}, "退出(&E)", "退出(&E)", "退出", {}, "application-exit"},
        {TaskBook, "tb.tast", {}, "教学任务书(&T)", {}, {}, {}},
        {Workload, "tb.gzl", {}, "教师工作量统计表", {}, {}, {}},
        {RoomUse, "tb.Classroom", {}, "课室利用率", {}, {}, {}},
        {Decompose, "tb.jxjh", "tb.jxjh1", "分解条件", "分解条件", "分解条件", {}, "edit-cut"},
        {Conditions, "tb.djcon", "tb.CON1", "登记条件(&C)", "登记条件(&C)", "登记条件", {}, "document-edit"},
        {Auto, "tb.auto", "tb.pk1", "自动排课", "自动排课", "自动排课", {}, "system-run"},
        {Stop, "tb.stop", "tb.pk2", "停止排课(&S)", "停止排课(&S)", "暂停", {}, "process-stop"},
        {Manual, "tb.mankb", "tb.man1", "手工排课(&M)", "手工排课(&M)", "手工排课", {}, "input-mouse"},
        {FindCondition, "tb.Findcon", {}, "课程条件查询", {}, {}, {}},
        {PeriodSearch, "tb.FIND2", {}, "课时查询(&k)", {}, {}, {}},
        {FindView, "tb.find3", {}, "课程报表查询", {}, {}, {}},
        {ViewClasses, "tb.kba1", "tb.kba", "班级课表", "班级课表", "单元课表", {}, "x-office-calendar"},
        {ViewTeachers, "tb.kba2", {}, "教师课表", {}, {}, {}},
        {ViewRooms, "tb.kba3", {}, "课室课表", {}, {}, {}},
        {MasterClasses,
         "tb.kbb1",
         "tb.kbb",
         "班级总课表",
         "班级总课表",
         "总课程表",
         {},
         "x-office-spreadsheet"},
        {MasterTeachers, "tb.kbb2", {}, "教师总课表", {}, {}, {}},
        {MasterRooms, "tb.kbb3", {}, "课室总课表", {}, {}, {}},
        {HelpContents, "tb.miHContents", {}, "内容(&C)", {}, {}, {}},
        {HelpSearch, "tb.miHSearch", {}, "教学演示(&S)", "教学演示(&S)", "帮助", {}, "help-browser"},
        {MenuFile, {}, {}, "文件(&F)", {}, {}, "mnuFile"},
        {MenuKcb, {}, {}, "排课(&K)", {}, {}, "mnuKcb"},
        {MenuFind, {}, {}, "查询(&F)", {}, {}, "mnuFind"},
        {MenuReport, {}, {}, "报表(&R)", {}, {}, "mnuReport"},
        {MenuHelp, {}, {}, "帮助(&H)", {}, {}, "mnuHelp"},
        {Find, "tb.bfind", {}, {}, "&Find", "查询", "mnuFind", "edit-find"},
        {Dictionary, "tb.ZD", {}, "字典维护", "字典维护", "字典维护", {}, "accessories-dictionary"},
        {MenuWindow, "tb.window", {}, "窗口(&W)", {}, {}, "PopupWindow"},
        {Cascade, "tb.win1", {}, "叠层(&C)", {}, {}, {}},
        {TileHorizontally, "tb.win2", {}, "横向平铺(&H)", {}, {}, {}},
        {TileVertically, "tb.win3", {}, "纵向平铺(&V)", {}, {}, {}},
        {WindowDictionary, "tb.W1", {}, "字典维护", {}, {}, {}},
        {WindowPlan, "tb.W2", {}, "教学计划", {}, {}, {}},
        {WindowConditions, "tb.W3", {}, "登记条件", {}, {}, {}},
        {WindowManual, "tb.W4", {}, "手工排课", {}, {}, {}},
        {WindowView, "tb.W5", {}, "课程报表", {}, {}, {}},
        {WindowMaster, "tb.W6", {}, "课程总表", {}, {}, {}},
        {Indicator, {}, {}, "当前[...]", {}, {}, {}},
    };
}

QList<platform::BandDef> sharedBands()
{
    using enum platform::ToolId;
    using platform::BandDef;
    return {
        {"mnuFind", BandDef::Popup, {FindCondition, FindView, PeriodSearch}},
        {"mnuReport",
         BandDef::Popup,
         {ViewClasses, ViewTeachers, ViewRooms, MasterClasses, MasterTeachers, MasterRooms}},
        {"mnuMain", BandDef::MenuBar, {MenuFile, MenuKcb, MenuFind, MenuReport, MenuWindow, MenuHelp}},
        {"mnuHelp", BandDef::Popup, {HelpContents, HelpSearch}},
        {"mnuOut", BandDef::Popup, {Indicator, TaskBook, Workload, RoomUse}},
        {"PopupWindow",
         BandDef::Popup,
         {Cascade, TileHorizontally, TileVertically, WindowDictionary, WindowPlan, WindowConditions,
          WindowManual, WindowView, WindowMaster}},
    };
}

} // namespace editiontables

} // namespace shell
