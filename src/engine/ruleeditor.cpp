/*
 * Backs the rule editor's window with plain functions: the period tree and course list it shows,
 * the turning of ticks into a rule code and back, the checks made before a save, and the reads and
 * writes of table rule. ruleCode builds a code from ticks and ruleTicks reads a stored code back
 * into ticks over the same node list. chkrule is meant to run before addRule or changeRule, and
 * each of these shows its own refusal or failure through the app state's warnings.
 */
#include "engine/ruleeditor.h"

#include "engine/checks.h"
#include "engine/rules.h"
#include "engine/timecodes.h"
#include "shell/kcbcomm.h"

namespace engine
{

QList<PeriodNode> rulePeriodTree(const shell::AppState &st)
{
    return shell::timeNodes(shell::WeekShape::of(st));
}

shell::Read<QList<ListEntry>> ruleCourseItems(platform::Db &db)
{
    // The list starts with the PE pseudo-course, then one entry per course row, ordered by name
    // with the id breaking ties between equal names.
    return shell::readRows(
        db, QStringLiteral("select lessonid, name from zdlesson order by name collate zh, lessonid"), {},
        QList<ListEntry>{{QStringLiteral("体育课"), kPeCourseId}},
        [](QList<ListEntry> &items, const platform::DbQuery &q) {
            items.append({shell::Trim(q.value(1).toString()), q.value(0).toInt()});
        });
}

QString ruleCode(int kind, const QList<PeriodNode> &nodes, const QList<bool> &ticked)
{
    // Any kind other than 0 gives "B". Part nodes never add a key, so ticking a part node alone
    // leaves a bare letter.
    QString code = kind == 0 ? QStringLiteral("A") : QStringLiteral("B");
    // Stops at the shorter list, so a node without a matching flag counts as unticked. For
    // example, kind 1 with H1 and H3 ticked gives "BH1H3".
    for (qsizetype i = 0; i < nodes.size() && i < ticked.size(); ++i)
        if (ticked.at(i) && !nodes.at(i).part) code += nodes.at(i).key;
    return code;
}

QList<bool> ruleTicks(const QString &code, const QList<PeriodNode> &nodes)
{
    // Whole slot codes only, so that the end of one code and the start of the next never read as a third.
    QStringList codes;
    // The letter at index 0 is skipped and keys are read two characters at a time; a trailing
    // single character is dropped. "BH1H3" (size 5) yields H1 at i=1 and H3 at i=3, and stops at
    // i=5.
    for (qsizetype i = 1; i + 1 < code.size(); i += 2)
        codes << code.mid(i, 2);
    QList<bool> ticked;
    for (const PeriodNode &n : nodes)
        ticked << (!n.part && codes.contains(n.key));
    return ticked;
}

QString ruleText(const QString &course, const QString &code)
{
    return course + QStringLiteral("课") + timesdesc(code);
}

bool chkrule(shell::AppState &st, bool addMode, int kid, const QString &code, const QString &text)
{
    // A bare "B" means a not-at rule with no period ticked.
    if (code == QLatin1String("B")) {
        st.warn(QStringLiteral("您必须选择至少一节！"));
        return false;
    }
    // The columns hold 100 and 250 characters; a rule is refused rather than stored cut short.
    if (code.size() > kRuleTimesMax) {
        // One letter plus two characters per period: with a limit of 100, at most (100-1)/2 = 49
        // periods fit (99 characters).
        st.warn(QStringLiteral("一条规则最多只能选%1节，请减少所选的节数！").arg((kRuleTimesMax - 1) / 2));
        return false;
    }
    if (text.size() > kRuleTextMax) {
        st.warn(QStringLiteral("规则的说明文字超过%1个字符，不能保存，请减少所选的节数！").arg(kRuleTextMax));
        return false;
    }
    // Only adding checks for an existing rule of the course; a change may set any course.
    if (addMode) {
        const platform::DbValue ff =
            st.conn->scalar(QStringLiteral("select count(*) as ff from rule where kid=?"), {kid});
        if (!ff.isValid()) {
            shell::warnFailure(st, QStringLiteral("读取规则失败："), ff.result());
            return false;
        }
        if (ff.toInt() > 0) {
            st.warn(QStringLiteral("此课程的规则已经登记过，不能再增加，只能去修改！"));
            return false;
        }
    }
    return true;
}

platform::DbResult readRule(const shell::AppState &st, int gzid, int *kid, QString *code)
{
    // Without an open data file, nothing is read and the outputs are left alone.
    if (!st.conn) return engine::noDataFile();
    platform::DbQuery q = st.conn->query(QStringLiteral("select kid, times from rule where gzid=?"), {gzid});
    // No row leaves *kid and *code untouched and hands back the query's result, which carries any
    // read failure.
    if (!q.next()) return q.result();
    if (kid) *kid = q.value(0).toInt();
    if (code) *code = q.value(1).toString();
    return {};
}

int addRule(shell::AppState &st, int kid, const QString &code, const QString &text)
{
    const QString sql = QStringLiteral("insert into rule (kid, times, text) values (?, ?, ?)");
    if (const platform::DbResult saved = st.conn->exec(sql, {kid, code, text}); !saved) {
        shell::warnFailure(st, QStringLiteral("保存规则失败："), saved);
        return 0;
    }
    // The new row's gzid, narrowed to int.
    return static_cast<int>(st.conn->lastInsertId());
}

bool changeRule(shell::AppState &st, int gzid, int kid, const QString &code, const QString &text)
{
    // Run as a query rather than exec so that the count of changed rows can be read below.
    platform::DbQuery q = st.conn->query(
        QStringLiteral("update rule set kid=?, times=?, text=? where gzid=?"), {kid, code, text, gzid});
    if (!q.isActive()) {
        shell::warnFailure(st, QStringLiteral("保存规则失败："), q.result());
        return false;
    }
    // No row changed means gzid was deleted meanwhile.
    if (q.numRowsAffected() < 1) {
        st.warn(QStringLiteral("此规则已经不存在，不能修改！"));
        return false;
    }
    return true;
}

} // namespace engine
