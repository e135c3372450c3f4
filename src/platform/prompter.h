// Prompter: the message boxes of the program (title, icon, OK or Yes/No), behind an interface so that
// logic units can talk to the user and tests can answer in their place.
#pragma once

#include <QString>

namespace platform
{

class Prompter
{
  public:
    enum Icon { NoIcon, Information, Exclamation, Critical, Question };
    enum Buttons { Ok, YesNo, YesNoCancel, OkCancel };
    enum Answer { AnswerOk, AnswerYes, AnswerNo, AnswerCancel };

    virtual ~Prompter() = default;

    // Shows text in a modal box titled with the program's title.
    virtual Answer box(const QString &text, Buttons buttons, Icon icon) = 0;
    // Shows text in a modal box with an OK button and a button captioned action beside it; true when the
    // user pressed action.
    virtual bool offer(const QString &text, Icon icon, const QString &action) = 0;

    // The common forms: a warning (exclamation icon, OK) and a Yes/No question (question icon).
    void warn(const QString &text) { box(text, Ok, Exclamation); }
    void say(const QString &text, Icon icon) { box(text, Ok, icon); }
    bool ask(const QString &text) { return box(text, YesNo, Question) == AnswerYes; }
};

} // namespace platform
