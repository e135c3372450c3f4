// Temporary adjustment on the temporary table: a class's cells, the pick-up marks with the teacher tests
// and TempPrePk, the drop moving both rows without touching the lesson table, and the swap log.
#include <QtTest>

#include "school/manual/schooltemptk.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "support/clashaudit.h"
#include "support/statementcount.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    Fixture() { p.addTimetable("课表", 4, 3, 0, 0, 2); }
    int row(const QString &bans, int jsid, int xq, int jieno, int lx = 1, int roomid = 4, int w12 = 0)
    {
        p.exec("insert into " + p.st.conc() +
                   " (conbid,lx,bans,banc,kid,lesson,jsid,teacher,flag,w12,roomid,room,xq,jieno) "
                   "values (1,?,?,'',1,?,?,?,1,?,?,?,?,?)",
               {lx, bans, QString("课%1").arg(xq * 10 + jieno), jsid, jsid ? QString("师%1").arg(jsid) : "",
                w12, roomid, roomid ? "室" : "", xq, jieno});
        return p.db.scalar("select max(concid) from " + p.st.conc()).toInt();
    }
    QList<int> place(int concid)
    {
        platform::DbQuery q =
            p.db.query("select xq, jieno, roomid from " + p.st.conc() + " where concid=?", {concid});
        q.next();
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    }
    platform::GridModel grid(int banid)
    {
        platform::GridModel g(8, 9);
        school::tempShowClass(p.st, g, banid);
        return g;
    }
};
bool green(const platform::GridModel &g, int row, int col)
{
    return g.cellBackground(row, col) == shell::kcbcolor::candidate();
}
} // namespace

class tst_schooltemptk : public QObject
{
    Q_OBJECT
  private slots:
    void pickMarksAndDrop()
    {
        Fixture f;
        const int a = f.row(":1:", 7, 1, 1);   // picked: teacher 7
        const int b = f.row(":1:2:", 8, 2, 1); // combined lesson of teacher 8
        f.row(":3:", 7, 3, 1);                 // teacher 7 busy on Wednesday 1 in another class
        const int c = f.row(":1:", 9, 4, 1);   // teacher 9 also teaches at Monday 1 elsewhere
        f.row(":4:", 9, 1, 1);
        auto g = f.grid(1);
        QCOMPARE(g.text(1, 2), QString("课11\r\n师7"));
        school::TempPick pick;
        QVERIFY(school::tempStartDt(f.p.st, g, 1, 1, 1, pick));
        QCOMPARE(pick.concid, a);
        QCOMPARE(g.cellBackground(1, 2), shell::kcbcolor::picked());
        QVERIFY(green(g, 1, 3));  // Tuesday 1: swap with teacher 8
        QVERIFY(!green(g, 1, 4)); // teacher 7 busy
        QVERIFY(!green(g, 1, 5)); // teacher 9 busy at the source
        QVERIFY(green(g, 2, 2));
        QVERIFY(!green(g, 1, 7)); // Saturday closed
        school::TempTkLog log;
        f.p.prompter.answerYes();
        QVERIFY(school::tempDrop(f.p.st, 1, pick, 2, 1, log));
        QCOMPARE(
            f.p.prompter.texts(),
            QStringList{"《课21》调到星期一第1节后不能再使用专用室“室”：该室这一节已有课。\n仍然调动吗？"});
        // a keeps its room, free on Tuesday 1; b gives it up, as c's class holds it on Monday 1.
        QCOMPARE(f.place(a), (QList<int>{2, 1, 4}));
        QCOMPARE(f.place(b), (QList<int>{1, 1, 0}));
        QCOMPARE(f.place(c), (QList<int>{4, 1, 4}));
        QCOMPARE(log.entries().size(), 2);
        QCOMPARE(log.banids(), QList<int>{1});
        QCOMPARE(log.jsids(), (QList<int>{7, 8}));
        // Moving a back keeps its one entry with its first place.
        school::TempPick back;
        QVERIFY(school::tempStartDt(f.p.st, g, 1, 2, 1, back));
        QCOMPARE(back.concid, a);
        f.p.prompter.answerYes();
        QVERIFY(school::tempDrop(f.p.st, 1, back, 1, 1, log));
        QCOMPARE(log.entries().size(), 2);
        QCOMPARE(log.entries()[0].xqa, 1);
        QCOMPARE(log.entries()[0].xqb, 1);
        QCOMPARE(f.p.db.scalar("select count(*) from " + f.p.st.conb()).toInt(), 0);
    }

    // A moved row keeps its special room where the room is free at its new period; where it is taken there,
    // the drop first asks, one line naming each room lost: 是 moves without the room, 否 leaves both rows as
    // they were.
    void dropKeepsFreeRooms_data()
    {
        QTest::addColumn<int>("pickedRoom"); // of the picked row (Monday 1, odd weeks)
        QTest::addColumn<int>("targetRoom"); // of the class's row at Tuesday 1
        QTest::addColumn<int>("otherDay");   // 0, or the day a row of class 2 holds room 4 in period 1;
                                             // -1: each room taken where its lesson goes
        QTest::addColumn<int>("otherW12");   // its week parity
        QTest::addColumn<bool>("yes");       // the answer to the question, where there is one
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QList<int>>("pickedAfter"); // weekday and room
        QTest::addColumn<QList<int>>("targetAfter");
        const QString loses11 = "《课11》调到星期二第1节后不能再使用专用室“室”：该室这一节已有课。";
        const QString loses21 = "《课21》调到星期一第1节后不能再使用专用室“室”：该室这一节已有课。";
        using L = QList<int>;
        QTest::newRow("free at the new period")
            << 4 << 0 << 0 << 0 << true << QStringList() << L{2, 4} << L{1, 0};
        QTest::newRow("taken at the new period, 是")
            << 4 << 0 << 2 << 0 << true << QStringList{loses11} << L{2, 0} << L{1, 0};
        QTest::newRow("taken at the new period, 否")
            << 4 << 0 << 2 << 0 << false << QStringList{loses11} << L{1, 4} << L{2, 0};
        QTest::newRow("taken in the other weeks only")
            << 4 << 0 << 2 << 2 << true << QStringList() << L{2, 4} << L{1, 0};
        QTest::newRow("both in the room, changing places")
            << 4 << 4 << 0 << 0 << true << QStringList() << L{2, 4} << L{1, 4};
        QTest::newRow("the target's room taken at the source, 是")
            << 0 << 4 << 1 << 0 << true << QStringList{loses21} << L{2, 0} << L{1, 0};
        QTest::newRow("the target's room taken at the source, 否")
            << 0 << 4 << 1 << 0 << false << QStringList{loses21} << L{1, 0} << L{2, 4};
        QTest::newRow("both rooms taken, 是")
            << 4 << 5 << -1 << 0 << true << QStringList{loses11, loses21} << L{2, 0} << L{1, 0};
        QTest::newRow("both rooms taken, 否")
            << 4 << 5 << -1 << 0 << false << QStringList{loses11, loses21} << L{1, 4} << L{2, 5};
    }
    void dropKeepsFreeRooms()
    {
        QFETCH(int, pickedRoom);
        QFETCH(int, targetRoom);
        QFETCH(int, otherDay);
        QFETCH(int, otherW12);
        QFETCH(bool, yes);
        QFETCH(QStringList, asked);
        QFETCH(QList<int>, pickedAfter);
        QFETCH(QList<int>, targetAfter);
        Fixture f;
        const int a = f.row(":1:", 7, 1, 1, 1, pickedRoom, 1);
        const int b = f.row(":1:", 8, 2, 1, 1, targetRoom);
        if (otherDay > 0) f.row(":2:", 9, otherDay, 1, 1, 4, otherW12);
        if (otherDay < 0) {
            // Each room taken where its lesson goes.
            f.row(":2:", 9, 2, 1, 1, pickedRoom);
            f.row(":3:", 10, 1, 1, 1, targetRoom);
        }
        auto g = f.grid(1);
        school::TempPick pick;
        QVERIFY(school::tempStartDt(f.p.st, g, 1, 1, 1, pick));
        school::TempTkLog log;
        f.p.prompter.answer({yes ? platform::Prompter::AnswerYes : platform::Prompter::AnswerNo});
        const bool moved = asked.isEmpty() || yes;
        QCOMPARE(school::tempDrop(f.p.st, 1, pick, 2, 1, log), moved);
        // The question comes before anything is written, and is the only box.
        if (!asked.isEmpty()) asked << "仍然调动吗？";
        QCOMPARE(f.p.prompter.texts(), asked.isEmpty() ? QStringList() : QStringList{asked.join('\n')});
        QCOMPARE(f.place(a), (QList<int>{pickedAfter[0], 1, pickedAfter[1]}));
        QCOMPARE(f.place(b), (QList<int>{targetAfter[0], 1, targetAfter[1]}));
        QCOMPARE(log.entries().size(), moved ? 2 : 0);
        QCOMPARE(clashTexts(auditClashes(f.p.db, f.p.st.conc(), AuditTable::TemporaryLessons)),
                 QStringList());
    }

    // A pick-up reads the temporary table a few times, however many cells the week has: not once or more
    // for every cell.
    void pickUpReadsTheTableAFewTimes()
    {
        Fixture f;
        f.row(":1:", 7, 1, 1);
        f.row(":1:2:", 8, 2, 1);
        f.row(":3:", 7, 3, 1);
        auto g = f.grid(1);
        school::TempPick pick;
        const StatementCount count(f.p.db, f.p.st.conc());
        QVERIFY(school::tempStartDt(f.p.st, g, 1, 1, 1, pick));
        QVERIFY2(count.statements() <= 2, qPrintable(QString::number(count.statements())));
        QVERIFY(pick.targets.size() > 20);
    }

    void fixedLessons()
    {
        Fixture f;
        f.row(":1:", 0, 1, 1, 3);
        auto g = f.grid(1);
        school::TempPick pick;
        QVERIFY(school::tempStartDt(f.p.st, g, 1, 1, 1, pick));
        f.p.settings->set("Option", "TempPrePk", "1");
        QVERIFY(!school::tempStartDt(f.p.st, g, 1, 1, 1, pick));
        QCOMPARE(f.p.prompter.last(), QString("手工预排课不允许临时调动！"));
        // An empty source: the drop only moves the lesson standing at the target.
        QVERIFY(school::tempStartDt(f.p.st, g, 1, 2, 2, pick));
        QCOMPARE(pick.concid, 0);
    }

    void logCapacity()
    {
        school::TempTkLog log;
        for (int i = 1; i <= 100; ++i)
            QVERIFY(log.put(i, 1, 1, 2, 2, 1, 0));
        QVERIFY(log.put(0, 1, 1, 2, 2, 1, 0));
        QVERIFY(log.put(50, 1, 1, 3, 3, 1, 0));
        QVERIFY(!log.put(101, 1, 1, 2, 2, 1, 0));
        QCOMPARE(log.entries().size(), 100);
    }
};

QTEST_GUILESS_MAIN(tst_schooltemptk)
#include "tst_schooltemptk.moc"
