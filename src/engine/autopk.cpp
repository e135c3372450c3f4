#include "autopk.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "appstate.h"
#include "candcodes.h"
#include "candidates.h"
#include "checks.h"
#include "kcbcomm.h"
#include "occupancy.h"
#include "progress.h"
#include "slotcode.h"
#include "splitcona.h"

namespace engine
{

namespace
{

struct Lesson {
    int conbid = 0, conaid = 0, jsid = 0, lx = 0, kid = 0, js = 0, w12 = 0, roomid = 0;
    int qyid = 0, allren = 0;
    bool hasQyid = false, hasAllren = false;
    QString bans, banc, lesson, rooms, times;
    WeekBits weeks;
};

struct Room {
    int roomid = 0;
    QString name;
    int seat = 0;
    int qyid = 0;
    bool hasQyid = false;
};

void startCutCodes(const shell::AppState &st, int js, QVector<Code> &cand)
{
    int wanted = 0;
    if (js == 4 && st.js1 >= 4)
        wanted = 1;
    else if (js == 3 && st.js2 == 3)
        wanted = st.js1 + 1;
    if (wanted == 0) return;
    for (qsizetype k = 0; k < cand.size(); ++k)
        if (cand.at(k).p == wanted) {
            cand.remove(0, k);
            return;
        }
}

// Ids a room list holds as ":id:".
QVector<int> listedIds(const QString &list)
{
    QVector<int> ids;
    const QStringList parts = list.split(QLatin1Char(':'));
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        bool ok = false;
        const int id = parts.at(i).toInt(&ok);
        if (ok && QString::number(id) == parts.at(i)) ids.append(id);
    }
    return ids;
}

// The rooms of the data file, fewest seats first (equal seats in the order they were entered), all of them
// and by area.
struct RoomTable {
    QVector<Room> all;
    QHash<int, QVector<const Room *>> byArea;
    void index()
    {
        for (const Room &r : std::as_const(all))
            if (r.hasQyid) byArea[r.qyid].append(&r);
    }
};

// The rooms a lesson may use, in the order they are tried.
void roomsFor(const Lesson &l, const RoomTable &rooms, bool nearflag, bool &needsRoom,
              std::vector<const Room *> &out)
{
    out.clear();
    const QChar kind = l.rooms.isEmpty() ? QChar() : l.rooms.at(0);
    needsRoom = kind == u'A' || kind == u'B' || kind == u'C';
    if (!needsRoom || !l.hasAllren) return;
    const bool inArea = nearflag && kind != u'A';
    if (inArea && !l.hasQyid) return;
    const QVector<int> listed = kind == u'C' ? QVector<int>() : listedIds(l.rooms.mid(1));
    auto fits = [&](const Room &r) {
        return r.seat >= l.allren && (kind == u'C' || listed.contains(r.roomid) == (kind == u'A'));
    };
    if (inArea) {
        const auto it = rooms.byArea.constFind(l.qyid);
        if (it == rooms.byArea.constEnd()) return;
        auto first = std::lower_bound(it->begin(), it->end(), l.allren,
                                      [](const Room *r, int seats) { return r->seat < seats; });
        for (auto r = first; r != it->end(); ++r)
            if (fits(**r)) out.push_back(*r);
    } else {
        auto first = std::lower_bound(rooms.all.begin(), rooms.all.end(), l.allren,
                                      [](const Room &r, int seats) { return r.seat < seats; });
        for (auto r = first; r != rooms.all.end(); ++r)
            if (fits(*r)) out.push_back(&*r);
    }
}

} // namespace

bool autopk(shell::AppState &st, int conbid, const AutopkContext &ctx)
{
    if (!st.conn) return false;
    const shell::SchedulingRunScope running(st);
    platform::Db &db = *st.conn;
    shell::Progress *progress = ctx.progress;

    bool windowOpen = false; // left open by the decomposition
    auto giveUp = [&](const QString &message) {
        if (windowOpen) progress->close();
        st.warn(message);
        return false;
    };
    if (!decomposeFirst(
            st, progress, [](shell::AppState &s, shell::Progress *p) { return splitcona(s, 0, p); },
            windowOpen))
        return false;

    // The run stays on the timetable that was open when it started.
    const int kbid = st.kbid;
    const QString conb = QStringLiteral("conb") + QString::number(kbid);
    const QString columns =
        QStringLiteral("conbid,conaid,jsid,bans,lx,banc,lesson,weeks2,kid,js,w12,rooms,qyid,"
                       "allren,times,roomid");
    QSqlQuery q =
        conbid == 0
            ? db.query(QStringLiteral("select %1 from %2 where flag=0 and conaid>0 order by "
                                      "substr(rooms,1,1),substr(times,1,1),length(rooms),length(times),"
                                      "js desc,allren,conbid")
                           .arg(columns, conb))
            : db.query(QStringLiteral("select %1 from %2 where flag=0 and conbid=?").arg(columns, conb),
                       {conbid});
    if (!q.isActive()) return giveUp(db.lastError());
    QVector<Lesson> lessons;
    while (q.next()) {
        Lesson l;
        l.conbid = q.value(0).toInt();
        l.conaid = q.value(1).toInt();
        l.jsid = q.value(2).toInt();
        l.bans = q.value(3).toString();
        l.lx = q.value(4).toInt();
        l.banc = shell::Trim(q.value(5).toString());
        l.lesson = q.value(6).toString();
        l.weeks = WeekBits::from(q.value(7).toString());
        l.kid = q.value(8).toInt();
        l.js = q.value(9).toInt();
        l.w12 = q.value(10).toInt();
        l.rooms = shell::Trim(q.value(11).toString());
        l.hasQyid = !q.value(12).isNull();
        l.qyid = q.value(12).toInt();
        l.hasAllren = !q.value(13).isNull();
        l.allren = q.value(13).toInt();
        l.times = shell::Trim(q.value(14).toString());
        l.roomid = q.value(15).toInt();
        lessons.append(l);
    }
    q.finish();
    const int n = int(lessons.size());
    if (n == 0) return giveUp(QStringLiteral("没有需要排课的条件，排课不成功！"));

    const SchedOptions opt = st.settings ? SchedOptions::read(*st.settings) : SchedOptions();
    st.nearflag = opt.nearOpt == 1;
    st.pkrunning = true;
    // The periods and days of the timetable the run started on, whatever a command does meanwhile.
    shell::AppState week;
    week.js1 = st.js1;
    week.js2 = st.js2;
    week.js3 = st.js3;
    for (int d = 1; d <= 7; ++d)
        week.days[d] = st.days[d];
    week.ndays = st.ndays;
    const QString all = allslots(week);
    const int periods = week.js1 + week.js2 + week.js3;

    // Everything the tests ask of the database, read once.
    Occupancy occ;
    RoomTable rooms;
    QHash<int, QString> rules; // course id -> times of its first rule
    bool loaded = occ.load(db, conb);
    {
        QSqlQuery r =
            db.query(QStringLiteral("select roomid,name,seat,qyid from zdroom where seat is not null "
                                    "order by seat,roomid"));
        loaded = loaded && r.isActive();
        while (r.next())
            rooms.all.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toInt(),
                              r.value(3).toInt(), !r.value(3).isNull()});
        rooms.index();
        if (opt.useRule == 1) {
            QSqlQuery g = db.query(QStringLiteral("select kid,times from rule order by gzid"));
            while (g.next())
                if (!rules.contains(g.value(0).toInt()))
                    rules.insert(g.value(0).toInt(), g.value(1).toString());
        }
    }
    if (!loaded) return giveUp(db.lastError());

    QSqlQuery withRoom(db.handle()), withoutRoom(db.handle());
    withRoom.prepare(
        QStringLiteral("update %1 set flag=1,roomid=?,room=?,xq=?,jieno=? where conbid=?").arg(conb));
    withoutRoom.prepare(QStringLiteral("update %1 set flag=1,room=?,xq=?,jieno=? where conbid=?").arg(conb));

    if (progress) {
        progress->show();
        progress->setBar2Visible(true);
    }

    // Placements go to the file in batches: each batch is committed when the event loop gets its turn, so a
    // stop keeps everything placed so far and a crash leaves a consistent file.
    QString failure;
    bool inTx = db.begin();
    if (!inTx) failure = db.lastError();
    QElapsedTimer clock;
    clock.start();
    unsigned ticks = 0;
    const Lesson *current = nullptr; // the lesson whose progress text the window shows
    int slotNo = 0, slotCount = 0;   // position in the candidate list, when inside the slot loop
    int bar = 0, bar2 = 0;
    static const QString parity = QStringLiteral("全单双");
    auto yieldNow = [&]() {
        if (inTx && !db.commit()) {
            failure = db.lastError();
            db.rollback();
        }
        inTx = false;
        if (progress && failure.isEmpty()) {
            const Lesson &l = *current;
            const QString label = l.banc + QLatin1Char('/') + l.lesson + QLatin1Char('/') +
                                  QString::number(l.js) + QStringLiteral("节/") +
                                  (l.w12 >= 0 && l.w12 <= 2 ? parity.mid(l.w12, 1) : QString()) +
                                  QStringLiteral("周");
            progress->setLabel(slotCount == 0 ? label
                                              : label + QStringLiteral("  %1/%2").arg(slotNo).arg(slotCount));
            progress->setBar(bar);
            progress->setBar2(bar2);
            progress->yield();
        }
        clock.restart();
        if (failure.isEmpty()) {
            inTx = db.begin();
            if (!inTx) failure = db.lastError();
        }
    };
    auto tick = [&]() {
        if (ctx.yieldIntervalMs > 0 && ((++ticks & 63) != 0 || clock.elapsed() < ctx.yieldIntervalMs)) return;
        yieldNow();
    };

    static const QString weekdays = QStringLiteral("一二三四五六日");
    bool placedOne = false;
    BusyMask mask;
    CandSet member;
    QHash<QString, QVector<Code>> timeCache[2];
    std::vector<const Room *> lessonRooms;
    std::vector<quint64> failedSets;
    QVector<Code> cand;
    for (int i = 0; i < n && failure.isEmpty(); ++i) {
        const Lesson &l = lessons.at(i);
        current = &l;
        slotCount = 0;
        bar = int(float(i) / float(n) * 100);
        tick();
        if (!failure.isEmpty()) break;

        bool needsRoom = false;
        roomsFor(l, rooms, st.nearflag, needsRoom, lessonRooms);

        // The time restriction and the evening rules give the same list for the same text.
        const bool peEvening = opt.tykNight == 1 && isPeLesson(l.lesson, l.kid);
        auto cached = timeCache[peEvening ? 1 : 0].constFind(l.times);
        if (cached == timeCache[peEvening ? 1 : 0].constEnd()) {
            QString c = timeCandidates(l.times, all);
            if (peEvening) c = removeEvening(week, c);
            if (opt.notNight == 1) c = removeEvening(week, c);
            cached = timeCache[peEvening ? 1 : 0].insert(l.times, toCodes(c));
        }
        QVector<Code> saved = *cached;
        mask.clear();
        if (l.jsid > 0) occ.collectBusy(BusyOf::Teacher, l.jsid, l.w12, l.weeks, mask);
        const QList<int> classes = banlist(l.bans);
        if (l.kid < 20000)
            for (const int id : classes)
                occ.collectBusy(BusyOf::Class, id, l.w12, l.weeks, mask);
        removeMasked(saved, mask);
        if (opt.useRule == 1) applyRuleCodes(saved, rules.value(l.kid >= 20000 ? 20000 : l.kid));
        if (opt.moreADay == 0)
            if (const QVector<int> *days = occ.sameLessonDays(l.lx, l.kid, l.bans))
                saved.erase(std::remove_if(saved.begin(), saved.end(),
                                           [&](const Code &x) {
                                               return x.canon && x.p >= 1 && x.p <= periods &&
                                                      days->contains(x.xq);
                                           }),
                            saved.end());
        // A lesson without candidates is passed over without a look at the stop flag.
        if (saved.isEmpty()) continue;

        const bool pe = l.lesson.contains(QStringLiteral("体育"));
        const int m = needsRoom ? int(lessonRooms.size()) : 1;
        bool stopped = false, done = false;
        // The list a room gives depends only on which saved codes it leaves, so a room leaving the same
        // codes as one that failed fails too (its slots are passed over, as they would all be rejected).
        const bool memo = ctx.yieldIntervalMs > 0 && saved.size() <= 64;
        failedSets.clear();
        // The saved codes as periods per weekday, when all of them can be written so.
        quint64 savedBits[BusyMask::kDays] = {};
        bool savedSimple = true;
        for (const Code &c : std::as_const(saved)) {
            if (c.canon && c.xq >= 0 && c.xq < BusyMask::kDays && c.p >= 0 && c.p < 64)
                savedBits[c.xq] |= quint64(1) << c.p;
            else
                savedSimple = false;
        }
        for (int k = 1; k <= m && !done && !stopped; ++k) {
            const Room *room = needsRoom ? lessonRooms.at(k - 1) : nullptr;
            bar2 = k * 100 / m;
            quint64 survivors = 0;
            if (room) {
                mask.clear();
                occ.collectBusy(BusyOf::Room, room->roomid, l.w12, l.weeks, mask);
                if (savedSimple && mask.extra.isEmpty()) {
                    bool anyLeft = false;
                    for (int d = 0; d < BusyMask::kDays && !anyLeft; ++d)
                        anyLeft = (savedBits[d] & ~mask.bits[d]) != 0;
                    if (!anyLeft) continue; // the room is taken at every saved code: an empty list
                }
                cand.clear();
                for (qsizetype x = 0; x < saved.size(); ++x) {
                    const Code &c = saved.at(x);
                    if (c.canon && mask.has(c.xq, c.p)) continue;
                    cand.append(c);
                    if (x < 64) survivors |= quint64(1) << x;
                }
                if (cand.isEmpty()) continue;
                if (memo && std::find(failedSets.begin(), failedSets.end(), survivors) != failedSets.end())
                    continue;
            } else {
                cand = saved;
            }
            startCutCodes(week, l.js, cand);
            member.build(cand);
            const int count = int(cand.size());
            for (int idx = 0; idx < count; ++idx) {
                slotNo = idx + 1;
                slotCount = count;
                tick();
                if (!st.pkrunning || !failure.isEmpty()) {
                    stopped = true;
                    break;
                }
                const int xq = cand.at(idx).xq, jieno = cand.at(idx).p;
                if (!keepsInPart(week, jieno, l.js)) continue;
                bool free = true;
                for (int p = jieno; p <= jieno + l.js - 1 && free; ++p)
                    free = member.has(xq, p);
                if (!free) continue;
                if (l.kid >= 20000) {
                    for (const int id : classes)
                        if (!(free = occ.banFree(id, xq, jieno, l.js, l.w12))) break;
                    if (!free) continue;
                }
                if (opt.tykNum > 0 && pe && !occ.tykNum(opt.tykNum, l.kid, xq, jieno)) continue;
                if (opt.autoRule2 == 1 && xq > 1 && xq < week.ndays && !occ.spread(l.conaid, xq, jieno))
                    continue;
                if (opt.sckAfterJsk == 1 && l.lx == 2 && xq < week.ndays && !occ.jskBefore(l.kid, xq, jieno))
                    continue;

                // The slot is taken.
                const QString roomName = room ? room->name : QString(QLatin1String(""));
                QSqlQuery &w = room ? withRoom : withoutRoom;
                int b = 0;
                if (room) w.bindValue(b++, room->roomid);
                w.bindValue(b++, roomName);
                w.bindValue(b++, xq);
                w.bindValue(b++, jieno);
                w.bindValue(b++, l.conbid);
                if (!w.exec()) {
                    failure = w.lastError().text();
                    stopped = true;
                    break;
                }
                PlacedLesson pl;
                pl.conbid = l.conbid;
                pl.conaid = l.conaid;
                pl.jsid = l.jsid;
                pl.lx = l.lx;
                pl.kid = l.kid;
                pl.js = l.js;
                pl.w12 = l.w12;
                pl.roomid = room ? room->roomid : l.roomid;
                pl.xq = xq;
                pl.jieno = jieno;
                pl.bans = l.bans;
                pl.weeks = l.weeks;
                occ.add(pl);
                done = true;
                if (conbid > 0) {
                    placedOne = true;
                    if (inTx) {
                        if (!db.commit()) {
                            failure = db.lastError();
                            db.rollback();
                            placedOne = false;
                        }
                        inTx = false;
                    }
                    if (failure.isEmpty())
                        st.warn(QStringLiteral("此条件已成功排入到课室：") + roomName +
                                QStringLiteral("，时间：星期") +
                                (xq >= 1 && xq <= 7 ? weekdays.mid(xq - 1, 1) : QString()) +
                                QStringLiteral("第") + QString::number(jieno) + QStringLiteral("节"));
                }
                break;
            }
            if (room && memo && !done && !stopped) failedSets.push_back(survivors);
        }
        if (stopped) break;
    }

    if (inTx && !db.commit()) {
        failure = db.lastError();
        db.rollback();
    }
    if (progress) {
        progress->setBar2Visible(false);
        progress->close();
    }
    // Stopped, finished or failed, the run leaves the timetable scheduled with what it placed.
    const bool stateWritten = db.exec(QStringLiteral("update info set curzt=2 where kbid=?"), {kbid});
    if (!stateWritten && failure.isEmpty()) failure = db.lastError();
    if (!failure.isEmpty()) st.warn(failure);
    if (stateWritten && st.kbid == kbid) st.curzt = 2;
    if (ctx.showStatistics) ctx.showStatistics();
    if (!failure.isEmpty()) return false;
    return conbid == 0 ? true : placedOne;
}

bool autopk(shell::AppState &st, int conbid, shell::Progress *progress,
            const std::function<void()> &showStatistics)
{
    AutopkContext ctx;
    ctx.progress = progress;
    ctx.showStatistics = showStatistics;
    return autopk(st, conbid, ctx);
}

} // namespace engine
