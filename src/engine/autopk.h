// autopk: the automatic scheduler. Places unplaced lessons greedily on the first room (fewest sufficient
// seats first) and candidate slot that pass every test, answering the tests from an in-memory occupancy
// of the open timetable that it loads at the start of a run and keeps up to date with every placement.
#pragma once

#include <functional>

#include "engine/schedulerrun.h"

namespace shell
{
struct AppState;
class Progress;
} // namespace shell

namespace engine
{

// conbid 0: every unplaced lesson decomposed from a condition; otherwise that one lesson. Offers the
// decomposition first in state 0. Ends every run (finished or stopped) in state 2 with the statistics; a
// failed run keeps what it committed and is in state 2 only when it kept something.
// Result: false when the decomposition was declined, nothing qualified or a read or write failed; for all
// lessons true after the run; for one lesson true when it was placed.
bool autopk(shell::AppState &st, int conbid, const RunContext &ctx);
bool autopk(shell::AppState &st, int conbid, shell::Progress *progress = nullptr,
            const std::function<void(const platform::Read<QString> &)> &showStatistics = {});

// The lessons a run reads from the lesson table conb, in the order it tries them: conbid 0 every lesson of
// a condition waiting to be placed, otherwise that one. turn, when given, is called every few rows and
// sorting steps (readOrderedLessons). A failed query returns its reason.
platform::DbResult readLessonsToPlace(platform::Db &db, const QString &conb, int conbid,
                                      QVector<SchedLesson> &out, const std::function<void()> &turn = {});

} // namespace engine
