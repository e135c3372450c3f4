// slotcode: the keys of the week's periods: the two-character name of one period, lists of such names, the
// teaching week as such a list, a time restriction's slots in it, and the nodes of the time trees with
// their keys. The engine's candidates, the condition and rule trees and the properties' question about
// restrictions a smaller week leaves without a slot all read them here; the week itself (shell/weekshape.h)
// knows no keys.
#pragma once

#include <QList>
#include <QString>

#include "shell/weekshape.h"

namespace shell
{

struct AppState;

// Code of weekday xq (1 Monday .. 7 Sunday) and period jieno (counted over the whole day from 1):
// weekday letter "H".."N", then "1".."9", "A" for 10, "B" for 11 and so on.
QString slotcode(int xq, int jieno);

// Reads a code back. The weekday is the first character's code - 71; the period is the second
// character's code - 55 from "A" on, else the digit's value (0 for any other character).
void decodeslot(const QString &code, int &xq, int &jieno);
int slotXq(const QString &code);
int slotJieno(const QString &code);

// Slot lists are codes written one after another; every operation works on whole codes at positions
// 1-2, 3-4, ... of the list.
int slotCount(const QString &list);
QString slotAt(const QString &list, int k); // k from 0
bool slotIn(const QString &list, const QString &code);
// Removes every code of the list equal to code, keeping the others in their order.
QString slotRemove(const QString &list, const QString &code);

// The teaching week: for every weekday 1..7 and every part of the day switched on in its day pattern, the
// codes of that part's periods, ordered by weekday, then period.
QString allslots(const WeekShape &week);
// The teaching week of the open timetable.
QString allslots(const AppState &st);

// cand restricted by a code list of kind "A" (the listed codes cand holds, in the order listed) or "B"
// (cand without the listed codes); any other kind leaves cand alone.
QString restrictSlots(const QString &cand, const QString &kind, const QString &list);
// A time restriction (timescode, trimmed) within the teaching week allslots: "A" the listed codes the week
// has, in the order written, "B" the week without the listed codes, anything else the week.
QString timeCandidates(const QString &times, const QString &allslots);

// One node of the time trees where a restriction or rule is ticked: a part of a day the week has (key "A",
// the weekday letter and the part letter, AHH for Monday morning; text 星期一上午, or six blanks and the
// part's name where an earlier part of the same day is listed), or one of its periods (key its slot code,
// text 第3节). The nodes come weekday by weekday, each part followed by its periods.
struct TimeNode {
    QString key;
    QString text;
    bool part = false;
};
QList<TimeNode> timeNodes(const WeekShape &week);

} // namespace shell
