// Lesson ids beyond 32 bits, which only another program writes into the data file: the program names its
// lessons by 32-bit ids, so a timetable holding such an id is not opened, and what writes lessons by id
// refuses such a table with a message naming the id (both schedulers, a guarded write by hand), or reads the
// ids whole (the properties taking lessons out of a smaller week). No placement is reported that was not
// written, and no other lesson's row is written.
#include <QtTest>

#include "engine/autopk.h"
#include "engine/writeguard.h"
#include "school/engine/schoolautopk.h"
#include "school/shell/odrixedition.h"
#include "shell/kcbdoc.h"
#include "shell/kcbinfo.h"
#include "support/clickingprogress.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

const QString kBeyond = QStringLiteral(
    "数据文件中有一节课的编号（%1）超出了本系统能处理的范围（最大为2147483647），它是在本系统之外写入的");

// A lesson of one period for class c, placed at (xq, jieno) or waiting; id 0: the next id the table gives.
void addLesson(TempProgram &p, bool school, qint64 id, int c, int xq = 0, int jieno = 0)
{
    p.exec(
        QStringLiteral("insert into %1 (conbid,conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,"
                       "roomc,times,flag,roomid,room,xq,jieno) values (?,1,1,?,?,1,'语文',0,'',1,0,?,'','C',"
                       "?,0,'',?,?)")
            .arg(p.st.conb()),
        {id > 0 ? QVariant(id) : QVariant(), QStringLiteral(":%1:").arg(c), QStringLiteral("班%1").arg(c),
         school ? "A" : "D", xq > 0 ? 1 : 0, xq, jieno});
}

QString rows(TempProgram &p)
{
    return rowsOf(p, QStringLiteral("select conbid,flag,xq,jieno from %1 order by conbid").arg(p.st.conb()));
}

// Ids that truncate to a row of no lesson, and to the row of lesson 1.
void ids()
{
    QTest::addColumn<qint64>("id");
    QTest::newRow("2^31+5") << (qint64(1) << 31) + 5;
    QTest::newRow("2^32+1") << (qint64(1) << 32) + 1;
}

// Both programs.
void editions()
{
    QTest::addColumn<bool>("school");
    QTest::newRow("university") << false;
    QTest::newRow("school") << true;
}

} // namespace

class tst_lessonids : public QObject
{
    Q_OBJECT
  private slots:
    void runRefuses_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("school");
        for (const bool school : {false, true})
            for (const qint64 id : {(qint64(1) << 31) + 5, (qint64(1) << 32) + 1})
                QTest::addRow("%s, %lld", school ? "school" : "university", id) << id << school;
    }
    // A run meets a lesson whose id does not fit: it places nothing and says why.
    void runRefuses()
    {
        QFETCH(qint64, id);
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
        addLesson(p, school, 0, 1);
        addLesson(p, school, id, 2);
        const QString before = rows(p);
        engine::RunContext ctx;
        int statistics = 0;
        ctx.showStatistics = [&](const platform::Read<QString> &) { ++statistics; };
        const bool ok = school ? school::autopk(p.st, ctx) : engine::autopk(p.st, 0, ctx);
        QVERIFY(!ok);
        QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("自动排课失败：") + kBeyond.arg(id)});
        QCOMPARE(rows(p), before);
        QCOMPARE(statistics, 0);
        QCOMPARE(p.db.scalar(QStringLiteral("select curzt from info")).toInt(), 1);
    }

    void runStopsAtARowGone_data() { editions(); }
    // A lesson whose row is gone by the time its placement is written (another program deleted it) stops
    // the run: it is not counted among the placed.
    void runStopsAtARowGone()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
        for (int c = 1; c <= 3; ++c)
            addLesson(p, school, 0, c);
        // At its first turn the run has read its lessons; the last one goes.
        ClickingProgress progress(
            1, [&] { p.exec(QStringLiteral("delete from %1 where conbid=3").arg(p.st.conb())); }, {});
        engine::RunContext ctx;
        ctx.progress = &progress;
        ctx.yieldIntervalMs = 0;
        const bool ok = school ? school::autopk(p.st, ctx) : engine::autopk(p.st, 0, ctx);
        QVERIFY(!ok);
        QCOMPARE(p.prompter.texts(),
                 QStringList{QStringLiteral("自动排课失败：编号为3的课已不在课表中，它的位置没有写入\n"
                                            "本次已排入并保存了2节课。")});
        QCOMPARE(rows(p), QStringLiteral("1:1:1:1 2:1:1:1"));
    }

    void guardRefuses_data() { ids(); }
    // A write by hand names the lesson by the 32-bit id its window read: the guard keeps nothing while an id
    // of the table does not fit, whichever row the write changed.
    void guardRefuses()
    {
        QFETCH(qint64, id);
        TempProgram p;
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
        addLesson(p, false, 0, 1);
        addLesson(p, false, id, 2);
        const QString before = rows(p);
        const int read = int(id); // as the window's list holds it
        engine::GuardedWrite w(p.st);
        w.touched(read);
        QVERIFY(w.step(p.db.exec(
            QStringLiteral("update %1 set flag=1,xq=2,jieno=3 where conbid=?").arg(p.st.conb()), {read})));
        QVERIFY(!w.commit());
        QVERIFY(!w.refused());
        QCOMPARE(w.failure(), kBeyond.arg(id));
        QCOMPARE(rows(p), before);
        QVERIFY(p.noOpenTransaction());
    }

    void openRefuses_data() { editions(); }
    // A timetable whose lessons carry such an id is not opened: its windows would name other lessons.
    void openRefuses()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        const int first = p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 1);
        const qint64 id = (qint64(1) << 31) + 5;
        addLesson(p, school, id, 1);
        const int second = p.addTimetable(QStringLiteral("乙"), 4, 4, 0, 18, 1);
        QCOMPARE(p.st.kbid, second);
        QCOMPARE(shell::openTimetable(p.st, first).reason(), kBeyond.arg(id));
        QCOMPARE(p.st.kbid, second);
        QCOMPARE(p.st.kbtitle, QStringLiteral("乙"));
        QVERIFY(shell::openTimetable(p.st, second));
    }

    void propertiesTakeOutWhole_data() { ids(); }
    // A smaller week takes the lessons outside it out: the lesson of the long id itself, and no other.
    void propertiesTakeOutWhole()
    {
        QFETCH(qint64, id);
        TempProgram p;
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
        addLesson(p, false, 0, 1, 1, 1);
        addLesson(p, false, id, 2, 1, 8); // the last afternoon period, which the change takes away
        shell::InfoInput in;
        in.title = p.st.kbtitle;
        in.periods[0] = QStringLiteral("4");
        in.periods[1] = QStringLiteral("3");
        in.periods[2] = QStringLiteral("0");
        in.weeks = QStringLiteral("18");
        p.prompter.answerYes();
        QVERIFY(shell::saveInfo(p.st, shell::InfoMode::Properties, in));
        QCOMPARE(rows(p), QStringLiteral("1:1:1:1 %1:0:1:8").arg(id));
    }
};

QTEST_MAIN(tst_lessonids)
#include "tst_lessonids.moc"
