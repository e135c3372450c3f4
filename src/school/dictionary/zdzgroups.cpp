/*
 * Reads and writes group membership for two kinds of group, picked by zulx through tables(): class
 * groups over zdpart and zdban, or teacher groups over zdkz and zdteacher. choose loads a group's
 * stored member text into m_kept and resolves the ids to named items. add and remove edit an
 * IdList built from m_kept, and store writes it back, updating m_kept only once a row was actually
 * changed. readNameids is the shared reader that turns id,name rows into nameid items.
 */
#include "school/dictionary/zdzgroups.h"

#include "conditions/djcodes.h"
#include "platform/db.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace school
{

namespace
{
// Names the group table, its id column, the member table and its id column that the generated SQL
// statements splice in.
struct GroupTables {
    const char *group;     // table of the groups
    const char *groupKey;  // its counter
    const char *member;    // table of the members
    const char *memberKey; // its counter
};

// Any zulx other than 1 selects the teacher-group tables.
GroupTables tables(int zulx)
{
    if (zulx == 1) return {"zdpart", "xbid", "zdban", "banid"};
    return {"zdkz", "kzid", "zdteacher", "jsid"};
}

shell::Read<QStringList> items(platform::Db &db, const QString &sql)
{
    return readNameids(db, sql, shell::Trim);
}
} // namespace

// Column 0 is read as the int id and column 1 as the name, passed through clean before the two are
// joined into a nameid item.
shell::Read<QStringList> readNameids(platform::Db &db, const QString &sql, QString (*clean)(const QString &))
{
    return shell::readRows(db, sql, {}, QStringList(), [clean](QStringList &out, const platform::DbQuery &q) {
        out << conditions::nameidItem(clean(q.value(1).toString()), q.value(0).toInt());
    });
}

QString ZdzGroups::caption() const
{
    return m_zulx == 1 ? QStringLiteral("班别组成员管理") : QStringLiteral("教师组成员管理");
}

shell::Read<QStringList> ZdzGroups::groupItems() const
{
    const GroupTables t = tables(m_zulx);
    return items(m_db, QStringLiteral("select %1 as id,name from %2 order by name collate zh,%1")
                           .arg(QLatin1String(t.groupKey), QLatin1String(t.group)));
}

shell::Read<QStringList> ZdzGroups::candidateItems() const
{
    const GroupTables t = tables(m_zulx);
    return items(m_db, QStringLiteral("select %1 as id,name from %2 order by name collate zh,%1")
                           .arg(QLatin1String(t.memberKey), QLatin1String(t.member)));
}

shell::Read<QStringList> ZdzGroups::choose(int id)
{
    // Id 0 clears the current group but keeps m_kept, and check refuses add and remove until a
    // real group is chosen.
    if (id == 0) {
        m_curzuid = 0;
        return {};
    }
    const GroupTables t = tables(m_zulx);
    const platform::DbValue stored = m_db.scalar(QStringLiteral("select member from %1 where %2=?")
                                                     .arg(QLatin1String(t.group), QLatin1String(t.groupKey)),
                                                 {id});
    // On a failed read, m_curzuid and m_kept are still those of the previous group.
    if (!stored.result()) return shell::Read<QStringList>::failed(stored.result());
    // A null or blank member column counts as empty, and m_kept then becomes ":".
    const QString m = stored.isNull() ? QString() : shell::Trim(stored.toString());
    shell::Read<QStringList> members;
    // Only numbers reach the statement, whatever the stored text holds.
    const QString in = shell::IdList(m).inTerm();
    if (!in.isEmpty()) {
        members = items(
            m_db, QStringLiteral("select %1 as id,name from %2 where %1 in %3 order by name collate zh,%1")
                      .arg(QLatin1String(t.memberKey), QLatin1String(t.member), in));
        if (!members.ok()) return shell::Read<QStringList>::failed(members.result());
    }
    // The current group and its kept list change only after every read has succeeded.
    m_curzuid = id;
    m_kept = m.isEmpty() ? QStringLiteral(":") : m;
    return members;
}

bool ZdzGroups::check(const QStringList &selected, const QString &word, const shell::AppState &st) const
{
    // Refuses when no group is chosen, then when nothing is selected; each refusal warns once
    // through st.
    if (m_curzuid == 0) {
        st.warn(QStringLiteral("请先选择一个组，再管理该组下的成员！"));
        return false;
    }
    if (selected.isEmpty()) {
        st.warn(QStringLiteral("请先选定成员，再") + word + QStringLiteral("！"));
        return false;
    }
    return true;
}

bool ZdzGroups::store(const QString &member, const shell::AppState &st)
{
    const GroupTables t = tables(m_zulx);
    int changed = 0;
    {
        platform::DbQuery q = m_db.query(QStringLiteral("update %1 set member=? where %2=?")
                                             .arg(QLatin1String(t.group), QLatin1String(t.groupKey)),
                                         {member, m_curzuid});
        // A failed statement warns and leaves m_kept unchanged.
        if (!q.isActive()) {
            shell::warnFailure(st, QStringLiteral("保存失败："), q.result());
            return false;
        }
        // The block scope ends the query before the affected-row count is checked.
        changed = q.numRowsAffected();
    }
    if (changed < 1) {
        // The group went away since it was listed: its row cannot take the list, and showing the change
        // would report members that are stored nowhere.
        st.warn(QStringLiteral("此组已被删除，成员的修改没有保存！"));
        return false;
    }
    // m_kept follows the database only after a successful write, so the next add or remove starts
    // from what is stored.
    m_kept = member;
    return true;
}

QString ZdzGroups::stored(const shell::IdList &members)
{
    // An empty list is stored as ":" rather than an empty string, matching what choose keeps for a
    // group with no members.
    return members.isEmpty() ? QStringLiteral(":") : members.text();
}

ZdzGroups::Result ZdzGroups::add(const QStringList &selected, QStringList *appended,
                                 const shell::AppState &st)
{
    if (appended) appended->clear();
    if (!check(selected, QStringLiteral("加入到该组中"), st)) return Refused;
    shell::IdList members(m_kept);
    QStringList added;
    // Only items whose add reports true are collected; an id that is already a member is skipped,
    // and a duplicate within the selection is appended once.
    for (const QString &item : selected)
        if (members.add(conditions::nameidId(item))) added << item;
    // Even when nothing was added, the list is written back; on failure appended stays empty.
    if (!store(stored(members), st)) return Failed;
    if (appended) *appended = added;
    return Stored;
}

ZdzGroups::Result ZdzGroups::remove(const QStringList &selected, const shell::AppState &st)
{
    if (!check(selected, QStringLiteral("从本组中移去"), st)) return Refused;
    shell::IdList members(m_kept);
    // Selected items that are not members are passed to IdList::remove like any other id.
    for (const QString &item : selected)
        members.remove(conditions::nameidId(item));
    return store(stored(members), st) ? Stored : Failed;
}

} // namespace school
