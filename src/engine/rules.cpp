/*
 * Keeps table rule present and reads, lists and deletes its rows. loadRules is the one reader:
 * readFirstRules and ruleItems both go through it, in gzid order. Every function taking AppState
 * shows failures as warnings itself and returns false or an empty result when no data file is
 * open.
 */
#include "engine/rules.h"

#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbcomm.h"

namespace engine
{

bool ensureRuleTable(shell::AppState &st)
{
    if (!st.conn) return false;
    const shell::Read<bool> there = shell::tableexists(*st.conn, QStringLiteral("rule"));
    if (!there.ok()) {
        shell::warnFailure(st, rulesReadFailed(), there.result());
        return false;
    }
    // The table already exists: nothing is created.
    if (there.value()) return true;
    const shell::TableDef *def = st.edition ? st.edition->dataTable(QStringLiteral("rule")) : nullptr;
    // Without an edition or a definition for rule, the function gives up without a warning.
    if (!def) return false;
    const platform::DbResult made = st.conn->exec(shell::createStatement(*def, QStringLiteral("rule")));
    if (made) return true;
    shell::warnFailure(st, QStringLiteral("创建规则表失败："), made);
    return false;
}

QList<Rule> loadRules(platform::Db &db, platform::DbResult *read)
{
    QList<Rule> rules;
    platform::DbQuery q = db.query(QStringLiteral("select gzid, kid, times, text from rule order by gzid"));
    while (q.next())
        rules.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    // Read after the loop, so it tells whether the rows ended normally or the read failed partway.
    if (read) *read = q.result();
    return rules;
}

platform::DbResult readFirstRules(platform::Db &db, QHash<int, QString> &rules)
{
    platform::DbResult read;
    for (const Rule &r : loadRules(db, &read))
        if (!rules.contains(r.kid)) rules.insert(r.kid, r.times);
    return read;
}

shell::Read<QList<ListEntry>> ruleItems(shell::AppState &st)
{
    if (!st.conn) return {};
    QList<ListEntry> items;
    platform::DbResult read;
    for (const Rule &r : loadRules(*st.conn, &read))
        items.append({shell::Trim(r.text), r.gzid});
    // Items read before a failure are still returned, together with the failed result.
    if (!read) shell::warnFailure(st, rulesReadFailed(), read);
    return {items, read};
}

bool deleteRule(shell::AppState &st, int gzid)
{
    if (!st.conn) return false;
    const platform::DbResult deleted = st.conn->exec(QStringLiteral("delete from rule where gzid=?"), {gzid});
    if (deleted) return true;
    shell::warnFailure(st, QStringLiteral("删除规则失败："), deleted);
    return false;
}

} // namespace engine
