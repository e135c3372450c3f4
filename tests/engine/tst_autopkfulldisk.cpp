// The scheduler of both programs on a data file whose disk is full: a run keeps what it committed, the
// timetable is marked scheduled together with its first placements (and stays as it was when nothing was
// kept), the warning says how many lessons were kept, and the run answers that it failed. The disk is a
// small tmpfs of its own (root only; the test skips where mounting is not permitted).
#include <QtTest>

#include "engine/autopk.h"
#include "school/engine/schoolautopk.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/progressrecorder.h"
#include "support/smalldisk.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// Lessons of one period, ten courses for each of the classes, no teacher and no room: every lesson fits,
// and a batch of them changes far more pages than a nearly full disk takes in its journal.
const int kClasses = 150, kCourses = 10;

void addLessons(TempProgram &p, bool school)
{
    platform::Transaction tx(p.db);
    for (int c = 1; c <= kClasses; ++c)
        for (int k = 1; k <= kCourses; ++k)
            p.exec(
                QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                        "times,flag,roomid,room,xq,jieno) values (1,1,?,?,?,?,0,'',1,0,?,'','C',0,0,'',0,0)")
                    .arg(p.st.conb()),
                {QString(":%1:").arg(c), QString("班%1").arg(c), k, QString("课%1").arg(k),
                 school ? "A" : "D"});
    QVERIFY(tx.commit());
}

int placed(TempProgram &p)
{
    return p.db.scalar(QString("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt();
}

} // namespace

class tst_autopkfulldisk : public QObject
{
    Q_OBJECT
  private slots:
    void keepsWhatItCommitted_data()
    {
        QTest::addColumn<bool>("school");
        QTest::addColumn<int>("yieldMs");
        QTest::addColumn<int>("fillAtYield"); // 0: the disk is nearly full before the run
        QTest::addColumn<qint64>("leave");    // bytes left free
        for (const bool school : {false, true}) {
            const char *who = school ? "school" : "university";
            // The whole run is one batch, on a disk with 32 KiB free: nothing can be kept.
            QTest::addRow("%s, one batch, 32 KiB free", who) << school << 600000 << 0 << qint64(32 * 1024);
            // At the program's pace on a disk with no room left.
            QTest::addRow("%s, program's pace, full", who)
                << school << engine::RunContext().yieldIntervalMs << 0 << qint64(0);
            // A commit at every point, and the disk fills in the middle of the run.
            QTest::addRow("%s, fills during the run", who) << school << 0 << 300 << qint64(0);
        }
    }
    void keepsWhatItCommitted()
    {
        QFETCH(bool, school);
        QFETCH(int, yieldMs);
        QFETCH(int, fillAtYield);
        QFETCH(qint64, leave);
        SmallDisk disk(4 * 1024 * 1024);
        SMALLDISK_OR_SKIP(disk);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable("满盘", 4, 4, 2, 18, 1);
        addLessons(p, school);
        QVERIFY(disk.moveDataFile(p));
        if (!fillAtYield) QVERIFY(disk.fill(leave));

        ProgressRecorder rec;
        rec.onYield = [&](int n) {
            if (n == fillAtYield) QVERIFY(disk.fill(leave));
        };
        engine::RunContext ctx;
        ctx.progress = &rec;
        ctx.yieldIntervalMs = yieldMs;
        int statistics = 0;
        ctx.showStatistics = [&](const platform::Read<QString> &) { ++statistics; };
        const bool ok = school ? school::autopk(p.st, ctx) : engine::autopk(p.st, 0, ctx);

        QVERIFY(!ok);
        QCOMPARE(statistics, 1);
        QCOMPARE(p.prompter.shown().size(), 1);
        const QString message = p.prompter.last();
        QVERIFY2(message.startsWith("自动排课失败：database or disk is full"), qPrintable(message));
        // What the file holds is what the warning says was kept, and the state goes with it.
        const int kept = placed(p);
        const int state = p.db.scalar("select curzt from info where kbid=?", {p.st.kbid}).toInt();
        if (kept > 0) {
            QVERIFY2(message.endsWith(QString("本次已排入并保存了%1节课。").arg(kept)), qPrintable(message));
            QCOMPARE(state, 2);
        } else {
            QVERIFY2(message.endsWith("本次没有保存任何一节课，课表状态没有改变。"), qPrintable(message));
            QCOMPARE(state, 1);
        }
        QCOMPARE(p.st.curzt, state);
        if (fillAtYield)
            QVERIFY(kept > 0);
        else
            QCOMPARE(kept, 0);
        QVERIFY(p.noOpenTransaction());
        QCOMPARE(p.db.checkIntegrity(true).toString(), QString("ok"));
    }
};

QTEST_GUILESS_MAIN(tst_autopkfulldisk)
#include "tst_autopkfulldisk.moc"
