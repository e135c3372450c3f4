#include "engine/rules.h"

#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbcomm.h"

namespace engine
{

bool ensureRuleTable(shell::AppState &st)
{
    if (!st.conn) return false;
    if (shell::tableexists(*st.conn, QStringLiteral("rule"))) return true;
    const shell::TableDef *def = st.edition ? st.edition->dataTable(QStringLiteral("rule")) : nullptr;
    if (!def) return false;
    if (st.conn->exec(shell::createStatement(*def, QStringLiteral("rule")))) return true;
    warnRuleFailure(st, QStringLiteral("创建规则表失败："));
    return false;
}

QList<Rule> loadRules(platform::Db &db, bool *ok)
{
    QList<Rule> rules;
    QSqlQuery q = db.query(QStringLiteral("select gzid, kid, times, text from rule order by gzid"));
    if (ok) *ok = q.isActive();
    while (q.next())
        rules.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    return rules;
}

platform::DbResult readFirstRules(platform::Db &db, QHash<int, QString> &rules)
{
    bool ok = false;
    for (const Rule &r : loadRules(db, &ok))
        if (!rules.contains(r.kid)) rules.insert(r.kid, r.times);
    return ok ? platform::DbResult() : platform::DbResult::failure(db.lastError());
}

QList<ListEntry> ruleItems(shell::AppState &st)
{
    QList<ListEntry> items;
    if (!st.conn) return items;
    bool ok = false;
    for (const Rule &r : loadRules(*st.conn, &ok))
        items.append({shell::Trim(r.text), r.gzid});
    if (!ok) warnRuleFailure(st, QStringLiteral("读取规则失败："));
    return items;
}

bool deleteRule(shell::AppState &st, int gzid)
{
    if (!st.conn) return false;
    if (st.conn->exec(QStringLiteral("delete from rule where gzid=?"), {gzid})) return true;
    warnRuleFailure(st, QStringLiteral("删除规则失败："));
    return false;
}

void warnRuleFailure(const shell::AppState &st, const QString &lead)
{
    st.warn(lead + (st.conn ? st.conn->lastError() : QString()));
}

} // namespace engine
