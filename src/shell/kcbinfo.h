// kcbinfo: the properties of a timetable (kcb = course timetable): the checks of the properties dialog,
// creating or rewriting the timetable's info row, and the statistics text of its second page.
#pragma once

#include <QString>
#include <functional>

#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/dialogmodes.h"

namespace shell
{

// What the properties dialog holds when OK is clicked.
struct InfoInput {
    QString title;                                   // as typed
    QString periods[3];                              // morning, afternoon, evening, as typed
    QString weeks;                                   // the weeks box
    QString pattern = QString(21, QLatin1Char('1')); // 21 "0"/"1", Monday morning first
};

enum class InfoField { None, Title, Morning, Afternoon, Evening, Weeks };

struct InfoCheck {
    QString message; // empty when the input is accepted
    InfoField focus = InfoField::None;
    bool ok() const { return message.isEmpty(); }
};

// The period box rule while typing: a text that is not a number, or a number outside 0..9, is refused
// with a message (returned); otherwise the message is empty and *value holds the count (empty box: 0).
QString periodBoxRule(const QString &text, double *value = nullptr);

// The text OK writes back into a period box: the number it holds ("" -> "0", "3a" -> "3").
QString periodBoxNumber(const QString &text);

// The checks of OK, in the order of the form, stopping at the first failure. withWeeks: the edition keeps
// the weeks of the term.
InfoCheck checkInfo(const InfoInput &in, bool withWeeks = true);

// OK of the dialog: Create makes a new timetable (its info row and its tables in one transaction) and makes
// it the open one; Properties and Statistics rewrite the open timetable's row. A change of the periods or
// the day patterns that leaves placed lessons outside the week asks first: No changes nothing, Yes takes
// them out in the same transaction. The state follows only after the write succeeded. A failure shows one
// message and changes nothing. The input must have passed checkInfo.
bool saveInfo(AppState &st, InfoMode infomode, const InfoInput &in);

// The statistics text of the open timetable (lines separated by CR LF, the first one empty), or why the
// counts could not be read. turn, when given, is called every thousand lessons or so: a run that shows the
// statistics of its largest table at its end reads them with its window's turns.
Read<QString> setinfo(AppState &st, const std::function<void()> &turn = {});

} // namespace shell
