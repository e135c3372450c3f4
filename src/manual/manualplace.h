// manualplace: placement of a lesson by hand with its ordered stops and questions (one check for both
// editions, the questions about the shown room or class given by the edition), and the allowed periods it
// shares with candidate marking. Which periods the week has and the block rule are the week's shape's
// (shell::WeekShape).
#pragma once

#include <QString>
#include <functional>

#include "engine/checks.h"
#include "manual/manstate.h"
#include "platform/db.h"

namespace shell
{
struct AppState;
}

namespace manual
{

// The slot codes a lesson with time restriction times may start in, the scheduler's candidates of the open
// timetable's week (engine::timeCandidates): never a period the week does not have.
QString allowedPeriods(const shell::AppState &st, const QString &times);

// Where a block of n periods may start at weekday xq, period jieno, as placing by hand asks it: every period
// of the block must be one the week has ("此时间位置不存在！", a stop); then between runs (a drop's questions
// about the grid it was dropped on; none when empty); then a block that leaves its part of the day asks.
// False refuses. A placed lesson changed to another length runs it where it stands.
bool positionPass(shell::AppState &st, int n, int xq, int jieno, const std::function<bool()> &between = {});

// One lesson row as placement by hand and candidate marking read it.
struct HandLesson {
    int lx = 0, qyid = 0, kid = 0, jsid = 0, w12 = 0, js = 0, allren = 0;
    int roomid = 0;             // the room it keeps from an earlier placement, 0 none
    QString bans, rooms, times; // as stored
    int conbid = 0;             // the row: a lesson placed already is no clash of its own new place
    bool fixed = false;         // a fixed lesson, as the edition recognises one (Edition::fixedLesson)
};
// Reads lesson conbid: found tells whether there is such a row; a failed read hands back its reason.
platform::DbResult readHandLesson(const shell::AppState &st, int conbid, HandLesson &l, bool &found);

// How placing by hand leads the reason of a read or write that failed.
QString placeFailedLead();

// The stops a lesson meets in a place by hand, the lesson's own row (l.conbid) left out: the space of room
// roomid (0 none) with its question, roomName naming the room, then its teacher and each of its classes.
// Yes passes, roomShared then true when the user let the room hold both lessons with Yes; no refuses (a stop
// has told why, or the user said No). A check that could not ask is no clash: its reason is handed back
// (result()) and nothing is shown, for the caller to tell once after what it did not do.
engine::Answer placeStopsPass(shell::AppState &st, const HandLesson &l, int roomid, int xq, int jieno,
                              const QString &roomName, bool &roomShared);

// The room an accepted placement writes besides its weekday and period: nothing, the room id, or the room
// id and its name.
struct RoomWrite {
    bool id = false;
    int roomid = 0;
    bool name = false;
    QString room;
};

// What the editions ask and write differently when a lesson is placed by hand on the grid they show.
struct HandRules {
    // The questions and stops about the shown room or class, right after the period was found open;
    // false refuses.
    std::function<bool(const HandLesson &l)> roomChecks;
    // The once-a-day test: yes when the lesson may be placed on weekday xq without the question.
    std::function<engine::Answer(const HandLesson &l, int xq)> sameDayFree;
    // The room the placement writes. When it writes none the lesson keeps the room it has; either way the
    // room it will hold has its space tested.
    std::function<RoomWrite(const HandLesson &l)> room;
    QString busyRoomName; // how the question about that room's space names it ("此课室")
};

enum class PlaceResult {
    Placed,        // checks passed, the row was written
    Refused,       // a stop: its message has told why
    Declined,      // No to a question: nothing more has been said
    WriteFailed,   // the row could not be written (the warning has been shown)
    ReadFailed,    // the lesson or a check could not be read: nothing written (the warning has been shown)
    RunInProgress, // a scheduling run is in progress: refused before any check (the warning has been shown)
};

// Checks lesson conbid at weekday xq, first period jieno, asking the questions on the way, and on acceptance
// writes the placement to the lesson's row. Refused while a scheduling run is in progress.
PlaceResult placeByHand(shell::AppState &st, int conbid, int xq, int jieno, const HandRules &rules);

// chkconb: the university's placement in the chosen room or node of ms (seats, area, room restriction and
// the room's space; "[不安排课室]" only for lessons that need no room).
PlaceResult chkconb(shell::AppState &st, const ManState &ms, int conbid, int xq, int jieno);

} // namespace manual
