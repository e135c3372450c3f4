// The automatic scheduler: its choices on small fixtures, its run protocol, and a comparison with a plain
// reference that asks the database every question on generated timetables.
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QtTest>

#include "engine/autopk.h"
#include "engine/candidates.h"
#include "engine/checks.h"
#include "engine/rules.h"
#include "engine/slotcode.h"
#include "engine/splitcona.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/options.h"
#include "support/builders.h"
#include "support/placements.h"
#include "support/progressrecorder.h"
#include "support/referencesteps.h"
#include "support/separaterows.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// The plain scheduler the real one must match placement for placement: the lessons in the order of their
// room and time restrictions (fewest choices first), for each the candidate slots less those its teacher,
// classes and room are busy in, asked of the lesson table by one query each; rooms by seats (and area), the
// slots from left to right, the first that passes the evening, PE, spacing and lecture-before-practical
// checks taken; every placement written at once, nothing ever moved.
void reference(shell::AppState &st)
{
    // The lesson table is named per timetable, so every query below formats conb() into its text
    // rather than using a fixed table name.
    platform::Db &db = *st.conn;
    const QString conb = st.conb();
    // Only decomposed lessons not yet placed are read (flag=0, conaid>0); fixed lessons with
    // conaid 0 are left alone but still count as busy. The order puts lessons by the kind of room
    // and time restriction first, then shorter room and time lists, longer blocks (js desc) and
    // student count before others. conbid last makes the order total, so two runs visit lessons
    // identically.
    platform::DbQuery q =
        db.query(QString("select * from %1 where flag=0 and conaid>0 order by substr(rooms,1,1),"
                         "substr(times,1,1),length(rooms),length(times),js desc,allren,conbid")
                     .arg(conb));
    // All rows are read before anything is written, because each placement updates this same table
    // and a cursor still open over it could otherwise see the change.
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    // The options are read once for the whole run, so every lesson is judged under the same
    // settings.
    const engine::SchedOptions opt = engine::SchedOptions::read(*st.settings);
    // The area rule only narrows kinds B and C below; a kind A list names its rooms and may reach
    // another area.
    const bool nearflag = opt.nearOpt == 1;
    const shell::WeekShape week = shell::WeekShape::of(st);
    // Every slot of the week shape; the lesson's own time restriction narrows this string rather
    // than a fixed list.
    const QString all = engine::allslots(week);
    for (const QSqlRecord &r : rows) {
        const int conaid = r.value("conaid").toInt(), conbid = r.value("conbid").toInt();
        const int jsid = r.value("jsid").toInt(), lx = r.value("lx").toInt(), kid = r.value("kid").toInt();
        const int js = r.value("js").toInt(), w12 = r.value("w12").toInt(),
                  allren = r.value("allren").toInt();
        const int qyid = r.value("qyid").toInt();
        const QString bans = r.value("bans").toString(), lesson = r.value("lesson").toString();
        const QString weeks2 = r.value("weeks2").toString();
        // rooms is a kind letter followed by a colon-delimited id list, e.g. "A:1:" gives kind "A"
        // and list ":1:".
        const QString rooms = shell::Trim(r.value("rooms").toString());
        const QString kind = rooms.left(1), list = rooms.mid(1);
        QString roomSql;
        QVariantList roomBinds;
        // instr on ':'||roomid||':' finds whole ids only. With ":7:1:x:1:", room 1 matches once
        // despite being listed twice, and 7 or x match no room.
        if (kind == "A") {
            roomSql = "select roomid,name from zdroom where seat>=? and instr(?,':'||roomid||':')>0 order by "
                      "seat,roomid";
            // Bind order follows the placeholders: seat limit first, then the list.
            roomBinds = {allren, list};
        } else if (kind == "B") {
            roomSql =
                QString("select roomid,name from zdroom where %1 seat>=? and instr(?,':'||roomid||':')=0 "
                        "order by seat,roomid")
                    .arg(nearflag ? "qyid=? and" : "");
            // qyid comes first because its clause is placed ahead of seat>=? in the text.
            roomBinds = nearflag ? QVariantList{qyid, allren, list} : QVariantList{allren, list};
        } else if (kind == "C") {
            roomSql = QString("select roomid,name from zdroom where %1 seat>=? order by seat,roomid")
                          .arg(nearflag ? "qyid=? and" : "");
            roomBinds = nearflag ? QVariantList{qyid, allren} : QVariantList{allren};
        }
        QString cand = engine::timeCandidates(r.value("times").toString(), all);
        // TykNight keeps only lessons that isPeLesson accepts off the evening, while NotNight
        // applies to every lesson.
        if (opt.tykNight == 1 && engine::isPeLesson(lesson, kid)) cand = engine::removeEvening(week, cand);
        if (opt.notNight == 1) cand = engine::removeEvening(week, cand);
        // jsid 0 stands for a lesson without a teacher, so there is nothing to remove for it.
        if (jsid > 0) cand = refsteps::removeBusy(st, engine::BusyOf::Teacher, jsid, w12, weeks2, cand);
        // Below kPeCourseId the classes' busy slots are struck out up front, once per class. From
        // kPeCourseId up, each class is instead asked at each slot with IsBanFree, further down.
        if (kid < engine::kPeCourseId)
            for (const int id : shell::IdList::readLeftToRight(bans))
                cand = refsteps::removeBusy(st, engine::BusyOf::Class, id, w12, weeks2, cand);
        // ruleTimes gives the course's rule times (rulesOfPe shows 30000 getting the rule stored
        // under 20000), and applyRule narrows the candidates to them.
        if (opt.useRule == 1) cand = engine::applyRule(cand, refsteps::ruleTimes(st, kid));
        // This step applies only when MoreADay is 0; it is given the lesson type, the course and
        // the classes.
        if (opt.moreADay == 0) cand = refsteps::removeSameDay(st, lx, kid, bans, cand);
        QList<QPair<int, QString>> roomList;
        if (!roomSql.isEmpty()) {
            platform::DbQuery rq = db.query(roomSql, roomBinds);
            while (rq.next())
                roomList.append({rq.value(0).toInt(), rq.value(1).toString()});
        } else {
            // A sentinel room id of -1 with an empty name makes the slot loop run once. The update
            // then leaves roomid untouched and writes an empty room.
            roomList.append({-1, QString("")});
        }
        // Room busy times differ from room to room, so each room starts again from the
        // room-independent candidates kept here.
        const QString saved = cand;
        bool done = false;
        // Rooms come in seat order, then by id. A bigger room is tried only when no slot passes in
        // a smaller one (smallestRoomFirst), so room choice outranks slot choice.
        for (const auto &[roomid, name] : roomList) {
            cand = saved;
            if (roomid >= 0) cand = refsteps::removeBusy(st, engine::BusyOf::Room, roomid, w12, weeks2, cand);
            cand = engine::startCuts(week, js, cand);
            // !done stops the scan as soon as the lesson is written. cand does not change inside
            // the loop, so the count stays the same.
            for (int k = 0; k < engine::slotCount(cand) && !done; ++k) {
                int xq = 0, jieno = 0;
                // decodeslot fills the weekday and period that the update stores as xq and jieno.
                engine::decodeslot(engine::slotAt(cand, k), xq, jieno);
                // The js periods must stay inside one part of the day and must all still be
                // candidates; otherwise this start is skipped, not the lesson.
                if (!week.inOnePart(jieno, js) || !engine::blockFree(cand, xq, jieno, js)) continue;
                bool ok = true;
                // For PE courses, each class of the lesson must be free for the whole block in
                // week pattern w12.
                if (kid >= engine::kPeCourseId)
                    for (const int id : shell::IdList::readLeftToRight(bans))
                        ok = ok && engine::IsBanFree(st, id, xq, jieno, js, w12).yes();
                if (!ok) continue;
                // This check goes by the course name containing the PE characters, not by kid.
                if (opt.tykNum > 0 && lesson.contains("体育") &&
                    !engine::ChkTykNum(st, opt.tykNum, kid, xq, jieno).yes())
                    continue;
                // The spread check is skipped on the first day and on day ndays.
                if (opt.autoRule2 == 1 && xq > 1 && xq < st.ndays &&
                    !engine::ChkSpread(st, conaid, xq, jieno).yes())
                    continue;
                // Practicals (lx 2) on day ndays skip the check. A practical with no lecture can
                // therefore only land on the last weekday (practicalAfterLecture).
                if (opt.sckAfterJsk == 1 && lx == 2 && xq < st.ndays &&
                    !engine::ChkJskBefore(st, kid, xq, jieno).yes())
                    continue;
                // The placement is written at once, so the busy queries of the lessons that follow
                // already see it.
                if (roomid >= 0)
                    db.exec(
                        QString("update %1 set flag=1,roomid=?,room=?,xq=?,jieno=? where conbid=?").arg(conb),
                        {roomid, name, xq, jieno, conbid});
                else
                    db.exec(QString("update %1 set flag=1,room=?,xq=?,jieno=? where conbid=?").arg(conb),
                            {name, xq, jieno, conbid});
                done = true;
            }
            // A lesson whose rooms all fail stays at flag 0 and keeps its zero slot.
            if (done) break;
        }
    }
}

// A small generated university: classes, teachers, rooms in two areas, conditions of every kind, a few
// fixed lessons, and options drawn from the seed.
void generate(TempProgram &p, quint32 seed)
{
    // A seeded generator makes each seed rebuild the same fixture, so a failing row can be rerun
    // exactly.
    QRandomGenerator rnd(seed);
    p.addTimetable("gen", 4, 4, 2, 16, 0);
    // The day settings change both in memory and in the info row so that the two agree, and ndays
    // is then recomputed from them.
    p.st.days[2] = "111";
    p.st.days[6] = "100";
    p.exec("update info set day2='111',day6='100' where kbid=?", {p.st.kbid});
    p.st.ndays = shell::computeNdays(p.st);
    for (int a = 1; a <= 2; ++a)
        addArea(p, QString("区%1").arg(a));
    QList<int> rooms;
    for (int i = 0; i < 14; ++i)
        rooms << addRoom(p, QString("R%1").arg(i), 30 + 10 * rnd.bounded(6), 1 + rnd.bounded(2));
    const int nclasses = 24, nteachers = 20;
    for (int i = 0; i < nclasses; ++i)
        addClass(p, QString("班%1").arg(i));
    for (int i = 0; i < nteachers; ++i)
        addTeacher(p, QString("师%1").arg(i));
    // Picks a uniformly random element of the list.
    auto pick = [&](const QStringList &l) { return l.at(rnd.bounded(int(l.size()))); };
    // " " is a blank pattern; the fallback below turns an all-blank set of patterns into "2".
    const QStringList patterns = {"2", "22", "1", "11", "3", "4", "21", " "};
    for (int c = 0; c < 70; ++c) {
        ConditionRow r;
        const int first = 1 + rnd.bounded(nclasses);
        r.bans = QString(":%1:").arg(first);
        // In one case out of three a second class is added, and it may equal the first.
        if (rnd.bounded(3) == 0) r.bans += QString("%1:").arg(1 + rnd.bounded(nclasses));
        r.banc = r.bans;
        // One case in ten is a PE course with kid kPeCourseId or 30000. Another case in ten uses
        // kid 50 with a name that contains the PE characters, which line-by-name checks see and
        // kid-based ones do not.
        const int kindOfCourse = rnd.bounded(10);
        if (kindOfCourse == 0) {
            r.kid = rnd.bounded(2) ? engine::kPeCourseId : 30000;
            r.lesson = r.kid == engine::kPeCourseId ? "男生体育" : "女生体育";
        } else if (kindOfCourse == 1) {
            r.kid = 50;
            r.lesson = "大学体育";
        } else {
            r.kid = 1 + rnd.bounded(12);
            r.lesson = QString("课%1").arg(r.kid);
        }
        r.lx = rnd.bounded(4) == 0 ? 2 : 1;
        // One lesson in eight has no teacher.
        r.jsid = rnd.bounded(8) == 0 ? 0 : 1 + rnd.bounded(nteachers);
        r.qyid = 1 + rnd.bounded(2);
        r.man = 5 + rnd.bounded(30);
        r.woman = 5 + rnd.bounded(30);
        r.jspw = pick(patterns);
        r.jspw1 = rnd.bounded(4) == 0 ? pick({"1", "2"}) : " ";
        r.jspw2 = rnd.bounded(4) == 0 ? pick({"1", "2"}) : " ";
        if (shell::Trim(r.jspw + r.jspw1 + r.jspw2).isEmpty()) r.jspw = "2";
        // Three cases out of eight are A (two listed rooms, possibly the same), B (one excluded)
        // or D; the other five are C.
        switch (rnd.bounded(8)) {
        case 0:
            r.rooms = QString("A:%1:%2:").arg(rooms.at(rnd.bounded(14))).arg(rooms.at(rnd.bounded(14)));
            break;
        case 1:
            r.rooms = QString("B:%1:").arg(rooms.at(rnd.bounded(14)));
            break;
        case 2:
            r.rooms = "D";
            break;
        default:
            r.rooms = "C";
        }
        // Kind A lists six slots on days 1 to 6 and periods 1 to 10, some of which may lie outside
        // the week shape. Kind B excludes one slot plus slotcode(1,1).
        switch (rnd.bounded(6)) {
        case 0: {
            QString t = "A";
            for (int k = 0; k < 6; ++k)
                t += engine::slotcode(1 + rnd.bounded(6), 1 + rnd.bounded(10));
            r.times = t;
            break;
        }
        case 1:
            r.times = "B" + engine::slotcode(1 + rnd.bounded(5), 1 + rnd.bounded(8)) + engine::slotcode(1, 1);
            break;
        default:
            r.times = "C";
        }
        switch (rnd.bounded(5)) {
        case 0:
            r.weeks2 = "1111111100000000";
            break;
        case 1:
            r.weeks2 = "0000000011111111";
            break;
        case 2:
            r.weeks2 = "000000001"; // entered when the term was shorter
            break;
        default:
            r.weeks2 = "1111111111111111";
        }
        addCondition(p, r);
    }
    // Fixed lessons of pre-scheduling: placed, empty teaching weeks.
    for (int i = 0; i < 6; ++i) {
        LessonRow f;
        f.conaid = 0;
        f.flag = true;
        f.bans = QString(":%1:").arg(1 + rnd.bounded(nclasses));
        f.jsid = 1 + rnd.bounded(nteachers);
        f.kid = 1 + rnd.bounded(12);
        f.js = 2;
        f.xq = 1 + rnd.bounded(5);
        // Starts are odd periods 1, 3, 5 or 7, so each two-period block sits aligned.
        f.jieno = 1 + 2 * rnd.bounded(4);
        f.roomid = rooms.at(rnd.bounded(14));
        f.room = "fixed";
        f.weeks2 = "";
        addLesson(p, f);
    }
    // Options and rules.
    platform::Settings &s = *p.settings;
    // Each option is 0 or 1, except TykNum, which is 0 to 2; eight options give every seed its own
    // mix.
    shell::setOption(s, "AutoRule2", QString::number(rnd.bounded(2)));
    shell::setOption(s, "UseRule", QString::number(rnd.bounded(2)));
    shell::setOption(s, "TykNum", QString::number(rnd.bounded(3)));
    shell::setOption(s, "NotNight", QString::number(rnd.bounded(2)));
    shell::setOption(s, "SckAfterJsk", QString::number(rnd.bounded(2)));
    shell::setOption(s, "MoreADay", QString::number(rnd.bounded(2)));
    shell::setOption(s, "Near", QString::number(rnd.bounded(2)));
    shell::setOption(s, "TykNight", QString::number(rnd.bounded(2)));
    // A rule under 20000 also serves kid 30000 (see rulesOfPe).
    p.exec("insert into rule (kid,times,text) values (3,'BH1H2I1I2','r')");
    p.exec("insert into rule (kid,times,text) values (20000,'AK5K6L5L6J1J2','r')");
    p.exec("insert into rule (kid,times,text) values (4,'AH3H4I3','r')");
}

// The run state as stored in the timetable's info row, compared alongside the in-memory
// p.st.curzt.
int infoState(TempProgram &p)
{
    return p.db.scalar("select curzt from info where kbid=?", {p.st.kbid}).toInt();
}

// A default lesson: class 1, teacher 1, course 1, 15 men and 20 women. Callers change only the
// fields their case needs.
LessonRow lesson(int js = 2)
{
    LessonRow r;
    r.js = js;
    r.bans = ":1:";
    r.banc = "计01";
    r.lesson = "高等数学";
    r.jsid = 1;
    r.kid = 1;
    r.man = 15;
    r.woman = 20;
    return r;
}

} // namespace

class tst_autopk : public QObject
{
    Q_OBJECT
  private slots:
    void sameAsReference_data()
    {
        QTest::addColumn<quint32>("seed");
        // Eight fixed seeds; each row is a separate generated timetable.
        for (quint32 s : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
            QTest::newRow(qPrintable(QString("seed %1").arg(s))) << s;
    }
    void sameAsReference()
    {
        QFETCH(quint32, seed);
        // In a normal run the row is skipped here, since CTest already runs it as its own entry.
        if (rowRunsSeparately()) QSKIP("runs as a CTest entry of its own");
        TempProgram p;
        {
            // One transaction each only to spare the disk; the reference still sees every write at once.
            platform::Transaction tx(p.db);
            generate(p, seed);
            QVERIFY(tx.commit());
        }
        // Decomposition turns the conditions into lesson rows; before is the unplaced state that
        // the reset must restore.
        QVERIFY(engine::splitcona(p.st, 0));
        const QList<Placement> before = placements(p);
        // The reference runs with the same running flag that a real run has set.
        p.st.pkrunning = true;
        {
            platform::Transaction tx(p.db);
            reference(p.st);
            QVERIFY(tx.commit());
        }
        const QList<Placement> expected = placements(p);
        // Back to the decomposed state, then the real scheduler.
        p.exec(
            QString("update %1 set flag=0,roomid=0,room=null,xq=0,jieno=0 where conaid>0").arg(p.st.conb()));
        QCOMPARE(placements(p), before);
        bool shown = false;
        // Id 0 schedules every lesson. The statistics callback must be invoked at the end of a
        // full run.
        QVERIFY(engine::autopk(p.st, 0, nullptr, [&](const platform::Read<QString> &) { shown = true; }));
        QVERIFY(shown);
        const QList<Placement> got = placements(p);
        QCOMPARE(got.size(), expected.size());
        int placedCount = 0;
        for (int i = 0; i < got.size(); ++i) {
            // Compared index by index, which relies on placements() returning rows in a stable
            // order.
            QCOMPARE(got.at(i), expected.at(i));
            placedCount += got.at(i).flag;
        }
        // The fixture must exercise both outcomes.
        QVERIFY(placedCount > got.size() / 3);
        QVERIFY(placedCount < got.size());
        // A finished run leaves state 2 both in the file and in memory.
        QCOMPARE(infoState(p), 2);
        QCOMPARE(p.st.curzt, 2);
        // Yielding (and committing) at every point, without skipped rooms, places the same way.
        if (seed > 2) return;
        p.exec(
            QString("update %1 set flag=0,roomid=0,room=null,xq=0,jieno=0 where conaid>0").arg(p.st.conb()));
        engine::RunContext everyPoint;
        // An interval of 0 makes the run yield at every yield point it has.
        everyPoint.yieldIntervalMs = 0;
        QVERIFY(engine::autopk(p.st, 0, everyPoint));
        QCOMPARE(placements(p), expected);
    }

    void nothingAfterDecomposition()
    {
        TempProgram p;
        p.addTimetable();
        // Agreeing to decompose leads to an empty decomposition, which ends the run with the
        // no-conditions message.
        p.prompter.answerYes();
        ProgressRecorder rec;
        QVERIFY(!engine::autopk(p.st, 0, &rec));
        QCOMPARE(p.prompter.last(), QString("没有需要排课的条件，排课不成功！"));
        // The progress window opened for decomposition is closed exactly once, and the state stays
        // at 1.
        QCOMPARE(rec.closes, 1);
        QCOMPARE(p.st.curzt, 1);
    }

    void nothingToSchedule()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        ProgressRecorder rec;
        QVERIFY(!engine::autopk(p.st, 0, &rec));
        QCOMPARE(p.prompter.last(), QString("没有需要排课的条件，排课不成功！"));
        QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
        // No progress window appears when there is nothing to schedule, and state 1 is kept in
        // both places.
        QCOMPARE(rec.shows, 0);
        QCOMPARE(p.st.curzt, 1);
        QCOMPARE(infoState(p), 1);
    }

    void decompositionOffered()
    {
        TempProgram p;
        p.addTimetable();
        ConditionRow c;
        c.rooms = "D";
        addCondition(p, c);
        // Declining the offer leaves state 0 and an empty lesson table.
        p.prompter.answerNo();
        QVERIFY(!engine::autopk(p.st, 0));
        QCOMPARE(p.prompter.last(), QString("尚没有分解条件，您确定现在就分解条件吗？"));
        QCOMPARE(p.st.curzt, 0);
        QCOMPARE(p.db.scalar(QString("select count(*) from %1").arg(p.st.conb())).toInt(), 0);
        p.prompter.answerYes();
        ProgressRecorder rec;
        QVERIFY(engine::autopk(p.st, 0, &rec));
        QCOMPARE(p.db.scalar(QString("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt(), 1);
        QCOMPARE(p.st.curzt, 2);
        // One window from the decomposition to the end of the run.
        QCOMPARE(rec.labels.first(), QString("正在分解条件，请稍候..."));
        QCOMPARE(rec.closes, 1);
    }

    void smallestRoomFirst()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        addRoom(p, "大", 60);
        const int small = addRoom(p, "小", 40);
        // The small room is taken all morning on Monday; it is still preferred, at its first free slot.
        LessonRow busy = lesson(4);
        busy.conaid = 0;
        busy.flag = true;
        busy.jsid = 9;
        busy.bans = ":9:";
        busy.roomid = small;
        busy.xq = 1;
        busy.jieno = 1;
        addLesson(p, busy);
        const int id = addLesson(p, lesson());
        QVERIFY(engine::autopk(p.st, 0));
        platform::DbQuery q =
            p.db.query(QString("select roomid,room,xq,jieno from %1 where conbid=?").arg(p.st.conb()), {id});
        QVERIFY(q.next());
        // The small room (40 seats) wins at 1/5 over the large one free at 1/1, because rooms are
        // tried before slots.
        QCOMPARE(q.value(0).toInt(), small);
        QCOMPARE(q.value(1).toString(), QString("小"));
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 5);
    }

    void roomRules_data()
    {
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<int>("students");
        // "" means placed without a room; "-" means left unplaced.
        QTest::addColumn<QString>("room"); // "-" stays unplaced
        QTest::newRow("no room needed") << "D" << 35 << "";
        QTest::newRow("too many students") << "C" << 120 << "-";
        // Area rule on, lesson in area 2, and the only room in area 1, so kind C finds nothing.
        QTest::newRow("area rule keeps free choice at home") << "C" << 35 << "-";
        QTest::newRow("a listed room may lie elsewhere") << "A:1:" << 35 << "甲";
        QTest::newRow("a listed room too small") << "A:1:" << 120 << "-";
        // Room 1 matches once; 7 and x match no room.
        QTest::newRow("listed twice, among ids no room has") << "A:7:1:x:1:" << 35 << "甲";
        QTest::newRow("only ids no room has") << "A:7:" << 35 << "-";
        // Kind B leaves out the only room, and the area rule would exclude it anyway.
        QTest::newRow("except the listed room, at home") << "B:1:" << 35 << "-";
    }
    void roomRules()
    {
        QFETCH(QString, rooms);
        QFETCH(int, students);
        QFETCH(QString, room);
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        addRoom(p, "甲", 100, 1);
        LessonRow r = lesson();
        r.rooms = rooms;
        // The lesson is in area 2 while room 甲 is in area 1, so any case that allows 甲 crosses
        // areas.
        r.qyid = 2;
        r.man = students;
        r.woman = 0;
        r.roomid = 0;
        const int id = addLesson(p, r);
        QVERIFY(engine::autopk(p.st, 0));
        platform::DbQuery q = p.db.query(
            QString("select flag,room,roomid,xq,jieno from %1 where conbid=?").arg(p.st.conb()), {id});
        QVERIFY(q.next());
        if (room == "-") {
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.value(1).isNull());
        } else {
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toString(), room);
            QVERIFY(!q.value(1).isNull());
            // A placement with no room keeps roomid 0 and stores an empty, non-null room name.
            QCOMPARE(q.value(2).toInt(), room.isEmpty() ? 0 : 1);
            QCOMPARE(q.value(3).toInt(), 1);
            QCOMPARE(q.value(4).toInt(), 1);
        }
        QCOMPARE(p.st.curzt, 2);
        // Neither a failed placement nor a successful one raises a prompt in a full run.
        QVERIFY(p.prompter.shown().isEmpty());
    }

    void areaRuleOff()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        // With Near 0, kind C may take a room in another area.
        shell::setOption(*p.settings, "Near", "0");
        addRoom(p, "甲", 100, 1);
        LessonRow r = lesson();
        r.qyid = 2;
        const int id = addLesson(p, r);
        QVERIFY(engine::autopk(p.st, 0));
        // The run copies the option into st.nearflag.
        QVERIFY(!p.st.nearflag);
        QCOMPARE(p.db.scalar(QString("select room from %1 where conbid=?").arg(p.st.conb()), {id}).toString(),
                 QString("甲"));
    }

    // A run holds to the options as they stood at its start, the area rule too, whatever sets the open
    // timetable's flag meanwhile (a placement by hand reads it afresh).
    void areaRuleHoldsForTheWholeRun()
    {
        // The options form turns the area rule off while the run is going (the option and the flag it
        // copies): the run keeps the rule it started with, for the lessons it has not reached yet too.
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        shell::setOption(*p.settings, "Near", "1");
        addRoom(p, "近", 100, 1);
        // Lower seat count: it would come first if the area rule were off.
        addRoom(p, "远", 60, 2); // fewer seats: the first choice where the area does not count
        LessonRow r = lesson();
        r.qyid = 1;
        const int first = addLesson(p, r);
        // Same teacher and class as the first, so this lesson needs a different slot in the same
        // room.
        const int second = addLesson(p, r);
        ProgressRecorder rec;
        // At the first yield, both the option and the in-memory flag are switched off; both
        // lessons must still get the near room.
        rec.onYield = [&](int n) {
            if (n != 1) return;
            shell::setOption(*p.settings, "Near", "0");
            p.st.nearflag = false;
        };
        engine::RunContext ctx;
        ctx.progress = &rec;
        ctx.yieldIntervalMs = 0;
        QVERIFY(engine::autopk(p.st, 0, ctx));
        for (const int id : {first, second})
            QCOMPARE(
                p.db.scalar(QString("select room from %1 where conbid=?").arg(p.st.conb()), {id}).toString(),
                QString("近"));
    }

    void singleLesson()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        addRoom(p, "A101", 50);
        LessonRow r = lesson();
        r.times = "AJ3J4";
        const int id = addLesson(p, r);
        LessonRow hopeless = lesson();
        // A kind A time list with no slots leaves no candidate at all.
        hopeless.times = "A";
        const int other = addLesson(p, hopeless);
        int stats = 0;
        // With a lesson id, only that lesson is placed and its result is prompted; statistics are
        // counted once per call.
        QVERIFY(engine::autopk(p.st, id, nullptr, [&](const platform::Read<QString> &) { ++stats; }));
        QCOMPARE(p.prompter.last(), QString("此条件已成功排入到课室：A101，时间：星期三第3节"));
        QCOMPARE(stats, 1);
        p.prompter.clear();
        // A failed single placement still reports statistics and keeps state 2.
        QVERIFY(!engine::autopk(p.st, other, nullptr, [&](const platform::Read<QString> &) { ++stats; }));
        QCOMPARE(p.prompter.texts(), QStringList{"此课没有排成功！"});
        QCOMPARE(stats, 2);
        QCOMPARE(p.st.curzt, 2);
        QCOMPARE(p.db.scalar(QString("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt(), 1);
    }

    void fixedLessonBlocksEveryWeek()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        LessonRow fixed = lesson();
        fixed.conaid = 0;
        fixed.flag = true;
        fixed.xq = 1;
        fixed.jieno = 1;
        fixed.rooms = "D";
        // The fixed lesson is for another class but shares teacher 1 with the new lesson, so the
        // new one moves past the two-period block to period 3.
        fixed.bans = ":7:";
        fixed.weeks2 = "";
        addLesson(p, fixed);
        LessonRow r = lesson();
        r.rooms = "D";
        const int id = addLesson(p, r);
        QVERIFY(engine::autopk(p.st, 0));
        QCOMPARE(p.db.scalar(QString("select jieno from %1 where conbid=?").arg(p.st.conb()), {id}).toInt(),
                 3);
    }

    void peClassTest_data()
    {
        QTest::addColumn<int>("kid");
        QTest::newRow("girls' PE") << 30000;
        QTest::newRow("boys' PE") << engine::kPeCourseId;
    }
    void peClassTest()
    {
        QFETCH(int, kid);
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        LessonRow other = lesson();
        other.conaid = 0;
        other.flag = true;
        other.xq = 1;
        other.jieno = 1;
        other.rooms = "D";
        other.jsid = 8;
        other.bans = ":5:";
        addLesson(p, other);
        // The PE lesson shares class 5 with the fixed lesson at 1/1, whichever class check applies
        // to its kid, and so it lands on period 3.
        LessonRow r = lesson();
        r.kid = kid;
        r.lesson = "体育";
        r.rooms = "D";
        r.bans = ":4:5:";
        r.jsid = 0;
        const int id = addLesson(p, r);
        QVERIFY(engine::autopk(p.st, 0));
        QCOMPARE(p.db.scalar(QString("select jieno from %1 where conbid=?").arg(p.st.conb()), {id}).toInt(),
                 3);
    }

    // With PE lessons kept off the evening (and evenings open to other lessons), the PE courses as
    // condition entry writes them are kept off, whatever the name of the girls' course.
    void peOffTheEvening_data()
    {
        QTest::addColumn<QString>("course");
        QTest::addColumn<int>("kid");
        QTest::addColumn<QString>("slot"); // weekday/period
        QTest::newRow("boys' PE") << "<体育男>" << engine::kPeCourseId << "2/1";
        QTest::newRow("girls' PE") << "<体育女>" << 30000 << "2/1";
        // Kid 30000 counts as PE even though its name lacks the PE characters.
        QTest::newRow("girls' PE, other text") << "形体" << 30000 << "2/1";
        // The non-PE lesson may take the first listed slot, 1/9; the PE courses go on to 2/1.
        QTest::newRow("not PE") << "高等数学" << 1 << "1/9";
    }
    void peOffTheEvening()
    {
        QFETCH(QString, course);
        QFETCH(int, kid);
        QFETCH(QString, slot);
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        shell::setOption(*p.settings, "NotNight", "0");
        shell::setOption(*p.settings, "TykNight", "1");
        LessonRow r = lesson();
        r.lx = 3;
        r.kid = kid;
        r.lesson = course;
        r.rooms = "D";
        r.times = "AH9HAI1I2";
        const int id = addLesson(p, r);
        QVERIFY(engine::autopk(p.st, 0));
        QCOMPARE(p.db.scalar(QString("select xq||'/'||jieno from %1 where conbid=?").arg(p.st.conb()), {id})
                     .toString(),
                 slot);
    }

    // Saturday and Sunday are off: a time restriction's slots on them are no candidates, and a lesson allowed
    // only there stays unplaced (counted and listed as such) rather than placed where no grid shows it.
    void onlyAtSlotsOutsideTheWeek_data()
    {
        QTest::addColumn<QString>("times");
        // "0/0" is how an unplaced lesson reads: xq and jieno stay 0.
        QTest::addColumn<QString>("slot"); // weekday/period, "0/0" unplaced
        QTest::newRow("only Saturday") << "AM1"
                                       << "0/0";
        QTest::newRow("Sunday's evening, then Monday") << "AN9M2H2"
                                                       << "1/2";
        QTest::newRow("after the day's last period") << "AHBHC"
                                                     << "0/0";
    }
    void onlyAtSlotsOutsideTheWeek()
    {
        QFETCH(QString, times);
        QFETCH(QString, slot);
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        shell::setOption(*p.settings, "NotNight", "0");
        // A single-period lesson, so a one-slot candidate can hold it.
        LessonRow r = lesson(1);
        r.rooms = "D";
        r.times = times;
        const int id = addLesson(p, r);
        QVERIFY(engine::autopk(p.st, 0));
        QCOMPARE(p.db.scalar(QString("select xq||'/'||jieno from %1 where conbid=?").arg(p.st.conb()), {id})
                     .toString(),
                 slot);
        QCOMPARE(p.db.scalar(QString("select flag from %1 where conbid=?").arg(p.st.conb()), {id}).toInt(),
                 slot == "0/0" ? 0 : 1);
    }

    void progressAndStop()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        for (int i = 0; i < 3; ++i) {
            LessonRow r = lesson();
            r.rooms = "D";
            r.banc = "计01、计02";
            r.w12 = 1;
            r.bans = QString(":%1:").arg(i + 1);
            r.jsid = i + 1;
            // Each lesson excludes slot H1 and has its own class and teacher, so all three can
            // share one placement.
            r.times = "BH1";
            addLesson(p, r);
        }
        ProgressRecorder rec;
        // Each lesson yields once for itself and once before its first slot (H2, where it is placed); the
        // stop comes during the lesson yield of the third lesson and is seen before its first slot.
        bool inProgressAtEveryYield = true;
        rec.onYield = [&](int n) {
            inProgressAtEveryYield = inProgressAtEveryYield && p.st.runInProgress();
            // The stop comes at the fifth yield. It is the third lesson's own yield, and the run
            // notices it at the sixth yield, before the first slot.
            if (n == 5) p.st.pkrunning = false;
        };
        engine::RunContext ctx;
        ctx.progress = &rec;
        ctx.yieldIntervalMs = 0;
        int stats = 0;
        ctx.showStatistics = [&](const platform::Read<QString> &) { ++stats; };
        // A run stopped by hand still returns true and shows statistics once.
        QVERIFY(engine::autopk(p.st, 0, ctx));
        QCOMPARE(rec.labels.at(0), QString("计01、计02/高等数学/2节/单周"));
        QCOMPARE(rec.labels.at(1), QString("计01、计02/高等数学/2节/单周  1/39"));
        // The bar shows lessons done out of three: 0, 0, 33, 33, 66 over the first five yields.
        QCOMPARE(rec.bars.mid(0, 5), (QList<int>{0, 0, 33, 33, 66}));
        QCOMPARE(rec.bars2.at(1), 100);
        QCOMPARE(rec.yields, 6);
        QCOMPARE(rec.bar2Visible, (QList<bool>{true, false}));
        QCOMPARE(rec.shows, 1);
        QCOMPARE(rec.closes, 1);
        QCOMPARE(stats, 1);
        QCOMPARE(p.st.curzt, 2);
        QCOMPARE(infoState(p), 2);
        // Lessons placed before the stop are in the file (committed), the rest untouched.
        const int placedNow =
            p.db.scalar(QString("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt();
        // Two lessons placed before the stop remain committed, and the third stays unplaced.
        QCOMPARE(placedNow, 2);
        QVERIFY(!p.st.pkrunning);
        // The run was in progress while it yielded and is over once it returned: commands are free again.
        QVERIFY(inProgressAtEveryYield);
        QVERIFY(!p.st.runInProgress());
    }

    void practicalAfterLecture()
    {
        // Without any lecture of the course, a practical lesson can only go on the last weekday.
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        shell::setOption(*p.settings, "SckAfterJsk", "1");
        LessonRow r = lesson();
        // A practical with no lecture of the course.
        r.lx = 2;
        r.rooms = "D";
        const int id = addLesson(p, r);
        QVERIFY(engine::autopk(p.st, 0));
        platform::DbQuery q =
            p.db.query(QString("select xq,jieno from %1 where conbid=?").arg(p.st.conb()), {id});
        QVERIFY(q.next());
        // Placed on day ndays, period 1, the only day on which the ordering check is skipped.
        QCOMPARE(q.value(0).toInt(), p.st.ndays);
        QCOMPARE(q.value(1).toInt(), 1);
    }

    void rulesOfPe()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        p.exec("insert into rule (kid,times,text) values (20000,'AK1K2','r')");
        p.exec("insert into rule (kid,times,text) values (7,'BH1','r')");
        // A second rule for the same course; ruleTimes returns the first one, BH1.
        p.exec("insert into rule (kid,times,text) values (7,'AI1','second')");
        QCOMPARE(refsteps::ruleTimes(p.st, 20000), QString("AK1K2"));
        QCOMPARE(refsteps::ruleTimes(p.st, 30000), QString("AK1K2"));
        QCOMPARE(refsteps::ruleTimes(p.st, 7), QString("BH1"));
        // A course with no rule gives a null string.
        QCOMPARE(refsteps::ruleTimes(p.st, 8), QString());
        shell::setOption(*p.settings, "UseRule", "1");
        LessonRow r = lesson();
        r.kid = 30000;
        r.lesson = "女生体育";
        r.rooms = "D";
        const int id = addLesson(p, r);
        QVERIFY(engine::autopk(p.st, 0));
        platform::DbQuery q =
            p.db.query(QString("select xq,jieno from %1 where conbid=?").arg(p.st.conb()), {id});
        QVERIFY(q.next());
        // The girls' PE lesson follows the rule stored under 20000 and lands on day 4, period 1.
        QCOMPARE(q.value(0).toInt(), 4);
        QCOMPARE(q.value(1).toInt(), 1);
    }

    void failedWrite()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        LessonRow r = lesson();
        r.rooms = "D";
        addLesson(p, r);
        // The trigger makes every update of the lesson table fail with the text given, as a full
        // disk would.
        p.exec(QString("create trigger boom before update on %1 begin select raise(abort,'disk full'); end")
                   .arg(p.st.conb()));
        QVERIFY(!engine::autopk(p.st, 0));
        // Exactly one prompt, carrying the database error, and no lesson left marked as placed.
        QCOMPARE(p.prompter.shown().size(), 1);
        QVERIFY2(p.prompter.last().startsWith("自动排课失败：disk full"), qPrintable(p.prompter.last()));
        QCOMPARE(p.db.scalar(QString("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt(), 0);
    }

    // A table the run reads is gone: one warning says so, nothing starts and the state stays.
    void failedRead_data()
    {
        QTest::addColumn<QString>("table");
        // An empty column renames the table away. Otherwise failAtLastRow makes the read fail
        // partway through, at the last row.
        QTest::addColumn<QString>("column"); // empty: the table is gone; else a row fails there half-way
        QTest::addColumn<QString>("key");
        QTest::newRow("lessons") << "conb"
                                 << ""
                                 << "";
        QTest::newRow("rooms") << "zdroom"
                               << ""
                               << "";
        QTest::newRow("rules asked for") << "rule"
                                         << ""
                                         << "";
        QTest::newRow("rooms, half-way") << "zdroom"
                                         << "name"
                                         << "roomid";
        QTest::newRow("rules, half-way") << "rule"
                                         << "times"
                                         << "gzid";
    }
    void failedRead()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, key);
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        addLesson(p, lesson());
        addRoom(p, "R1", 60);
        addRoom(p, "R2", 60);
        p.exec("insert into rule (kid, times, text) values (1, 'AH1', ''), (2, 'AH2', '')");
        // Rules are read only when UseRule is on, so the rule rows need it switched on.
        if (table == "rule") shell::setOption(*p.settings, "UseRule", "1");
        const QString name = table == "conb" ? p.st.conb() : table;
        if (column.isEmpty())
            p.exec(QString("alter table %1 rename to gone").arg(name));
        else
            failAtLastRow(p, name, column, key);
        ProgressRecorder rec;
        int stats = 0;
        QVERIFY(!engine::autopk(p.st, 0, &rec, [&](const platform::Read<QString> &) { ++stats; }));
        // A renamed table reports "no such table: " plus the name; a row failing partway reports
        // integer overflow.
        const QString reason = column.isEmpty() ? "no such table: " + name : "integer overflow";
        QCOMPARE(p.prompter.texts(), QStringList{"自动排课失败：" + reason});
        // A failed read stops the run before any window opens or statistics are shown, and state 1
        // is kept.
        QCOMPARE(rec.shows, 0);
        QCOMPARE(stats, 0);
        QCOMPARE(p.st.curzt, 1);
        QCOMPARE(infoState(p), 1);
    }

    void runStaysOnItsTimetable()
    {
        TempProgram p;
        const int first = p.addTimetable("t1", 4, 4, 2, 18, 1);
        LessonRow r = lesson();
        r.rooms = "D";
        addLesson(p, r);
        addLesson(p, r);
        ProgressRecorder rec;
        engine::RunContext ctx;
        ctx.progress = &rec;
        ctx.yieldIntervalMs = 0;
        // A command during a yield switches the open timetable (state only); the run goes on with its own.
        rec.onYield = [&](int n) {
            // At the first yield the open timetable becomes one that does not exist, in memory
            // only.
            if (n == 1) p.st.kbid = 999;
        };
        QVERIFY(engine::autopk(p.st, 0, ctx));
        // After the run, the original timetable is selected again so that the checks below read
        // its table.
        p.st.kbid = first;
        // Both lessons are placed in the timetable on which the run started.
        QCOMPARE(p.db.scalar(QString("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt(), 2);
        QCOMPARE(infoState(p), 2);
    }
};

// The tests need no GUI, so a core application is enough to run them.
QTEST_GUILESS_MAIN(tst_autopk)
#include "tst_autopk.moc"
