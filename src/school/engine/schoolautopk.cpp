#include "schoolautopk.h"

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
#include "progress.h"
#include "schooloccupancy.h"
#include "schooloptions.h"
#include "schoolsplit.h"
#include "slotcode.h"

namespace school
{

using engine::applyRuleCodes;
using engine::CandSet;
using engine::Code;
using engine::removeMasked;
using engine::toCodes;

namespace
{

struct Lesson {
    int conbid = 0, conaid = 0, jsid = 0, lx = 0, kid = 0, js = 0, w12 = 0;
    QString storedBans;                       // as the table holds it: what other lessons' tests compare with
    QString bans, banc, lesson, rooms, times; // trimmed
};

struct Room {
    int roomid = 0;
    QString name;
};

} // namespace

bool autopk(shell::AppState &st, const engine::AutopkContext &ctx)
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
    if (!engine::decomposeFirst(
            st, progress, [](shell::AppState &s, shell::Progress *p) { return splitcona(s, 0, p); },
            windowOpen))
        return false;

    // The run stays on the timetable that was open when it started.
    const int kbid = st.kbid;
    const QString cona = st.cona(), conb = st.conb();
    QSqlQuery q =
        db.query(QStringLiteral("select conbid,conaid,jsid,lx,bans,banc,lesson,kid,js,w12,rooms,times "
                                "from %1 where flag=0 order by substr(times,1,1),substr(rooms,1,1),"
                                "length(times),js desc,conbid")
                     .arg(conb));
    if (!q.isActive()) return giveUp(db.lastError());
    QVector<Lesson> lessons;
    while (q.next()) {
        Lesson l;
        l.conbid = q.value(0).toInt();
        l.conaid = q.value(1).toInt();
        l.jsid = q.value(2).toInt();
        l.lx = q.value(3).toInt();
        l.storedBans = q.value(4).toString();
        l.bans = shell::Trim(l.storedBans);
        l.banc = shell::Trim(q.value(5).toString());
        l.lesson = shell::Trim(q.value(6).toString());
        l.kid = q.value(7).toInt();
        l.js = q.value(8).toInt();
        l.w12 = q.value(9).toInt();
        l.rooms = shell::Trim(q.value(10).toString());
        l.times = shell::Trim(q.value(11).toString());
        lessons.append(l);
    }
    q.finish();
    const int n = int(lessons.size());
    if (n == 0) return giveUp(QStringLiteral("没有需要排课的条件，排课不成功！"));

    st.pkrunning = true;
    const SchoolSchedOptions opt =
        st.settings ? SchoolSchedOptions::read(*st.settings) : SchoolSchedOptions();
    // The periods and days of the timetable the run started on, whatever a command does meanwhile.
    shell::AppState week;
    week.js1 = st.js1;
    week.js2 = st.js2;
    week.js3 = st.js3;
    for (int d = 1; d <= 7; ++d)
        week.days[d] = st.days[d];
    const QString all = engine::allslots(week);
    const int periods = week.js1 + week.js2 + week.js3;

    // Everything the tests ask of the database, read once.
    SchoolOccupancy occ;
    QVector<Room> rooms;
    QHash<int, QString> rules; // course id -> times of its first rule
    bool loaded = occ.load(db, cona, conb);
    {
        QSqlQuery r = db.query(QStringLiteral("select roomid,name from zdroom order by roomid"));
        loaded = loaded && r.isActive();
        while (r.next())
            rooms.append({r.value(0).toInt(), r.value(1).toString()});
        if (opt.useRule == 1) {
            QSqlQuery g = db.query(QStringLiteral("select kid,times from rule order by gzid"));
            loaded = loaded && g.isActive();
            while (g.next())
                if (!rules.contains(g.value(0).toInt()))
                    rules.insert(g.value(0).toInt(), g.value(1).toString());
        }
    }
    if (!loaded) return giveUp(db.lastError());

    QSqlQuery write(db.handle());
    write.prepare(
        QStringLiteral("update %1 set flag=1,roomid=?,room=?,xq=?,jieno=? where conbid=?").arg(conb));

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
    QString label;                 // the current lesson's progress text
    int slotNo = 0, slotCount = 0; // position in the pass's list, when inside the slot loop
    int bar = 0, bar2 = 0;
    auto yieldNow = [&]() {
        if (inTx && !db.commit()) {
            failure = db.lastError();
            db.rollback();
        }
        inTx = false;
        if (progress && failure.isEmpty()) {
            if (slotCount == 0) {
                progress->setLabel(label);
                progress->setBar(bar);
            } else {
                progress->setBar2(bar2);
                progress->setLabel(label + QStringLiteral("  %1/%2").arg(slotNo).arg(slotCount));
            }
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

    static const QString parity = QStringLiteral("全单双");
    static const QString pe = QStringLiteral("体育");
    engine::BusyMask mask;
    CandSet member;
    QHash<QString, QVector<Code>> timeCache;
    QVector<const Room *> lessonRooms;
    QVector<Code> cand;
    const engine::WeekBits everyWeek; // school lessons are taught every week of the term
    bool stopped = false;
    for (int i = 0; i < n && !stopped && failure.isEmpty(); ++i) {
        const Lesson &l = lessons.at(i);
        label = l.banc + QLatin1Char('/') + l.lesson + QLatin1Char('/') + QString::number(l.js) +
                QStringLiteral("节/") + (l.w12 >= 0 && l.w12 <= 2 ? parity.mid(l.w12, 1) : QString()) +
                QStringLiteral("周");
        slotCount = 0;
        bar = int(float(i) / float(n) * 100);
        tick();
        if (!failure.isEmpty()) break;

        // Code "A": the class's own room, one pass without a special room; otherwise the listed rooms in
        // the order of the room table.
        const bool ownRoom = l.rooms.left(1) == QLatin1String("A");
        lessonRooms.clear();
        if (!ownRoom) {
            const QString list = l.rooms.mid(1);
            for (const Room &r : std::as_const(rooms))
                if (list.contains(QLatin1Char(':') + QString::number(r.roomid) + QLatin1Char(':')))
                    lessonRooms.append(&r);
            if (lessonRooms.isEmpty()) continue;
        }

        // The lesson's candidate list, kept for every room pass.
        auto cached = timeCache.constFind(l.times);
        if (cached == timeCache.constEnd())
            cached = timeCache.insert(l.times, toCodes(engine::timeCandidates(l.times, all)));
        QVector<Code> saved = *cached;
        mask.clear();
        if (l.jsid > 0) occ.shared().collectBusy(engine::BusyOf::Teacher, l.jsid, l.w12, everyWeek, mask);
        for (const int id : engine::banlist(l.bans))
            occ.shared().collectBusy(engine::BusyOf::Class, id, l.w12, everyWeek, mask);
        removeMasked(saved, mask);
        if (opt.useRule == 1) applyRuleCodes(saved, rules.value(l.kid));
        if (opt.moreADay == 0)
            if (const QVector<int> *days = occ.lessonDays(l.kid, l.bans))
                saved.erase(std::remove_if(saved.begin(), saved.end(),
                                           [&](const Code &x) {
                                               return x.canon && x.p >= 1 && x.p <= periods &&
                                                      days->contains(x.xq);
                                           }),
                            saved.end());
        // A lesson without candidates is passed over without a look at the stop flag.
        if (saved.isEmpty()) continue;

        const bool isPe = l.lesson.contains(pe);
        const int passes = ownRoom ? 1 : int(lessonRooms.size());
        bool done = false;
        for (int k = 0; k < passes && !done && !stopped; ++k) {
            const Room *room = ownRoom ? nullptr : lessonRooms.at(k);
            cand = saved;
            if (room) {
                mask.clear();
                occ.shared().collectBusy(engine::BusyOf::Room, room->roomid, l.w12, everyWeek, mask);
                removeMasked(cand, mask);
            }
            member.build(cand);
            const int m = int(cand.size());
            for (int idx = 0; idx < m; ++idx) {
                slotNo = idx + 1;
                slotCount = m;
                bar2 = (idx + 1) * 100 / m;
                tick();
                if (!st.pkrunning || !failure.isEmpty()) {
                    stopped = true;
                    break;
                }
                const int xq = cand.at(idx).xq, jieno = cand.at(idx).p;
                if (!engine::keepsInPart(week, jieno, l.js)) continue;
                if (l.js > 1) {
                    bool free = true;
                    for (int p = jieno; p <= jieno + l.js - 1 && free; ++p)
                        free = member.has(xq, p);
                    if (!free) continue;
                }
                if (opt.tykNum > 0 && isPe && !occ.shared().tykNum(opt.tykNum, l.kid, xq, jieno)) continue;
                if (opt.autoRule2 == 1 && xq > 1 && !occ.shared().spread(l.conaid, xq, jieno)) continue;
                if (opt.autoRule1 == 1 && l.jsid > 0 && !occ.jsAdjacent(l.jsid, xq, jieno, l.js)) continue;

                // The slot is taken.
                write.bindValue(0, room ? room->roomid : 0);
                write.bindValue(1, room ? room->name : QString(QLatin1String("")));
                write.bindValue(2, xq);
                write.bindValue(3, jieno);
                write.bindValue(4, l.conbid);
                if (!write.exec()) {
                    failure = write.lastError().text();
                    stopped = true;
                    break;
                }
                engine::PlacedLesson pl;
                pl.conbid = l.conbid;
                pl.conaid = l.conaid;
                pl.jsid = l.jsid;
                pl.lx = l.lx;
                pl.kid = l.kid;
                pl.js = l.js;
                pl.w12 = l.w12;
                pl.roomid = room ? room->roomid : 0;
                pl.xq = xq;
                pl.jieno = jieno;
                pl.bans = l.storedBans;
                occ.add(pl);
                done = true;
                break;
            }
        }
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
    return stateWritten;
}

} // namespace school
