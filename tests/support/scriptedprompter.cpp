/*
 * Stands in for message boxes in tests: each box or offer is recorded and passed to whenShown,
 * then answered from the queued answers, then the rule, then a default.
 */
#include "support/scriptedprompter.h"

namespace testing
{

platform::Prompter::Answer ScriptedPrompter::box(const QString &text, Buttons buttons, Icon icon)
{
    m_shown.append({text, buttons, icon, QString()});
    if (whenShown) whenShown(text);
    // An OK-only box takes no scripted answer.
    if (buttons == Ok) return AnswerOk;
    if (m_answers.isEmpty() && m_rule) return m_rule(text);
    if (m_answers.isEmpty()) {
        ++m_unanswered;
        // With no script and no rule: Cancel for OK/Cancel, No otherwise, counted as unanswered.
        return buttons == OkCancel ? AnswerCancel : AnswerNo;
    }
    return m_answers.takeFirst();
}

bool ScriptedPrompter::offer(const QString &text, Icon icon, const QString &action)
{
    m_shown.append({text, Ok, icon, action});
    if (whenShown) whenShown(text);
    if (!m_answers.isEmpty()) return m_answers.takeFirst() == AnswerYes;
    // Without a rule an offer is declined and not counted as unanswered.
    return m_rule && m_rule(text) == AnswerYes;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList l;
    for (const Shown &s : m_shown)
        l << s.text;
    return l;
}

} // namespace testing
