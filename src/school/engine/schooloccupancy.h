// SchoolOccupancy: the placed lessons of an open school timetable held in memory during a scheduling run.
// The clash masks, PE counts and spreading come from the shared occupancy; the school's own questions
// (once a day whatever the type, a teacher's first lesson of a day) are indexed here.
#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

#include "engine/occupancy.h"

namespace platform
{
class Db;
}

namespace school
{

class SchoolOccupancy
{
  public:
    // Reads the placed lessons of table conb, the lessons of every condition and the conditions of every
    // teacher in table cona. A failed query returns its reason. The lessons of the conditions are counted
    // only withSpreadCounts (spread() needs them), the conditions of the teachers only withTeacherCounts
    // (jsAdjacent() needs them). turn, when given, is called every few rows read.
    platform::DbResult load(platform::Db &db, const QString &cona, const QString &conb,
                            bool withSpreadCounts = true, bool withTeacherCounts = true,
                            const std::function<void()> &turn = {});
    void add(const engine::PlacedLesson &l);

    const engine::Occupancy &shared() const { return m_occ; }

    // Weekdays of the placed lessons of course kid for exactly the class list bans (compared as text without
    // trailing blanks).
    const QVector<int> *lessonDays(int kid, const QString &bans) const;
    // ChkJsAdjacent answered from memory.
    bool jsAdjacent(int jsid, int xq, int jieno, int js) const;

  private:
    // The school's own indexes of placed lesson l.
    void addOwn(const engine::PlacedLesson &l);
    struct First {
        int conbid = 0, jieno = 0, js = 0;
    };
    engine::Occupancy m_occ;
    QHash<QPair<int, QString>, QVector<int>> m_days;
    QHash<QPair<int, int>, First> m_firstOfDay; // (teacher, weekday) -> first written placed lesson
    QHash<int, int> m_conditionsOfTeacher;
};

} // namespace school
