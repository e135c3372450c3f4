// The school scheduler: its choices on small hand-worked fixtures, its run protocol, and a comparison with
// a plain reference that asks the database every question on generated school timetables.
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QtTest>

#include "engine/candidates.h"
#include "engine/checks.h"
#include "engine/slotcode.h"
#include "school/engine/schoolautopk.h"
#include "school/engine/schoolchecks.h"
#include "school/engine/schooloptions.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/options.h"
#include "support/placements.h"
#include "support/progressrecorder.h"
#include "support/separaterows.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// A school lesson row; unplaced, every week, the class's own room, no restriction unless set.
struct L {
    // Class list framed by colons, as the instr searches with ':id:' expect; ':1:3:' is two
    // classes.
    QString bans = ":1:";
    int kid = 1;
    QString lesson = "语文";
    // Teacher 0 means no teacher, so the teacher checks are skipped.
    int jsid = 0;
    // Number of consecutive periods the lesson takes.
    int js = 1;
    // Week parity: 0 every week, 1 odd weeks, 2 even weeks; a 1 and a 2 never block each other.
    int w12 = 0;
    // 'A' for the class's own room; 'B' followed by colon-framed ids for special rooms, as in
    // "B:1:2:".
    QString rooms = "A";
    // 'C' for any time, 'A' plus slot codes for only those slots in their listed order, 'B' plus
    // slot codes for any slot but those.
    QString times = "C";
    // Condition id; the spread check compares lessons of one condition.
    int conaid = 1;
    // 3 marks the fixed lessons that generate() places by hand.
    int lx = 1;
    // Placed or not; written as 1 or 0, the value at() and the queries test.
    bool flag = false;
    // roomid 0 with an empty room name is the class's own room.
    int roomid = 0;
    int xq = 0;
    // xq is the day counted from 1, jieno the block's first period.
    int jieno = 0;
};

// A school program with one open timetable: Monday to Friday, js1 morning and js2 afternoon periods.
struct School {
    // Each School is a program of its own, so two can be generated and run side by side in
    // matchesReference.
    TempProgram p{true, &school::odrixEdition()};
    // Defaults: 4 morning and 3 afternoon periods, no third part and state 1, which starts a run
    // without the decomposition question.
    explicit School(int js1 = 4, int js2 = 3, int js3 = 0, int curzt = 1)
    {
        p.addTimetable("课表", js1, js2, js3, 0, curzt);
    }
    int lesson(const L &l)
    {
        // banc is given the bans text; teacher, roomc and room are empty.
        p.exec(QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                       "flag,roomid,room,xq,jieno) values (?,?,?,?,?,?,?,'',?,?,?,'',?,?,?,'',?,?)")
                   .arg(p.st.conb()),
               {l.conaid, l.lx, l.bans, l.bans, l.kid, l.lesson, l.jsid, l.js, l.w12, l.rooms, l.times,
                l.flag ? 1 : 0, l.roomid, l.xq, l.jieno});
        // The new conbid, the key at() takes.
        return int(p.db.lastInsertId());
    }
    int room(const QString &name)
    {
        p.exec("insert into zdroom (name) values (?)", {name});
        // roomids follow insertion order, 1, 2, … on a fresh program.
        return int(p.db.lastInsertId());
    }
    // A condition for class 1 and course 1; jspw holds one digit per lesson, each its length in
    // periods, so "11" decomposes into two one-period lessons.
    int condition(int jsid, const QString &jspw = "1")
    {
        p.exec(QString(
                   "insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,times) "
                   "values (1,':1:','一班',1,'语文',?,'',?,' ',' ','A','','C')")
                   .arg(p.st.cona()),
               {jsid, jspw});
        return int(p.db.lastInsertId());
    }
    // Written to the settings the scheduler reads its options from.
    void option(const char *key, const char *value) { shell::setOption(*p.settings, key, value); }
    bool run(ProgressRecorder *rec = nullptr, int yieldMs = 0)
    {
        // The context carries the recorder, which may be null, and the yield interval;
        // showStatistics only counts its calls.
        engine::RunContext ctx;
        ctx.progress = rec;
        ctx.yieldIntervalMs = yieldMs;
        ctx.showStatistics = [this](const platform::Read<QString> &) { ++statistics; };
        // False in the tests when the run is declined, finds nothing to place, or fails on a read
        // or a write.
        return school::autopk(p.st, ctx);
    }
    // "xq/jieno roomid room" of a lesson, or "-" when it is unplaced.
    QString at(int conbid)
    {
        platform::DbQuery q = p.db.query(
            QString("select flag,xq,jieno,roomid,room from %1 where conbid=?").arg(p.st.conb()), {conbid});
        // "?" for a conbid with no row.
        if (!q.next()) return "?";
        if (q.value(0).toInt() == 0) return "-";
        // Example "1/1 0 ": Monday, period 1, in the own room; the empty name leaves a trailing
        // space.
        return QString("%1/%2 %3 %4")
            .arg(q.value(1).toInt())
            .arg(q.value(2).toInt())
            .arg(q.value(3).toInt())
            .arg(q.value(4).isNull() ? "<null>" : q.value(4).toString());
    }
    // The state stored in info, checked beside the in-memory st.curzt.
    int curzt() { return p.db.scalar("select curzt from info where kbid=?", {p.st.kbid}).toInt(); }
    // Calls of showStatistics over every run of this School.
    int statistics = 0;
};

// The slots of the placed lessons found by a query that blocks the lesson by week parity, removed.
QString removeBusyRows(platform::Db &db, const QString &sql, const QVariantList &binds, int w12, QString cand)
{
    // The query selects the placed rows that share the teacher, a class or the room.
    platform::DbQuery q = db.query(sql, binds);
    while (q.next()) {
        const int ow12 = q.value("w12").toInt();
        // Rows of the other parity leave the slots free: 1 and 2 share, while 0 clashes with both.
        if (!(ow12 == 0 || w12 == 0 || ow12 == w12)) continue;
        const int oxq = q.value("xq").toInt(), oj = q.value("jieno").toInt(), ojs = q.value("js").toInt();
        // Every period of the row's block goes: xq 1, jieno 3, js 2 removes slots (1,3) and (1,4).
        for (int p = oj; p <= oj + ojs - 1; ++p)
            cand = engine::slotRemove(cand, engine::slotcode(oxq, p));
    }
    return cand;
}

// The plain school scheduler the real one must match placement for placement: the lessons in the order
// of their time and room restrictions, for each the candidate slots less those its teacher, classes and
// room are busy in (by week parity), asked of the lesson table by one query each; the class's own room or
// each listed special room, the slots from left to right, the first inside one part of the day that passes
// the PE, spacing and teacher-adjacency checks taken; every placement written at once, nothing ever moved.
void reference(shell::AppState &st)
{
    platform::Db &db = *st.conn;
    const QString conb = st.conb();
    // Sort by first letter of times (A, B, C), first letter of rooms, length of times, longest
    // block first, then conbid: "AH1" before "AH3H2H1", both before "BH1", and a two-period "C"
    // before a one-period one.
    platform::DbQuery q =
        db.query(QString("select * from %1 where flag=0 order by substr(times,1,1),substr(rooms,1,1),"
                         "length(times),js desc,conbid")
                     .arg(conb));
    // The rows are read once up front, but every later query sees the placements written so far,
    // so each lesson is checked against the ones before it.
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    // Options are read once per run.
    const school::SchoolSchedOptions opt = school::SchoolSchedOptions::read(*st.settings);
    const shell::WeekShape week = shell::WeekShape::of(st);
    const QString all = engine::allslots(week);
    for (const QSqlRecord &r : rows) {
        const int conaid = r.value("conaid").toInt(), conbid = r.value("conbid").toInt();
        const int jsid = r.value("jsid").toInt(), kid = r.value("kid").toInt();
        const int js = r.value("js").toInt(), w12 = r.value("w12").toInt();
        const QString bans = shell::Trim(r.value("bans").toString());
        const QString lesson = shell::Trim(r.value("lesson").toString());
        const QString rooms = shell::Trim(r.value("rooms").toString());
        // The times code becomes the ordered candidate list; an 'A' code keeps its slots in listed
        // order.
        QString cand = engine::timeCandidates(shell::Trim(r.value("times").toString()), all);
        if (jsid > 0)
            cand = removeBusyRows(db, QString("select * from %1 where jsid=? and flag=1").arg(conb), {jsid},
                                  w12, cand);
        // Each class is searched framed, as ':12:', so class 1 never matches ':12:' and class 12
        // never matches ':123:'.
        for (const int id : shell::IdList::readLeftToRight(bans))
            cand = removeBusyRows(db, QString("select * from %1 where instr(bans,?)>0 and flag=1").arg(conb),
                                  {QString(":%1:").arg(id)}, w12, cand);
        // Only the course's first rule by gzid is applied; later rows are ignored.
        if (opt.useRule == 1) {
            platform::DbQuery g = db.query("select times from rule where kid=? order by gzid", {kid});
            if (g.next()) cand = engine::applyRule(cand, g.value(0).toString());
        }
        // With MoreADay 0, a placed lesson of the same course and identical bans text takes the
        // whole day whatever its parity; ':1:' does not block ':1:2:'.
        if (opt.moreADay == 0) {
            platform::DbQuery d = db.query(
                QString("select xq from %1 where flag=1 and kid=? and bans=?").arg(conb), {kid, bans});
            while (d.next())
                for (int p = 1; p <= st.js1 + st.js2 + st.js3; ++p)
                    cand = engine::slotRemove(cand, engine::slotcode(d.value(0).toInt(), p));
        }
        // -1 stands for the own room, for which no room clash is checked.
        QList<QPair<int, QString>> roomList;
        if (rooms.left(1) == "A") {
            roomList.append({-1, QString()});
        } else {
            // Listed rooms in roomid order, not list order; ids naming no room drop out, so
            // 'B:77:' or a bare 'B' leaves no room and the lesson unplaced. For "B:1:2:" the
            // search text is ":1:2:".
            platform::DbQuery rq =
                db.query("select roomid,name from zdroom where instr(?,':'||roomid||':')>0 order by roomid",
                         {rooms.mid(1)});
            while (rq.next())
                roomList.append({rq.value(0).toInt(), rq.value(1).toString()});
        }
        bool done = false;
        for (const auto &[roomid, name] : roomList) {
            // Each room starts from the same candidates, with only its own busy slots removed.
            QString c = cand;
            if (roomid >= 0)
                c = removeBusyRows(db, QString("select * from %1 where roomid=? and flag=1").arg(conb),
                                   {roomid}, w12, c);
            // Slots are tried left to right; the first that passes wins and ends both loops.
            for (int k = 0; k < engine::slotCount(c) && !done; ++k) {
                int xq = 0, jieno = 0;
                engine::decodeslot(engine::slotAt(c, k), xq, jieno);
                // A block may not cross from one part of the day into the next: with 4 morning
                // periods, a double starting at period 4 is refused.
                if (!week.inOnePart(jieno, js)) continue;
                // Every period of the block must still be a candidate, so busy and unlisted
                // periods both refuse it.
                if (js > 1 && !engine::blockFree(c, xq, jieno, js)) continue;
                // Any course whose name contains 体育 is checked, "体育与健康" too.
                if (opt.tykNum > 0 && lesson.contains("体育") &&
                    !engine::ChkTykNum(st, opt.tykNum, kid, xq, jieno).yes())
                    continue;
                // The spread check is skipped on day 1.
                if (opt.autoRule2 == 1 && xq > 1 && !engine::ChkSpread(st, conaid, xq, jieno).yes()) continue;
                // Adjacency applies only to lessons with a teacher.
                if (opt.autoRule1 == 1 && jsid > 0 && !school::ChkJsAdjacent(st, jsid, xq, jieno, js).yes())
                    continue;
                // The own room is written as roomid 0 and an empty name.
                db.exec(QString("update %1 set flag=1,roomid=?,room=?,xq=?,jieno=? where conbid=?").arg(conb),
                        {roomid >= 0 ? roomid : 0, roomid >= 0 ? name : QString(""), xq, jieno, conbid});
                done = true;
            }
            if (done) break;
        }
    }
}

// A generated school: classes, teachers, special rooms, conditions of every kind decomposed into lessons,
// a few fixed lessons, custom rules, and options drawn from the seed.
void generate(School &s, quint32 seed)
{
    // One generator per call: two Schools given one seed get identical data.
    QRandomGenerator rnd(seed);
    TempProgram &p = s.p;
    // Set in st and in info alike.
    p.st.days[3] = "111";
    p.st.days[6] = "100";
    p.exec("update info set day3='111',day6='100' where kbid=?", {p.st.kbid});
    // Rooms 1 to 5 exist; the lists below draw ids 1 to 7.
    for (int i = 0; i < 5; ++i)
        s.room(QString("室%1").arg(i));
    const QStringList courses = {"语文", "数学", "英语", "体育", "音乐", "体育与健康", "美术"};
    const QStringList patterns = {"1", "11", "2", "111", "21", "3", " ", "1111"};
    // n slot codes drawn over days 1 to 6 and periods 1 to 8, duplicates possible.
    auto someSlots = [&](int n) {
        QString out;
        for (int i = 0; i < n; ++i)
            out += engine::slotcode(1 + rnd.bounded(6), 1 + rnd.bounded(8));
        return out;
    };
    // 60 conditions, each naming a class from 1 to 10, one in four a second class from 1 to 12.
    for (int c = 0; c < 60; ++c) {
        QString bans = QString(":%1:").arg(1 + rnd.bounded(10));
        if (rnd.bounded(4) == 0) bans += QString("%1:").arg(1 + rnd.bounded(12));
        const int kid = 1 + rnd.bounded(int(courses.size()));
        // One condition in five has no teacher.
        const int jsid = rnd.bounded(5) == 0 ? 0 : 1 + rnd.bounded(9);
        QString rooms = "A";
        if (rnd.bounded(3) == 0) {
            rooms = "B:";
            // One to three room ids.
            for (int k = 0, n = 1 + rnd.bounded(3); k < n; ++k)
                rooms += QString("%1:").arg(1 + rnd.bounded(7)); // ids 6 and 7 name no room
        }
        QString times = "C";
        const int t = rnd.bounded(6);
        // One in six only-at, one in six not-at, the rest any time.
        if (t == 0) times = "A" + someSlots(3 + rnd.bounded(8));
        if (t == 1) times = "B" + someSlots(2 + rnd.bounded(10));
        // Each digit makes a lesson of that length: " " trims to nothing and makes none, "21"
        // makes a double and a single.
        const QString jspw = patterns.at(rnd.bounded(int(patterns.size())));
        const QString jspw1 = rnd.bounded(5) == 0 ? QString("1") : QString(" ");
        const QString jspw2 = rnd.bounded(5) == 0 ? QString("1") : QString(" ");
        p.exec(QString(
                   "insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,times) "
                   "values (1,?,?,?,?,?,'',?,?,?,?,'',?)")
                   .arg(p.st.cona()),
               {bans, "班" + bans, kid, courses.at(kid - 1), jsid, jspw, jspw1, jspw2, rooms, times});
    }
    // Lessons in the order decomposition writes them.
    platform::DbQuery c = p.db.query(QString("select * from %1 order by conaid").arg(p.st.cona()));
    QList<QSqlRecord> conds;
    while (c.next())
        conds.append(c.record());
    for (const QSqlRecord &r : conds) {
        // Pattern w gives week parity w: jspw every week, jspw1 odd weeks, jspw2 even weeks.
        const QString pw[3] = {r.value("jspw").toString().trimmed(), r.value("jspw1").toString().trimmed(),
                               r.value("jspw2").toString().trimmed()};
        for (int w = 0; w < 3; ++w)
            for (const QChar ch : pw[w]) {
                L l;
                l.conaid = r.value("conaid").toInt();
                l.bans = r.value("bans").toString();
                l.kid = r.value("kid").toInt();
                l.lesson = r.value("lesson").toString();
                l.jsid = r.value("jsid").toInt();
                l.js = ch.digitValue();
                l.w12 = w;
                l.rooms = r.value("rooms").toString();
                l.times = r.value("times").toString();
                s.lesson(l);
            }
    }
    // Fixed lessons placed by hand before the run.
    for (int i = 0; i < 6; ++i) {
        // Six fixed lessons, lx 3 with no condition, placed on days 1 to 5 and periods 1 to 7,
        // each allowed only at its own slot.
        L l;
        l.conaid = 0;
        l.lx = 3;
        l.bans = QString(":%1:").arg(1 + rnd.bounded(10));
        l.kid = 1 + rnd.bounded(int(courses.size()));
        l.jsid = 1 + rnd.bounded(9);
        l.flag = true;
        l.xq = 1 + rnd.bounded(5);
        l.jieno = 1 + rnd.bounded(7);
        l.times = "A" + engine::slotcode(l.xq, l.jieno);
        s.lesson(l);
    }
    // Three rules on random courses, only-at or not-at; a course may get several, of which only
    // the first counts.
    for (int k = 1; k <= 3; ++k)
        p.exec("insert into rule (kid,times,text) values (?,?,'')",
               {1 + rnd.bounded(int(courses.size())),
                (rnd.bounded(2) ? "A" : "B") + someSlots(4 + rnd.bounded(12))});
    // Options drawn per seed, so both Schools of a seed get the same ones.
    s.option("AutoRule1", rnd.bounded(2) ? "1" : "0");
    s.option("AutoRule2", rnd.bounded(2) ? "1" : "0");
    s.option("UseRule", rnd.bounded(2) ? "1" : "0");
    s.option("MoreADay", rnd.bounded(3) == 0 ? "1" : "0");
    s.option("TykNum", rnd.bounded(2) ? "1" : "0");
}

} // namespace

class tst_schoolautopk : public QObject
{
    Q_OBJECT
  private slots:
    // With state 0 the run first asks whether to decompose; declining ends it before any progress
    // window shows, with nothing changed.
    void declinedDecomposition()
    {
        School s(4, 3, 0, 0);
        s.p.prompter.answerNo();
        ProgressRecorder rec;
        QVERIFY(!s.run(&rec));
        QCOMPARE(s.p.prompter.last(), QString("尚没有分解条件，您确定现在就分解条件吗？"));
        QCOMPARE(rec.shows, 0);
        QCOMPARE(s.p.st.curzt, 0);
        QCOMPARE(s.statistics, 0);
    }

    void nothingToPlace_data()
    {
        QTest::addColumn<int>("curzt");
        QTest::addColumn<bool>("allPlaced");
        QTest::newRow("state 0, decomposed, no condition") << 0 << false;
        QTest::newRow("every lesson placed") << 2 << true;
    }
    // Both rows reach the same warning, with the state in memory and in info unchanged and the run
    // no longer marked running.
    void nothingToPlace()
    {
        QFETCH(int, curzt);
        QFETCH(bool, allPlaced);
        School s(4, 3, 0, curzt);
        // One placed lesson and none unplaced.
        if (allPlaced) {
            L l;
            l.flag = true;
            l.xq = 1;
            l.jieno = 1;
            s.lesson(l);
        }
        s.p.prompter.answerYes();
        ProgressRecorder rec;
        QVERIFY(!s.run(&rec));
        QCOMPARE(s.p.prompter.last(), QString("没有需要排课的条件，排课不成功！"));
        QCOMPARE(s.p.st.curzt, curzt);
        QCOMPARE(s.curzt(), curzt);
        QVERIFY(!s.p.st.pkrunning);
        QCOMPARE(s.statistics, 0);
        QCOMPARE(rec.closes, rec.shows); // the decomposition's window does not stay behind
    }

    void decomposesFirstAndSchedules()
    {
        School s(4, 3, 0, 0);
        // One condition "11": decomposition writes two one-period lessons for class 1, course 1.
        s.condition(0, "11");
        s.p.prompter.answerYes();
        ProgressRecorder rec;
        QVERIFY(s.run(&rec));
        // State 2 after a full run, in memory and in info, and the statistics shown once.
        QCOMPARE(s.p.st.curzt, 2);
        QCOMPARE(s.curzt(), 2);
        QCOMPARE(s.statistics, 1);
        // Both lessons placed, the second on another day (one lesson of a course a day for the same class).
        QCOMPARE(s.at(1), QString("1/1 0 "));
        QCOMPARE(s.at(2), QString("2/1 0 "));
        QCOMPARE(rec.closes, 1);
        // The second bar is shown for the run and hidden at its end.
        QCOMPARE(rec.bar2Visible, (QList<bool>{true, false}));
    }

    // The order of lessons: time code letter, room code letter, length of the time code, length (longest
    // first); each later lesson finds the earlier ones' periods taken (same class).
    void lessonOrder()
    {
        School s;
        // MoreADay 1 and distinct courses, so only class clashes decide: each lesson loses the
        // periods the earlier ones took.
        s.option("MoreADay", "1");
        L c;
        c.times = "C";
        const int plain = s.lesson(c);
        L b;
        b.times = "BH1";
        b.kid = 2;
        const int notAt = s.lesson(b);
        L a;
        a.times = "AH3H2H1";
        a.kid = 3;
        const int longA = s.lesson(a);
        L a2;
        a2.times = "AH1";
        a2.kid = 4;
        const int shortA = s.lesson(a2);
        L d;
        d.js = 2;
        d.kid = 5;
        const int doubleC = s.lesson(d);
        // In run order: shortA takes 1/1, longA 1/3, notAt the first free slot 1/2, the double
        // skips 1/4–1/5 and takes 1/5–1/6, and plain gets 1/4.
        QVERIFY(s.run());
        QCOMPARE(s.at(shortA), QString("1/1 0 "));  // "A", shortest time code
        QCOMPARE(s.at(longA), QString("1/3 0 "));   // "A": tried in its own order, H3 first
        QCOMPARE(s.at(notAt), QString("1/2 0 "));   // "B" before "C", H1 excluded anyway
        QCOMPARE(s.at(doubleC), QString("1/5 0 ")); // "C", two periods before one, not over the midday
        QCOMPARE(s.at(plain), QString("1/4 0 "));
    }

    void rooms()
    {
        School s;
        const int r1 = s.room("实验室");
        const int r2 = s.room("微机室");
        // Room 1 is taken on every slot of the week by a lesson of another class.
        L busy;
        // Days 1 to 5 and periods 1 to 7 cover all 35 slots of the 4 + 3 period week.
        busy.bans = ":9:";
        busy.js = 1;
        for (int d = 1; d <= 5; ++d)
            for (int q = 1; q <= 7; ++q) {
                busy.flag = true;
                busy.roomid = r1;
                busy.xq = d;
                busy.jieno = q;
                s.lesson(busy);
            }
        L l;
        l.rooms = QString("B:%1:%2:").arg(r1).arg(r2);
        // Room 1 is full, so the lesson falls to room 2 at the first slot.
        const int second = s.lesson(l);
        L none;
        none.bans = ":2:";
        none.rooms = "B:77:";
        // Id 77 names no room.
        const int missing = s.lesson(none);
        L empty;
        empty.bans = ":3:";
        empty.rooms = "B";
        // 'B' with nothing listed.
        const int nothingListed = s.lesson(empty);
        L own;
        own.bans = ":4:";
        // The own room is not checked: class 4 gets 1/1 although other lessons stand there.
        const int ownRoom = s.lesson(own);
        QVERIFY(s.run());
        QCOMPARE(s.at(second), QString("1/1 %1 微机室").arg(r2));
        QCOMPARE(s.at(missing), QString("-"));
        QCOMPARE(s.at(nothingListed), QString("-"));
        QCOMPARE(s.at(ownRoom), QString("1/1 0 "));
    }

    // Rooms outer, slots inner, rooms in the order of the room table: the first room with any acceptable
    // slot gets the lesson, even when a later room is free earlier in the week.
    void roomsOuterSlotsInner()
    {
        School s;
        const int r1 = s.room("音乐室");
        const int r2 = s.room("舞蹈室");
        L taken;
        taken.bans = ":9:";
        taken.flag = true;
        taken.roomid = r1;
        taken.xq = 1;
        // Room 1 is taken only at 1/1.
        taken.jieno = 1;
        s.lesson(taken);
        L l;
        // Room 2 is listed first, yet room 1 has the lower roomid and is tried first; its first
        // free slot is 1/2, so room 2's free 1/1 is never reached.
        l.rooms = QString("B:%1:%2:").arg(r2).arg(r1);
        const int id = s.lesson(l);
        QVERIFY(s.run());
        QCOMPARE(s.at(id), QString("1/2 %1 音乐室").arg(r1));
    }

    void weekParity_data()
    {
        QTest::addColumn<QString>("who"); // what the placed lesson shares with the new one
        QTest::addColumn<int>("placedW12");
        QTest::addColumn<int>("w12");
        QTest::addColumn<QString>("expected");
        for (const char *who : {"teacher", "class", "room"}) {
            QTest::addRow("%s: odd vs even share", who) << who << 1 << 2 << "1/1";
            QTest::addRow("%s: odd blocks odd", who) << who << 1 << 1 << "1/2";
            QTest::addRow("%s: odd blocks every week", who) << who << 1 << 0 << "1/2";
            QTest::addRow("%s: every week blocks even", who) << who << 0 << 2 << "1/2";
        }
    }
    void weekParity()
    {
        QFETCH(QString, who);
        QFETCH(int, placedW12);
        QFETCH(int, w12);
        QFETCH(QString, expected);
        School s;
        // MoreADay 1 and course 2 for the placed lesson keep the once-a-day rule out, so only the
        // one shared thing can block 1/1.
        s.option("MoreADay", "1");
        const int room = s.room("实验室");
        L placed;
        // Class 8 and teacher 6 share nothing with the new lesson unless chosen as who.
        placed.bans = who == "class" ? ":1:" : ":8:";
        placed.jsid = who == "teacher" ? 5 : 6;
        placed.roomid = who == "room" ? room : 0;
        placed.kid = 2;
        placed.w12 = placedW12;
        placed.flag = true;
        placed.xq = 1;
        placed.jieno = 1;
        s.lesson(placed);
        L l;
        l.jsid = 5;
        l.w12 = w12;
        // The new lesson always has teacher 5, class 1 and the room through its list.
        l.rooms = QString("B:%1:").arg(room);
        const int id = s.lesson(l);
        QVERIFY(s.run());
        QVERIFY2(s.at(id).startsWith(expected + " "), qPrintable(s.at(id)));
    }

    void classListFraming_data()
    {
        QTest::addColumn<QString>("placedBans");
        QTest::addColumn<bool>("blocks");
        QTest::newRow("class 12 alone") << ":12:" << true;
        QTest::newRow("classes 12 and 15") << ":12:15:" << true;
        QTest::newRow("class 1") << ":1:" << false;
        QTest::newRow("class 123") << ":123:" << false;
    }
    void classListFraming()
    {
        QFETCH(QString, placedBans);
        QFETCH(bool, blocks);
        School s;
        L placed;
        placed.bans = placedBans;
        placed.kid = 2;
        placed.flag = true;
        placed.xq = 1;
        placed.jieno = 1;
        s.lesson(placed);
        L l;
        // Classes 3 and 12 are searched as ':3:' and ':12:'; neither ':123:' nor ':1:' contains
        // either.
        l.bans = ":3:12:";
        const int id = s.lesson(l);
        QVERIFY(s.run());
        QCOMPARE(s.at(id), blocks ? QString("1/2 0 ") : QString("1/1 0 "));
    }

    // Tests 1 and 2: a block lies within one part of the day and on free periods of the pass's list.
    void blocks_data()
    {
        QTest::addColumn<int>("js1");
        QTest::addColumn<int>("js2");
        QTest::addColumn<int>("js");
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("teacherBusyAt"); // a placed lesson of the teacher on Monday at this period
        QTest::addColumn<QString>("expected");
        // No part of 2 + 2 periods holds 3 in a row.
        QTest::newRow("3 periods in 2+2") << 2 << 2 << 3 << "C" << 0 << "-";
        QString every = "B";
        for (int d = 1; d <= 5; ++d)
            for (int q = 1; q <= 7; ++q)
                every += engine::slotcode(d, q);
        // Not-at every slot from Monday to Friday leaves nothing.
        QTest::newRow("not at every slot of the week") << 4 << 3 << 1 << every << 0 << "-";
        // Saturday is off: a lesson only allowed there stays unplaced, where a grid lists it.
        QTest::newRow("only at a slot outside the week") << 4 << 3 << 1 << "AM1" << 0 << "-";
        // M1 and N2 lie outside the week and drop out; H2 gives 1/2.
        QTest::newRow("only at, beside slots outside the week") << 4 << 3 << 1 << "AM1N2H2" << 0 << "1/2 0 ";
        // H4 would run 4–5 across the midday, H5 needs period 6, which is not listed, and H3 takes
        // 3–4.
        QTest::newRow("double not over the midday, nor off the list")
            << 4 << 3 << 2 << "AH4H5H3" << 0 << "1/3 0 ";
        // Teacher 7 busy at 1/2 refuses starts 1 and 2; 3–4 is free.
        QTest::newRow("double not into a busy period") << 4 << 3 << 2 << "C" << 2 << "1/3 0 ";
        // H1 needs period 2, which is not listed; H3 with H4 fits.
        QTest::newRow("double needs its second period listed") << 4 << 3 << 2 << "AH1H3H4" << 0 << "1/3 0 ";
    }
    void blocks()
    {
        QFETCH(int, js1);
        QFETCH(int, js2);
        QFETCH(int, js);
        QFETCH(QString, times);
        QFETCH(int, teacherBusyAt);
        QFETCH(QString, expected);
        School s(js1, js2);
        // The busy lesson is of class 9, so only the teacher clashes.
        if (teacherBusyAt > 0) {
            L busy;
            busy.bans = ":9:";
            busy.jsid = 7;
            busy.flag = true;
            busy.xq = 1;
            busy.jieno = teacherBusyAt;
            s.lesson(busy);
        }
        L l;
        l.js = js;
        l.jsid = 7;
        l.times = times;
        const int id = s.lesson(l);
        QVERIFY(s.run());
        QCOMPARE(s.at(id), expected);
    }

    void onceADay_data()
    {
        QTest::addColumn<QString>("moreADay");
        QTest::addColumn<QString>("placedBans");
        QTest::addColumn<int>("placedLx");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same course and classes") << "0"
                                                 << ":1:" << 1 << "3/1 0 ";
        QTest::newRow("a fixed lesson counts too") << "0"
                                                   << ":1:" << 3 << "3/1 0 ";
        // ':1:2:' differs from ':1:' as text, so no day is taken.
        QTest::newRow("combined class list is another list") << "0"
                                                             << ":1:2:" << 1 << "1/1 0 ";
        QTest::newRow("allowed several a day") << "1"
                                               << ":1:" << 1 << "1/1 0 ";
    }
    void onceADay()
    {
        QFETCH(QString, moreADay);
        QFETCH(QString, placedBans);
        QFETCH(int, placedLx);
        QFETCH(QString, expected);
        School s;
        s.option("MoreADay", moreADay.toLatin1());
        // Placed lessons of course 1 on Monday and Tuesday at period 7; with both days taken the
        // new lesson gets 3/1.
        for (int d : {1, 2}) {
            L placed;
            placed.bans = placedBans;
            placed.lx = placedLx;
            placed.w12 = 2; // even weeks: takes the day whatever its weeks, but no period of an odd lesson
            placed.flag = true;
            placed.xq = d;
            placed.jieno = 7;
            s.lesson(placed);
        }
        L l;
        l.w12 = 1;
        const int id = s.lesson(l);
        QVERIFY(s.run());
        QCOMPARE(s.at(id), expected);
    }

    void customRules_data()
    {
        QTest::addColumn<QString>("useRule");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("expected");
        // I2 comes before H1 as the rule lists them: 2/2.
        QTest::newRow("only at, in the rule's order") << "1"
                                                      << "AI2H1"
                                                      << "2/2 0 ";
        // The only allowed slot, 1/2, is held by class 1's other lesson.
        QTest::newRow("only at, all taken") << "1"
                                            << "AH2"
                                            << "-";
        QTest::newRow("only at nothing") << "1"
                                         << "A"
                                         << "-";
        // 1/1 and 1/3 are excluded and 1/2 is taken, leaving 1/4.
        QTest::newRow("not at") << "1"
                                << "BH1H3"
                                << "1/4 0 ";
        QTest::newRow("rules not used") << "0"
                                        << "AI2H1"
                                        << "1/1 0 ";
        // A rule whose letter is neither A nor B changes nothing.
        QTest::newRow("another letter") << "1"
                                        << "XH1"
                                        << "1/1 0 ";
    }
    void customRules()
    {
        QFETCH(QString, useRule);
        QFETCH(QString, rule);
        QFETCH(QString, expected);
        School s;
        s.option("UseRule", useRule.toLatin1());
        s.p.exec("insert into rule (kid,times,text) values (3,?,'')", {rule});
        s.p.exec("insert into rule (kid,times,text) values (3,'AN1','')"); // a second row is not read
        L other;
        // Class 1, course 9, at 1/2: takes that slot for class 1 without touching course 3's day.
        other.bans = ":1:";
        other.kid = 9;
        other.flag = true;
        other.xq = 1;
        other.jieno = 2;
        s.lesson(other);
        L l;
        l.kid = 3;
        const int id = s.lesson(l);
        QVERIFY(s.run());
        QCOMPARE(s.at(id), expected);
    }

    void peLimit_data()
    {
        QTest::addColumn<QString>("course");
        QTest::addColumn<int>("kid");
        QTest::addColumn<QString>("expected");
        // Two lessons of course 4 already stand at 1/1 with TykNum 2, so a third is refused there
        // and moves to 1/2.
        QTest::newRow("third PE lesson of the course") << "体育" << 4 << "1/2 0 ";
        // Counted by course id: course 5 has none at 1/1.
        QTest::newRow("PE lesson of another course") << "体育" << 5 << "1/1 0 ";
        // Named otherwise, course 4 is not checked at all.
        QTest::newRow("not PE by name") << "音乐" << 4 << "1/1 0 ";
    }
    void peLimit()
    {
        QFETCH(QString, course);
        QFETCH(int, kid);
        QFETCH(QString, expected);
        School s;
        s.option("TykNum", "2");
        for (int c : {7, 8}) {
            L placed;
            placed.bans = QString(":%1:").arg(c);
            placed.kid = 4;
            placed.lesson = "体育";
            placed.flag = true;
            placed.xq = 1;
            placed.jieno = 1;
            s.lesson(placed);
        }
        L l;
        l.kid = kid;
        l.lesson = course;
        const int id = s.lesson(l);
        QVERIFY(s.run());
        QCOMPARE(s.at(id), expected);
    }

    // AutoRule1: a teacher with two conditions keeps the lessons of a day next to the first one written.
    void teacherAdjacency()
    {
        School s;
        s.option("AutoRule1", "1");
        s.option("MoreADay", "1");
        s.condition(5);
        s.condition(5);
        // Teacher 5 already teaches 1/1–1/2 and 1/5 for class 8.
        L first;
        first.bans = ":8:";
        first.jsid = 5;
        first.js = 2;
        first.flag = true;
        first.xq = 1;
        first.jieno = 1;
        s.lesson(first);
        L later;
        later.bans = ":8:";
        later.jsid = 5;
        later.flag = true;
        later.xq = 1;
        later.jieno = 5;
        s.lesson(later);
        L l;
        l.jsid = 5;
        // H6 stands apart from the first block and is refused; H3 adjoins it and is taken.
        l.times = "AH6H3";
        const int id = s.lesson(l);
        L free;
        free.bans = ":2:";
        free.jsid = 5;
        // Another class on Tuesday, period 6, where the teacher has nothing yet.
        free.times = "AI6";
        const int other = s.lesson(free);
        QVERIFY(s.run());
        QCOMPARE(s.at(id), QString("1/3 0 "));
        QCOMPARE(s.at(other), QString("2/6 0 ")); // no lesson of the teacher on Tuesday yet
    }

    // AutoRule2: two lessons of a condition are not put on one day or neighbouring days before Thursday.
    void spread()
    {
        School s;
        s.option("AutoRule2", "1");
        s.option("MoreADay", "1");
        L l;
        l.conaid = 4;
        l.times = "AI1I2J3K1L2";
        const int a = s.lesson(l);
        const int b = s.lesson(l); // the same condition's second lesson
        QVERIFY(s.run());
        QCOMPARE(s.at(a), QString("2/1 0 "));
        // I2 is the same day, J3 the next day before Thursday, K1 starts at the same period as the first.
        QCOMPARE(s.at(b), QString("5/2 0 "));
    }

    void progressAndStop()
    {
        School s;
        QList<int> ids;
        for (const char *bans : {":1:", ":2:", ":3:"}) {
            L l;
            l.bans = bans;
            // Class 1 may use 1/2 or 1/1, in that order; classes 2 and 3 may use 1/3 or 1/4.
            l.times = QString(bans) == ":1:" ? "AH2H1" : "AH3H4";
            ids << s.lesson(l);
        }
        ProgressRecorder rec;
        // Stop at the first slot of the third lesson: the first two stay placed.
        rec.onYield = [&](int) {
            // The label with the two-space suffix is the per-slot one; once it is class 3's,
            // clearing pkrunning stops the run.
            if (rec.labels.last().startsWith(":3:") && rec.labels.last().contains("  "))
                s.p.st.pkrunning = false;
        };
        // A stopped run still reports success, stores state 2 and shows the statistics.
        QVERIFY(s.run(&rec));
        QCOMPARE(s.at(ids[0]), QString("1/2 0 "));
        QCOMPARE(s.at(ids[1]), QString("1/3 0 "));
        QCOMPARE(s.at(ids[2]), QString("-"));
        QCOMPARE(s.curzt(), 2);
        QCOMPARE(s.p.st.curzt, 2);
        QCOMPARE(s.statistics, 1);
        // Each lesson gives a plain label and one with a slot suffix: class list, course, periods
        // and parity.
        QCOMPARE(rec.labels,
                 (QStringList{":1:/语文/1节/全周", ":1:/语文/1节/全周  1/2", ":2:/语文/1节/全周",
                              ":2:/语文/1节/全周  1/2", ":3:/语文/1节/全周", ":3:/语文/1节/全周  1/2"}));
        // The main bar at lesson i of 3 reads i * 100 / 3 in whole numbers: 0, 33, 66.
        QCOMPARE(rec.bars, (QList<int>{0, 33, 66}));
        QCOMPARE(rec.bars2, (QList<int>{50, 50, 50}));
        // One yield per label, two per lesson.
        QCOMPARE(rec.yields, 6);
        QCOMPARE(rec.shows, 1);
        QCOMPARE(rec.closes, 1);
        QCOMPARE(rec.bar2Visible, (QList<bool>{true, false}));
    }

    // A table the run reads is gone, or a row of it fails half-way: one warning says so, nothing starts and
    // the state stays.
    void failedRead_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column"); // empty: the table is gone; else a row fails there half-way
        QTest::addColumn<QString>("key");
        // The lesson table renamed away.
        QTest::newRow("lessons") << "conb"
                                 << ""
                                 << "";
        QTest::newRow("rooms, half-way") << "zdroom"
                                         << "name"
                                         << "roomid";
        QTest::newRow("placed lessons, half-way") << "conb"
                                                  << "bans"
                                                  << "conbid";
        QTest::newRow("rules, half-way") << "rule"
                                         << "times"
                                         << "gzid";
    }
    void failedRead()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, key);
        School s;
        // One unplaced lesson, two placed ones, two rooms and two rules with UseRule on, so every
        // table the run reads has rows and a last row to fail at.
        s.lesson(L());
        L placed;
        placed.flag = true;
        placed.xq = placed.jieno = 1;
        s.lesson(placed);
        s.lesson(placed);
        s.room("R1");
        s.room("R2");
        s.p.exec("insert into rule (kid, times, text) values (1, 'AH1', ''), (2, 'AH2', '')");
        s.option("UseRule", "1");
        // The lesson table is named through the state; the others stand as given.
        const QString name = table == "conb" ? s.p.st.conb() : table;
        if (column.isEmpty())
            s.p.exec(QString("alter table %1 rename to gone").arg(name));
        else if (table == "conb")
            failAtLastRowOfTable(s.p, name, column, key);
        else
            failAtLastRow(s.p, name, column, key);
        ProgressRecorder rec;
        QVERIFY(!s.run(&rec));
        // The warning carries the database's own message.
        const QString reason = column.isEmpty() ? "no such table: " + name : "integer overflow";
        QCOMPARE(s.p.prompter.texts(), QStringList{"自动排课失败：" + reason});
        QCOMPARE(rec.shows, 0);
        QCOMPARE(s.statistics, 0);
        // Nothing started, so the state stays 1.
        QCOMPARE(s.p.st.curzt, 1);
        QCOMPARE(s.curzt(), 1);
    }

    // A placement that cannot be written stops the run with one warning that says nothing was kept; the
    // state stays as it was, and the run answers that it failed.
    void failedWrite()
    {
        School s;
        const int id = s.lesson(L());
        // Every update of the lesson table aborts with a message of its own.
        s.p.exec(QString("create trigger stop before update on %1 begin select raise(abort,'磁盘已满'); end")
                     .arg(s.p.st.conb()));
        QVERIFY(!s.run());
        // The database message, then the note that nothing was saved.
        QCOMPARE(s.p.prompter.texts(),
                 QStringList{"自动排课失败：磁盘已满\n本次没有保存任何一节课，课表状态没有改变。"});
        QCOMPARE(s.at(id), QString("-"));
        QCOMPARE(s.curzt(), 1);
        QCOMPARE(s.p.st.curzt, 1);
        // Unlike after a failed read, the statistics are still shown once.
        QCOMPARE(s.statistics, 1);
    }

    // Odd- and even-week lessons in the progress text.
    void parityInLabel()
    {
        School s;
        L l;
        // Even weeks and two periods.
        l.w12 = 2;
        l.js = 2;
        s.lesson(l);
        ProgressRecorder rec;
        QVERIFY(s.run(&rec));
        QCOMPARE(rec.labels.first(), QString(":1:/语文/2节/双周"));
    }

    void matchesReference_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("yieldMs");
        // Odd seeds yield every 20 ms and even seeds never, so the placements must not depend on
        // yielding.
        for (quint32 seed = 1; seed <= 6; ++seed)
            QTest::addRow("seed %u", seed) << seed << (seed % 2 ? 20 : 0);
    }
    void matchesReference()
    {
        QFETCH(quint32, seed);
        QFETCH(int, yieldMs);
        if (rowRunsSeparately()) QSKIP("runs as a CTest entry of its own");
        // Same period layout and seed in both programs, so they hold identical rows.
        School mine(4, 4, 2);
        School theirs(4, 4, 2);
        generate(mine, seed);
        generate(theirs, seed);
        // The scheduler runs on one program, the reference on the other.
        QVERIFY(mine.run(nullptr, yieldMs));
        reference(theirs.p.st);
        // Placements are compared one by one.
        const QList<Placement> got = placements(mine.p), want = placements(theirs.p);
        QCOMPARE(got.size(), want.size());
        int placed = 0;
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i), want.at(i));
            placed += got.at(i).flag;
        }
        // Some lessons placed and some not, so both outcomes are compared.
        QVERIFY(placed > 0);
        QVERIFY(placed < got.size()); // the fixtures are tight enough to leave some lessons out
    }
};

// No widgets are needed, so a core application suffices.
QTEST_GUILESS_MAIN(tst_schoolautopk)
#include "tst_schoolautopk.moc"
