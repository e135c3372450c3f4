/*
 * Builds and queries an in-memory index of the placed lessons of one lesson table. load() reads
 * the placed rows and passes each to add(), which files its periods under its teacher, each of its
 * classes and its room, grouped by week pattern, and fills only the extra indexes that the asks
 * switch on. pattern() numbers week patterns and keeps a collision bit matrix for the first 64 of
 * them. collectBusy() builds an answer once and caches it, and addToGroups() keeps every cached
 * answer current as later lessons are added. The count checks (banFree, tykNum, spread, jskBefore)
 * read those optional indexes, so each one needs its ask set at load.
 */
#include "engine/occupancy.h"

#include <QSqlQuery>
#include <QVariant>
#include <atomic>

#include "engine/checks.h"
#include "engine/runpace.h"
#include "engine/weekmeet.h"
#include "platform/db.h"
#include "platform/statement.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace engine
{

void BusyMask::clear()
{
    for (quint64 &b : bits)
        b = 0;
    extra.clear();
}

void BusyMask::add(int xq, int first, int last)
{
    // An empty range (last before first) adds nothing.
    if (last < first) return;
    // A weekday or period outside the bit range goes to extra, so has() still finds it.
    if (xq >= 0 && xq < kDays && first >= 0 && last < 64) {
        // Shifting 1 by 64 is undefined, so period 63 takes the full mask. For first=2, last=4:
        // upto is (1<<5)-1 = 0b11111, the low part cleared is 0b11, and the result is 0b11100,
        // periods 2 to 4.
        const quint64 upto = last == 63 ? ~quint64(0) : (quint64(1) << (last + 1)) - 1;
        bits[xq] |= upto & ~((quint64(1) << first) - 1);
    } else {
        extra.append({xq, first, last});
    }
}

bool BusyMask::operator==(const BusyMask &o) const
{
    for (int i = 0; i < kDays; ++i)
        if (bits[i] != o.bits[i]) return false;
    // extra is compared item by item in order, so the same periods listed in another order compare
    // unequal.
    return extra == o.extra;
}

namespace
{
// The period-overlap condition of the count checks, as written for the query.
template <class Lesson> bool overlaps(const Lesson &o, int jieno, int js)
{
    // e and oe are inclusive last periods. When js is at least 1, the four tests hold exactly when
    // [j,e] and [o.jieno,oe] share a period. For example, j=3, js=2 gives e=4; o.jieno=4, o.js=3
    // gives oe=6, and the first test holds at period 4.
    const int j = jieno, e = jieno + js - 1, oe = o.jieno + o.js - 1;
    return (o.jieno >= j && o.jieno <= e) || (oe >= j && oe <= e) || (j >= o.jieno && j <= oe) ||
           (e >= o.jieno && e <= oe);
}
} // namespace

platform::DbResult countEach(platform::Db &db, const QString &column, QHash<int, int> &counts,
                             TurnEvery &rows)
{
    // Each row adds one to the count of its first column's value; rows.step() runs at every row,
    // so turns keep coming during a long read.
    platform::Statement q(db, QStringLiteral("select ") + column);
    while (q.next()) {
        ++counts[q.toInt(0)];
        rows.step();
    }
    return q.result();
}

platform::DbResult Occupancy::load(platform::Db &db, const QString &conb, bool withWeeks,
                                   const OccupancyAsks &asks, const std::function<void()> &turn,
                                   const std::function<void(const PlacedLesson &)> &each)
{
    TurnEvery rows(turn, 64);
    *this = Occupancy();
    m_asks = asks;
    // Every 64th row comes back besides, placed or not (its last column tells), so that a table of many
    // lessons and few placed ones still gives a row, and so a turn, every so often.
    platform::Statement q(db,
                          QStringLiteral("select conbid,conaid,jsid,lx,kid,js,w12,roomid,xq,jieno,bans,%2,"
                                         "flag=1 from %1 where flag=1 or conbid%64=0 order by conbid")
                              .arg(conb, withWeeks ? QStringLiteral("weeks2") : QStringLiteral("''")));
    while (q.next()) {
        rows.step();
        // Column 12 is flag=1. Rows fetched only for pacing are stepped past here, after the turn
        // has been counted.
        if (q.toInt(12) != 1) continue;
        PlacedLesson l;
        l.conbid = q.toInt(0);
        l.conaid = q.toInt(1);
        l.jsid = q.toInt(2);
        l.lx = q.toInt(3);
        l.kid = q.toInt(4);
        l.js = q.toInt(5);
        l.w12 = q.toInt(6);
        l.roomid = q.toInt(7);
        l.xq = q.toInt(8);
        l.jieno = q.toInt(9);
        l.bans = q.toString(10);
        l.weeks = WeekBits::from(q.toString(11));
        add(l);
        if (each) each(l);
    }
    // A failed read returns before the condition count runs.
    if (const platform::DbResult read = q.result(); !read) return read;
    // Only spread() uses the per-condition lesson counts.
    if (!asks.spread) return {};
    // This counts every row of the table by conaid, placed or not, with no flag filter.
    return countEach(db, QStringLiteral("conaid from ") + conb, m_lessonsOfCondition, rows);
}

int Occupancy::pattern(int w12, const WeekBits &weeks) const
{
    // Pattern equality uses collidesAs, so two week patterns that collide alike find the same
    // number.
    const Pattern p{w12, weeks};
    const auto it = m_patternIds.constFind(p);
    if (it != m_patternIds.constEnd()) return *it;
    const int n = int(m_patterns.size());
    m_patterns.append(p);
    m_patternIds.insert(p, n);
    // Only the first kCollideBits patterns get a matrix row. Each new one is tested against itself
    // and every earlier pattern in both argument orders, since lessonsMeet takes its pair in
    // order. For example, a new pattern n=2 fills bits 0 to 2 of row 2 and bit 2 of rows 0 and 1.
    if (n < kCollideBits) {
        m_collides.append(0);
        for (int q = 0; q <= n; ++q) {
            const Pattern &a = m_patterns.at(n), &b = m_patterns.at(q);
            if (lessonsMeet(a.w12, a.weeks, b.w12, b.weeks)) m_collides[n] |= quint64(1) << q;
            if (lessonsMeet(b.w12, b.weeks, a.w12, a.weeks)) m_collides[q] |= quint64(1) << n;
        }
    }
    return n;
}

bool Occupancy::collide(int pattern, int other) const
{
    // Bit other of row pattern holds lessonsMeet(pattern, other). Past the matrix, the same call
    // is made directly.
    if (pattern < kCollideBits && other < kCollideBits) return (m_collides.at(pattern) >> other) & 1;
    const Pattern &a = m_patterns.at(pattern), &b = m_patterns.at(other);
    return lessonsMeet(a.w12, a.weeks, b.w12, b.weeks);
}

void Occupancy::addToGroups(BusyOf kind, int id, int pattern, const PlacedLesson &l)
{
    BusyMask placed;
    placed.add(l.xq, l.jieno, l.jieno + l.js - 1);
    // Every cached answer for this id whose asked pattern meets the new lesson's pattern takes its
    // periods, so it stays the union that answer() would build now. The argument order matches
    // answer(). Periods outside the bit range mark the answer so that collectBusy() also reads
    // m_answerExtra.
    for (Asked &q : m_askedOf[int(kind)].at(id)) {
        if (!collide(q.pattern, pattern)) continue;
        Answer &a = m_answers[size_t(q.place)];
        for (int d = 0; d < BusyMask::kDays; ++d)
            a.bits[d] |= placed.bits[d];
        if (!placed.extra.isEmpty()) {
            m_answerExtra[q.place] += placed.extra;
            q.extra = true;
        }
    }
    ById<Groups> &index = kind == BusyOf::Teacher ? m_teacherBusy
                          : kind == BusyOf::Class ? m_classBusy
                                                  : m_roomBusy;
    Groups &list = index.at(id);
    // The lesson joins the group of its own pattern, or starts a new group.
    for (Busy &g : list.groups)
        if (g.pattern == pattern) {
            g.mask.add(placed);
            return;
        }
    Busy g;
    g.pattern = pattern;
    g.mask = placed;
    list.groups.push_back(g);
}

void Occupancy::add(const PlacedLesson &l)
{
    // i is the lesson's future place in m_placed. It is stored in m_byClass or m_byCondition only
    // under banFree or spread, the same asks that push it.
    const int i = int(m_placed.size());
    if (m_asks.banFree || m_asks.spread) m_placed.push_back({l.conbid, l.xq, l.jieno, l.js, l.w12});
    // The numbers are copied, because l is const: what is worked out here is not written back into
    // l.
    OccupancyNumbers numbers = l.numbers;
    const int weeks = weekPattern(numbers, l.w12, l.weeks);
    addToGroups(BusyOf::Teacher, l.jsid, weeks, l);
    // Its classes as every clash question reads a list, both ways: ":01:" is class 1 for the lessons placed
    // after it as for itself.
    for (const int id : shell::IdList::eitherReadingIds(l.bans)) {
        if (m_asks.banFree) m_byClass.at(id).push_back(i);
        addToGroups(BusyOf::Class, id, weeks, l);
    }
    addToGroups(BusyOf::Room, l.roomid, weeks, l);
    if (m_asks.spread) m_byCondition.at(l.conaid).push_back(i);
    if (m_asks.sameLessonDays) {
        const int group = dayGroup(numbers, l.lx, l.kid, l.bans);
        QVector<int> &days = m_dayLists[group];
        // Each weekday is kept once, in the order first seen.
        if (!days.contains(l.xq)) days.append(l.xq);
    }
    if (m_asks.startCounts) ++m_startCount[StartKey{l.kid, l.xq, l.jieno}];
    // The earliest lecture (lx 1) by weekday, then period: after (2,5), a lesson at (2,3) replaces
    // it, and then (1,9) replaces that.
    if (m_asks.firstLectures && l.lx == 1) {
        auto it = m_firstLecture.find(l.kid);
        if (it == m_firstLecture.end())
            m_firstLecture.insert(l.kid, {l.xq, l.jieno});
        else if (l.xq < (*it)[0] || (l.xq == (*it)[0] && l.jieno < (*it)[1]))
            *it = {l.xq, l.jieno};
    }
}

void Occupancy::collectBusy(BusyOf kind, int id, int w12, const WeekBits &weeks, BusyMask &mask) const
{
    collectBusy(kind, id, pattern(w12, weeks), mask);
}

void Occupancy::answer(BusyOf kind, int id, int pattern, BusyMask &mask) const
{
    BusyMask taken;
    // An id with no groups still gets an empty answer, which is cached and registered, so later
    // placements for it update that answer.
    if (const Groups *list = groupsOf(kind).find(id))
        for (const Busy &g : list->groups)
            if (collide(pattern, g.pattern)) taken.add(g.mask);
    mask.add(taken);
    Answer a;
    for (int d = 0; d < BusyMask::kDays; ++d)
        a.bits[d] = taken.bits[d];
    m_answers.push_back(a);
    const int place = int(m_answers.size()) - 1;
    if (!taken.extra.isEmpty()) m_answerExtra.insert(place, taken.extra);
    // The answer's place is registered under its kind and id, where collectBusy() looks it up and
    // addToGroups() keeps it current.
    m_askedOf[int(kind)].at(id).push_back({pattern, place, !taken.extra.isEmpty()});
}

const QVector<int> *Occupancy::sameLessonDays(int lx, int kid, const QString &bans) const
{
    // Unlike dayGroup(), a look-up here never makes a new group.
    const auto it = m_dayGroupIds.constFind(DayKey{lx, kid, shell::RTrim(bans)});
    return it == m_dayGroupIds.constEnd() ? nullptr : sameLessonDays(*it);
}

void Occupancy::reserve(int lessons)
{
    if (m_asks.banFree || m_asks.spread) m_placed.reserve(m_placed.size() + size_t(lessons));
    if (m_asks.sameLessonDays) {
        m_dayGroupIds.reserve(m_dayGroupIds.size() + lessons);
        m_dayLists.reserve(m_dayLists.size() + lessons);
    }
}

int Occupancy::dayGroup(int lx, int kid, const QString &bans) const
{
    // A changed lesson keeps a trailing blank after its class list; the same classes are the same list.
    const DayKey key{lx, kid, shell::RTrim(bans)};
    // A new key gets an empty day list, so sameLessonDays(group) returns nullptr until a lesson of
    // that group is added.
    const auto it = m_dayGroupIds.constFind(key);
    if (it != m_dayGroupIds.constEnd()) return *it;
    const int n = int(m_dayLists.size());
    m_dayGroupIds.insert(key, n);
    m_dayLists.append(QVector<int>());
    return n;
}

quint64 Occupancy::nextLoadId()
{
    // One counter is shared by every occupancy, atomic across threads. It starts at 1, so 0 in
    // OccupancyNumbers.by never matches.
    static std::atomic<quint64> last{0};
    return ++last;
}

int Occupancy::weekPattern(OccupancyNumbers &numbers, int w12, const WeekBits &weeks) const
{
    // Numbers from another occupancy or load clear both cached numbers, not only this one.
    if (numbers.by != m_loadId) numbers = {m_loadId, -1, -1};
    if (numbers.weekPattern < 0) numbers.weekPattern = pattern(w12, weeks);
    return numbers.weekPattern;
}

int Occupancy::dayGroup(OccupancyNumbers &numbers, int lx, int kid, const QString &bans) const
{
    if (numbers.by != m_loadId) numbers = {m_loadId, -1, -1};
    if (numbers.dayGroup < 0) numbers.dayGroup = dayGroup(lx, kid, bans);
    return numbers.dayGroup;
}

// Only the class's lessons on the same weekday whose parities meet can block; teaching weeks are
// not compared. A class with no placed lessons is free.
bool Occupancy::banFree(int banid, int xq, int jieno, int js, int w12) const
{
    const std::vector<int> *placed = m_byClass.find(banid);
    if (!placed) return true;
    for (const int i : *placed) {
        const Placed &o = m_placed[size_t(i)];
        if (o.xq != xq) continue;
        if (!paritiesMeet(w12, o.w12)) continue;
        if (overlaps(o, jieno, js)) return false;
    }
    return true;
}

bool Occupancy::tykNum(int tyknum, int kid, int xq, int jieno) const
{
    // The result is true while fewer than tyknum lessons of the course start at that slot. With
    // tyknum 0 it is never true.
    return m_startCount.value(StartKey{kid, xq, jieno}, 0) < tyknum;
}

bool Occupancy::spread(int conaid, int xq, int jieno) const
{
    // n counts every lesson of the condition in the table, placed or not; an uncounted condition
    // gives 0, and the result is then false.
    const int n = m_lessonsOfCondition.value(conaid, 0);
    // The latest weekday the condition uses; among its lessons on that day the one written first.
    const Placed *latest = nullptr;
    if (const std::vector<int> *placed = m_byCondition.find(conaid))
        for (const int i : *placed) {
            const Placed &o = m_placed[size_t(i)];
            if (!latest || o.xq > latest->xq || (o.xq == latest->xq && o.conbid < latest->conbid))
                latest = &o;
        }
    bool result = false;
    // With 2 or 3 lessons, a day next to the latest day is refused, and the same day is refused
    // too. For example, with latest at weekday 2, weekday 3 is refused, but weekday 4 passes
    // because it is two days apart. A pass is then undone when latest starts at the same period.
    if (n == 1 || n > 3)
        result = true;
    else if (n == 2 || n == 3)
        result = !latest || qAbs(xq - latest->xq) > 1 || (xq != latest->xq && xq >= 4);
    if (n >= 2 && result && latest && latest->jieno == jieno) result = false;
    return result;
}

bool Occupancy::jskBefore(int kid, int xq, int jieno) const
{
    // The result is true only when the course has a placed lecture strictly before (xq, jieno).
    const auto it = m_firstLecture.constFind(kid);
    if (it == m_firstLecture.constEnd()) return false;
    return (*it)[0] < xq || ((*it)[0] == xq && (*it)[1] < jieno);
}

} // namespace engine
