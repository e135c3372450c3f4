#include "school/manual/schoolmanplace.h"

#include "manual/candidatemark.h"
#include "school/engine/schoolchecks.h"
#include "shell/appstate.h"
#include "shell/idlist.h"

namespace school
{

using manual::HandLesson;
using manual::PlaceResult;

PlaceResult manChkconb(shell::AppState &st, const SchoolGridChoice &ch, int conbid, int xq, int jieno)
{
    // No seat or area questions here: the room tests compare the kind of the shown grid with the lesson's
    // room code, and a placement never writes the room name.
    const bool isClass = ch.isClass();
    const bool isRoom = ch.isRoom();
    const int shown = ch.curroom;
    manual::HandRules rules;
    rules.roomChecks = [&st, isClass, isRoom, shown](const HandLesson &l) {
        const bool ownRoom = l.rooms.startsWith(QLatin1Char('A'));
        const bool specialRoom = l.rooms.startsWith(QLatin1Char('B'));
        if (isClass && specialRoom &&
            !st.ask(
                QStringLiteral("此课程需要安排在专用课室，但当前课室不是专用室，您仍然希望安排在这里吗？")))
            return false;
        if (isRoom && ownRoom &&
            !st.ask(QStringLiteral("此课程要安排在本班课室，您仍然希望安排此专用课室给它吗？")))
            return false;
        if (isClass && ownRoom && !shell::IdList(l.bans).contains(shown)) {
            st.warn(QStringLiteral("此课室不是当前条件的班课室！"));
            return false;
        }
        return !(isRoom && specialRoom && !shell::IdList(l.rooms).contains(shown) &&
                 !st.ask(QStringLiteral("此专用课室不在所限定的专用室之中，您仍然希望继续吗？")));
    };
    // Fixed lessons are set where the user wants them: the once-a-day rule does not apply to them. A lesson
    // whose condition id is missing is no fixed lesson.
    rules.sameDayFree = [&st](const HandLesson &l, int day) {
        return l.fixed ? engine::Answer::of(true)
                       : school::ChkLessonDay(st, l.kid, l.bans.trimmed(), l.w12, day, l.conbid);
    };
    rules.busyRoomName = QStringLiteral("此专用课室");
    const int roomid = ch.curroom;
    rules.room = [isRoom, roomid](const HandLesson &) {
        return isRoom ? manual::RoomWrite{true, roomid, false, QString()} : manual::RoomWrite{};
    };
    return manual::placeByHand(st, conbid, xq, jieno, rules);
}

int manBeginChk(const shell::AppState &st, platform::GridModel &g, const SchoolGridChoice &ch, int conbid)
{
    if (!st.conn || ch.curroom == 0) return 0;
    // No marks where the lesson's room rule and the shown grid disagree.
    manual::MarkRules rules;
    rules.marksGrid = [&ch](const HandLesson &l) {
        const int shown = ch.curroom;
        const bool ownRoom = l.rooms.startsWith(QLatin1Char('A'));
        const bool specialRoom = l.rooms.startsWith(QLatin1Char('B'));
        if (ch.isRoom() && specialRoom && !shell::IdList(l.rooms).contains(shown)) return false;
        if (ch.isRoom() && ownRoom) return false;
        if (ch.isClass() && ownRoom && !shell::IdList(l.bans).contains(shown)) return false;
        return !(ch.isClass() && specialRoom);
    };
    rules.emptyCellsOnly = false;
    return manual::markCandidates(st, g, conbid, rules);
}

} // namespace school
