// Whether two lessons meet in some week: the rule (engine/weekmeet.h) and every check that asks it, each
// through its own entry point, over one table of parities and teaching weeks. A placed lesson o stands on
// Monday period 1; the lesson asked about would go to the same place. The scheduler and the guard go by
// the rule, the hand checks, swaps and the temporary adjustment by parity alone; what a hand check lets
// through is always written, never refused by the guard. The same holds for the classes of odd class lists.
#include <QtTest>

#include "engine/autopk.h"
#include "engine/checks.h"
#include "engine/occupancy.h"
#include "engine/weekmeet.h"
#include "engine/writeguard.h"
#include "manual/candidatemark.h"
#include "manual/manualplace.h"
#include "platform/gridmodel.h"
#include "school/engine/schoolautopk.h"
#include "school/engine/schoolchecks.h"
#include "school/manual/schoolmanplace.h"
#include "school/manual/schoolmanswap.h"
#include "school/manual/schooltemptk.h"
#include "school/manual/temptklog.h"
#include "school/shell/odrixedition.h"
#include "shell/kcbgrid.h"
#include "support/clashaudit.h"
#include "support/referencesteps.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// The table every test below reads. Parity -1 stands for a row stored without one.
void weekTable()
{
    QTest::addColumn<int>("w12");
    QTest::addColumn<QString>("weeks");
    QTest::addColumn<int>("ow12");
    QTest::addColumn<QString>("oweeks");
    QTest::addColumn<bool>("meet");     // the rule
    QTest::addColumn<bool>("byParity"); // parity alone
    const QString all(16, QLatin1Char('1'));
    const QString first8 = QString(8, QLatin1Char('1')) + QString(8, QLatin1Char('0'));
    const QString last8 = QString(8, QLatin1Char('0')) + QString(8, QLatin1Char('1'));
    const QString week71 = QString(70, QLatin1Char('0')) + QLatin1Char('1');
    const QString none;
    QTest::newRow("every week, both") << 0 << all << 0 << all << true << true;
    QTest::newRow("odd and odd") << 1 << all << 1 << all << true << true;
    QTest::newRow("odd and even") << 1 << all << 2 << all << false << false;
    QTest::newRow("even and odd") << 2 << all << 1 << all << false << false;
    QTest::newRow("every week and even") << 0 << all << 2 << all << true << true;
    QTest::newRow("odd and every week") << 1 << all << 0 << all << true << true;
    QTest::newRow("parity 3 is every week, against odd") << 3 << all << 1 << all << true << true;
    QTest::newRow("odd against parity 3") << 1 << all << 3 << all << true << true;
    QTest::newRow("even against a row without parity") << 2 << all << -1 << all << true << true;
    QTest::newRow("weeks 1-8 and 9-16") << 0 << first8 << 0 << last8 << false << true;
    // The bitmap is read as it stands, whatever the parity.
    QTest::newRow("odd weeks against weeks 2 and 4")
        << 1 << all << 0 << QStringLiteral("0101") << true << true;
    QTest::newRow("even weeks of week 9 alone")
        << 2 << QStringLiteral("000000001") << 0 << all << true << true;
    QTest::newRow("odd and even, a week in common") << 1 << first8 << 2 << first8 << false << false;
    QTest::newRow("no bitmap against weeks 9-16") << 0 << none << 0 << last8 << true << true;
    QTest::newRow("no bitmap, odd and odd") << 1 << none << 1 << none << true << true;
    QTest::newRow("no bitmap, odd and even") << 1 << none << 2 << none << false << false;
    QTest::newRow("no week marked against no bitmap")
        << 0 << QStringLiteral("0000") << 0 << none << false << true;
    QTest::newRow("blanks mark every week")
        << 0 << QStringLiteral("  ") << 0 << QStringLiteral("01") << true << true;
    QTest::newRow("a shorter bitmap has no week 3")
        << 0 << QStringLiteral("001") << 0 << QStringLiteral("00") << false << true;
    QTest::newRow("a longer bitmap, week 3 shared")
        << 0 << QStringLiteral("001") << 0 << QStringLiteral("0011") << true << true;
    QTest::newRow("week 71 both") << 0 << week71 << 0 << week71 << true << true;
    QTest::newRow("week 71 against week 70")
        << 2 << week71 << 0 << QString(69, QLatin1Char('0')) + QLatin1Char('1') << false << true;
    QTest::newRow("week 71, odd and even") << 1 << week71 << 2 << week71 << false << false;
    QTest::newRow("week 71 against no bitmap") << 1 << week71 << 0 << none << true << true;
}

// The current row of the table.
struct Case {
    int w12 = 0, ow12 = 0;
    QString weeks, oweeks;
    bool meet = false, byParity = false;
};
Case row()
{
    QFETCH(int, w12);
    QFETCH(QString, weeks);
    QFETCH(int, ow12);
    QFETCH(QString, oweeks);
    QFETCH(bool, meet);
    QFETCH(bool, byParity);
    return {w12, ow12, weeks, oweeks, meet, byParity};
}

// A parity of -1 is stored as null.
QVariant storedParity(int w12)
{
    return w12 < 0 ? QVariant() : QVariant(w12);
}

// A program with two classes, two teachers and a room, every question answered Yes.
struct Program {
    TempProgram p;
    bool school;
    int c1 = 0, c2 = 0, t1 = 0, t2 = 0, room = 0;
    explicit Program(bool isSchool) : p(true, isSchool ? &school::odrixEdition() : nullptr), school(isSchool)
    {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 16, 2);
        c1 = add(QStringLiteral("zdban"), QStringLiteral("一班"));
        c2 = add(QStringLiteral("zdban"), QStringLiteral("二班"));
        t1 = add(QStringLiteral("zdteacher"), QStringLiteral("王老师"));
        t2 = add(QStringLiteral("zdteacher"), QStringLiteral("赵老师"));
        room = add(QStringLiteral("zdroom"), QStringLiteral("101"));
        p.prompter.answerBy([](const QString &) { return platform::Prompter::AnswerYes; });
    }
    int add(const QString &table, const QString &name)
    {
        p.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (name) values (?)"), {name});
        return int(p.db.lastInsertId());
    }
    QString framed(int banid) const { return QStringLiteral(":%1:").arg(banid); }
    // A one-period lesson of course 1 in table (the lesson table unless given), placed at (xq, jieno)
    // when xq > 0; weeks only where the table has them.
    int lesson(const QString &bans, int jsid, int w12, const QString &weeks, int xq, int jieno,
               const QString &table = QString())
    {
        const bool temporary = !table.isEmpty();
        const QString columns = temporary ? QStringLiteral("conbid,lx,bans,banc,kid,lesson,jsid,teacher,w12,"
                                                           "flag,roomid,room,xq,jieno")
                                          : QStringLiteral("conaid,lx,bans,banc,kid,lesson,jsid,teacher,w12,"
                                                           "flag,roomid,room,xq,jieno,js,rooms,roomc,times");
        QVariantList values{temporary ? 0 : 1,
                            1,
                            bans,
                            QStringLiteral("班"),
                            1,
                            QStringLiteral("数学"),
                            jsid,
                            QString(""),
                            storedParity(w12),
                            xq > 0 ? 1 : 0,
                            0,
                            QString(""),
                            xq,
                            jieno};
        // The university's lesson needs no room; the school's goes to its class's room.
        if (!temporary)
            values << 1 << (school ? QStringLiteral("A") : QStringLiteral("D")) << QString("")
                   << QStringLiteral("C");
        QString sql =
            QStringLiteral("insert into %1 (%2) values (?").arg(temporary ? table : p.st.conb(), columns);
        for (qsizetype i = 1; i < values.size(); ++i)
            sql += QStringLiteral(",?");
        p.exec(sql + QLatin1Char(')'), values);
        const int id = int(p.db.lastInsertId());
        if (!school && !temporary)
            p.exec(QStringLiteral("update %1 set weeks2=? where conbid=?").arg(p.st.conb()),
                   {weeks.isNull() ? QStringLiteral("") : weeks, id});
        return id;
    }
    // Places lesson id by hand at Monday period 1: the university's on the node of lessons without a room,
    // the school's on the special room's grid (a question answered Yes), whatever its classes.
    manual::PlaceResult placeByHand(int id)
    {
        if (school) return school::manChkconb(p.st, {room, QStringLiteral("C101")}, id, 1, 1);
        manual::ManState ms;
        ms.curroom = -1;
        ms.curnode = QStringLiteral("[不安排课室]");
        return manual::chkconb(p.st, ms, id, 1, 1);
    }
    // Whether marking lesson id offers Monday period 1: the university's on the node of lessons without a
    // room, the school's on the special room's grid (the lesson made one for that room while it is marked).
    bool marks(int id)
    {
        platform::GridModel g(8, 8);
        if (school) {
            const QString sql = QStringLiteral("update %1 set rooms=? where conbid=?").arg(p.st.conb());
            p.exec(sql, {QStringLiteral("B") + framed(room), id});
            school::manBeginChk(p.st, g, {room, QStringLiteral("C101")}, id);
            p.exec(sql, {QStringLiteral("A"), id});
        } else {
            manual::ManState ms;
            ms.curroom = -1;
            ms.curnode = QStringLiteral("[不安排课室]");
            manual::BeginChk(p.st, g, ms, id);
        }
        return g.cellBackground(1, 2) == shell::kcbcolor::candidate();
    }
    // The scheduler's run of the program over every unplaced lesson.
    bool run()
    {
        if (!school) return engine::autopk(p.st, 0);
        engine::RunContext ctx;
        ctx.yieldIntervalMs = 0;
        return school::autopk(p.st, ctx);
    }
    // "xq/jieno" of a placed lesson; empty while it is unplaced.
    QString place(int id)
    {
        return p.db
            .scalar(
                QStringLiteral("select xq||'/'||jieno from %1 where conbid=? and flag=1").arg(p.st.conb()),
                {id})
            .toString();
    }
    // The lesson of class c1 at Monday period 1, picked on that class's grid in the school's swap (or the
    // temporary adjustment) and dropped on Monday period 2: whether that cell was offered, and whether the
    // move was written. A swap dropped there when stale is not offered stands for a marking gone stale.
    struct Move {
        bool offered = false, written = false;
    };
    Move moveOnClassGrid(bool temporary, bool stale = false)
    {
        platform::GridModel g(8, 8);
        Move m;
        if (temporary) {
            school::TempPick pick;
            if (!school::tempStartDt(p.st, g, c1, 1, 1, pick)) return m;
            m.offered = pick.targets.contains(qMakePair(1, 2));
            school::TempTkLog log;
            m.written = m.offered && school::tempDrop(p.st, c1, pick, 1, 2, log);
        } else {
            school::SwapPick pick;
            if (!school::manStartDt(p.st, g, c1, 1, 1, pick)) return m;
            m.offered = pick.targets.contains(qMakePair(1, 2));
            if (stale) pick.targets.insert(qMakePair(1, 2), 0);
            m.written = (m.offered || stale) && school::manSwap(p.st, pick, 1, 2);
        }
        return m;
    }
    bool refusedByGuard() const { return !p.prompter.texts().filter(engine::guardRefusalPrefix()).isEmpty(); }
};

} // namespace

class tst_weekmeet : public QObject
{
    Q_OBJECT
  private slots:
    // The rule itself, both ways round, as text and as the scheduler's bits; the parity-only reading.
    void rule_data() { weekTable(); }
    void rule()
    {
        const Case c = row();
        QCOMPARE(engine::lessonsMeet(c.w12, c.weeks, c.ow12, c.oweeks), c.meet);
        QCOMPARE(engine::lessonsMeet(c.ow12, c.oweeks, c.w12, c.weeks), c.meet);
        QCOMPARE(engine::lessonsMeet(c.w12, engine::WeekBits::from(c.weeks), c.ow12,
                                     engine::WeekBits::from(c.oweeks)),
                 c.meet);
        QCOMPARE(engine::paritiesMeet(c.w12, c.ow12), c.byParity);
        // What meets by the rule meets by parity: the hand checks never let through what the guard refuses.
        QVERIFY(c.byParity || !c.meet);
    }

    // The scheduler: its occupancy and the busy-slot removal by query go by the rule; the class count check
    // it asks for PE lessons by parity.
    void scheduler_data() { weekTable(); }
    void scheduler()
    {
        const Case c = row();
        Program u(false);
        u.lesson(u.framed(u.c1), u.t1, c.ow12, c.oweeks, 1, 1);
        engine::Occupancy o;
        QVERIFY(o.load(u.p.db, u.p.st.conb()));
        engine::BusyMask m;
        o.collectBusy(engine::BusyOf::Teacher, u.t1, c.w12, engine::WeekBits::from(c.weeks), m);
        QCOMPARE(m.has(1, 1), c.meet);
        QCOMPARE(o.banFree(u.c1, 1, 1, 1, c.w12), !c.byParity);
        const QString left = c.meet ? QStringLiteral("H2") : QStringLiteral("H1H2");
        QCOMPARE(refsteps::removeBusy(u.p.st, engine::BusyOf::Teacher, u.t1, c.w12, c.weeks, "H1H2"), left);
        QCOMPARE(refsteps::removeBusy(u.p.st, engine::BusyOf::Class, u.c1, c.w12, c.weeks, "H1H2"), left);
    }

    // The count checks of placement by hand in both programs go by parity alone.
    void countChecks_data() { weekTable(); }
    void countChecks()
    {
        const Case c = row();
        for (const bool isSchool : {false, true}) {
            Program s(isSchool);
            s.lesson(s.framed(s.c1), s.t1, c.ow12, c.oweeks, 1, 1);
            s.p.exec(QStringLiteral("update %1 set roomid=?").arg(s.p.st.conb()), {s.room});
            QCOMPARE(engine::IsTeacherFree(s.p.st, s.t1, 1, 1, 1, c.w12).yes(), !c.byParity);
            QCOMPARE(engine::IsRoomFree(s.p.st, s.room, 1, 1, 1, c.w12).yes(), !c.byParity);
            QCOMPARE(engine::IsBanFree(s.p.st, s.c1, 1, 1, 1, c.w12).yes(), !c.byParity);
            if (isSchool)
                QCOMPARE(school::ChkLessonDay(s.p.st, 1, s.framed(s.c1), c.w12, 1).yes(), !c.byParity);
            else
                QCOMPARE(engine::ChkLessonDay(s.p.st, 1, 1, s.framed(s.c1), c.w12, 1).yes(), !c.byParity);
            // Marking offers the cell where those checks find the teacher, and the class, free.
            QCOMPARE(s.marks(s.lesson(s.framed(s.c2), s.t1, c.w12, c.weeks, 0, 0)), !c.byParity);
            QCOMPARE(s.marks(s.lesson(s.framed(s.c1), s.t2, c.w12, c.weeks, 0, 0)), !c.byParity);
        }
    }

    // The guard refuses a write that makes two lessons of one teacher meet by the rule, and only that.
    void guard_data() { weekTable(); }
    void guard()
    {
        const Case c = row();
        Program u(false);
        u.lesson(u.framed(u.c1), u.t1, c.ow12, c.oweeks, 1, 1);
        const int id = u.lesson(u.framed(u.c2), u.t1, c.w12, c.weeks, 0, 0);
        engine::GuardedWrite g(u.p.st);
        g.touched(id);
        QVERIFY(u.p.db.exec(
            QStringLiteral("update %1 set flag=1, xq=1, jieno=1 where conbid=?").arg(u.p.st.conb()), {id}));
        QCOMPARE(g.commit(), !c.meet);
        QCOMPARE(g.refused(), c.meet);
    }

    // Placing by hand in both programs: the teacher's stop by parity; what it lets through the guard writes.
    void handPlacement_data() { weekTable(); }
    void handPlacement()
    {
        const Case c = row();
        for (const bool isSchool : {false, true}) {
            Program s(isSchool);
            s.lesson(s.framed(s.c1), s.t1, c.ow12, c.oweeks, 1, 1);
            const int id = s.lesson(s.framed(s.c2), s.t1, c.w12, c.weeks, 0, 0);
            const manual::PlaceResult r = s.placeByHand(id);
            QVERIFY2(!s.refusedByGuard(), qPrintable(s.p.prompter.last()));
            QCOMPARE(r, c.byParity ? manual::PlaceResult::Refused : manual::PlaceResult::Placed);
            if (c.byParity)
                QCOMPARE(s.p.prompter.last(), QStringLiteral("在此时间段内，教师还有其他的课在上！"));
        }
    }

    // Odd class lists, as only a file edited outside the program holds them. Classes 1 and 2; a lesson
    // stored with the list placed lies on Monday period 1, and a lesson of another teacher with the list
    // placing goes there: by hand, through the guard, and in the scheduler's run. Both lists are read both
    // ways (from left to right, or as instr finds it): a class either reading of each list gives is shared,
    // so ":01:" is class 1 for the lesson placed on it as for itself, and all three answer alike: the guard
    // never refuses what the check by hand let through.
    void classLists_data()
    {
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QString>("placing");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same class") << ":1:"
                                    << ":1:" << true;
        QTest::newRow("stored with a leading zero") << ":01:"
                                                    << ":1:" << true;
        QTest::newRow("placing with a leading zero") << ":1:"
                                                     << ":01:" << true;
        QTest::newRow("both with a leading zero") << ":01:"
                                                  << ":01:" << true;
        QTest::newRow("stored with a blank") << ": 1:"
                                             << ":1:" << true;
        QTest::newRow("placing with a blank") << ":1:"
                                              << ": 1:" << true;
        QTest::newRow("stored with a leading zero before a class") << ":01:2:"
                                                                   << ":1:" << true;
        QTest::newRow("another class with a leading zero") << ":02:"
                                                           << ":1:" << false;
        QTest::newRow("0 first in the stored list") << ":0:1:"
                                                    << ":1:" << true;
        QTest::newRow("0 inside the stored list") << ":1:0:2:"
                                                  << ":2:" << true;
        QTest::newRow("0 inside the list placed") << ":2:"
                                                  << ":1:0:2:" << true;
        QTest::newRow("0 first in the list placed") << ":2:"
                                                    << ":0:2:" << true;
        QTest::newRow("0 between the classes placed") << ":2:"
                                                      << ":5:0:2:" << true;
        QTest::newRow("the second class") << ":2:"
                                          << ":1:2:" << true;
        QTest::newRow("a longer id") << ":12:"
                                     << ":1:2:" << false;
        QTest::newRow("a blank inside a stored id") << ":1 2:"
                                                    << ":12:" << true;
        QTest::newRow("a zero after the sign") << ":-012:"
                                               << ":-12:" << true;
        QTest::newRow("a number past the largest id") << ":99999999999:"
                                                      << ":2147483647:" << true;
    }
    void classLists()
    {
        QFETCH(QString, placed);
        QFETCH(QString, placing);
        QFETCH(bool, refused);
        {
            Program u(false);
            QCOMPARE(u.c1, 1);
            QCOMPARE(u.c2, 2);
            u.lesson(placed, u.t1, 0, QString(), 1, 1);
            const int id = u.lesson(placing, u.t2, 0, QString(), 0, 0);
            engine::GuardedWrite g(u.p.st);
            g.touched(id);
            QVERIFY(u.p.db.exec(
                QStringLiteral("update %1 set flag=1, xq=1, jieno=1 where conbid=?").arg(u.p.st.conb()),
                {id}));
            QCOMPARE(g.commit(), !refused);
        }
        for (const bool isSchool : {false, true}) {
            Program s(isSchool);
            s.lesson(placed, s.t1, 0, QString(), 1, 1);
            const int id = s.lesson(placing, s.t2, 0, QString(), 0, 0);
            // Marking offers the cell where placing by hand does not stop.
            QCOMPARE(s.marks(id), !refused);
            const manual::PlaceResult r = s.placeByHand(id);
            QVERIFY2(!s.refusedByGuard(), qPrintable(s.p.prompter.last()));
            QCOMPARE(r, refused ? manual::PlaceResult::Refused : manual::PlaceResult::Placed);
            if (refused) QCOMPARE(s.p.prompter.last(), QStringLiteral("在此时间段内，上课的班冲突！"));
        }
        // The run takes Monday period 1 first, unless a class of the lesson is busy there.
        for (const bool isSchool : {false, true}) {
            Program s(isSchool);
            s.lesson(placed, s.t1, 0, QString(), 1, 1);
            const int id = s.lesson(placing, s.t2, 0, QString(), 0, 0);
            QVERIFY(s.run());
            QCOMPARE(s.place(id).isEmpty(), false);
            QCOMPARE(s.place(id) == QStringLiteral("1/1"), !refused);
        }
    }

    // The school's swap and temporary adjustment over odd class lists: a lesson stored with the list placed
    // lies on Monday period 2, out of sight on class 1's grid, which shows lessons as instr finds them. Class
    // 1's lesson of another teacher, picked on Monday period 1, is offered that cell only where placed holds
    // no class 1 by either reading; a swap there on a marking gone stale is refused by the swap's own check
    // (the temporary move leaves that to the guard), and the guard refuses a row written there.
    void swapClassLists_data()
    {
        QTest::addColumn<QString>("placed");
        QTest::addColumn<bool>("offered");
        QTest::newRow("a leading zero") << ":01:" << false;
        QTest::newRow("a blank") << ": 1:" << false;
        QTest::newRow("a leading zero before a class") << ":01:2:" << false;
        QTest::newRow("another class with a leading zero") << ":02:" << true;
        QTest::newRow("another class") << ":2:" << true;
    }
    void swapClassLists()
    {
        QFETCH(QString, placed);
        QFETCH(bool, offered);
        for (const bool temporary : {false, true}) {
            Program s(true);
            const QString table = temporary ? s.p.st.conc() : s.p.st.conb();
            s.lesson(placed, s.t1, 0, QString(), 1, 2, temporary ? table : QString());
            const int picked =
                s.lesson(s.framed(s.c1), s.t2, 0, QString(), 1, 1, temporary ? table : QString());
            const Program::Move m = s.moveOnClassGrid(temporary, true);
            QCOMPARE(m.offered, offered);
            QCOMPARE(m.written, offered);
            QVERIFY2(!s.refusedByGuard(), qPrintable(s.p.prompter.last()));
            const AuditTable kind = temporary ? AuditTable::TemporaryLessons : AuditTable::SchoolLessons;
            QCOMPARE(clashTexts(auditClashes(s.p.db, table, kind)), QStringList());
            if (offered) continue;
            // The guard, shown the picked row written onto the cell, refuses it.
            engine::GuardedWrite guard(s.p.st, temporary ? engine::GuardedWrite::Table::Temporary
                                                         : engine::GuardedWrite::Table::Lessons);
            guard.touched(picked);
            QVERIFY(
                s.p.db.exec(QStringLiteral("update %1 set jieno=2 where %2=?")
                                .arg(table, temporary ? QStringLiteral("concid") : QStringLiteral("conbid")),
                            {picked}));
            QVERIFY(!guard.commit());
            QVERIFY(guard.refused());
            QCOMPARE(guard.message(),
                     engine::guardMessage(engine::ClashOf::Class, QStringLiteral("一班"), 1, 2, true));
        }
    }

    // The school's swap and temporary adjustment: a lesson of two classes picked on the first class's grid
    // may go where the second class has a lesson of the other parity only, and the move offered is written.
    void swapAndTemporary_data() { weekTable(); }
    void swapAndTemporary()
    {
        const Case c = row();
        for (const bool temporary : {false, true}) {
            Program s(true);
            const QString table = temporary ? s.p.st.conc() : QString();
            const QString both = s.framed(s.c1) + QString::number(s.c2) + QLatin1Char(':');
            s.lesson(both, s.t2, c.w12, QString(), 1, 1, table);
            s.lesson(s.framed(s.c2), s.t1, c.ow12, QString(), 1, 2, table);
            const auto [offered, written] = s.moveOnClassGrid(temporary);
            QCOMPARE(offered, !c.byParity);
            QCOMPARE(written, offered);
            QVERIFY2(!s.refusedByGuard(), qPrintable(s.p.prompter.last()));
        }
    }
};

QTEST_GUILESS_MAIN(tst_weekmeet)
#include "tst_weekmeet.moc"
