/*
 * Keeps the dictionary kinds and the parent lookups as two function-local static tables, built on
 * first call, and answers searches over them by caption or label. Each kind gives its list query,
 * its edit query, its fields with widths and storing rule, its delete statement and how timetables
 * name its rows. Each lookup gives the names a field offers and how a typed name becomes a parent
 * id. zdDeleteQuestion picks the confirmation text from a use count, and isLookupLabel tells which
 * labels resolve to ids.
 */
#include "dictionary/zdkind.h"

#include "shell/kcbcomm.h"

namespace dictionary
{

namespace
{
// Every caption, header, table name and SQL string of the tables passes through here.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// text, lookup and number differ only in the ZdStore they set; num/den is the column's share of
// the list width, so 1, 8 gives an eighth.
ZdField text(const char *header, int num, int den, const char *column)
{
    return {u(header), num, den, u(column), ZdStore::Text};
}
ZdField lookup(const char *header, int num, int den, const char *column)
{
    return {u(header), num, den, u(column), ZdStore::Lookup};
}
ZdField number(const char *header, int num, int den, const char *column)
{
    return {u(header), num, den, u(column), ZdStore::Number};
}
} // namespace

const QList<ZdKind> &zdkinds()
{
    // listSql joins parents to show their names, while editSql returns the stored ids in field
    // order: for 系别, f1 is zdarea.name in the list but qyid in the edit query. One fields list
    // serves both, field i being list column i+1.
    static const QList<ZdKind> kinds = {
        {u("区域"),
         u("zdarea"),
         u("qyid"),
         u("select qyid as id,name as f1 from zdarea"),
         u("select qyid as id ,name as f1 from zdarea"),
         {text("区域名", 1, 1, "name")},
         u("delete from zdarea where qyid=?"),
         ZdUse::None},
        {u("系别"),
         u("zdpart"),
         u("xbid"),
         u("select xbid as id,zdarea.name as f1,zdpart.name as f2 from zdarea,zdpart "
           "where zdarea.qyid=zdpart.qyid"),
         u("select xbid as id,qyid as f1,name as f2 from zdpart"),
         {lookup("区域", 1, 8, "qyid"), text("系名", 2, 3, "name")},
         u("delete from zdpart where xbid=?"),
         ZdUse::None},
        {u("教师"),
         u("zdteacher"),
         u("jsid"),
         u("select jsid as id,zdpart.name as f1,zdteacher.name as f2 from zdpart,zdteacher "
           "where zdpart.xbid=zdteacher.xbid"),
         u("select jsid as id,xbid as f1,name as f2 from zdteacher"),
         {lookup("系别", 1, 3, "xbid"), text("姓名", 1, 3, "name")},
         u("delete from zdteacher where jsid=?"),
         ZdUse::Teacher},
        {u("班别"),
         u("zdban"),
         u("banid"),
         u("select banid as id,zdban.name as f1,zdpart.name as f2,man as f3,woman as f4,allren as f5,"
           "bzr as f6 from zdban,zdpart where zdban.xbid=zdpart.xbid"),
         u("select banid as id,name as f1,xbid as f2,man as f3,woman as f4,allren as f5,bzr as f6 from "
           "zdban"),
         {text("班名", 1, 6, "name"), lookup("系别", 1, 5, "xbid"), number("男生", 1, 9, "man"),
          number("女生", 1, 9, "woman"), number("总数", 1, 9, "allren"), text("班主任", 1, 8, "bzr")},
         u("delete from zdban where banid=?"),
         ZdUse::Classes},
        {u("课程"),
         u("zdlesson"),
         u("lessonid"),
         u("select lessonid as id,zdpart.name as f1,zdlesson.name as f2 from zdpart,zdlesson "
           "where zdpart.xbid=zdlesson.xbid"),
         u("select lessonid as id,xbid as f1,name as f2 from zdlesson"),
         {lookup("系别", 1, 3, "xbid"), text("课程名", 1, 3, "name")},
         u("delete from zdlesson where lessonid=?"),
         ZdUse::Course},
        {u("课室类型"),
         u("zdroomlb"),
         u("lbid"),
         u("select lbid as id,zdroomlb.name as f1 from zdroomlb"),
         u("select lbid as id,name as f1 from zdroomlb"),
         {text("类别名称", 1, 3, "name")},
         u("delete from zdroomlb where lbid=?"),
         ZdUse::None},
        {u("课室"),
         u("zdroom"),
         u("roomid"),
         u("select roomid as id,zdarea.name as f1,zdroomlb.name as f2,zdroom.name as f3,seat as f4 "
           "from zdarea,zdroomlb,zdroom where zdroomlb.lbid=zdroom.lbid and zdarea.qyid=zdroom.qyid"),
         u("select roomid as id,qyid as f1, lbid as f2,name as f3,seat as f4 from zdroom"),
         {lookup("区域", 1, 8, "qyid"), lookup("类别", 1, 6, "lbid"), text("课室", 1, 3, "name"),
          number("座位数", 1, 8, "seat")},
         u("delete from zdroom where roomid=?"),
         ZdUse::Rooms},
    };
    return kinds;
}

const ZdKind *zdkind(const QString &caption)
{
    // Exact caption match; the pointer points into the static table, so it stays valid for the
    // program's life.
    for (const ZdKind &k : zdkinds())
        if (k.caption == caption) return &k;
    return nullptr;
}

const QList<ZdLookup> &zdlookups()
{
    // Labels carry the trailing colon that ZdField::label() appends, so the lookup field 区域 finds
    // 区域: here.
    static const QList<ZdLookup> lookups = {
        {u("区域:"), u("zdarea"), u("select qyid as id,name as f1 from zdarea"),
         u("select qyid as id,name from zdarea where name=?"), true},
        {u("系别:"), u("zdpart"), u("select xbid as id,name as f1 from zdpart"),
         u("select xbid as id,name from zdpart where name=?"), true},
        {u("类别:"), u("zdroomlb"), u("select lbid as id,name as f1 from zdroomlb"),
         u("select lbid as id,name from zdroomlb where name=?"), true},
        // The head teacher is offered from the teachers but kept as free text.
        {u("班主任:"), u("zdteacher"), u("select jsid as id,name as f1 from zdteacher"), QString(), false},
    };
    return lookups;
}

const ZdLookup *zdlookup(const QString &label)
{
    // The label is trimmed before the exact comparison, so " 系别: " still finds 系别:.
    const QString l = shell::Trim(label);
    for (const ZdLookup &k : zdlookups())
        if (k.label == l) return &k;
    return nullptr;
}

QString zdDeleteQuestion(const ZdKind &kind, int uses)
{
    // Zero or a negative count gives the plain question; uses 3 on 教师 fills %1 with 3 and %2 with
    // 教师.
    if (uses <= 0) return QStringLiteral("您确定要删除此条记录吗？");
    // They would name a row that is gone and drop out of the timetables.
    return QStringLiteral("有%1个条件和课用到此%2，删除后这些条件和课将无法正确显示，您确定要删除吗？")
        .arg(uses)
        .arg(kind.caption);
}

bool isLookupLabel(const QString &label)
{
    // Unknown labels give false, and so does 班主任:, whose empty resolveSql keeps its text from
    // being turned into an id.
    const ZdLookup *l = zdlookup(label);
    return l && !l->resolveSql.isEmpty();
}

} // namespace dictionary
