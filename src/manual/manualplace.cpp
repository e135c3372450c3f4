/*
 * Places one lesson by hand at a weekday and first period, and checks it in a fixed order.
 * placeByHand reads the row through readHandLesson, runs handChecksPass (position, allowed
 * periods, once-a-day test, then placeStopsPass for room, teacher and classes) and only then
 * writes flag, xq, jieno and the room through a GuardedWrite. HandRules carries the checks and
 * writes that differ between editions, and chkconb fills them from the chosen room or node of
 * ManState. A check that cannot read stops the checks and leaves its reason for one warning, and a
 * question answered No is kept apart from a stop that showed its own message.
 */
#include "manual/manualplace.h"

#include <QSqlRecord>
#include <QVariant>

#include "engine/candidates.h"
#include "engine/checks.h"
#include "engine/slotcode.h"
#include "engine/writeguard.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/edition.h"
#include "shell/idlist.h"
#include "shell/weekshape.h"

namespace manual
{

QString allowedPeriods(const shell::AppState &st, const QString &times)
{
    // Candidates come from the open timetable's slots, so a period the week lacks is never
    // allowed.
    return engine::timeCandidates(times, engine::allslots(st));
}

bool positionPass(shell::AppState &st, int n, int xq, int jieno, const std::function<bool()> &between)
{
    // The week's shape is read once and used for both the existence test and the block test.
    const shell::WeekShape week = shell::WeekShape::of(st);
    if (!week.holds(xq, jieno, n)) {
        st.warn(QStringLiteral("此时间位置不存在！"));
        return false;
    }
    // between runs only after every period of the block is known to exist, so its questions are
    // never asked about a missing position.
    if (between && !between()) return false;
    return week.inOnePart(jieno, n) || st.ask(QStringLiteral("此位置不能放下连续的") + QString::number(n) +
                                              QStringLiteral("节课，您仍然希望继续吗？"));
}

platform::DbResult readHandLesson(const shell::AppState &st, int conbid, HandLesson &l, bool &found)
{
    found = false;
    // Without a connection the result is a failure, so found stays false and the caller reports a
    // read failure.
    if (!st.conn) return engine::noDataFile();
    // Whether it is fixed is the edition's answer, asked of the row itself (its last column).
    platform::DbQuery q = st.conn->query(
        QStringLiteral("select *, (%1) from %2 where conbid=?").arg(st.edition->fixedLesson, st.conb()),
        {conbid});
    // No row gives the query's own successful result with found still false; a failed read gives
    // its failure.
    if (!q.next()) return q.result();
    // The school's lesson table has no area and no head count: those read as 0 there.
    const QSqlRecord rec = q.record();
    // A condition id another program wrote beyond the program's ids is refused, as a run refuses it.
    if (const platform::DbResult fits = shell::lessonConditionFits(rec); !fits) return fits;
    // A column the table lacks reads as an invalid QVariant, which toInt turns into 0 and toString
    // into an empty text.
    auto value = [&q, &rec](const char *name) {
        const int i = rec.indexOf(QLatin1String(name));
        return i < 0 ? QVariant() : q.value(i);
    };
    l = HandLesson{value("lx").toInt(),       value("qyid").toInt(),    value("kid").toInt(),
                   value("jsid").toInt(),     value("w12").toInt(),     value("js").toInt(),
                   value("allren").toInt(),   value("roomid").toInt(),  value("bans").toString(),
                   value("rooms").toString(), value("times").toString()};
    l.conbid = conbid;
    // The edition's fixed-lesson expression is the extra last column appended to select *.
    l.fixed = q.value(rec.count() - 1).toBool();
    found = true;
    return {};
}

QString placeFailedLead()
{
    return QStringLiteral("此位置排课不成功：");
}

namespace
{
// A check that could not ask: its reason kept, the checks ended.
bool fail(platform::DbResult &failed, const engine::Answer &a)
{
    failed = a.result();
    return false;
}

} // namespace

engine::Answer placeStopsPass(shell::AppState &st, const HandLesson &l, int roomid, int xq, int jieno,
                              const QString &roomName, bool &roomShared)
{
    // Cleared first so a refusal or failure never leaves an earlier true behind.
    roomShared = false;
    // Yes to this question is the user's word that the room may hold both lessons.
    if (roomid > 0) {
        const engine::Answer free = engine::IsRoomFree(st, roomid, xq, jieno, l.js, l.w12, l.conbid);
        if (!free.asked()) return free;
        // An asked No from the room check means the room is taken, which here becomes a question
        // about sharing, not a stop.
        roomShared = free.no();
    }
    if (roomShared && !st.ask(roomName + QStringLiteral("此位置已无足够的空间来排这连续的") +
                              QString::number(l.js) + QStringLiteral("节课，您愿意压缩节数吗？")))
        return engine::Answer::of(false);
    if (l.jsid > 0) {
        const engine::Answer free = engine::IsTeacherFree(st, l.jsid, xq, jieno, l.js, l.w12, l.conbid);
        if (free.no()) st.warn(QStringLiteral("在此时间段内，教师还有其他的课在上！"));
        // Teacher and class checks pass only on yes; no (already warned) or a failed read returns
        // at once.
        if (!free.yes()) return free;
    }
    for (const int banid : shell::IdList::eitherReading(l.bans)) {
        const engine::Answer free = engine::IsBanFree(st, banid, xq, jieno, l.js, l.w12, l.conbid);
        if (free.no()) st.warn(QStringLiteral("在此时间段内，上课的班冲突！"));
        if (!free.yes()) return free;
    }
    return engine::Answer::of(true);
}

namespace
{

// The placement's own checks after the lesson was read; false refuses, or a check could not ask (failed).
bool handChecksPass(shell::AppState &st, const HandLesson &l, int xq, int jieno, const HandRules &rules,
                    bool &roomShared, platform::DbResult &failed)
{
    const QString n = QString::number(l.js);
    // positionPass runs roomChecks between the existence test and the block question.
    if (!positionPass(st, l.js, xq, jieno, [&rules, &l] { return rules.roomChecks(l); })) return false;
    const QString allowed = allowedPeriods(st, l.times);
    bool allIn = true;
    // For jieno 3 and js 2 the loop tests periods 3 and 4, stopping at the first one outside the
    // allowed codes.
    for (int p = jieno; p <= jieno + l.js - 1 && allIn; ++p)
        allIn = engine::slotIn(allowed, engine::slotcode(xq, p));
    if (!allIn && !st.ask(QStringLiteral("这连续的") + n +
                          QStringLiteral("节课不全在限定的时间范围内，您仍然的继续吗？")))
        return false;
    const engine::Answer sameDay = rules.sameDayFree(l, xq);
    if (!sameDay.asked()) return fail(failed, sameDay);
    if (sameDay.no() &&
        !st.ask(QStringLiteral("若要排在此位置，将会出现该班同一天会上两次相同的课程，您仍然的继续吗？")))
        return false;
    // A lesson written without a room still holds the one it kept from an earlier placement.
    const RoomWrite room = rules.room(l);
    // When the placement writes no room id, the space test uses the room the lesson already keeps.
    const int heldRoom = room.id ? room.roomid : l.roomid;
    const engine::Answer stops = placeStopsPass(st, l, heldRoom, xq, jieno, rules.busyRoomName, roomShared);
    if (!stops.asked()) return fail(failed, stops);
    if (stops.no()) return false;
    return st.ask(QStringLiteral("现在没有什么问题了，您确定把课排在此位置吗？"));
}

// Lets the messages of st through while it lives and notes whether one of them was a warning: a refusal with
// its own message, as against No to a question.
class WarningSeen : public platform::Prompter
{
  public:
    explicit WarningSeen(shell::AppState &st) : m_st(st), m_prompter(st.prompter)
    {
        // Only wraps when a prompter exists; with none, restoring it in the destructor leaves it
        // unset.
        if (m_prompter) m_st.prompter = this;
    }
    ~WarningSeen() override { m_st.prompter = m_prompter; }
    WarningSeen(const WarningSeen &) = delete;
    WarningSeen &operator=(const WarningSeen &) = delete;
    bool seen() const { return m_seen; }
    Answer box(const QString &text, Buttons buttons, Icon icon) override
    {
        // A box with only Ok is a warning; a question with Yes and No is not counted.
        m_seen = m_seen || buttons == Ok;
        return m_prompter->box(text, buttons, icon);
    }
    bool offer(const QString &text, Icon icon, const QString &action) override
    {
        m_seen = true;
        return m_prompter->offer(text, icon, action);
    }

  private:
    shell::AppState &m_st;
    platform::Prompter *m_prompter;
    bool m_seen = false;
};
} // namespace

PlaceResult placeByHand(shell::AppState &st, int conbid, int xq, int jieno, const HandRules &rules)
{
    if (shell::refusedWhileRunning(st)) return PlaceResult::RunInProgress;
    if (!st.conn) return PlaceResult::Refused;
    HandLesson l;
    bool found = false;
    platform::DbResult failed = readHandLesson(st, conbid, l, found);
    // A read that worked but found no row is a stop with its own message.
    if (failed && !found) {
        st.warn(QStringLiteral("条件不存在，无法排课！"));
        return PlaceResult::Refused;
    }
    bool roomShared = false;
    bool pass = false, told = false;
    // Checks run only after a successful read; handChecksPass may overwrite failed with a check's
    // failure.
    if (failed) {
        const WarningSeen seen(st);
        pass = handChecksPass(st, l, xq, jieno, rules, roomShared, failed);
        told = seen.seen();
    }
    // Either the read or a check could not read: the reason is shown once and nothing is written.
    if (!failed) {
        shell::warnFailure(st, placeFailedLead(), failed);
        return PlaceResult::ReadFailed;
    }
    if (!pass) return told ? PlaceResult::Refused : PlaceResult::Declined;

    // A failed write is reported and the lesson stays in the list, rather than vanishing while unplaced.
    const RoomWrite room = rules.room(l);
    // flag=1 marks the row placed; the room columns are added only as rules.room asks.
    QString set = QStringLiteral("flag=1, xq=?, jieno=?");
    QVariantList binds{xq, jieno};
    if (room.id) {
        set += QStringLiteral(", roomid=?");
        binds << room.roomid;
    }
    if (room.name) {
        set += QStringLiteral(", room=?");
        binds << room.room;
    }
    binds << conbid;
    engine::GuardedWrite guard(st);
    guard.touched(conbid);
    // A room the user agreed to share is declared to the guard, so the write is not refused as a
    // room clash.
    if (roomShared) guard.accept(engine::ClashOf::Room, room.id ? room.roomid : l.roomid);
    const bool written = guard.ok() && guard.step(st.conn->exec(QStringLiteral("update ") + st.conb() +
                                                                    QStringLiteral(" set ") + set +
                                                                    QStringLiteral(" where conbid=?"),
                                                                binds));
    // A failed update or commit is shown with the guard's reason and the lesson stays unplaced.
    if (!written || !guard.commit()) {
        guard.showFailure(placeFailedLead());
        return PlaceResult::WriteFailed;
    }
    return PlaceResult::Placed;
}

PlaceResult chkconb(shell::AppState &st, const ManState &ms, int conbid, int xq, int jieno)
{
    // nearflag is refreshed here because the area question below depends on it.
    shell::readNearflag(st);
    const bool inRoom = ms.curroom > 0;
    HandRules rules;
    rules.roomChecks = [&st, &ms, inRoom](const HandLesson &l) {
        // Rooms text starting with D marks a lesson that needs no room.
        const bool noRoomNeeded = l.rooms.startsWith(QLatin1Char('D'));
        if (inRoom && !noRoomNeeded && ms.curseat < l.allren &&
            !st.ask(QStringLiteral("此课室的座位数：") + QString::number(ms.curseat) +
                    QStringLiteral("比上课人数：") + QString::number(l.allren) +
                    QStringLiteral("要少，您仍然希望继续吗？")))
            return false;
        // The no-room node accepts only lessons that need no room.
        if (ms.curroom == -1 && !noRoomNeeded) {
            st.warn(QStringLiteral("此课程需要安排课室，请先选择一间课室！"));
            return false;
        }
        if (inRoom && noRoomNeeded &&
            !st.ask(QStringLiteral("此课程不需要安排课室，您仍然希望安排此课室给它吗？")))
            return false;
        if (inRoom && st.nearflag && l.qyid != ms.curqyid.toInt() &&
            !st.ask(QStringLiteral("此课程要求所在的区域与当前课室所在的区域不相同，您仍然希望继续吗？")))
            return false;
        const bool listed = shell::IdList(l.rooms).contains(ms.curroom);
        // With A the list names allowed rooms and with B excluded ones, so a listed room is
        // outside only under B.
        const bool outside = (l.rooms.startsWith(QLatin1Char('A')) && !listed) ||
                             (l.rooms.startsWith(QLatin1Char('B')) && listed);
        return !(inRoom && outside &&
                 !st.ask(QStringLiteral("此课室不在所限定的课室之中，您仍然希望继续吗？")));
    };
    rules.sameDayFree = [&st](const HandLesson &l, int day) {
        return engine::ChkLessonDay(st, l.lx, l.kid, l.bans, l.w12, day, l.conbid);
    };
    rules.busyRoomName = QStringLiteral("此课室");
    rules.room = [&ms](const HandLesson &l) {
        // A lesson needing no room writes nothing, so it keeps whatever roomid it already had.
        if (l.rooms.startsWith(QLatin1Char('D'))) return RoomWrite{};
        return RoomWrite{true, ms.curroom, true, ms.roomName()};
    };
    return placeByHand(st, conbid, xq, jieno, rules);
}

} // namespace manual
