// ScriptedPrompter: answers questions in the order given and records every message box.
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

#include "platform/prompter.h"

namespace testing
{

class ScriptedPrompter : public platform::Prompter
{
  public:
    struct Shown {
        QString text;
        Buttons buttons;
        Icon icon;
        QString action; // the caption of the extra button of an offer (empty for a plain box)
    };

    // Answers for the next Yes/No (or other multi-button) boxes, in order. When the script runs out,
    // questions are answered No and the box is recorded as unanswered.
    void answer(std::initializer_list<Answer> answers) { m_answers += answers; }
    void answerYes(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            m_answers.append(AnswerYes);
    }
    void answerNo(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            m_answers.append(AnswerNo);
    }

    // Answers by the text of the question once the answers given in order have run out (long runs that
    // cannot know their questions in advance); an empty rule goes back to answering No.
    void answerBy(std::function<Answer(const QString &text)> rule) { m_rule = std::move(rule); }
    // Keeps only the last n boxes shown (long runs need not keep every box).
    void keepLast(int n)
    {
        if (m_shown.size() > n) m_shown.erase(m_shown.begin(), m_shown.end() - n);
    }

    Answer box(const QString &text, Buttons buttons, Icon icon) override;
    // An offer takes the next answer given in order (AnswerYes presses the action); with none left it is
    // closed with OK, which is no unanswered question.
    bool offer(const QString &text, Icon icon, const QString &action) override;

    // Called with the text of every box as it is shown, before it is answered (a real box turns the event
    // loop while it is up: a test may do so here).
    std::function<void(const QString &text)> whenShown;

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    Icon lastIcon() const { return m_shown.isEmpty() ? NoIcon : m_shown.last().icon; }
    int unanswered() const { return m_unanswered; }
    int pending() const { return m_answers.size(); }
    void clear()
    {
        m_shown.clear();
        m_answers.clear();
        m_unanswered = 0;
    }

  private:
    QList<Answer> m_answers;
    std::function<Answer(const QString &text)> m_rule;
    QList<Shown> m_shown;
    int m_unanswered = 0;
};

} // namespace testing
