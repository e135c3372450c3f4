#include "rules.h"

#include "createdata.h"
#include "edition.h"
#include "kcbcomm.h"

namespace engine
{

QString nameid(const QString &text, int id)
{
    return text + QString(50, QLatin1Char(' ')) + QString::number(id);
}

int nameidId(const QString &item)
{
    return shell::ValInt(item.right(10));
}

bool ensureRuleTable(shell::AppState &st)
{
    if (!st.conn) return false;
    if (shell::tableexists(*st.conn, QStringLiteral("rule"))) return true;
    const shell::TableDef *def = st.edition ? st.edition->dataTable(QStringLiteral("rule")) : nullptr;
    if (!def) return false;
    if (st.conn->exec(shell::createStatement(*def, QStringLiteral("rule")))) return true;
    st.warn(st.conn->lastError());
    return false;
}

QList<Rule> loadRules(platform::Db &db)
{
    QList<Rule> rules;
    QSqlQuery q = db.query(QStringLiteral("select gzid, kid, times, text from rule order by gzid"));
    while (q.next())
        rules.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    return rules;
}

QStringList ruleItems(platform::Db &db)
{
    QStringList items;
    for (const Rule &r : loadRules(db))
        items << nameid(shell::Trim(r.text), r.gzid);
    return items;
}

bool deleteRule(shell::AppState &st, int gzid)
{
    if (st.conn && st.conn->exec(QStringLiteral("delete from rule where gzid=?"), {gzid})) return true;
    st.warn(st.conn ? st.conn->lastError() : QString());
    return false;
}

} // namespace engine
