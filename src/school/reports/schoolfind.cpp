/*
 * Builds the class and teacher group filter of the school searches and the search query.
 * schoolFindGroups reads the class groups (zdpart) or teacher groups (zdkz) behind a leading "all"
 * entry, and schoolFindNodes turns that list into filter nodes. schoolFindQuery adds a group's
 * member ids, made into an "in" term by memberInList, to the shared name query. The functions
 * share no state and can be called in any order.
 */
#include "school/reports/schoolfind.h"

#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace school
{

shell::Read<QList<FindGroup>> schoolFindGroups(const shell::AppState &st, int lb)
{
    // Kinds other than class and teacher get a default-built result, not even the "all" entry.
    if (lb != 0 && lb != 1) return {};
    QList<FindGroup> list{
        {0, lb == 0 ? QStringLiteral("<全部班别组>") : QStringLiteral("<全部教师组>"), QString()}};
    // Without a connection only the "all" entry is handed back.
    if (!st.conn) return list;
    // The read rows are appended to list, which already holds the "all" entry, so that entry stays
    // first; groups with the same name are ordered by id.
    return shell::readRows(
        *st.conn,
        lb == 0 ? QStringLiteral("select xbid as id,name,member from zdpart order by name collate zh, xbid")
                : QStringLiteral("select kzid as id,name,member from zdkz order by name collate zh, kzid"),
        {}, list, [](QList<FindGroup> &out, const platform::DbQuery &q) {
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
        });
}

shell::Read<reports::FindNodes> schoolFindNodes(const shell::AppState &st, int lb)
{
    const shell::Read<QList<FindGroup>> groups = schoolFindGroups(st, lb);
    reports::FindNodes nodes;
    for (const FindGroup &g : groups.value())
        nodes.append({g.name, g.member});
    // The nodes carry the groups' read result unchanged, so a failed read still reports its
    // reason.
    return {nodes, groups.result()};
}

QString memberInList(const QString &member)
{
    const shell::IdList ids(member);
    // For example, ":12:15:" gives "(12,15)".
    if (!ids.isEmpty()) return ids.inTerm();
    // A list that names something, but no id, finds nobody; one of colons and blanks alone has no members.
    QString rest = member;
    rest.remove(QLatin1Char(':'));
    // For example, ":x:" leaves "x" once the colons are removed and gives "()", while "::" leaves
    // nothing and gives the empty text.
    return rest.trimmed().isEmpty() ? QString() : QStringLiteral("()");
}

reports::FindQuery schoolFindQuery(int lb, const QString &typed, const QString &member)
{
    reports::FindQuery q = reports::findByName(lb, typed);
    // Only classes and teachers are narrowed to a group; rooms never are.
    const QString in = lb == 0 || lb == 1 ? memberInList(member) : QString();
    if (!in.isEmpty())
        q.sql += (lb == 0 ? QStringLiteral(" and banid in ") : QStringLiteral(" and jsid in ")) + in;
    // The order is appended after any group term, so the "and … in" part comes before it.
    q.sql += QStringLiteral(" order by name collate zh");
    return q;
}

} // namespace school
