#include "engine/autopk.h"

#include <QVariant>
#include <algorithm>
#include <memory>
#include <utility>

#include "engine/candidates.h"
#include "engine/checks.h"
#include "engine/rules.h"
#include "engine/schedulerrun.h"
#include "engine/slotcode.h"
#include "engine/splitcona.h"
#include "platform/statement.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace engine
{

namespace
{

// The rooms of the data file, fewest seats first (equal seats in the order they were entered), all of them,
// by area and (as their place in that order) by id.
struct RoomTable {
    QVector<SchedRoom> all;
    QHash<int, QVector<const SchedRoom *>> byArea;
    QHash<int, int> placeOf;
    void index()
    {
        for (const SchedRoom &r : std::as_const(all)) {
            if (r.hasQyid) byArea[r.qyid].append(&r);
            placeOf.insert(r.roomid, int(&r - all.constData()));
        }
    }
    // The rooms of ids with at least seats seats, in the table's order.
    std::vector<const SchedRoom *> listed(const shell::IdList::Ids &ids, int seats) const
    {
        std::vector<int> places;
        for (const int id : ids) {
            const auto it = placeOf.constFind(id);
            if (it != placeOf.constEnd() && all.at(*it).seat >= seats) places.push_back(*it);
        }
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        std::vector<const SchedRoom *> out;
        out.reserve(places.size());
        for (const int at : places)
            out.push_back(&all.at(at));
        return out;
    }
};

// The university's scheduler: rooms chosen by seats and area, evening and PE rules, the lecture-before-
// practical and spacing checks, teaching weeks.
class UniversityPolicy final : public SchedulerPolicy
{
  public:
    UniversityPolicy() { keepsRoomIdWithoutRoom = true; }

    bool decompose(shell::AppState &st, shell::Progress *progress) override
    {
        return splitcona(st, 0, progress);
    }

    platform::DbResult readLessons(platform::Db &db, const QString &conb, int conbid,
                                   QVector<SchedLesson> &out, const std::function<void()> &turn) override
    {
        const platform::DbResult read = readLessonsToPlace(db, conb, conbid, out, turn);
        m_lessonCount = int(out.size());
        return read;
    }

    // Once per run: what the options say at the run's start holds for the whole run, whatever a window
    // changes meanwhile (a placement by hand reads the area rule afresh).
    void readOptions(shell::AppState &st) override
    {
        m_opt = st.settings ? SchedOptions::read(*st.settings) : SchedOptions();
        shell::readNearflag(st);
    }

    platform::DbResult load(platform::Db &db, const QString &, const QString &conb,
                            const shell::WeekShape &week, const std::function<void()> &turn) override
    {
        m_week = week;
        m_all = toCodes(allslots(week));
        OccupancyAsks asks;
        asks.spread = m_opt.autoRule2 == 1;
        asks.startCounts = m_opt.tykNum > 0;
        asks.sameLessonDays = m_opt.moreADay == 0;
        asks.firstLectures = m_opt.sckAfterJsk == 1;
        if (const platform::DbResult loaded = m_occ.load(db, conb, true, asks, turn); !loaded) return loaded;
        m_occ.reserve(m_lessonCount);
        platform::DbQuery r =
            db.query(QStringLiteral("select roomid,name,seat,qyid from zdroom where seat is not null "
                                    "order by seat,roomid"));
        if (!r.isActive()) return r.result();
        while (r.next())
            m_rooms.all.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toInt(),
                                r.value(3).toInt(), !r.value(3).isNull()});
        if (!r.result()) return r.result();
        m_rooms.index();
        // The user asked for the rules: without a readable rule table the run does not start.
        if (m_opt.useRule == 1) return readFirstRules(db, m_rules);
        return {};
    }

    // "A" only the listed rooms, "B" all but the listed ones, "C" any room, each with enough seats and
    // tried from the fewest seats up; freely chosen rooms lie in the lesson's area while the area rule is
    // on. Any other code needs no room.
    bool roomsFor(const SchedLesson &l, const std::vector<const SchedRoom *> *&out) override
    {
        out = nullptr;
        const QChar kind = l.rooms().isEmpty() ? QChar() : l.rooms().at(0);
        const bool needsRoom = kind == u'A' || kind == u'B' || kind == u'C';
        if (!needsRoom || !l.hasAllren) return needsRoom;
        const bool inArea = m_opt.nearOpt == 1 && kind != u'A';
        if (inArea && !l.hasQyid) return true;
        // Lessons ask for the same few lists again and again: kept by restriction ("C" whatever follows),
        // area and seats. (An area id is an int: the key's area is out of its range when the area does not
        // count.)
        static const QString anyRoom = QStringLiteral("C");
        const RoomKey key{kind == u'C' ? anyRoom : l.rooms(), inArea ? qint64(l.qyid) : qint64(1) << 40,
                          l.allren};
        const auto cached = m_roomLists.constFind(key);
        if (cached != m_roomLists.constEnd()) {
            out = &*cached;
            return true;
        }
        std::vector<const SchedRoom *> list;
        const shell::IdList listed =
            kind == u'C' ? shell::IdList() : shell::IdList(QStringView(l.rooms()).mid(1));
        auto fits = [&](const SchedRoom &r) {
            return r.seat >= l.allren && (kind == u'C' || listed.contains(r.roomid) == (kind == u'A'));
        };
        auto bySeats = [](const SchedRoom *r, int seats) { return r->seat < seats; };
        if (kind == u'A') {
            // Only the listed rooms: found by id, not among all.
            list = m_rooms.listed(listed.ids(), l.allren);
        } else if (inArea) {
            const auto it = m_rooms.byArea.constFind(l.qyid);
            if (it == m_rooms.byArea.constEnd()) return true;
            for (auto r = std::lower_bound(it->begin(), it->end(), l.allren, bySeats); r != it->end(); ++r)
                if (fits(**r)) list.push_back(*r);
        } else {
            auto first = std::lower_bound(m_rooms.all.begin(), m_rooms.all.end(), l.allren,
                                          [](const SchedRoom &r, int seats) { return r.seat < seats; });
            for (auto r = first; r != m_rooms.all.end(); ++r)
                if (fits(*r)) list.push_back(&*r);
        }
        out = &*m_roomLists.insert(key, std::move(list));
        return true;
    }

    void candidates(const SchedLesson &l, QVector<Code> &out) override
    {
        // The time restriction and the evening rules give the same list for the same text.
        const bool peEvening = m_opt.tykNight == 1 && isPeLesson(l.lesson(), l.kid);
        QHash<QString, QVector<Code>> &cache = m_timeCache[peEvening ? 1 : 0];
        auto cached = cache.constFind(l.times());
        if (cached == cache.constEnd()) {
            QVector<Code> codes = timeCandidateCodes(l.times(), m_all);
            // Without the evening (removeEvening on the decoded codes).
            if (peEvening || m_opt.notNight == 1)
                codes.removeIf(
                    [this](const Code &c) { return m_week.partOf(c.p) == shell::WeekShape::Part::Evening; });
            cached = cache.insert(l.times(), codes);
        }
        m_mask.clear();
        if (l.jsid > 0) m_occ.collectBusy(BusyOf::Teacher, l.jsid, weekPattern(m_occ, l), m_mask);
        // The PE pseudo-courses test their classes slot by slot instead (accepts).
        if (l.kid < kPeCourseId)
            for (const int id : l.classes())
                m_occ.collectBusy(BusyOf::Class, id, weekPattern(m_occ, l), m_mask);
        keepUnmasked(*cached, m_mask, out);
        if (m_opt.useRule == 1) applyRuleCodes(out, m_rules.value(ruleCourse(l.kid)));
        if (m_opt.moreADay == 0)
            removeDays(out, m_occ.sameLessonDays(dayGroup(m_occ, l)), m_week.periodsPerDay());
    }

    void roomBusy(const SchedLesson &l, int roomid, BusyMask &mask) const override
    {
        m_occ.collectBusy(BusyOf::Room, roomid, weekPattern(m_occ, l), mask);
    }

    void cutList(const SchedLesson &l, QVector<Code> &cand) const override
    {
        startCutCodes(m_week, l.js, cand);
    }

    bool accepts(const SchedLesson &l, const CandSet &cand, int xq, int jieno) const override
    {
        if (!m_week.inOnePart(jieno, l.js) || !cand.hasBlock(xq, jieno, l.js)) return false;
        if (l.kid >= kPeCourseId)
            for (const int id : l.classes())
                if (!m_occ.banFree(id, xq, jieno, l.js, l.w12)) return false;
        if (m_opt.tykNum > 0 && l.lesson().contains(QStringLiteral("体育")) &&
            !m_occ.tykNum(m_opt.tykNum, l.kid, xq, jieno))
            return false;
        // Monday and the last weekday are never refused by the spacing rule, and a practical lesson may
        // always go on the last weekday.
        if (m_opt.autoRule2 == 1 && xq > 1 && xq < m_week.ndays && !m_occ.spread(l.conaid, xq, jieno))
            return false;
        if (m_opt.sckAfterJsk == 1 && l.lx == 2 && xq < m_week.ndays && !m_occ.jskBefore(l.kid, xq, jieno))
            return false;
        return true;
    }

    void placed(const PlacedLesson &pl) override { m_occ.add(pl); }

  private:
    SchedOptions m_opt;
    shell::WeekShape m_week;
    QVector<Code> m_all; // the teaching week
    Occupancy m_occ;
    int m_lessonCount = 0; // lessons read, for the occupancy's room
    RoomTable m_rooms;
    struct RoomKey {
        QString rooms;
        qint64 area;
        int seats;
        bool operator==(const RoomKey &o) const
        {
            return area == o.area && seats == o.seats && rooms == o.rooms;
        }
        friend size_t qHash(const RoomKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.rooms, k.area, k.seats);
        }
    };
    QHash<RoomKey, std::vector<const SchedRoom *>> m_roomLists; // the rooms a lesson may use (roomsFor)
    QHash<int, QString> m_rules;                                // course id -> times of its first rule
    QHash<QString, QVector<Code>> m_timeCache[2]; // by time restriction; [1] for PE lessons kept off evenings
    BusyMask m_mask;
};

} // namespace

// Lessons tied to listed rooms, then to listed times, go first: the scheduler never moves a lesson, so
// the ones with the fewest choices must choose before the week fills. A shorter code lists fewer rooms
// or slots; a longer lesson needs a free block of several periods, which gets rarer as the week fills.
// Ties go to fewer students, then to the lesson written first, so every run takes the same order.
platform::DbResult readLessonsToPlace(platform::Db &db, const QString &conb, int conbid,
                                      QVector<SchedLesson> &out, const std::function<void()> &turn)
{
    static constexpr auto c =
        kLessonColumns.then(std::array<std::string_view, 4>{"weeks2", "qyid", "allren", "roomid"});
    const QString columns = c.text();
    auto read = [](LessonRow &row, SchedLesson &l) {
        const platform::Statement &q = row.q;
        readLessonColumns(row, l, false, c.at("weeks2"));
        l.hasQyid = !q.isNull(c.at("qyid"));
        l.qyid = q.toInt(c.at("qyid"));
        l.hasAllren = !q.isNull(c.at("allren"));
        l.allren = q.toInt(c.at("allren"));
        l.roomid = q.toInt(c.at("roomid"));
    };
    platform::DbResult readAll;
    if (conbid == 0) {
        readAll =
            readOrderedLessons(db, conb, columns, QStringLiteral("flag=0 and conaid>0"),
                               {QStringLiteral("substr(rooms,1,1)"), QStringLiteral("substr(times,1,1)"),
                                QStringLiteral("length(rooms)"), QStringLiteral("length(times)"),
                                QStringLiteral("js"), QStringLiteral("allren"), QStringLiteral("conbid")},
                               1u << 4, read, out, turn);
    } else {
        platform::Statement q(
            db, QStringLiteral("select %1 from %2 where flag=0 and conbid=?").arg(columns, conb));
        q.bind(0, conbid);
        LessonRow row(q);
        while (q.next())
            read(row, out.emplace_back());
        readAll = q.result();
    }
    return readAll;
}

bool autopk(shell::AppState &st, int conbid, const RunContext &ctx)
{
    const RunOutcome out = SchedulerRun::run(st, std::make_unique<UniversityPolicy>(), conbid, ctx);
    if (!out.reachedLessons || out.failed) return false;
    return conbid == 0 ? true : out.placedOne;
}

bool autopk(shell::AppState &st, int conbid, shell::Progress *progress,
            const std::function<void(const platform::Read<QString> &)> &showStatistics)
{
    RunContext ctx;
    ctx.progress = progress;
    ctx.showStatistics = showStatistics;
    return autopk(st, conbid, ctx);
}

} // namespace engine
