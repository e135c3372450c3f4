// splitcona: decomposition of registered conditions into single unplaced lessons.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "platform/db.h"

namespace shell
{
struct AppState;
class Progress;
class PaceClock;
} // namespace shell

namespace engine
{

using shell::PaceClock;

// conaid 0: every condition of the open timetable, reporting through progress (shown, first bar moved,
// closed); otherwise only that condition, without progress. All lessons are written in one transaction;
// a timetable in state 0 moves to 1 (also when nothing was decomposed). On a failed read or write nothing
// is kept, one warning "分解条件失败：" with the database's error text is shown and the result is false.
// With progress, the decomposition of every condition gives the event loop its turns at a scheduling
// run's pace (on clock; none: the wall clock) and is in progress (shell::AppState::runInProgress) until it
// returns: it cannot be stopped, and the commands that wait for a run wait for it.
bool splitcona(shell::AppState &st, int conaid, shell::Progress *progress = nullptr,
               const PaceClock *clock = nullptr);

// What a lesson row takes from its condition, where the editions' lesson tables differ.
struct SplitColumns {
    QStringList copied;                   // columns copied from the condition as they stand
    QList<QPair<QString, QString>> fixed; // further columns every new lesson starts with, as texts
    bool stateNeedsRows = false;          // state 0 moves to 1 only when a condition was read
    static SplitColumns university();
};
bool splitcona(shell::AppState &st, int conaid, shell::Progress *progress, const SplitColumns &columns,
               const PaceClock *clock = nullptr);

// The lessons a condition with these three patterns (every week, odd weeks, even weeks) decomposes into:
// one a digit, blanks around a pattern aside.
qint64 lessonsOf(const QString &every, const QString &odd, const QString &even);

// There are ids left for count more lessons of the open timetable (shell::idsLeft): what adds lessons asks
// before it writes anything, and a decomposition that would pass the program's highest id writes none.
platform::DbResult lessonIdsLeft(const shell::AppState &st, qint64 count);

} // namespace engine
