// Occupancy: the placed lessons of the open timetable held in memory during a scheduling run, indexed by
// teacher, class, room, course and condition, answering the busy-slot removal and the count checks
// exactly as the queries on conb<kbid> would.
//
// The busy periods are held twice. The groups (m_teacherBusy, m_classBusy, m_roomBusy) are what was placed:
// for each teacher, class or room, the periods of its lessons gathered by their week pattern. The answers
// (m_askedOf, m_answers) are what was asked: for each teacher, class or room and each week pattern a lesson
// asked about, the periods of every group whose pattern meets it. An answer is made from the groups at the
// first question and kept equal to that union by every add() after it, so a question that was asked before
// is one look-up. Week patterns are numbered by pattern(); the numbers, and those of dayGroup(), are this
// occupancy's own: a lesson keeps them in an OccupancyNumbers, which tells whose they are.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "engine/checks.h"
#include "engine/weekmeet.h"
#include "platform/db.h"

namespace engine
{

// Periods taken on each weekday, for the usual range (weekday 0..7, period 0..63), with a list for the
// rest.
struct BusyMask {
    static constexpr int kDays = 8;
    quint64 bits[kDays] = {};
    QVector<std::array<int, 3>> extra; // weekday, first and last period
    void clear();
    void add(int xq, int first, int last);
    void add(const BusyMask &other)
    {
        for (int i = 0; i < kDays; ++i)
            bits[i] |= other.bits[i];
        if (!other.extra.isEmpty()) extra += other.extra;
    }
    // Inline: the scheduler asks this for every saved code of every room.
    bool has(int xq, int p) const
    {
        if (xq >= 0 && xq < kDays && p >= 0 && p < 64 && (bits[xq] >> p) & 1) return true;
        for (const auto &e : extra)
            if (e[0] == xq && p >= e[1] && p <= e[2]) return true;
        return false;
    }
    bool operator==(const BusyMask &o) const;
};

// The numbers an occupancy gave a lesson (pattern() of its weeks, dayGroup() of its type, course and class
// list), kept with the lesson so that they are worked out once. They hold for the occupancy, and the load
// of it, whose loadId() is theirs; for any other they are worked out again.
struct OccupancyNumbers {
    quint64 by = 0; // Occupancy::loadId(); 0 none yet
    int weekPattern = -1;
    int dayGroup = -1;
};

struct PlacedLesson {
    int conbid = 0;
    int conaid = 0;
    int jsid = 0;
    int lx = 0;
    int kid = 0;
    int js = 0;
    int w12 = 0;
    int roomid = 0;
    int xq = 0;
    int jieno = 0;
    QString bans;
    WeekBits weeks;
    OccupancyNumbers numbers; // those known already
};

} // namespace engine
Q_DECLARE_TYPEINFO(engine::PlacedLesson, Q_RELOCATABLE_TYPE);
namespace engine
{

class TurnEvery;

// The number of rows of each value of an integer column: column selects it (with "from" and what else the
// query needs). The rows are counted as they are read, so that rows.step() is called at every row, from
// the first row on: a "group by" would read and sort them all before its first row.
platform::DbResult countEach(platform::Db &db, const QString &column, QHash<int, int> &counts,
                             TurnEvery &rows);

// What a run asks of the occupancy beside the busy periods. The indexes of the questions it never asks
// are not kept: a placement costs less, and a question left out is not to be asked.
struct OccupancyAsks {
    bool spread = true;         // spread(); the lessons of every condition are counted at the load
    bool startCounts = true;    // tykNum()
    bool sameLessonDays = true; // sameLessonDays()
    bool banFree = true;        // banFree()
    bool firstLectures = true;  // jskBefore()
};

class Occupancy
{
  public:
    // Reads the placed lessons of table conb (and, for spread(), the number of lessons of every
    // condition). A failed query returns its reason. Without withWeeks (a lesson table with no teaching
    // weeks) every lesson is taught every week. turn, when given, is called every few rows read. each, when
    // given, is handed every placed lesson as it is read, so that an edition builds its own indexes from the
    // same read.
    platform::DbResult load(platform::Db &db, const QString &conb, bool withWeeks = true,
                            const OccupancyAsks &asks = {}, const std::function<void()> &turn = {},
                            const std::function<void(const PlacedLesson &)> &each = {});
    void add(const PlacedLesson &l);
    // Room for about this many more placed lessons and lessons asking, so the indexes need not grow.
    void reserve(int lessons);

    // Adds to mask the periods taken by the placed lessons of a teacher, class or room that collide with
    // the current lesson's parity and weeks.
    void collectBusy(BusyOf kind, int id, int w12, const WeekBits &weeks, BusyMask &mask) const;
    // The same for the week pattern numbered by pattern(). Inline: a run asks this for every room it tries.
    void collectBusy(BusyOf kind, int id, int pattern, BusyMask &mask) const
    {
        if (const std::vector<Asked> *asked = m_askedOf[int(kind)].find(id))
            for (const Asked &q : *asked)
                if (q.pattern == pattern) {
                    const Answer &a = m_answers[size_t(q.place)];
                    for (int d = 0; d < BusyMask::kDays; ++d)
                        mask.bits[d] |= a.bits[d];
                    if (q.extra) mask.extra += m_answerExtra.value(q.place);
                    return;
                }
        answer(kind, id, pattern, mask);
    }
    // The number of a week pattern (parity and teaching weeks): two lessons get the same number when they
    // collide with every other lesson alike.
    int pattern(int w12, const WeekBits &weeks) const;
    // Weekdays of the placed lessons of the same type, course and class list (compared as text without
    // trailing blanks).
    const QVector<int> *sameLessonDays(int lx, int kid, const QString &bans) const;
    // The same for the number dayGroup() gives a type, course and class list (asked once per lesson).
    const QVector<int> *sameLessonDays(int group) const
    {
        const QVector<int> &days = m_dayLists.at(group);
        return days.isEmpty() ? nullptr : &days;
    }
    int dayGroup(int lx, int kid, const QString &bans) const;
    // The numbers of a lesson's week pattern and of its type, course and class list, as this occupancy
    // gives them: those in numbers when they are its own, else worked out (and written back) now.
    int weekPattern(OccupancyNumbers &numbers, int w12, const WeekBits &weeks) const;
    int dayGroup(OccupancyNumbers &numbers, int lx, int kid, const QString &bans) const;
    // Different for every occupancy and every load of one.
    quint64 loadId() const { return m_loadId; }

    bool banFree(int banid, int xq, int jieno, int js, int w12) const;
    bool tykNum(int tyknum, int kid, int xq, int jieno) const;
    bool spread(int conaid, int xq, int jieno) const;
    bool jskBefore(int kid, int xq, int jieno) const;

  private:
    // Week patterns by number (of lessons that collide alike, the first one's).
    struct Pattern {
        int w12 = 0;
        WeekBits weeks;
        bool operator==(const Pattern &o) const { return w12 == o.w12 && weeks.collidesAs(o.weeks); }
        friend size_t qHash(const Pattern &p, size_t seed = 0)
        {
            return p.weeks.fits ? qHashMulti(seed, p.w12, p.weeks.mask, p.weeks.empty)
                                : qHashMulti(seed, p.w12, p.weeks.text);
        }
    };
    bool collide(int pattern, int other) const;
    // The periods one teacher, class or room is taken, by the week pattern of its lessons.
    struct Busy {
        int pattern = 0;
        BusyMask mask;
    };
    struct Groups {
        std::vector<Busy> groups;
    };
    void addToGroups(BusyOf kind, int id, int pattern, const PlacedLesson &l);
    // Works out (and keeps) what a teacher's, class's or room's lessons take from a pattern.
    void answer(BusyOf kind, int id, int pattern, BusyMask &mask) const;
    // What every teacher, class, room or condition holds: the run asks at every lesson and every room
    // tried, so the usual small ids index a plain array; others go to a hash.
    template <class T> class ById
    {
      public:
        T &at(int id)
        {
            if (id >= 0 && id < kDense) {
                if (id >= int(m_dense.size())) m_dense.resize(size_t(id) + 1);
                return m_dense[size_t(id)];
            }
            return m_sparse[id];
        }
        const T *find(int id) const
        {
            if (id >= 0 && id < int(m_dense.size())) return &m_dense[size_t(id)];
            const auto it = m_sparse.constFind(id);
            return it == m_sparse.constEnd() ? nullptr : &*it;
        }

      private:
        static constexpr int kDense = 1 << 16;
        std::vector<T> m_dense;
        QHash<int, T> m_sparse;
    };
    // What banFree() and spread() read of a placed lesson.
    struct Placed {
        int conbid, xq, jieno, js, w12;
    };

    // What a teacher's, class's or room's lessons take from a pattern, worked out at the first question and
    // kept up to date by every placement: a run asks for the same few patterns again and again, a lesson
    // for every room it tries. By kind and id, the patterns asked of it with each answer's place in
    // m_answers, and whether periods out of the bits' range are kept in m_answerExtra: a question and a
    // placement each look at their own id's few answers only.
    struct alignas(64) Answer {
        quint64 bits[BusyMask::kDays] = {};
    };
    struct Asked {
        int pattern, place;
        bool extra;
    };
    mutable ById<std::vector<Asked>> m_askedOf[3];
    mutable std::vector<Answer> m_answers;
    mutable QHash<int, QVector<std::array<int, 3>>> m_answerExtra; // by place in m_answers
    const ById<Groups> &groupsOf(BusyOf kind) const
    {
        return kind == BusyOf::Teacher ? m_teacherBusy : kind == BusyOf::Class ? m_classBusy : m_roomBusy;
    }

    static quint64 nextLoadId();
    quint64 m_loadId = nextLoadId();
    OccupancyAsks m_asks;
    mutable QVector<Pattern> m_patterns;
    // For the first 64 patterns, bit q of row p: whether p and q collide (asked at every placement).
    static constexpr int kCollideBits = 64;
    mutable QVector<quint64> m_collides;
    mutable QHash<Pattern, int> m_patternIds;
    std::vector<Placed> m_placed;
    ById<Groups> m_teacherBusy, m_classBusy, m_roomBusy;
    // Indexes into m_placed. Plain vectors: a placement appends to several, and a shared list would first
    // check its reference count, a second read from memory far away.
    ById<std::vector<int>> m_byClass, m_byCondition;
    struct DayKey {
        int lx, kid;
        QString bans;
        bool operator==(const DayKey &o) const { return lx == o.lx && kid == o.kid && bans == o.bans; }
        friend size_t qHash(const DayKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.lx, k.kid, k.bans);
        }
    };
    struct StartKey {
        int kid, xq, jieno;
        bool operator==(const StartKey &o) const { return kid == o.kid && xq == o.xq && jieno == o.jieno; }
        friend size_t qHash(const StartKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.kid, k.xq, k.jieno);
        }
    };
    // Weekdays of placed lessons of one type, course and class list, by number.
    mutable QHash<DayKey, int> m_dayGroupIds;
    mutable QVector<QVector<int>> m_dayLists;
    QHash<StartKey, int> m_startCount;             // lessons of a course starting at one slot
    QHash<int, std::array<int, 2>> m_firstLecture; // kid -> earliest (xq, jieno) of a placed lecture
    QHash<int, int> m_lessonsOfCondition;
};

} // namespace engine
