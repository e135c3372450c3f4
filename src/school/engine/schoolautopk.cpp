#include "school/engine/schoolautopk.h"

#include <QVariant>
#include <memory>
#include <utility>

#include "engine/candidates.h"
#include "engine/checks.h"
#include "engine/rules.h"
#include "engine/schedulerrun.h"
#include "engine/slotcode.h"
#include "school/engine/schooloccupancy.h"
#include "school/engine/schooloptions.h"
#include "school/engine/schoolsplit.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace school
{

using engine::BusyMask;
using engine::BusyOf;
using engine::CandSet;
using engine::Code;
using engine::SchedLesson;
using engine::SchedRoom;

namespace
{

// The school's scheduler: the class's own room or one of the listed special rooms, lessons taught every
// week, the teacher-adjacency check.
class SchoolPolicy final : public engine::SchedulerPolicy
{
  public:
    SchoolPolicy() { progressStyle = engine::ProgressStyle::BarPerStep; }

    bool decompose(shell::AppState &st, shell::Progress *progress) override
    {
        return splitcona(st, 0, progress);
    }

    platform::DbResult readLessons(platform::Db &db, const QString &conb, int, QVector<SchedLesson> &out,
                                   const std::function<void()> &turn) override
    {
        return readLessonsToPlace(db, conb, out, turn);
    }

    void readOptions(shell::AppState &st) override
    {
        m_opt = st.settings ? SchoolSchedOptions::read(*st.settings) : SchoolSchedOptions();
    }

    platform::DbResult load(platform::Db &db, const QString &cona, const QString &conb,
                            const shell::WeekShape &week, const std::function<void()> &turn) override
    {
        m_week = week;
        m_all = engine::toCodes(engine::allslots(week));
        // The counts only the spacing and teacher tests ask for are read when those tests are on.
        if (const platform::DbResult loaded =
                m_occ.load(db, cona, conb, m_opt.autoRule2 == 1, m_opt.autoRule1 == 1, turn);
            !loaded)
            return loaded;
        platform::DbQuery r = db.query(QStringLiteral("select roomid,name from zdroom order by roomid"));
        if (!r.isActive()) return r.result();
        while (r.next()) {
            SchedRoom room;
            room.roomid = r.value(0).toInt();
            room.name = r.value(1).toString();
            m_rooms.append(room);
        }
        if (!r.result()) return r.result();
        if (m_opt.useRule == 1) return engine::readFirstRules(db, m_rules);
        return {};
    }

    // Code "A": the class's own room, one pass without a special room; otherwise the listed rooms in the
    // order of the room table.
    bool roomsFor(const SchedLesson &l, const std::vector<const SchedRoom *> *&out) override
    {
        out = nullptr;
        if (l.rooms().startsWith(QLatin1Char('A'))) return false;
        m_roomList.clear();
        const shell::IdList list(QStringView(l.rooms()).mid(1));
        for (const SchedRoom &r : std::as_const(m_rooms))
            if (list.contains(r.roomid)) m_roomList.push_back(&r);
        out = &m_roomList;
        return true;
    }

    void candidates(const SchedLesson &l, QVector<Code> &out) override
    {
        // The lessons come ordered by their time restriction, so the next one mostly has the last one's: its
        // codes are at hand without hashing the text again.
        if (!m_lastCodes || l.times() != m_lastTimes) {
            auto cached = m_timeCache.constFind(l.times());
            if (cached == m_timeCache.constEnd())
                cached = m_timeCache.insert(l.times(), engine::timeCandidateCodes(l.times(), m_all));
            m_lastTimes = l.times();
            m_lastCodes = &*cached;
        }
        m_mask.clear();
        if (l.jsid > 0)
            m_occ.shared().collectBusy(BusyOf::Teacher, l.jsid, engine::weekPattern(m_occ.shared(), l),
                                       m_mask);
        for (const int id : l.classes())
            m_occ.shared().collectBusy(BusyOf::Class, id, engine::weekPattern(m_occ.shared(), l), m_mask);
        engine::keepUnmasked(*m_lastCodes, m_mask, out);
        if (m_opt.useRule == 1) engine::applyRuleCodes(out, m_rules.value(l.kid));
        if (m_opt.moreADay == 0)
            engine::removeDays(out, m_occ.lessonDays(l.kid, shell::Trim(l.bans())), m_week.periodsPerDay());
    }

    void roomBusy(const SchedLesson &l, int roomid, BusyMask &mask) const override
    {
        m_occ.shared().collectBusy(BusyOf::Room, roomid, engine::weekPattern(m_occ.shared(), l), mask);
    }

    bool accepts(const SchedLesson &l, const CandSet &cand, int xq, int jieno) const override
    {
        if (!m_week.inOnePart(jieno, l.js)) return false;
        if (l.js > 1 && !cand.hasBlock(xq, jieno, l.js)) return false;
        if (m_opt.tykNum > 0 && l.lesson().contains(QStringLiteral("体育")) &&
            !m_occ.shared().tykNum(m_opt.tykNum, l.kid, xq, jieno))
            return false;
        if (m_opt.autoRule2 == 1 && xq > 1 && !m_occ.shared().spread(l.conaid, xq, jieno)) return false;
        if (m_opt.autoRule1 == 1 && l.jsid > 0 && !m_occ.jsAdjacent(l.jsid, xq, jieno, l.js)) return false;
        return true;
    }

    void placed(const engine::PlacedLesson &pl) override { m_occ.add(pl); }

  private:
    SchoolSchedOptions m_opt;
    shell::WeekShape m_week;
    QVector<Code> m_all; // the teaching week
    SchoolOccupancy m_occ;
    QVector<SchedRoom> m_rooms;
    std::vector<const SchedRoom *> m_roomList;  // roomsFor's answer
    QHash<int, QString> m_rules;                // course id -> times of its first rule
    QHash<QString, QVector<Code>> m_timeCache;  // by time restriction
    QString m_lastTimes;                        // the time restriction of the last lesson asked about
    const QVector<Code> *m_lastCodes = nullptr; // and its codes
    BusyMask m_mask;
};

} // namespace

// Lessons bound to listed times go first: the scheduler never moves a lesson, and every placement can only
// take slots away from them; a shorter time code is the tighter one. Longer lessons go before shorter
// ones, since a free block of several periods gets rarer as the week fills. Equal lessons come in the order
// they were written.
platform::DbResult readLessonsToPlace(platform::Db &db, const QString &conb, QVector<SchedLesson> &out,
                                      const std::function<void()> &turn)
{
    // School lessons are taught every week of the term: weeks stays empty.
    return engine::readOrderedLessons(
        db, conb, engine::kLessonColumns.text(), QStringLiteral("flag=0"),
        {QStringLiteral("substr(times,1,1)"), QStringLiteral("substr(rooms,1,1)"),
         QStringLiteral("length(times)"), QStringLiteral("js"), QStringLiteral("conbid")},
        1u << 3, [](engine::LessonRow &row, SchedLesson &l) { engine::readLessonColumns(row, l, true); }, out,
        turn);
}

bool autopk(shell::AppState &st, const engine::RunContext &ctx)
{
    const engine::RunOutcome out = engine::SchedulerRun::run(st, std::make_unique<SchoolPolicy>(), 0, ctx);
    return out.reachedLessons && !out.failed;
}

} // namespace school
