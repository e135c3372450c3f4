// checks: the clash, spacing and ordering tests on the placed lessons of the open timetable, each one
// query on conb<kbid>, callable on their own (manual scheduling uses them before a placement by hand).
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace shell
{
struct AppState;
}

namespace engine
{

// The count a query returns, or -1 when it failed (or without a connection).
qint64 countOf(const shell::AppState &st, const QString &sql, const QVariantList &binds);

// Count checks. w12 (0 every week, 1 odd, 2 even) filters the placed lessons counted by parity alone
// (paritiesMeet of weekmeet.h): an odd-week lesson does not count an even-week one, nor the other way round.
// The teaching weeks are not looked at. A query that fails counts as busy (false). except (0 none) is the
// lesson being placed: a lesson that is placed already, when it is placed again, does not stand in its own
// way.

// No placed lesson of teacher jsid on weekday xq overlaps periods jieno..jieno+js-1.
bool IsTeacherFree(const shell::AppState &st, int jsid, int xq, int jieno, int js, int w12, int except = 0);
// The same for room roomid.
bool IsRoomFree(const shell::AppState &st, int roomid, int xq, int jieno, int js, int w12, int except = 0);
// The same with several lessons that do not count (the two lessons of a swap, which change places).
bool IsRoomFree(const shell::AppState &st, int roomid, int xq, int jieno, int js, int w12,
                const QList<int> &except);
// The same for class banid (placed lessons whose class list holds it).
bool IsBanFree(const shell::AppState &st, int banid, int xq, int jieno, int js, int w12, int except = 0);
// No placed lesson of the same type, course and exactly the same class list lies on weekday xq. Class lists
// are compared without trailing blanks: a lesson changed through the condition form keeps one.
bool ChkLessonDay(const shell::AppState &st, int lx, int kid, const QString &bans, int w12, int xq,
                  int except = 0);
// A placed lecture (lx 1) of course kid starts earlier in the week than (xq, jieno).
bool ChkJskBefore(const shell::AppState &st, int kid, int xq, int jieno);
// Fewer than tyknum placed lessons of course kid start exactly at (xq, jieno).
bool ChkTykNum(const shell::AppState &st, int tyknum, int kid, int xq, int jieno);
// Spacing of the lessons of condition conaid: a condition of two or three lessons gets no two on one day
// nor on neighbouring days up to Wednesday; with two or more lessons none starts at the period of the
// lesson on the latest weekday used.
bool ChkSpread(const shell::AppState &st, int conaid, int xq, int jieno);

// Busy-slot removal: cand without the periods occupied by the placed lessons of a teacher, a class or a
// room that meet the current lesson (parity w12, teaching weeks weeks2) by the rule of weekmeet.h.
enum class BusyOf { Teacher, Class, Room };
QString removeBusy(const shell::AppState &st, BusyOf kind, int id, int w12, const QString &weeks2,
                   const QString &cand);

} // namespace engine
