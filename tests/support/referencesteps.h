// referencesteps: the scheduler's candidate steps that read the table, written as plain queries over the
// slot-code text. The tests compare the scheduler's occupancy and the hand checks with them. A read they
// cannot make stops the test with the database's reason: an unread table is never taken for an empty one.
#pragma once

#include <QString>

#include "engine/checks.h"

namespace shell
{
struct AppState;
}

namespace refsteps
{

// cand without the periods occupied by the placed lessons of a teacher, a class or a room that meet the
// current lesson (parity w12, teaching weeks weeks2) by the rule of weekmeet.h.
QString removeBusy(const shell::AppState &st, engine::BusyOf kind, int id, int w12, const QString &weeks2,
                   const QString &cand);
// The times of the course's custom rule (of engine::ruleCourse(kid)); empty when there is none.
QString ruleTimes(const shell::AppState &st, int kid);
// cand without every period of the weekdays that already hold a placed lesson of the same type, course and
// class list (compared as text without trailing blanks), whatever their weeks.
QString removeSameDay(const shell::AppState &st, int lx, int kid, const QString &bans, const QString &cand);

} // namespace refsteps
