// SchedulerPolicy: what one edition's automatic scheduler decides for itself (which lessons in which order,
// their candidate slots, their rooms, the slot checks, what the occupancy learns of a placement). The run
// itself (SchedulerRun) is the same for both editions.
#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <vector>

#include "engine/candcodes.h"
#include "engine/lessonreader.h"
#include "engine/occupancy.h"
#include "shell/weekshape.h"

namespace shell
{
struct AppState;
class Progress;
} // namespace shell

namespace engine
{

// How the progress window's bars move.
enum class ProgressStyle {
    // Label and both bars at every yield; the second bar counts the rooms of the lesson.
    BarsAtEveryYield,
    // Label and first bar when a lesson starts, label and second bar at each slot; the second bar counts
    // the slots of the current pass.
    BarPerStep,
};

class SchedulerPolicy
{
  public:
    virtual ~SchedulerPolicy() = default;

    // Decomposes every condition (the run offers it first on a timetable in state 0).
    virtual bool decompose(shell::AppState &st, shell::Progress *progress) = 0;
    // The lessons to place, in the order they are tried: conbid 0 every lesson waiting, otherwise that one.
    // turn is called every few rows and sorting steps: it gives the event loop a turn when one is due. A
    // failed query returns its reason.
    virtual platform::DbResult readLessons(platform::Db &db, const QString &conb, int conbid,
                                           QVector<SchedLesson> &out, const std::function<void()> &turn) = 0;
    // Reads the run's options (once there is something to place).
    virtual void readOptions(shell::AppState &st) = 0;
    // Reads once what the tests ask of the database (placed lessons, rooms, rules) from the timetable's
    // tables cona and conb; turn as for readLessons. A failed query returns its reason.
    virtual platform::DbResult load(platform::Db &db, const QString &cona, const QString &conb,
                                    const shell::WeekShape &week, const std::function<void()> &turn) = 0;
    // Room choice: whether the lesson needs a room, and in out the rooms it may use, in the order tried
    // (held by the policy until its next call; null for none).
    virtual bool roomsFor(const SchedLesson &l, const std::vector<const SchedRoom *> *&out) = 0;
    // Candidate filter: the lesson's start slots before any room is looked at, in the order they are tried
    // (time restriction, busy teacher and classes, custom rule, once a day).
    virtual void candidates(const SchedLesson &l, QVector<Code> &out) = 0;
    // Adds to mask the periods a room is taken in weeks the lesson shares.
    virtual void roomBusy(const SchedLesson &l, int roomid, BusyMask &mask) const = 0;
    // Last changes to one room's list before its slots are tried.
    virtual void cutList(const SchedLesson &, QVector<Code> &) const {}
    // The edition's slot checks for a start at (xq, jieno); cand is the current pass's list.
    virtual bool accepts(const SchedLesson &l, const CandSet &cand, int xq, int jieno) const = 0;
    // The occupancy learns a placement.
    virtual void placed(const PlacedLesson &pl) = 0;

    ProgressStyle progressStyle = ProgressStyle::BarsAtEveryYield;
    // A lesson placed without a room keeps the room id its row holds (otherwise it gets 0).
    bool keepsRoomIdWithoutRoom = false;
};

} // namespace engine
