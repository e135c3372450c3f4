/*
 * Builds the school program's six dictionary kinds as one static table of ZdKind records and maps
 * a kind's caption to the kind of group its rows are. The helper kind() derives every query of a
 * kind from its table and key column alone, so each entry of zdkinds() is one call. groupKind()
 * gives the zulx numbers that the member editor is opened with.
 */
#include "school/dictionary/schoolkinds.h"

#include "shell/kcbcomm.h"

namespace school
{

namespace
{
// One kind kept by its name; the list is in name order (ties in the order the rows were added).
dictionary::ZdKind kind(const char *caption, const char *table, const char *key, const char *header,
                        dictionary::ZdUse use = dictionary::ZdUse::None)
{
    // For ("zdban", "banid") the list query is "select banid as id,name as f1 from zdban order by
    // name collate zh,banid"; the same select without the order clause is kept as the second
    // query.
    const QString t = QString::fromLatin1(table);
    const QString k = QString::fromLatin1(key);
    const QString select = QStringLiteral("select %1 as id,name as f1 from %2").arg(k, t);
    return {QString::fromUtf8(caption),
            t,
            k,
            select + QStringLiteral(" order by name collate zh,%1").arg(k),
            select,
            {{QString::fromUtf8(header), 1, 3, QStringLiteral("name"), dictionary::ZdStore::Text}},
            QStringLiteral("delete from %1 where %2=?").arg(t, k),
            use};
}
} // namespace

const QList<dictionary::ZdKind> &zdkinds()
{
    // A function-local static is built on the first call and the same list is returned on every
    // later call.
    static const QList<dictionary::ZdKind> kinds = {
        kind("班组", "zdpart", "xbid", "班组名"),
        kind("班别", "zdban", "banid", "班名", dictionary::ZdUse::Classes),
        kind("教师", "zdteacher", "jsid", "姓名", dictionary::ZdUse::Teacher),
        kind("教师组", "zdkz", "kzid", "教师组名"),
        kind("课程", "zdlesson", "lessonid", "课程名", dictionary::ZdUse::Course),
        kind("专用室", "zdroom", "roomid", "名称", dictionary::ZdUse::Rooms),
    };
    return kinds;
}

int groupKind(const QString &caption)
{
    const QString c = shell::Trim(caption);
    // The numbers match the captions given in zdkinds(): 1 for "班组", 2 for "教师组"; any other
    // caption gives 0, and the member command is then disabled.
    if (c == QStringLiteral("班组")) return 1;
    if (c == QStringLiteral("教师组")) return 2;
    return 0;
}

} // namespace school
