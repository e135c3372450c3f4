// The count checks and the busy-slot removal, each answered both by its query and by the scheduler's
// in-memory occupancy loaded from the same placed lessons.
#include <QtTest>

#include "engine/candidates.h"
#include "engine/checks.h"
#include "engine/lessonreader.h"
#include "engine/occupancy.h"
#include "engine/slotcode.h"
#include "platform/db.h"
#include "platform/statement.h"
#include "shell/idlist.h"
#include "support/builders.h"
#include "support/referencesteps.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
// Inserts one placed lesson on day xq, starting at period jieno and running js periods, for class
// 1, teacher 1, room 1 and course 1 in weeks "1111". The optional edit changes the row before it
// is written. The return value is what addLesson gives back, which weekPatterns uses as the new
// lesson's conbid.
int placed(TempProgram &p, int xq, int jieno, int js, std::function<void(LessonRow &)> edit = {})
{
    LessonRow r;
    r.flag = true;
    r.xq = xq;
    r.jieno = jieno;
    r.js = js;
    r.bans = ":1:";
    r.jsid = 1;
    r.roomid = 1;
    r.kid = 1;
    r.weeks2 = "1111";
    if (edit) edit(r);
    return addLesson(p, r);
}

// Each call builds a fresh Occupancy from the lessons in the file at that moment, so a test that
// adds rows and calls load again sees them (tykNum does this). A failed load aborts the run, so no
// comparison runs against an empty occupancy.
engine::Occupancy load(TempProgram &p)
{
    engine::Occupancy o;
    if (!o.load(p.db, p.st.conb())) qFatal("occupancy failed to load");
    return o;
}
} // namespace

class tst_schedchecks : public QObject
{
    Q_OBJECT
  private slots:
    // The fixture lesson sits on day 3 at rows' jieno for js periods, and every check asks about
    // periods 3 to 4 (jieno 3, js 2). A row is busy when the two ranges share a period: 2 to 6
    // covers both, 4 to 5 shares period 4, 5 to 6 begins after 4, and 1 to 2 ends before 3.
    void roomOverlap_data()
    {
        QTest::addColumn<int>("jieno");
        QTest::addColumn<int>("js");
        QTest::addColumn<bool>("free");
        QTest::newRow("1 to 3") << 1 << 3 << false;
        QTest::newRow("4 to 5") << 4 << 2 << false;
        QTest::newRow("2 to 6") << 2 << 5 << false;
        QTest::newRow("3 to 4 itself") << 3 << 2 << false;
        QTest::newRow("5 to 6") << 5 << 2 << true;
        QTest::newRow("1 to 2") << 1 << 2 << true;
    }
    // The fixture lesson uses teacher 1, room 1 and class 1, so the room, teacher and class
    // queries and the loaded occupancy must all give the row's answer for id 1.
    void roomOverlap()
    {
        QFETCH(int, jieno);
        QFETCH(int, js);
        QFETCH(bool, free);
        TempProgram p;
        p.addTimetable();
        placed(p, 3, jieno, js);
        placed(p, 2, 3, 2); // another day never counts
        QCOMPARE(engine::IsRoomFree(p.st, 1, 3, 3, 2, 0).yes(), free);
        QCOMPARE(engine::IsTeacherFree(p.st, 1, 3, 3, 2, 0).yes(), free);
        QCOMPARE(engine::IsBanFree(p.st, 1, 3, 3, 2, 0).yes(), free);
        QCOMPARE(load(p).banFree(1, 3, 3, 2, 0), free);
        // Both lessons use room 1, so room 2 stays free whatever the row.
        QVERIFY(engine::IsRoomFree(p.st, 2, 3, 3, 2, 0).yes());
    }

    // Only an odd placement against an even request, or the reverse, shares no week; w12 0 on
    // either side collides with both parities.
    void parity_data()
    {
        QTest::addColumn<int>("placedW12");
        QTest::addColumn<int>("w12");
        QTest::addColumn<bool>("free");
        QTest::newRow("odd placed, even wanted") << 1 << 2 << true;
        QTest::newRow("even placed, odd wanted") << 2 << 1 << true;
        QTest::newRow("odd and odd") << 1 << 1 << false;
        QTest::newRow("every week placed") << 0 << 2 << false;
        QTest::newRow("every week wanted") << 1 << 0 << false;
    }
    // The lesson holds day 2, periods 1 and 2, so a busy teacher strips I1 and I2 and leaves I3,
    // while a free one keeps all three candidates. The mask gives the same result: period 1 is set
    // only when busy, and period 3 never is.
    void parity()
    {
        QFETCH(int, placedW12);
        QFETCH(int, w12);
        QFETCH(bool, free);
        TempProgram p;
        p.addTimetable();
        placed(p, 2, 1, 2, [&](LessonRow &r) { r.w12 = placedW12; });
        QCOMPARE(engine::IsTeacherFree(p.st, 1, 2, 1, 2, w12).yes(), free);
        QCOMPARE(engine::IsBanFree(p.st, 1, 2, 1, 2, w12).yes(), free);
        QCOMPARE(load(p).banFree(1, 2, 1, 2, w12), free);
        const QString cand = "I1I2I3";
        const QString left = free ? cand : QString("I3");
        QCOMPARE(refsteps::removeBusy(p.st, engine::BusyOf::Teacher, 1, w12, "1111", cand), left);
        engine::BusyMask m;
        load(p).collectBusy(engine::BusyOf::Teacher, 1, w12, engine::WeekBits::from("1111"), m);
        QCOMPARE(m.has(2, 1), !free);
        QCOMPARE(m.has(2, 3), false);
    }

    // The first lesson holds Monday periods 1 and 2 in weeks 1 to 8. The second holds Monday
    // period 3 with no weeks and conaid 0.
    void teachingWeeks()
    {
        TempProgram p;
        p.addTimetable();
        placed(p, 1, 1, 2, [](LessonRow &r) { r.weeks2 = "1111111100000000"; });
        placed(p, 1, 3, 1, [](LessonRow &r) {
            r.weeks2 = ""; // a fixed lesson: every week
            r.conaid = 0;
        });
        // Disjoint weeks leave the slots; the fixed lesson takes its period whatever the weeks.
        QCOMPARE(refsteps::removeBusy(p.st, engine::BusyOf::Room, 1, 0, "0000000011111111", "H1H2H3H4"),
                 QString("H1H2H4"));
        // Weeks 1 and 2 overlap the first lesson, and the fixed lesson holds H3 regardless, so
        // only H4 is left.
        QCOMPARE(refsteps::removeBusy(p.st, engine::BusyOf::Room, 1, 0, "11", "H1H2H3H4"), QString("H4"));
        // The mask for weeks 9 to 16 matches the first removeBusy: only period 3 is set.
        engine::BusyMask m;
        load(p).collectBusy(engine::BusyOf::Room, 1, 0, engine::WeekBits::from("0000000011111111"), m);
        QVERIFY(!m.has(1, 1) && !m.has(1, 2) && m.has(1, 3) && !m.has(1, 4));
        // The count checks do not look at the weeks.
        QVERIFY(engine::IsRoomFree(p.st, 1, 1, 1, 1, 0).no());
    }

    // Lessons whose weeks differ only in text that marks no week, short and long bitmaps, every parity:
    // the memory answers as the query does, asked again and again (its remembered answers) and after a
    // placement.
    void weekPatterns()
    {
        // Every pattern is placed three times, with parity 0 on day 1, parity 1 on day 2 and
        // parity 2 on day 3, so each parity pair is compared.
        TempProgram p;
        p.addTimetable();
        // Both strings are longer than 64 weeks, with a single week set: the last week of the
        // first and the first week of the second.
        const QString long1 = QString(70, '0') + "1", long64 = "1" + QString(69, '0');
        const QStringList weeks = {"101", "1 1", "1010000", "", "000", "  ", "0100", long1, long64};
        int jieno = 1;
        for (const QString &w : weeks)
            for (int w12 = 0; w12 <= 2; ++w12)
                placed(p, 1 + w12, jieno, 1, [&](LessonRow &r) {
                    r.weeks2 = w;
                    r.w12 = w12;
                });
        // The candidate string holds every slot of days 1 to 3 for periods 1 to 9, so each busy
        // slot shows up as a missing code.
        QString all;
        for (int xq = 1; xq <= 3; ++xq)
            for (int j = 1; j <= int(weeks.size()); ++j)
                all += engine::slotcode(xq, j);
        // Each asked pattern is tried twice, so the second round goes through whatever the
        // occupancy kept from the first. The three extra patterns are ones no lesson carries. For
        // each pattern and parity, the slots the mask leaves free must equal what the reference
        // removeBusy leaves.
        auto compare = [&](const engine::Occupancy &o) {
            for (int round = 0; round < 2; ++round)
                for (const QString &w : weeks + QStringList{"0000001", QString(80, '1'), "1"})
                    for (int w12 = 0; w12 <= 2; ++w12) {
                        engine::BusyMask m;
                        o.collectBusy(engine::BusyOf::Room, 1, w12, engine::WeekBits::from(w), m);
                        QString left;
                        for (int k = 0; k < engine::slotCount(all); ++k) {
                            const QString c = engine::slotAt(all, k);
                            if (!m.has(engine::slotXq(c), engine::slotJieno(c))) left += c;
                        }
                        QVERIFY2(left == refsteps::removeBusy(p.st, engine::BusyOf::Room, 1, w12, w, all),
                                 qPrintable(QString("weeks '%1', parity %2").arg(w).arg(w12)));
                    }
        };
        engine::Occupancy o = load(p);
        compare(o);
        // Past the first patterns, whose collisions are kept as bits, they are worked out each time.
        engine::Occupancy many = load(p);
        // Registers 70 more patterns, each with one week set further along, so the lessons'
        // patterns are compared beyond the count kept as bits.
        for (int k = 0; k < 70; ++k)
            many.pattern(k % 3, engine::WeekBits::from(QString(k + 1, '0') + "1"));
        compare(many);
        // Mirrors the row inserted on the next line (day 3, period 9, teacher and room 1, class 1,
        // weeks "1 ") and adds it to o in memory, so the file and the occupancy hold the same
        // lessons for the last compare.
        engine::PlacedLesson l;
        l.conbid = placed(p, 3, 9, 1, [](LessonRow &r) { r.weeks2 = "1 "; });
        l.jsid = l.roomid = 1;
        l.xq = 3;
        l.jieno = 9;
        l.js = 1;
        l.bans = ":1:";
        l.weeks = engine::WeekBits::from("1 ");
        o.add(l);
        compare(o);
    }

    // A lesson keeps the numbers an occupancy gave it; another occupancy, or a new load of the same one,
    // numbers it afresh, and a lesson placed into it carries no numbers of the first.
    void numbersBelongToTheirOccupancy()
    {
        // Registering a pattern and a day group in first makes it number this lesson 1 for each. A
        // fresh occupancy gives 0 for the same lesson, and asking first again still gives 1.
        engine::SchedLesson l;
        l.w12 = 0;
        engine::Occupancy first;
        first.pattern(1, engine::WeekBits::from(QString()));
        first.dayGroup(1, 7, QStringLiteral(":9:"));
        QCOMPARE(engine::weekPattern(first, l), 1);
        QCOMPARE(engine::dayGroup(first, l), 1);
        engine::Occupancy second;
        QCOMPARE(engine::weekPattern(second, l), 0);
        QCOMPARE(engine::dayGroup(second, l), 0);
        QCOMPARE(engine::weekPattern(first, l), 1);
        // A placement into the second with the numbers of the first counts on the second's own.
        engine::PlacedLesson placed;
        // The placement takes first's numbers on purpose. The teacher mask of second must still
        // mark Monday period 1, and second must hold a day list for type 0, course 0 and no
        // classes.
        placed.xq = placed.jieno = placed.js = placed.jsid = 1;
        placed.numbers = l.numbers;
        second.add(placed);
        engine::BusyMask m;
        second.collectBusy(engine::BusyOf::Teacher, 1, 0, engine::WeekBits::from(QString()), m);
        QVERIFY(m.has(1, 1));
        QVERIFY(second.sameLessonDays(0, 0, QString()));
    }

    // Reading lessons, a text repeats the row before only when it is the same text, or null again.
    void repeatedColumns()
    {
        // The expected list reads: a new, same, null after text (new), null again (same), empty
        // after null (new, so empty is not treated as null), empty again, then "a" and "ab" differ
        // as whole texts, and the CJK text repeats like any other.
        TempProgram p;
        p.exec("create table t (id integer primary key, v text)");
        const QVariantList values = {"a", "a",  QVariant(), QVariant(), "",    "",
                                     "a", "ab", "ab",       "体育",     "体育"};
        for (const QVariant &v : values)
            p.exec("insert into t (v) values (?)", {v});
        platform::Statement q(p.db, "select v from t order by id");
        // The row reader is bound to q and compares column 0 of each stepped row with the row
        // before it.
        engine::LessonRow row(q);
        QList<bool> got;
        while (q.next())
            got << row.repeats(0);
        QCOMPARE(got, QList<bool>({false, true, false, true, false, true, false, false, true, false, true}));
    }

    // Class ids are matched whole between colons: 12 is free although "12" is part of ":112:",
    // while 112 and 15 are busy. Removing the busy slots for class 15 drops H1 and leaves H2.
    void classList()
    {
        TempProgram p;
        p.addTimetable();
        placed(p, 1, 1, 1, [](LessonRow &r) { r.bans = ":112:15:"; });
        QVERIFY(engine::IsBanFree(p.st, 12, 1, 1, 1, 0).yes());
        QVERIFY(engine::IsBanFree(p.st, 112, 1, 1, 1, 0).no());
        QVERIFY(engine::IsBanFree(p.st, 15, 1, 1, 1, 0).no());
        const engine::Occupancy o = load(p);
        QVERIFY(o.banFree(12, 1, 1, 1, 0));
        QVERIFY(!o.banFree(112, 1, 1, 1, 0));
        QVERIFY(!o.banFree(15, 1, 1, 1, 0));
        QCOMPARE(refsteps::removeBusy(p.st, engine::BusyOf::Class, 15, 0, "1111", "H1H2"), QString("H2"));
    }

    // One lesson of type 1, course 7, for classes ":1:2:", placed on Tuesday periods 1 to 2 in odd
    // weeks (w12 1).
    void lessonDay()
    {
        TempProgram p;
        p.addTimetable();
        placed(p, 2, 1, 2, [](LessonRow &r) {
            r.lx = 1;
            r.kid = 7;
            r.bans = ":1:2:";
            r.w12 = 1;
        });
        // With the odd placement, a fifth argument of 0 or 1 collides and 2 does not, as in
        // parity_data. A different class list, type or day finds no same-day lesson.
        QVERIFY(engine::ChkLessonDay(p.st, 1, 7, ":1:2:", 0, 2).no());
        QVERIFY(engine::ChkLessonDay(p.st, 1, 7, ":1:2:", 1, 2).no());
        QVERIFY(engine::ChkLessonDay(p.st, 1, 7, ":1:2:", 2, 2).yes());
        QVERIFY(engine::ChkLessonDay(p.st, 1, 7, ":1:", 0, 2).yes());
        QVERIFY(engine::ChkLessonDay(p.st, 2, 7, ":1:2:", 0, 2).yes());
        QVERIFY(engine::ChkLessonDay(p.st, 1, 7, ":1:2:", 0, 3).yes());
        // Text that reaches the query is bound, never spliced.
        QVERIFY(engine::ChkLessonDay(p.st, 1, 7, "' or '1'='1", 0, 2).yes());
        // Once a day: the whole Tuesday goes, whatever the parity.
        QCOMPARE(refsteps::removeSameDay(p.st, 1, 7, ":1:2:", "H1I1I2I9IAJ1"), QString("H1J1"));
        // A different class list text is a different lesson, so nothing on Tuesday is removed.
        QCOMPARE(refsteps::removeSameDay(p.st, 1, 7, ":1:", "H1I1"), QString("H1I1"));
        const engine::Occupancy o = load(p);
        const QVector<int> *days = o.sameLessonDays(1, 7, ":1:2:");
        QVERIFY(days && *days == QVector<int>{2});
    }

    // Course 9 is placed for two periods, and the checks ask whether a lecture of it lies before
    // Wednesday period 3. Tuesday and Wednesday period 1 (ending at period 2) pass, Wednesday
    // period 3 and Thursday do not, and type 2 does not count at all.
    void jskBefore_data()
    {
        QTest::addColumn<int>("xq");
        QTest::addColumn<int>("jieno");
        QTest::addColumn<int>("lx");
        QTest::addColumn<bool>("before");
        QTest::newRow("lecture on Tuesday") << 2 << 5 << 1 << true;
        QTest::newRow("lecture Wednesday 1") << 3 << 1 << 1 << true;
        QTest::newRow("lecture Wednesday 3") << 3 << 3 << 1 << false;
        QTest::newRow("lecture Thursday") << 4 << 1 << 1 << false;
        QTest::newRow("practical on Monday") << 1 << 1 << 2 << false;
    }
    void jskBefore()
    {
        QFETCH(int, xq);
        QFETCH(int, jieno);
        QFETCH(int, lx);
        QFETCH(bool, before);
        TempProgram p;
        p.addTimetable();
        placed(p, xq, jieno, 2, [&](LessonRow &r) {
            r.lx = lx;
            r.kid = 9;
        });
        QCOMPARE(engine::ChkJskBefore(p.st, 9, 3, 3).yes(), before);
        QCOMPARE(load(p).jskBefore(9, 3, 3), before);
        QVERIFY(engine::ChkJskBefore(p.st, 8, 3, 3).no());
    }

    // Course 30 has one lesson starting at Tuesday period 3, and the check passes. Adding a second
    // lesson that starts there makes it fail, and course 31 is still unaffected.
    void tykNum()
    {
        TempProgram p;
        p.addTimetable();
        placed(p, 2, 3, 2, [](LessonRow &r) { r.kid = 30; });
        placed(p, 2, 2, 2, [](LessonRow &r) { r.kid = 30; }); // still running at 3: not counted
        QVERIFY(engine::ChkTykNum(p.st, 2, 30, 2, 3).yes());
        QVERIFY(load(p).tykNum(2, 30, 2, 3));
        placed(p, 2, 3, 2, [](LessonRow &r) { r.kid = 30; });
        QVERIFY(engine::ChkTykNum(p.st, 2, 30, 2, 3).no());
        QVERIFY(!load(p).tykNum(2, 30, 2, 3));
        QVERIFY(engine::ChkTykNum(p.st, 2, 31, 2, 3).yes());
    }

    // Condition 5 has its placed lesson on Tuesday period 1, and the other lessons of the
    // condition are unplaced. With three lessons, Monday to Wednesday fail and Thursday and Friday
    // pass at period 3. With four lessons, Tuesday itself passes. Period 1, the placed lesson's
    // own period, fails on every row with more than one lesson.
    void spread_data()
    {
        QTest::addColumn<int>("lessons");
        QTest::addColumn<int>("xq");
        QTest::addColumn<int>("jieno");
        QTest::addColumn<bool>("pass");
        // One lesson of the condition is placed on Tuesday period 1.
        QTest::newRow("3 lessons, Monday") << 3 << 1 << 3 << false;
        QTest::newRow("3 lessons, Tuesday") << 3 << 2 << 3 << false;
        QTest::newRow("3 lessons, Wednesday") << 3 << 3 << 3 << false;
        QTest::newRow("3 lessons, Thursday") << 3 << 4 << 3 << true;
        QTest::newRow("3 lessons, Friday") << 3 << 5 << 3 << true;
        QTest::newRow("3 lessons, Thursday same period") << 3 << 4 << 1 << false;
        QTest::newRow("2 lessons, Friday same period") << 2 << 5 << 1 << false;
        QTest::newRow("4 lessons, Tuesday") << 4 << 2 << 3 << true;
        QTest::newRow("4 lessons, same period") << 4 << 3 << 1 << false;
        QTest::newRow("1 lesson") << 1 << 2 << 1 << true;
    }
    void spread()
    {
        QFETCH(int, lessons);
        QFETCH(int, xq);
        QFETCH(int, jieno);
        QFETCH(bool, pass);
        TempProgram p;
        p.addTimetable();
        placed(p, 2, 1, 2, [](LessonRow &r) { r.conaid = 5; });
        // The remaining lessons of the condition are default rows that are not placed, so lessons
        // counts the whole condition.
        for (int i = 1; i < lessons; ++i) {
            LessonRow r;
            r.conaid = 5;
            addLesson(p, r);
        }
        QCOMPARE(engine::ChkSpread(p.st, 5, xq, jieno).yes(), pass);
        QCOMPARE(load(p).spread(5, xq, jieno), pass);
    }

    void spreadLatestDay()
    {
        // Two lessons placed, on Monday and on Thursday: Thursday is the day the spacing looks at, and
        // among lessons on that day the one written first.
        TempProgram p;
        p.addTimetable();
        placed(p, 1, 1, 2, [](LessonRow &r) { r.conaid = 5; });
        placed(p, 4, 3, 2, [](LessonRow &r) { r.conaid = 5; });
        placed(p, 4, 5, 2, [](LessonRow &r) { r.conaid = 5; });
        // Tuesday and Friday period 1 pass. Thursday fails because it is the same day. Friday
        // period 3 fails because it is the first Thursday lesson's period, while period 5, the
        // later Thursday lesson's, passes.
        for (const auto &[xq, jieno, pass] :
             {std::tuple{2, 1, true}, std::tuple{5, 1, true}, std::tuple{4, 1, false},
              std::tuple{5, 3, false}, std::tuple{5, 5, true}}) {
            QCOMPARE(engine::ChkSpread(p.st, 5, xq, jieno).yes(), pass);
            QCOMPARE(load(p).spread(5, xq, jieno), pass);
        }
        QVERIFY(engine::ChkSpread(p.st, 5, 2, 3).no()); // same period as the first Thursday lesson
    }

    // The placed lessons of a teacher and of classes read once answer every weekday and block as the count
    // checks ask them one by one: over odd class lists (read either way), parities stored or not, and
    // periods the table holds as no number, a fraction or a text.
    void peopleBusyAnswersAsTheQueries()
    {
        // The fixed seed makes the 60 rows and 40 questions the same on every run, so a failure
        // message can be reproduced. About one row in six is not placed (flag 0).
        TempProgram p;
        p.addTimetable();
        const QVariantList lists = {
            ":1:",   ":2:",           ":1:2:",        ":12:",   ":01:",    ": 1:",
            ":1 2:", ":0:2:",         ":5:0:2:",      ":-012:", ":-12:",   ":2:-1:",
            ":3",    ":99999999999:", ":2147483647:", "1:",     QString(), QVariant()};
        const QVariantList days = {1, 1, 2, 2, 3, QVariant(), 2.5, "x"};
        const QVariantList periods = {1, 2, 3, 4, 5, 6, QVariant(), 2.5, "x"};
        const QVariantList lengths = {1, 1, 2, 3, 0, QVariant()};
        const QVariantList parities = {0, 0, 1, 2, 3, QVariant()};
        const QVariantList teachers = {1, 1, 2, QVariant()};
        QRandomGenerator rnd(7);
        auto any = [&rnd](const QVariantList &from) { return from.at(rnd.bounded(int(from.size()))); };
        QList<int> ids;
        for (int i = 0; i < 60; ++i) {
            p.exec(QStringLiteral("insert into %1 (conaid,lx,kid,bans,jsid,w12,flag,xq,jieno,js) values "
                                  "(1,1,1,?,?,?,?,?,?,?)")
                       .arg(p.st.conb()),
                   {any(lists), any(teachers), any(parities), rnd.bounded(6) == 0 ? 0 : 1, any(days),
                    any(periods), any(lengths)});
            ids << int(p.db.lastInsertId());
        }
        for (int asked = 0; asked < 40; ++asked) {
            const int jsid = rnd.bounded(3);
            const int w12 = rnd.bounded(3);
            // Half the questions exclude one inserted lesson by id, and the others exclude nothing
            // (0).
            const int except = rnd.bounded(2) ? ids.at(rnd.bounded(int(ids.size()))) : 0;
            const QString bans = any(lists).toString();
            const QList<int> classes = shell::IdList::eitherReading(bans);
            const platform::Read<engine::PeopleBusy> busy =
                engine::PeopleBusy::read(p.st, jsid, classes, w12, except);
            QVERIFY(busy.ok());
            for (int xq = 1; xq <= 3; ++xq)
                for (int jieno = 1; jieno <= 6; ++jieno)
                    for (int js = 1; js <= 3; ++js) {
                        // A teacher id of 0 asks nothing of the teacher side. Otherwise the free
                        // answer needs the teacher free and every class in the parsed list free,
                        // for 3 days, 6 periods and lengths 1 to 3.
                        bool free =
                            jsid <= 0 || engine::IsTeacherFree(p.st, jsid, xq, jieno, js, w12, except).yes();
                        for (int c : classes)
                            free = free && engine::IsBanFree(p.st, c, xq, jieno, js, w12, except).yes();
                        QVERIFY2(busy.value().freeAt(xq, jieno, js) == free,
                                 qPrintable(
                                     QString("teacher %1, classes '%2', parity %3, except %4 at %5/%6 for %7")
                                         .arg(jsid)
                                         .arg(bans)
                                         .arg(w12)
                                         .arg(except)
                                         .arg(xq)
                                         .arg(jieno)
                                         .arg(js)));
                    }
        }
    }

    // A check that could not read the placed lessons answers neither "busy" nor "free", and hands back the
    // database's reason.
    void unreadableIsNeitherBusyNorFree()
    {
        // While another connection holds the lock, every query check must report that it did not
        // ask, give neither yes nor no, and carry the lock's reason. The read-once PeopleBusy must
        // fail the same way.
        TempProgram p;
        p.addTimetable();
        placed(p, 1, 1, 1);
        LockedElsewhere lock(p);
        const engine::Answer answers[] = {engine::IsTeacherFree(p.st, 1, 1, 1, 1, 0),
                                          engine::IsRoomFree(p.st, 1, 1, 1, 1, 0),
                                          engine::IsBanFree(p.st, 1, 1, 1, 1, 0),
                                          engine::ChkLessonDay(p.st, 1, 1, ":1:", 0, 1),
                                          engine::ChkJskBefore(p.st, 1, 3, 1),
                                          engine::ChkTykNum(p.st, 3, 1, 1, 1),
                                          engine::ChkSpread(p.st, 1, 5, 1)};
        for (const engine::Answer &a : answers) {
            QVERIFY(!a.asked());
            QVERIFY(!a.yes() && !a.no());
            QCOMPARE(a.result().reason(), LockedElsewhere::reason());
        }
        const platform::Read<engine::PeopleBusy> busy = engine::PeopleBusy::read(p.st, 1, {1}, 0);
        QVERIFY(!busy.ok());
        QCOMPARE(busy.result().reason(), LockedElsewhere::reason());
    }
};

// Runs the test slots without a GUI application.
QTEST_GUILESS_MAIN(tst_schedchecks)
#include "tst_schedchecks.moc"
