// ruleeditor: what the rule editor does apart from its window: the period tree, the rule code and its
// checks, and the writes of a new or changed rule.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "engine/rules.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/slotcode.h"
#include "shell/weekshape.h"

namespace engine
{

// One node of the period tree, in the order the tree shows them: a part node ("A", weekday letter, part
// letter: AHH; 星期一上午, six blanks and 下午) or a period node (its slot code H1; 第3节).
using PeriodNode = shell::TimeNode;

// The period tree of the open timetable (shell::timeNodes): for every weekday and every part of the day it
// has, one part node followed by that part's period nodes.
QList<PeriodNode> rulePeriodTree(const shell::AppState &st);

// The course list: "体育课" first, then every course by name; each with its course id. A failed read hands
// back its reason.
shell::Read<QList<ListEntry>> ruleCourseItems(platform::Db &db);

// The rule code: "A" (kind 0, only at) or "B" (kind 1, not at), then the keys of the ticked period nodes in
// tree order. ticked holds one flag per node of nodes.
QString ruleCode(int kind, const QList<PeriodNode> &nodes, const QList<bool> &ticked);

// The ticks a stored code gives the tree: a period node is ticked when its slot code is one of the code's.
QList<bool> ruleTicks(const QString &code, const QList<PeriodNode> &nodes);

// The rule's list text: the course name, "课" and the readable time restriction.
QString ruleText(const QString &course, const QString &code);

// Tests whether the rule may be saved; refusals are shown as warnings. In add mode a course that already
// has a rule is refused.
bool chkrule(shell::AppState &st, bool addMode, int kid, const QString &code, const QString &text);

// The stored rule gzid: course and code (left alone when there is no such rule); a failed read hands back its
// reason.
platform::DbResult readRule(const shell::AppState &st, int gzid, int *kid, QString *code);

// Adds a rule and returns its gzid; 0 after a failed write (shown as "保存规则失败：" and the reason).
int addRule(shell::AppState &st, int kid, const QString &code, const QString &text);

// Rewrites rule gzid; false after a failed write ("保存规则失败：" and the reason) or when the rule no
// longer exists (the reason was shown).
bool changeRule(shell::AppState &st, int gzid, int kid, const QString &code, const QString &text);

} // namespace engine
