#include "school/engine/schooloccupancy.h"

#include <QVariant>

#include "engine/runpace.h"
#include "platform/db.h"
#include "shell/kcbcomm.h"

namespace school
{

platform::DbResult SchoolOccupancy::load(platform::Db &db, const QString &cona, const QString &conb,
                                         bool withSpreadCounts, bool withTeacherCounts,
                                         const std::function<void()> &turn)
{
    m_days.clear();
    m_firstOfDay.clear();
    m_conditionsOfTeacher.clear();
    // The school asks its own questions of the days and of the classes: the shared part leaves them out.
    engine::OccupancyAsks asks;
    asks.spread = withSpreadCounts;
    asks.sameLessonDays = asks.banFree = asks.firstLectures = false;
    // One read of the placed lessons builds both the shared indexes and the school's.
    const auto indexOwn = [this](const engine::PlacedLesson &l) { addOwn(l); };
    if (const platform::DbResult shared = m_occ.load(db, conb, false, asks, turn, indexOwn); !shared)
        return shared;
    if (!withTeacherCounts) return {};
    engine::TurnEvery rows(turn, 64);
    return engine::countEach(db, QStringLiteral("jsid from ") + cona, m_conditionsOfTeacher, rows);
}

void SchoolOccupancy::add(const engine::PlacedLesson &l)
{
    m_occ.add(l);
    addOwn(l);
}

void SchoolOccupancy::addOwn(const engine::PlacedLesson &l)
{
    QVector<int> &days = m_days[qMakePair(l.kid, shell::RTrim(l.bans))];
    if (!days.contains(l.xq)) days.append(l.xq);
    // The first lesson of the day is the one written first in the table, not the one placed first.
    const QPair<int, int> day(l.jsid, l.xq);
    const auto it = m_firstOfDay.find(day);
    if (it == m_firstOfDay.end())
        m_firstOfDay.insert(day, {l.conbid, l.jieno, l.js});
    else if (l.conbid < it->conbid)
        *it = {l.conbid, l.jieno, l.js};
}

const QVector<int> *SchoolOccupancy::lessonDays(int kid, const QString &bans) const
{
    const auto it = m_days.constFind(qMakePair(kid, shell::RTrim(bans)));
    return it == m_days.constEnd() ? nullptr : &*it;
}

bool SchoolOccupancy::jsAdjacent(int jsid, int xq, int jieno, int js) const
{
    if (m_conditionsOfTeacher.value(jsid, 0) < 2) return true;
    const auto it = m_firstOfDay.constFind(qMakePair(jsid, xq));
    if (it == m_firstOfDay.constEnd()) return true;
    return it->jieno == jieno + js || it->jieno + it->js == jieno;
}

} // namespace school
