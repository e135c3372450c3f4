// Start of a temporary adjustment: its three refusals and the temporary table, one row per period, kept
// or rebuilt by TempSavTem.
#include <QtTest>
#include <memory>

#include "school/manual/schooltemptable.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/statementcount.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    Fixture() { p.addTimetable("课表", 4, 3, 0, 0, 2); }
    QString conc() const { return "conc" + QString::number(p.st.kbid); }
    void lesson(int lx, int js, int xq, int jieno, bool flag = true)
    {
        p.exec(QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                       "flag,roomid,room,xq,jieno) values "
                       "(1,?,':1:','一班',7,'语文',3,'王',?,1,'A','','C',?,4,'室',?,?)")
                   .arg(p.st.conb()),
               {lx, js, flag ? 1 : 0, xq, jieno});
    }
    int rows() { return p.db.scalar("select count(*) from " + conc()).toInt(); }
};
} // namespace

class tst_schooltemptable : public QObject
{
    Q_OBJECT
  private slots:
    void refusals_data()
    {
        QTest::addColumn<int>("kbid");
        QTest::addColumn<int>("curzt");
        QTest::addColumn<bool>("unplaced");
        QTest::addColumn<QString>("warning");
        QTest::newRow("none open") << 0 << 2 << false << "您还没有打开课表，不能进行此项操作！";
        QTest::newRow("not scheduled")
            << 1 << 1 << false << "您的排课还没有完成，一定要把所有的课程条件全部排完后，才能进行临时调课！";
        QTest::newRow("a lesson unplaced")
            << 1 << 2 << true << "临时调课一定要在所有的课全部排完之后，才能进行，现在不能进行临时调课！";
    }
    void refusals()
    {
        QFETCH(int, kbid);
        QFETCH(int, curzt);
        QFETCH(bool, unplaced);
        QFETCH(QString, warning);
        Fixture f;
        f.p.settings->set("Option", "TempSavTem", "0");
        f.p.exec("insert into " + f.conc() + " (conbid, xq, jieno) values (99, 1, 1)");
        if (unplaced) f.lesson(1, 1, 0, 0, false);
        const int open = f.p.st.kbid;
        if (kbid == 0) f.p.st.kbid = 0;
        f.p.st.curzt = curzt;
        QVERIFY(!school::beginTempTable(f.p.st));
        QCOMPARE(f.p.prompter.last(), warning);
        f.p.st.kbid = open;
        QCOMPARE(f.rows(), 1);
    }

    // A lesson that cannot be read half-way through the copy: nothing is copied, and the reason is told.
    void failedStepCopiesNothing()
    {
        Fixture f;
        f.lesson(1, 1, 1, 1);
        f.lesson(1, 1, 2, 1);
        failAtLastRow(f.p, f.p.st.conb(), "jieno", "conbid");
        QVERIFY(!school::beginTempTable(f.p.st));
        QVERIFY2(f.p.prompter.last().startsWith("不能进行临时调课：") &&
                     f.p.prompter.last().contains("overflow"),
                 qPrintable(f.p.prompter.last()));
        QCOMPARE(f.rows(), 0);
    }

    void fillKeepRebuild()
    {
        Fixture f;
        f.lesson(1, 2, 2, 3);
        f.lesson(3, 1, 1, 1);
        QVERIFY(school::beginTempTable(f.p.st));
        QCOMPARE(f.rows(), 3);
        QCOMPARE(f.p.db
                     .scalar("select group_concat(jieno) from " + f.conc() +
                             " where xq=2 and conbid=1 and "
                             "flag=1 and roomid=4 and room='室' and w12=1")
                     .toString(),
                 QString("3,4"));
        QCOMPARE(f.p.db.scalar("select lx from " + f.conc() + " where conbid=2").toInt(), 3);
        // Kept by default, moves included; rebuilt with TempSavTem 0.
        f.p.exec("update " + f.conc() + " set xq=5 where conbid=2");
        QVERIFY(school::beginTempTable(f.p.st));
        QCOMPARE(f.rows(), 3);
        QCOMPARE(f.p.db.scalar("select xq from " + f.conc() + " where conbid=2").toInt(), 5);
        f.p.settings->set("Option", "TempSavTem", "0");
        QVERIFY(school::beginTempTable(f.p.st));
        QCOMPARE(f.rows(), 3);
        QCOMPARE(f.p.db.scalar("select xq from " + f.conc() + " where conbid=2").toInt(), 1);
    }

    // The copy is one statement however many lessons there are, not one per period.
    void fillTakesTheSameStatementsForAnyNumberOfLessons()
    {
        int statements[2] = {};
        for (const int lessons : {1, 6}) {
            Fixture f;
            for (int i = 0; i < lessons; ++i)
                f.lesson(1, 2, 1 + i % 5, 1 + 2 * (i / 5));
            const StatementCount count(f.p.db, f.conc());
            QVERIFY(school::beginTempTable(f.p.st));
            QCOMPARE(f.rows(), 2 * lessons);
            statements[lessons == 1 ? 0 : 1] = count.statements();
        }
        QCOMPARE(statements[1], statements[0]);
    }

    // Another program holds the data file's write lock (or its exclusive lock, so that nothing can be read
    // either): the start shows the database's own reason, once, after what was not done, and the temporary
    // table stays as it was, whether it was to be rebuilt or filled.
    void lockedFileShowsTheReason_data()
    {
        QTest::addColumn<QString>("tempSavTem");
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<bool>("unreadable"); // the other program holds the exclusive lock: no read either
        QTest::newRow("rebuilt") << "0" << 1 << false;
        QTest::newRow("filled") << "1" << 0 << false;
        QTest::newRow("unreadable") << "1" << 0 << true;
    }
    void lockedFileShowsTheReason()
    {
        QFETCH(QString, tempSavTem);
        QFETCH(int, rowsBefore);
        QFETCH(bool, unreadable);
        Fixture f;
        f.lesson(1, 2, 2, 3);
        f.p.settings->set("Option", "TempSavTem", tempSavTem);
        if (rowsBefore > 0) f.p.exec("insert into " + f.conc() + " (conbid, xq, jieno) values (99, 1, 1)");
        {
            std::unique_ptr<WriteLockedElsewhere> writeLock;
            std::unique_ptr<LockedElsewhere> lock;
            if (unreadable)
                lock = std::make_unique<LockedElsewhere>(f.p);
            else
                writeLock = std::make_unique<WriteLockedElsewhere>(f.p);
            QVERIFY(!school::beginTempTable(f.p.st));
        }
        QCOMPARE(f.p.prompter.texts(),
                 QStringList{QStringLiteral("不能进行临时调课：") + LockedElsewhere::reason()});
        QCOMPARE(f.rows(), rowsBefore);
        QVERIFY(f.p.noOpenTransaction());
    }
};

QTEST_GUILESS_MAIN(tst_schooltemptable)
#include "tst_schooltemptable.moc"
