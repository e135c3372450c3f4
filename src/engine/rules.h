// rules: the custom scheduling rules of table rule (one per course) and the list items that stand for them.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "shell/appstate.h"
#include "shell/dbread.h"

namespace engine
{

// The pseudo-course "体育课": its rule binds every PE lesson (course ids from 20000 on).
constexpr int kPeCourseId = 20000;

// Longest texts the columns of table rule hold.
constexpr int kRuleTimesMax = 100;
constexpr int kRuleTextMax = 250;

struct Rule {
    int gzid = 0;
    int kid = 0;
    QString times;
    QString text;
};

// An item of a list that stands for a record: the text shown and the record's id, which the list keeps
// beside the text (a person sees names, never ids).
struct ListEntry {
    QString text;
    int id = 0;
};

// The lead of a rule list the options form could not read, which therefore does not open.
inline QString rulesReadFailed()
{
    return QStringLiteral("读取规则失败，没有打开选项：");
}

// Creates table rule with the edition's columns when the data file lacks it. A data file whose tables
// cannot be read (held by another program) is shown (rulesReadFailed() and the reason), and so is a failed
// creation ("创建规则表失败：" and the database's reason); returns whether the table is there.
bool ensureRuleTable(shell::AppState &st);

// Every rule in the order they were added; *read tells whether every one could be read.
QList<Rule> loadRules(platform::Db &db, platform::DbResult *read = nullptr);
// The first rule of every course (course id -> times), in the order the rules were added; the reason when
// the table cannot be read.
platform::DbResult readFirstRules(platform::Db &db, QHash<int, QString> &rules);

// The rule list items of the options form: the trimmed text and the rule's gzid. A table that cannot be
// read is shown (rulesReadFailed() and the reason) and gives no items.
shell::Read<QList<ListEntry>> ruleItems(shell::AppState &st);

// Deletes the rule; a failed write is shown ("删除规则失败：" and the reason) and returns false.
bool deleteRule(shell::AppState &st, int gzid);

} // namespace engine
