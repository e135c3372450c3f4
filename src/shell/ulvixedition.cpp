// The university edition's data: titles, file names, schema and tool table.
#include "edition.h"

namespace shell
{

namespace
{

QList<ColumnDef> cols(std::initializer_list<std::pair<const char *, const char *>> l)
{
    QList<ColumnDef> out;
    for (const auto &p : l)
        out.append({QString::fromUtf8(p.first), QString::fromUtf8(p.second)});
    return out;
}

QList<TableDef> ulvixDataTables()
{
    return {
        {"info", cols({{"kbid", "counter"},
                       {"title", "text(120)"},
                       {"near", "bit"},
                       {"js1", "integer"},
                       {"js2", "integer"},
                       {"js3", "integer"},
                       {"day1", "text(3)"},
                       {"day2", "text(3)"},
                       {"day3", "text(3)"},
                       {"day4", "text(3)"},
                       {"day5", "text(3)"},
                       {"day6", "text(3)"},
                       {"day7", "text(3)"},
                       {"weeks", "integer"},
                       {"curzt", "integer"},
                       {"jhid", "integer"}})},
        {"rule",
         cols({{"gzid", "counter"}, {"kid", "integer"}, {"times", "text(100)"}, {"text", "text(250)"}})},
        {"zdarea", cols({{"qyid", "counter"}, {"name", "text(50)"}})},
        {"zdpart", cols({{"xbid", "counter"}, {"qyid", "integer"}, {"name", "text(50)"}})},
        {"zdzy", cols({{"zyid", "counter"}, {"xbid", "integer"}, {"name", "text(80)"}})},
        {"zdban", cols({{"banid", "counter"},
                        {"name", "text(50)"},
                        {"xbid", "integer"},
                        {"zyid", "integer"},
                        {"man", "integer"},
                        {"woman", "integer"},
                        {"allren", "integer"},
                        {"bzr", "text(50)"}})},
        {"zdteacher", cols({{"jsid", "counter"}, {"name", "text(50)"}, {"xbid", "integer"}})},
        {"zdlesson", cols({{"lessonid", "counter"}, {"name", "text(50)"}, {"xbid", "integer"}})},
        {"zdroomlb", cols({{"lbid", "counter"}, {"name", "text(50)"}, {"qyid", "integer"}})},
        {"zdroom", cols({{"roomid", "counter"},
                         {"name", "text(50)"},
                         {"seat", "integer"},
                         {"lbid", "integer"},
                         {"qyid", "integer"}})},
    };
}

QList<ColumnDef> conditionColumns()
{
    return cols({{"lx", "integer"},
                 {"bans", "text(250)"},
                 {"banc", "text(250)"},
                 {"kid", "integer"},
                 {"lesson", "text(50)"},
                 {"jsid", "integer"},
                 {"teacher", "text(50)"},
                 {"qyid", "integer"},
                 {"area", "text(50)"},
                 {"man", "integer"},
                 {"woman", "integer"},
                 {"allren", "integer"}});
}

QList<TableDef> ulvixTimetableTables()
{
    QList<ColumnDef> a = cols({{"conaid", "counter"}});
    a += conditionColumns();
    a += cols({{"jspw", "text(10)"},
               {"jspw1", "text(10)"},
               {"jspw2", "text(10)"},
               {"rooms", "text(250)"},
               {"roomc", "text(250)"},
               {"times", "text(250)"},
               {"weeks1", "text(30)"},
               {"weeks2", "text(30)"}});
    QList<ColumnDef> b = cols({{"conbid", "counter"}, {"conaid", "integer"}});
    b += conditionColumns();
    b += cols({{"js", "integer"},
               {"w12", "integer"},
               {"rooms", "text(250)"},
               {"roomc", "text(250)"},
               {"times", "text(250)"},
               {"weeks1", "text(30)"},
               {"weeks2", "text(30)"},
               {"flag", "bit"},
               {"roomid", "integer"},
               {"room", "text(50)"},
               {"xq", "integer"},
               {"jieno", "integer"}});
    return {{"cona", a}, {"conb", b}};
}

using platform::BandDef;
using platform::ToolDef;

QList<ToolDef> ulvixTools()
{
    return {
        {1, "tb.new", {}, "新建课表(&N)", "&New", "新建课表", {}},
        {2, "tb.open", {}, "打开课表(&O)", "&Open", "打开课表", {}},
        {3, "tb.clear", {}, "清除排课(&C)", {}, {}, {}},
        {4, "tb.in", {}, "引入(&I)", {}, {}, {}},
        {5, "tb.out", {}, "导出(&U)", {}, {}, "mnuOut"},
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
        {30, "tb.printout", {}, {}, "Print...", "导出", "mnuOut"},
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
        {111, "tb.CLASSROOM", {}, {}, "课室", {}, {}},
        {112, {}, {}, "当前[...]", {}, {}, {}},
        {114, {}, {}, "选项...", {}, {}, {}},
        {115, {}, {}, "手工预排", {}, {}, {}},
    };
}

QList<BandDef> ulvixBands()
{
    return {
        {"Standard", BandDef::Toolbar, {1, 2, 7, 13, 20, 24, 100, 12, 14, 15, 16, 30, 90, 111, 8, 28}},
        {"mnuFile", BandDef::Popup, {1, 2, 3, 4, 5, 6, 114, 7, 100, 8}},
        {"mnuKcb", BandDef::Popup, {115, 13, 12, 14, 15, 16}},
        {"mnuFind", BandDef::Popup, {17, 19, 18}},
        {"mnuReport", BandDef::Popup, {20, 21, 22, 24, 25, 26}},
        {"mnuMain", BandDef::MenuBar, {52, 53, 54, 55, 101, 60}},
        {"mnuHelp", BandDef::Popup, {27, 28}},
        {"mnuOut", BandDef::Popup, {112, 9, 10, 11}},
        {"PopupWindow", BandDef::Popup, {102, 103, 104, 105, 106, 107, 108, 109, 110}},
    };
}

} // namespace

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
        ed.masterIndicator = QStringLiteral("总课表");
        ed.masterPrintCommand = 7;
        return ed;
    }();
    return e;
}

} // namespace shell
