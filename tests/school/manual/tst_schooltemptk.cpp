// Temporary adjustment on the temporary table: a class's cells, the pick-up marks with the teacher tests
// and TempPrePk, the drop moving both rows without touching the lesson table, and the swap log.
#include <QSqlQuery>
#include <QtTest>

#include "school/manual/schooltemptk.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    Fixture() { p.addTimetable("课表", 4, 3, 0, 0, 2); }
    int row(const QString &bans, int jsid, int xq, int jieno, int lx = 1)
    {
        p.exec("insert into " + p.st.conc() +
                   " (conbid,lx,bans,banc,kid,lesson,jsid,teacher,flag,w12,roomid,room,xq,jieno) "
                   "values (1,?,?,'',1,?,?,?,1,0,4,'室',?,?)",
               {lx, bans, QString("课%1").arg(xq * 10 + jieno), jsid, jsid ? QString("师%1").arg(jsid) : "",
                xq, jieno});
        return p.db.scalar("select max(concid) from " + p.st.conc()).toInt();
    }
    QList<int> place(int concid)
    {
        QSqlQuery q =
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
        QVERIFY(school::tempDrop(f.p.st, 1, pick, 2, 1, log));
        QCOMPARE(f.place(a), (QList<int>{2, 1, 0}));
        QCOMPARE(f.place(b), (QList<int>{1, 1, 0}));
        QCOMPARE(f.place(c), (QList<int>{4, 1, 4}));
        QCOMPARE(log.entries().size(), 2);
        QCOMPARE(log.banids(), QList<int>{1});
        QCOMPARE(log.jsids(), (QList<int>{7, 8}));
        // Moving a back keeps its one entry with its first place.
        school::TempPick back;
        QVERIFY(school::tempStartDt(f.p.st, g, 1, 2, 1, back));
        QCOMPARE(back.concid, a);
        QVERIFY(school::tempDrop(f.p.st, 1, back, 1, 1, log));
        QCOMPARE(log.entries().size(), 2);
        QCOMPARE(log.entries()[0].xqa, 1);
        QCOMPARE(log.entries()[0].xqb, 1);
        QCOMPARE(f.p.db.scalar("select count(*) from " + f.p.st.conb()).toInt(), 0);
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
