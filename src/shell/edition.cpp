#include "edition.h"

#include "editiontables.h"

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
    return {
        {1, "tb.new", {}, "新建课表(&N)", "&New", "新建课表", {}},
        {2, "tb.open", {}, "打开课表(&O)", "&Open", "打开课表", {}},
        {3, "tb.clear", {}, "清除排课(&C)", {}, {}, {}},
        {4, "tb.in", {}, "引入(&I)", {}, {}, {}},
        {6, "tb.saveas", {}, "数据备份(&B)", {}, {}, {}},
        {7, "tb.properties", {}, "课表属性(&A)", "课表属性(&A)", "课表属性", {}},
        {8, "tb.exit", {}, "退出(&E)", "退出(&E)", "退出", {}},
        {9, "tb.tast", {}, "教学任务书(&T)", {}, {}, {}},
        {10, "tb.gzl", {}, "教师工作量统计表", {}, {}, {}},
        {11, "tb.Classroom", {}, "课室利用率", {}, {}, {}},
        {12, "tb.jxjh", "tb.jxjh1", "分解条件", "分解条件", "分解条件", {}},
        {13, "tb.djcon", "tb.CON1", "登记条件(&C)", "登记条件(&C)", "登记条件", {}},
        {14, "tb.auto", "tb.pk1", "自动排课", "自动排课", "自动排课", {}},
        {15, "tb.stop", "tb.pk2", "停止排课(&S)", "停止排课(&S)", "暂停", {}},
        {16, "tb.mankb", "tb.man1", "手工排课(&M)", "手工排课(&M)", "手工排课", {}},
        {17, "tb.Findcon", {}, "课程条件查询", {}, {}, {}},
        {18, "tb.FIND2", {}, "课时查询(&k)", {}, {}, {}},
        {19, "tb.find3", {}, "课程报表查询", {}, {}, {}},
        {20, "tb.kba1", "tb.kba", "班级课表", "班级课表", "单元课表", {}},
        {21, "tb.kba2", {}, "教师课表", {}, {}, {}},
        {22, "tb.kba3", {}, "课室课表", {}, {}, {}},
        {24, "tb.kbb1", "tb.kbb", "班级总课表", "班级总课表", "总课程表", {}},
        {25, "tb.kbb2", {}, "教师总课表", {}, {}, {}},
        {26, "tb.kbb3", {}, "课室总课表", {}, {}, {}},
        {27, "tb.miHContents", {}, "内容(&C)", {}, {}, {}},
        {28, "tb.miHSearch", {}, "教学演示(&S)", "教学演示(&S)", "帮助", {}},
        {52, {}, {}, "文件(&F)", {}, {}, "mnuFile"},
        {53, {}, {}, "排课(&K)", {}, {}, "mnuKcb"},
        {54, {}, {}, "查询(&F)", {}, {}, "mnuFind"},
        {55, {}, {}, "报表(&R)", {}, {}, "mnuReport"},
        {60, {}, {}, "帮助(&H)", {}, {}, "mnuHelp"},
        {90, "tb.bfind", {}, {}, "&Find", "查询", "mnuFind"},
        {100, "tb.ZD", {}, "字典维护", "字典维护", "字典维护", {}},
        {101, "tb.window", {}, "窗口(&W)", {}, {}, "PopupWindow"},
        {102, "tb.win1", {}, "叠层(&C)", {}, {}, {}},
        {103, "tb.win2", {}, "横向平铺(&H)", {}, {}, {}},
        {104, "tb.win3", {}, "纵向平铺(&V)", {}, {}, {}},
        {105, "tb.W1", {}, "字典维护", {}, {}, {}},
        {106, "tb.W2", {}, "教学计划", {}, {}, {}},
        {107, "tb.W3", {}, "登记条件", {}, {}, {}},
        {108, "tb.W4", {}, "手工排课", {}, {}, {}},
        {109, "tb.W5", {}, "课程报表", {}, {}, {}},
        {110, "tb.W6", {}, "课程总表", {}, {}, {}},
        {112, {}, {}, "当前[...]", {}, {}, {}},
    };
}

} // namespace editiontables

} // namespace shell
