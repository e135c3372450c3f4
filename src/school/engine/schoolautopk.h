// schoolautopk: the school edition's automatic scheduler. Takes the unplaced lessons by their time code,
// room code, length of time code and length (longest first), and places each on the first listed special
// room (or none, for the class's own room) and candidate slot that pass every test, answering the tests
// from an in-memory occupancy of the open timetable that it keeps up to date with every placement.
#pragma once

#include <functional>

#include "engine/autopk.h"

namespace shell
{
struct AppState;
}

namespace school
{

// Offers the decomposition first in state 0. Ends every run that got to its lessons (finished or stopped)
// in state 2 with the statistics; a failed run keeps what it committed and is in state 2 only when it kept
// something. False when the decomposition was declined, nothing waited to be placed, or a read, write or
// commit failed.
bool autopk(shell::AppState &st, const engine::RunContext &ctx);

// The lessons a run reads from the lesson table conb, every one waiting to be placed, in the order it tries
// them. turn, when given, is called every few rows and sorting steps (readOrderedLessons). A failed query
// returns its reason.
platform::DbResult readLessonsToPlace(platform::Db &db, const QString &conb,
                                      QVector<engine::SchedLesson> &out,
                                      const std::function<void()> &turn = {});

} // namespace school
