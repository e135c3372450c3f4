// manualplace: placement of a lesson by hand (chkconb) with its ordered stops and questions, and the period
// rules it shares with candidate marking (open and allowed periods, the part of a period, the block rule).
#pragma once

#include <QString>

#include "manstate.h"

namespace shell
{
struct AppState;
}

namespace manual
{

// Part of the day of period p: 1 morning, 2 afternoon, 3 evening.
int partOf(const shell::AppState &st, int p);
// The part of period p is open on weekday xq (its character of the day pattern is "1").
bool partOpen(const shell::AppState &st, int xq, int p);
// A block of n periods from p stays inside one part of the day.
bool blockInPart(const shell::AppState &st, int p, int n);
// The slot codes a lesson with time restriction times may start in: "A" the listed codes, "B" the open
// periods without the listed ones, anything else every open period.
QString allowedPeriods(const shell::AppState &st, const QString &times);

enum class PlaceResult {
    Placed,     // checks passed, the row was written
    Refused,    // a stop, or No to a question
    WriteFailed // the row could not be written (the warning has been shown)
};

// chkconb: checks lesson conbid at weekday xq, first period jieno, in the chosen room or node of ms, asking
// the questions on the way, and on acceptance writes the placement to the lesson's row.
PlaceResult chkconb(shell::AppState &st, const ManState &ms, int conbid, int xq, int jieno);

} // namespace manual
