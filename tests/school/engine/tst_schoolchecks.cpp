// The school checks asked of the database and of the scheduler's in-memory occupancy, and the school's
// option keys with the scheduler's reading of them.
#include <QtTest>

#include "school/engine/schoolchecks.h"
#include "school/engine/schooloccupancy.h"
#include "school/engine/schooloptions.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/options.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// Test fixture: a temporary program of the school edition with one timetable. placed() writes a
// placed lesson row (flag=1) and conditions() writes condition rows. memory() loads the in-memory
// occupancy from both tables, so each test can ask the database check and the in-memory check the
// same question.
struct School {
    TempProgram p{true, &school::odrixEdition()};
    // The last argument is the timetable's starting state; here it is 1, the decomposed state that
    // tst_schoolsplit reaches after splitting.
    School() { p.addTimetable("课表", 4, 3, 0, 0, 1); }
    // The bound values fill the ? placeholders in order: lx, bans, kid, jsid, js, w12, xq, jieno.
    // Every row gets conaid 1, flag 1 and roomid 0, so it reads as a placed lesson spanning js
    // periods from period jieno on weekday xq.
    void placed(int jsid, int kid, const QString &bans, int w12, int xq, int jieno, int js = 1, int lx = 1)
    {
        p.exec(QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                       "flag,roomid,room,xq,jieno) values (1,?,?,'',?,'',?,'',?,?,'A','','C',1,0,'',?,?)")
                   .arg(p.st.conb()),
               {lx, bans, kid, jsid, js, w12, xq, jieno});
    }
    // Writes n identical condition rows for teacher jsid, each with the every-week pattern '1'.
    // The number of rows decides whether adjacency is asked for at all: with one condition the
    // teacher may be placed anywhere.
    void conditions(int jsid, int n)
    {
        for (int i = 0; i < n; ++i)
            p.exec(
                QString("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,"
                        "times) values (1,':1:','',1,'',?,'','1',' ',' ','A','','C')")
                    .arg(p.st.cona()),
                {jsid});
    }
    school::SchoolOccupancy memory()
    {
        school::SchoolOccupancy occ;
        // qFatal ends the whole test run, so no comparison below can run against an occupancy that
        // failed to load.
        if (!occ.load(p.db, p.st.cona(), p.st.conb())) qFatal("occupancy not loaded");
        return occ;
    }
};

} // namespace

class tst_schoolchecks : public QObject
{
    Q_OBJECT
  private slots:
    // Traced cases: teacher 5 has one lesson at Monday periods 1-2 (js=2 at jieno 1), written
    // first, and one at period 5. With two conditions, period 3 touches the first lesson and is
    // allowed. Period 6 touches only the later lesson and is refused. Period 4 is refused as well.
    // On Wednesday the only lesson is at period 3: a two-period lesson from period 1 ends at 2 and
    // is allowed, while a one-period lesson ends at 1, leaves a gap and is refused.
    void jsAdjacent_data()
    {
        QTest::addColumn<int>("conditions");
        QTest::addColumn<int>("xq");
        QTest::addColumn<int>("jieno");
        QTest::addColumn<int>("js");
        QTest::addColumn<bool>("allowed");
        // The teacher's placed lessons on Monday: periods 1-2 written first, then period 5.
        QTest::newRow("one condition: anywhere") << 1 << 1 << 6 << 1 << true;
        QTest::newRow("right after the first lesson") << 2 << 1 << 3 << 1 << true;
        QTest::newRow("next to the later lesson only") << 2 << 1 << 6 << 1 << false;
        QTest::newRow("apart") << 2 << 1 << 4 << 1 << false;
        QTest::newRow("weekday without lessons") << 2 << 2 << 6 << 1 << true;
        QTest::newRow("ending right before the first lesson") << 2 << 3 << 1 << 2 << true;
        QTest::newRow("ending one period earlier") << 2 << 3 << 1 << 1 << false;
    }
    void jsAdjacent()
    {
        QFETCH(int, conditions);
        QFETCH(int, xq);
        QFETCH(int, jieno);
        QFETCH(int, js);
        QFETCH(bool, allowed);
        School s;
        // Teacher 5 gets the row's number of conditions. Teacher 6 always gets three, so its
        // lesson below is a real candidate for adjacency and must still be ignored.
        s.conditions(5, conditions);
        s.conditions(6, 3);
        s.placed(6, 1, ":2:", 0, 1, 4); // another teacher's lesson does not count
        s.placed(5, 1, ":1:", 0, 1, 1, 2);
        s.placed(5, 1, ":1:", 0, 1, 5);
        s.placed(5, 1, ":1:", 2, 3, 3); // Wednesday: the only lesson, of even weeks (parity is not looked at)
        // The database check and the occupancy must give the same answer for every row.
        QCOMPARE(school::ChkJsAdjacent(s.p.st, 5, xq, jieno, js).yes(), allowed);
        QCOMPARE(s.memory().jsAdjacent(5, xq, jieno, js), allowed);
    }

    // The placed lessons are read once, for the shared indexes and the school's alike: a lesson written
    // while the load goes on (during its turn after the lessons, as another program could) is in neither.
    void lessonsReadOnce()
    {
        School s;
        s.conditions(7, 2);
        // The 63 lessons spread over weekdays 1+i%7 and periods 1+i/7%7. For example, i=0 gives
        // weekday 1, period 1, and i=8 gives weekday 2, period 2.
        for (int i = 0; i < 63; ++i) // the turn comes after 64 rows: the lessons and the first count
            s.placed(6, 1, ":1:", 0, 1 + i % 7, 1 + i / 7 % 7);
        bool written = false;
        // The callback writes only on its first call: one lesson of teacher 7, course 2, class
        // :3:, on weekday 4, period 1.
        const std::function<void()> turn = [&] {
            if (written) return;
            written = true;
            s.placed(7, 2, ":3:", 0, 4, 1);
        };
        school::SchoolOccupancy occ;
        QVERIFY(occ.load(s.p.db, s.p.st.cona(), s.p.st.conb(), true, true, turn));
        QVERIFY(written);
        engine::BusyMask teacher;
        // If the lesson written during the load had been taken in, teacher 7 would show busy in
        // the weekday-4 entry of this mask.
        occ.shared().collectBusy(engine::BusyOf::Teacher, 7, 0, engine::WeekBits(), teacher);
        QCOMPARE(teacher.bits[4], quint64(0));
        // Course 2 of class :3: has no recorded day, because the school's part of the load skipped
        // the late lesson too.
        QVERIFY(!occ.lessonDays(2, ":3:"));
        // Teacher 7 has two conditions and no lesson seen in memory. Period 3 on weekday 4 is
        // therefore allowed, although it would be apart from a period-1 lesson.
        QVERIFY(occ.jsAdjacent(7, 4, 3, 1));
    }

    // The first lesson of a day is the one written first, also when a later-written one is placed during
    // the run before it.
    void firstOfDayByTableOrder()
    {
        School s;
        s.conditions(5, 2);
        // This unplaced row is written before the placed one below, so it is conbid 1, the id the
        // update further down uses.
        s.p.exec(QString("insert into %1 (conaid,lx,bans,kid,jsid,js,w12,rooms,times,flag,roomid,xq,jieno) "
                         "values (1,1,':1:',1,5,1,0,'A','C',0,0,0,0)")
                     .arg(s.p.st.conb()));
        s.placed(5, 1, ":1:", 0, 2, 6);
        school::SchoolOccupancy occ = s.memory();
        // Before the change, the only placed lesson on Tuesday is at period 6, so period 5 is
        // adjacent to it.
        QVERIFY(occ.jsAdjacent(5, 2, 5, 1));
        engine::PlacedLesson l;
        l.conbid = 1;
        l.jsid = 5;
        l.kid = 1;
        l.js = 1;
        l.xq = 2;
        l.jieno = 2;
        l.bans = ":1:";
        // The scheduler's in-memory placement of conbid 1 at Tuesday period 2. It is placed after
        // the period-6 lesson but written before it.
        occ.add(l);
        // The same placement is written to the table, so that the database check sees the same
        // state as the occupancy.
        s.p.exec(QString("update %1 set flag=1,xq=2,jieno=2 where conbid=1").arg(s.p.st.conb()));
        QCOMPARE(occ.jsAdjacent(5, 2, 3, 1), school::ChkJsAdjacent(s.p.st, 5, 2, 3, 1).yes());
        QVERIFY(occ.jsAdjacent(5, 2, 3, 1));
        // Period 5 now touches only the later-written lesson, so it is refused.
        QVERIFY(!occ.jsAdjacent(5, 2, 5, 1));
    }

    // Traced rows: the asked lesson always runs in odd weeks (w12=1) or every week (0). A placed
    // even-week lesson (2) clashes only with an every-week one. A placed every-week or odd-week
    // lesson blocks the odd one. A fixed lesson (lx=3) blocks too. A placed lesson with a
    // different class list (":1:2:") leaves the day free.
    void lessonDay_data()
    {
        QTest::addColumn<QString>("bans");
        QTest::addColumn<int>("placedW12");
        QTest::addColumn<int>("placedLx");
        QTest::addColumn<int>("w12");
        QTest::addColumn<bool>("free");
        QTest::newRow("odd lesson, even placed") << ":1:" << 2 << 1 << 1 << true;
        QTest::newRow("odd lesson, every week placed") << ":1:" << 0 << 1 << 1 << false;
        QTest::newRow("odd lesson, odd placed") << ":1:" << 1 << 1 << 1 << false;
        QTest::newRow("every week lesson, even placed") << ":1:" << 2 << 1 << 0 << false;
        QTest::newRow("fixed lesson counts") << ":1:" << 0 << 3 << 0 << false;
        QTest::newRow("combined class list differs") << ":1:2:" << 0 << 1 << 0 << true;
    }
    void lessonDay()
    {
        QFETCH(QString, bans);
        QFETCH(int, placedW12);
        QFETCH(int, placedLx);
        QFETCH(int, w12);
        QFETCH(bool, free);
        School s;
        // Course 4 is placed on weekday 2, period 3, with the row's class list, weeks and kind.
        s.placed(3, 4, bans, placedW12, 2, 3, 1, placedLx);
        s.placed(3, 9, ":1:", 0, 3, 3); // another course, another day
        QCOMPARE(school::ChkLessonDay(s.p.st, 4, ":1:", w12, 2).yes(), free);
        // Weekday 3 holds only course 9, so course 4 is free there whatever the weeks.
        QVERIFY(school::ChkLessonDay(s.p.st, 4, ":1:", w12, 3).yes());
        // The scheduler's once-a-day removal looks at weekdays whatever the weeks.
        const QVector<int> *days = s.memory().lessonDays(4, ":1:");
        // A day list exists only when the placed lesson's class list equals ":1:" exactly. The
        // combined list gives none.
        QCOMPARE(days != nullptr, bans == ":1:");
    }

    void optionKeys()
    {
        const QList<shell::OptionKey> &keys = school::schoolOptionKeys();
        // There are 36 keys in a fixed order. The first eight and the last are checked by name,
        // and the set check shows that no key repeats.
        QCOMPARE(keys.size(), 36);
        QStringList names;
        for (const shell::OptionKey &k : keys)
            names << k.key;
        QCOMPARE(names.mid(0, 8), (QStringList{"AutoRule1", "AutoRule2", "UseRule", "MoreADay", "ManDialog",
                                               "ManAni", "ClearPrePk", "TykNum"}));
        QCOMPARE(names.last(), QString("TemDanLine"));
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 36);
        QCOMPARE(school::schoolOptionDefault("zkcbrecs"), QString("5"));
        QCOMPARE(school::schoolOptionDefault("zkjb"), QString("√"));
        QCOMPARE(school::schoolOptionDefault("kbfontsize"), QString("9"));
        QCOMPARE(school::schoolOptionDefault("TempAnimo"), QString("1"));
        // A key outside the list is not a school key.
        QVERIFY(!school::isSchoolOptionKey("NotNight"));
    }

    void schedulerOptions_data()
    {
        QTest::addColumn<QString>("stored");  // the same text for every key; empty: nothing stored
        QTest::addColumn<QList<int>>("read"); // AutoRule1, AutoRule2, UseRule, TykNum, MoreADay
        // Traced rows: an empty store and non-numeric text read as 0 everywhere. With "2", only
        // TykNum keeps the number. MoreADay reads it as 1, and the three rule keys read it as 0.
        QTest::newRow("empty store") << "" << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("ones") << "1" << QList<int>{1, 1, 1, 1, 1};
        QTest::newRow("twos") << "2" << QList<int>{0, 0, 0, 2, 1};
        QTest::newRow("not a number") << "abc" << QList<int>{0, 0, 0, 0, 0};
    }
    void schedulerOptions()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, read);
        School s;
        if (!stored.isEmpty())
            for (const char *k : {"AutoRule1", "AutoRule2", "UseRule", "TykNum", "MoreADay"})
                shell::setOption(*s.p.settings, k, stored);
        const school::SchoolSchedOptions o = school::SchoolSchedOptions::read(*s.p.settings);
        QCOMPARE((QList<int>{o.autoRule1, o.autoRule2, o.useRule, o.tykNum, o.moreADay}), read);
        // ManAni is never written here, so the school default "1" is returned.
        QCOMPARE(school::schoolOption(*s.p.settings, "ManAni"), QString("1"));
    }
};

QTEST_GUILESS_MAIN(tst_schoolchecks)
#include "tst_schoolchecks.moc"
