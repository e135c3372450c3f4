// Decomposition of conditions into lessons.
#include <QtTest>

#include "engine/splitcona.h"
#include "school/engine/schoolsplit.h"
#include "school/shell/odrixedition.h"
#include "shell/appstate.h"
#include "shell/edition.h"
#include "support/builders.h"
#include "support/fakeclock.h"
#include "support/progressrecorder.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
int count(TempProgram &p, const QString &where = "1=1")
{
    return p.db.scalar(QString("select count(*) from %1 where %2").arg(p.st.conb(), where)).toInt();
}
int infoState(TempProgram &p)
{
    return p.db.scalar("select curzt from info where kbid=?", {p.st.kbid}).toInt();
}
} // namespace

class tst_splitcona : public QObject
{
    Q_OBJECT
  private slots:
    // The decomposition of every condition gives the event loop its turns at a scheduling run's pace, in
    // both programs: one every turn interval of its work (8 ms on its clock), the conditions' read included;
    // the lessons' pages go into the file ahead of the one commit, and the end's steps (the last inserts,
    // the last pages and their sync, the commit) are apart by a turn each, the window closing right after
    // the commit. The commands that wait for a run wait for it meanwhile.
    void turnsAtTheRunsPace_data()
    {
        QTest::addColumn<bool>("school");
        QTest::newRow("university") << false;
        QTest::newRow("school") << true;
    }
    void turnsAtTheRunsPace()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable();
        const int conditions = 300;
        {
            platform::Transaction tx(p.db);
            for (int i = 1; i <= conditions; ++i)
                p.exec(QString("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,"
                               "roomc,times) values (1,?,?,1,'课',1,'师','11',' ',' ','C','','C')")
                           .arg(p.st.cona()),
                       {QString(":%1:").arg(i), QString("班%1").arg(i)});
            QVERIFY(tx.commit());
        }
        const int all = 2 * conditions;
        platform::Db other;
        QVERIFY(other.open(p.db.path()));
        other.setBusyWait(0);
        const QString lessonsSql = QString("select count(*) from %1").arg(p.st.conb());

        // What a turn finds: the time on the clock, the lessons written as the decomposition's connection
        // sees them, whether the file is held (its pages written ahead of the commit), and whether the
        // decomposition is in progress.
        struct Turn {
            qint64 at;
            int written;
            bool held, inProgress;
        };
        QList<Turn> turns;
        FakeClock clock(1 * kMs);
        ProgressRecorder rec;
        rec.onYield = [&](int) {
            const platform::DbValue committed = other.scalar(lessonsSql);
            const bool held = committed.result().busy();
            QVERIFY2(held || committed.toInt() == 0, qPrintable(committed.result().reason()));
            turns.append({clock.now, p.db.scalar(lessonsSql).toInt(), held, p.st.runInProgress()});
        };
        QVERIFY(school ? school::splitcona(p.st, 0, &rec, &clock) : engine::splitcona(p.st, 0, &rec, &clock));
        QCOMPARE(other.scalar(lessonsSql).toInt(), all);
        QCOMPARE(p.st.curzt, 1);
        QVERIFY(!p.st.runInProgress());

        QVERIFY2(turns.size() > 50, qPrintable(QString::number(turns.size())));
        QVERIFY(std::all_of(turns.begin(), turns.end(), [](const Turn &t) { return t.inProgress; }));
        // No wait much longer than the turn interval (a few readings of the clock at a turn).
        qint64 longest = turns.first().at;
        for (qsizetype i = 1; i < turns.size(); ++i)
            longest = std::max(longest, turns.at(i).at - turns.at(i - 1).at);
        QVERIFY2(longest <= 12 * kMs, qPrintable(QString::number(longest)));
        // The read of the conditions gives turns before the first lesson is written.
        QCOMPARE(turns.first().written, 0);
        // Pages are written ahead while lessons are still being made.
        QVERIFY(std::any_of(turns.begin(), turns.end(),
                            [all](const Turn &t) { return t.held && t.written > 0 && t.written < all; }));
        // The end: the last inserts, the last pages and their sync are a turn apart, and the commit follows
        // the last turn, the window closing right after it.
        QVERIFY(turns.size() >= 3);
        for (const Turn &t : turns.mid(turns.size() - 3)) {
            QCOMPARE(t.written, all);
            QVERIFY(t.held);
        }
        QCOMPARE(rec.log.mid(rec.log.size() - 2), (QStringList{"yield", "close"}));
    }

    void patternsMakeLessons()
    {
        TempProgram p;
        p.addTimetable();
        ConditionRow r;
        r.bans = ":3:4:";
        r.banc = "计01、计02";
        r.kid = 7;
        r.lesson = "高等数学";
        r.jsid = 5;
        r.teacher = "张三";
        r.qyid = 2;
        r.jspw = "22";
        r.jspw1 = " ";
        r.jspw2 = "1";
        r.rooms = "A:12:15:";
        r.times = "AH1H2";
        r.weeks1 = "1-4";
        r.weeks2 = "1111";
        const int conaid = addCondition(p, r);
        QVERIFY(engine::splitcona(p.st, 0));
        platform::DbQuery q =
            p.db.query(QString("select conaid,lx,bans,banc,kid,lesson,jsid,teacher,qyid,allren,js,w12,"
                               "rooms,times,weeks1,weeks2,flag,roomid,xq,jieno,room from %1 order by conbid")
                           .arg(p.st.conb()));
        QList<QPair<int, int>> jsw;
        while (q.next()) {
            QCOMPARE(q.value(0).toInt(), conaid);
            QCOMPARE(q.value(2).toString(), QString(":3:4:"));
            QCOMPARE(q.value(5).toString(), QString("高等数学"));
            QCOMPARE(q.value(6).toInt(), 5);
            QCOMPARE(q.value(8).toInt(), 2);
            QCOMPARE(q.value(9).toInt(), 40);
            QCOMPARE(q.value(12).toString(), QString("A:12:15:"));
            QCOMPARE(q.value(13).toString(), QString("AH1H2"));
            QCOMPARE(q.value(15).toString(), QString("1111"));
            QCOMPARE(q.value(16).toInt(), 0);
            QCOMPARE(q.value(17).toInt(), 0);
            QCOMPARE(q.value(18).toInt(), 0);
            QCOMPARE(q.value(19).toInt(), 0);
            QVERIFY(q.value(20).isNull());
            jsw.append({q.value(10).toInt(), q.value(11).toInt()});
        }
        QCOMPARE(jsw, (QList<QPair<int, int>>{{2, 0}, {2, 0}, {1, 2}}));
        QCOMPARE(p.st.curzt, 1);
        QCOMPARE(infoState(p), 1);
    }

    void edgePatterns()
    {
        TempProgram p;
        p.addTimetable();
        ConditionRow zero;
        zero.jspw = "0";
        ConditionRow blank;
        blank.jspw = " ";
        addCondition(p, zero);
        addCondition(p, blank);
        QVERIFY(engine::splitcona(p.st, 0));
        QCOMPARE(count(p), 1);
        QCOMPARE(count(p, "js=0"), 1);
    }

    void emptyTableMovesState()
    {
        TempProgram p;
        p.addTimetable();
        ProgressRecorder rec;
        QVERIFY(engine::splitcona(p.st, 0, &rec));
        QCOMPARE(count(p), 0);
        QCOMPARE(p.st.curzt, 1);
        QCOMPARE(infoState(p), 1);
        // Even with nothing to write, the end's steps (the pages, their sync, the commit) are a turn apart.
        QCOMPARE(rec.log,
                 (QStringList{"label 正在分解条件，请稍候...", "show", "yield", "yield", "yield", "close"}));
    }

    void missingCondition()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 2);
        QVERIFY(engine::splitcona(p.st, 99));
        QCOMPARE(count(p), 0);
        QCOMPARE(p.st.curzt, 2);
        QCOMPARE(infoState(p), 2);
    }

    void fixedLessonsStay()
    {
        TempProgram p;
        p.addTimetable();
        LessonRow fixed;
        fixed.conaid = 0;
        fixed.flag = true;
        fixed.xq = 1;
        fixed.jieno = 1;
        fixed.weeks2 = "";
        addLesson(p, fixed);
        addCondition(p, ConditionRow{});
        QVERIFY(engine::splitcona(p.st, 0));
        QCOMPARE(count(p, "conaid=0"), 1);
        QCOMPARE(count(p, "conaid=0 and flag=1"), 1);
        QCOMPARE(count(p), 2);
    }

    void lateConditionWhileScheduled()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 2);
        ConditionRow r;
        r.jspw = "111";
        const int conaid = addCondition(p, r);
        ProgressRecorder rec;
        QVERIFY(engine::splitcona(p.st, conaid, &rec));
        QCOMPARE(count(p, QString("conaid=%1 and flag=0 and roomid=0 and xq=0 and jieno=0 and room is null")
                              .arg(conaid)),
                 3);
        QCOMPARE(p.st.curzt, 2);
        QVERIFY(!rec.log.contains("show"));
    }

    void firstBar()
    {
        TempProgram p;
        p.addTimetable();
        for (int i = 0; i < 4; ++i)
            addCondition(p, ConditionRow{});
        ProgressRecorder rec;
        QVERIFY(engine::splitcona(p.st, 0, &rec));
        QCOMPARE(rec.log.filter("bar "), (QStringList{"bar 25", "bar 50", "bar 75", "bar 100"}));
    }

    void failureKeepsNothing()
    {
        TempProgram p;
        p.addTimetable();
        addCondition(p, ConditionRow{});
        addCondition(p, ConditionRow{});
        // The second lesson insert fails: nothing of the decomposition stays.
        p.exec(QString("create trigger boom before insert on %1 when (select count(*) from %1)>=1 "
                       "begin select raise(abort,'disk full'); end")
                   .arg(p.st.conb()));
        QVERIFY(!engine::splitcona(p.st, 0));
        QCOMPARE(count(p), 0);
        QCOMPARE(p.st.curzt, 0);
        QCOMPARE(infoState(p), 0);
        QCOMPARE(p.prompter.texts(), QStringList{"分解条件失败：disk full"});
    }

    // A lesson insert that another program's lock refuses: the reason is the database's, as every read and
    // write tells it.
    void heldFile()
    {
        TempProgram p;
        p.addTimetable();
        addCondition(p, ConditionRow{});
        {
            WriteLockedElsewhere lock(p);
            QVERIFY(!engine::splitcona(p.st, 0));
        }
        QCOMPARE(p.prompter.texts(), QStringList{"分解条件失败：" + WriteLockedElsewhere::reason()});
        QCOMPARE(count(p), 0);
        QCOMPARE(p.st.curzt, 0);
    }

    void unreadableConditions()
    {
        TempProgram p;
        p.addTimetable();
        addCondition(p, ConditionRow{});
        p.exec(QString("alter table %1 rename to gone").arg(p.st.cona()));
        QVERIFY(!engine::splitcona(p.st, 0));
        QCOMPARE(p.prompter.texts(), QStringList{"分解条件失败：no such table: " + p.st.cona()});
        QCOMPARE(count(p), 0);
        QCOMPARE(p.st.curzt, 0);
    }

    // A condition that cannot be read half-way through: nothing is decomposed, and the reason is told.
    void conditionFailingHalfWay()
    {
        TempProgram p;
        p.addTimetable();
        addCondition(p, ConditionRow{});
        addCondition(p, ConditionRow{});
        failAtLastRow(p, p.st.cona(), "jspw1", "conaid");
        QVERIFY(!engine::splitcona(p.st, 0));
        // A table rebuilt outside the program is refused before anything is read.
        QVERIFY2(p.prompter.last().startsWith("分解条件失败："), qPrintable(p.prompter.last()));
        QCOMPARE(count(p), 0);
        QCOMPARE(p.st.curzt, 0);
        QCOMPARE(infoState(p), 0);
    }
};

QTEST_GUILESS_MAIN(tst_splitcona)
#include "tst_splitcona.moc"
