// Lesson ids that are what they say. The program names its lessons by 32-bit ids, given by the lesson
// table's key: a timetable whose ids another program wrote beyond that range, or wrote into a table rebuilt
// with ids that are not its key (no whole number, none, one of two rows), is not opened, and what writes
// lessons by id refuses such a table with a message naming the row (both schedulers, a guarded write by
// hand), or reads the ids whole (the properties taking lessons out of a smaller week). No placement is
// reported that was not written, and no other lesson's row is written. What adds lessons (the
// decomposition, the condition form, pre-scheduling, the school's temporary table) adds none that would
// pass the highest id, and writes nothing then.
#include <QtTest>

#include "engine/autopk.h"
#include "engine/splitcona.h"
#include "engine/writeguard.h"
#include "manual/prepkstore.h"
#include "school/engine/schoolautopk.h"
#include "school/engine/schoolsplit.h"
#include "school/manual/schoolprepk.h"
#include "school/manual/schooltemptable.h"
#include "school/shell/odrixedition.h"
#include "shell/kcbdoc.h"
#include "shell/kcbinfo.h"
#include "support/conditionform.h"
#include "support/idrows.h"
#include "support/statementcount.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

QString beyond(qint64 id)
{
    return idBeyond(id, QStringLiteral("一节课"));
}

// A lesson of condition 1, one period for class c, placed at (xq, jieno) or waiting; id 0: the next id the
// table gives.
void addLesson(TempProgram &p, bool school, qint64 id, int c, int xq = 0, int jieno = 0)
{
    addLessonRow(p, school, {.id = id, .c = c, .xq = xq, .jieno = jieno});
}

QString rows(TempProgram &p)
{
    return rowsOf(p, QStringLiteral("select conbid,flag,xq,jieno from %1 order by conbid").arg(p.st.conb()));
}

constexpr qint64 kHighest = kHighestId;

// The refusal of what would add lessons past the highest id.
QString passes(qint64 last, qint64 count, const QString &what = QStringLiteral("课"))
{
    return idsPassed(last, count, what, QStringLiteral("节"));
}

// The lesson table of the open timetable rebuilt by another program as create, its rows copied.
void rebuild(TempProgram &p, const QString &create)
{
    const QString conb = p.st.conb();
    p.exec(QStringLiteral("create table rebuilt as select * from %1").arg(conb));
    p.exec(QStringLiteral("drop table %1").arg(conb));
    p.exec(create.arg(conb));
    p.exec(QStringLiteral("insert into %1 select * from rebuilt").arg(conb));
    p.exec(QStringLiteral("drop table rebuilt"));
}

// The columns of the open timetable's lesson table after its key, as the program creates them.
QString columnsAfterKey(TempProgram &p)
{
    QStringList columns;
    platform::DbQuery q =
        p.db.query(QStringLiteral("select name,type from pragma_table_info(?) where pk=0"), {p.st.conb()});
    while (q.next())
        columns << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return columns.join(QLatin1Char(','));
}

// Ids that truncate to a row of no lesson, and to the row of lesson 1.
void ids()
{
    QTest::addColumn<qint64>("id");
    QTest::newRow("2^31+5") << (qint64(1) << 31) + 5;
    QTest::newRow("2^32+1") << (qint64(1) << 32) + 1;
}

// The ways the program adds lessons (or the school's temporary rows).
enum class Adds { Decomposition, ConditionForm, Prepk, TempTable };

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
        QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("自动排课失败：") + beyond(id)});
        QCOMPARE(rows(p), before);
        QCOMPARE(statistics, 0);
        QCOMPARE(p.db.scalar(QStringLiteral("select curzt from info")).toInt(), 1);
    }

    void runStopsAtARowGone_data() { editions(); }
    // A lesson whose row is gone by the time its placement is written (another program deleted it after
    // the run read it) stops the run: it is not counted among the placed. The row goes as its placement is
    // written, by another program's trigger: another program cannot write while the run's transaction holds
    // the file, and nothing in the run's own turns may write inside that transaction.
    void runStopsAtARowGone()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
        for (int c = 1; c <= 3; ++c)
            addLesson(p, school, 0, c);
        p.exec(QStringLiteral("create trigger gone before update on %1 when old.conbid=3 begin "
                              "delete from %1 where conbid=3; select raise(ignore); end")
                   .arg(p.st.conb()));
        engine::RunContext ctx;
        ctx.yieldIntervalMs = 0;
        const bool ok = school ? school::autopk(p.st, ctx) : engine::autopk(p.st, 0, ctx);
        QVERIFY(!ok);
        QCOMPARE(p.prompter.texts(),
                 QStringList{QStringLiteral("自动排课失败：编号为3的课已不在课表中，它的位置没有写入\n"
                                            "本次已排入并保存了2节课。")});
        // The trigger's deletion was part of the write the run gave up: lesson 3 is back, and unplaced.
        QCOMPARE(rows(p), QStringLiteral("1:1:1:1 2:1:1:1 3:0:0:0"));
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
        QCOMPARE(w.failure().reason(), beyond(id));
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
        QCOMPARE(shell::openTimetable(p.st, first).reason(), beyond(id));
        QCOMPARE(p.st.kbid, second);
        QCOMPARE(p.st.kbtitle, QStringLiteral("乙"));
        QVERIFY(shell::openTimetable(p.st, second));
    }

    void openRefusesPastTheRange_data()
    {
        QTest::addColumn<bool>("school");
        QTest::addColumn<bool>("temporary"); // the id stands in the school's temporary table
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("opens");
        for (const bool school : {false, true})
            for (const bool temporary : {false, true}) {
                if (temporary && !school) continue;
                const char *where = school ? (temporary ? "school, temporary" : "school") : "university";
                QTest::addRow("%s, 2^31-1", where) << school << temporary << kHighest << true;
                QTest::addRow("%s, 2^31", where) << school << temporary << kHighest + 1 << false;
                QTest::addRow("%s, -2^31", where) << school << temporary << -kHighest - 1 << true;
                QTest::addRow("%s, -2^31-1", where) << school << temporary << -kHighest - 2 << false;
            }
    }
    // The range's own ends: the highest and lowest 32-bit ids open, one past either does not.
    void openRefusesPastTheRange()
    {
        QFETCH(bool, school);
        QFETCH(bool, temporary);
        QFETCH(qint64, id);
        QFETCH(bool, opens);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        const int first = p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 2);
        if (temporary)
            p.exec(
                QStringLiteral("insert into %1 (concid,conbid,xq,jieno) values (?,1,1,1)").arg(p.st.conc()),
                {id});
        else
            addLesson(p, school, id, 1);
        p.addTimetable(QStringLiteral("乙"), 4, 4, 0, 18, 1);
        const platform::DbResult opened = shell::openTimetable(p.st, first);
        QCOMPARE(opened.reason(), opens ? QString() : beyond(id));
        QCOMPARE(p.st.kbid == first, opens);
    }

    void openRefusesIdsNotTheKey_data()
    {
        QTest::addColumn<bool>("school");
        QTest::addColumn<QString>("create"); // the lesson table as rebuilt, %1 its name, %2 its other columns
        QTest::addColumn<QVariant>("id");    // lesson 2's id then
        QTest::addColumn<QString>("reason"); // %1 the table's name; empty: it opens
        const QString plain = QStringLiteral("create table %1 (conbid integer,%2)");
        const QString outside = QStringLiteral("，它是在本系统之外写入的");
        const QString notKey = QStringLiteral(
            "数据文件中的表%1是在本系统之外改建的：课的编号（conbid）不是它的主键，本系统加入的课将没有编号");
        for (const bool school : {false, true}) {
            const char *edition = school ? "school" : "university";
            QTest::addRow("%s, a plain column, 3.5", edition)
                << school << plain << QVariant(3.5)
                << QStringLiteral("数据文件中有一节课（班2 语文）的编号（3.5）不是整数") + outside;
            QTest::addRow("%s, a plain column, a text", edition)
                << school << plain << QVariant(QStringLiteral("二"))
                << QStringLiteral("数据文件中有一节课（班2 语文）的编号（二）不是整数") + outside;
            QTest::addRow("%s, a plain column, none", edition)
                << school << plain << QVariant()
                << QStringLiteral("数据文件中有一节课（班2 语文）没有编号") + outside;
            QTest::addRow("%s, a plain column, twice", edition)
                << school << plain << QVariant(1)
                << QStringLiteral("数据文件中有不止一节课的编号是1") + outside;
            QTest::addRow("%s, a plain column, past 32 bits", edition)
                << school << plain << QVariant(kHighest + 1) << beyond(kHighest + 1);
            QTest::addRow("%s, a plain column, whole ids", edition)
                << school << plain << QVariant(2) << notKey;
            QTest::addRow("%s, int primary key, 3.5", edition)
                << school << QStringLiteral("create table %1 (conbid int primary key,%2)") << QVariant(3.5)
                << QStringLiteral("数据文件中有一节课（班2 语文）的编号（3.5）不是整数") + outside;
            QTest::addRow("%s, a key with an index of its own", edition)
                << school << QStringLiteral("create table %1 (conbid integer primary key desc,%2)")
                << QVariant(2) << notKey;
            QTest::addRow("%s, without rowids, 3.5", edition)
                << school << QStringLiteral("create table %1 (conbid integer primary key,%2) without rowid")
                << QVariant(3.5)
                << QStringLiteral("数据文件中有一节课（班2 语文）的编号（3.5）不是整数") + outside;
            QTest::addRow("%s, a key of two columns", edition)
                << school << QStringLiteral("create table %1 (conbid integer,%2,primary key (conbid,lesson))")
                << QVariant(2) << notKey;
            QTest::addRow("%s, integer primary key, not counting", edition)
                << school << QStringLiteral("create table %1 (CONBID Integer Primary Key,%2)") << QVariant(2)
                << QString();
        }
    }
    // A lesson table rebuilt by another program whose ids are not its key is not opened, and the row that
    // shows it is named: a window or a run would name another row, or a lesson the program adds no row.
    void openRefusesIdsNotTheKey()
    {
        QFETCH(bool, school);
        QFETCH(QString, create);
        QFETCH(QVariant, id);
        QFETCH(QString, reason);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        const int first = p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 1);
        addLesson(p, school, 0, 1);
        addLesson(p, school, 0, 2);
        const QString conb = p.st.conb();
        rebuild(p, create.arg(QStringLiteral("%1"), columnsAfterKey(p)));
        p.exec(QStringLiteral("update %1 set conbid=? where banc='班2'").arg(conb), {id});
        p.addTimetable(QStringLiteral("乙"), 4, 4, 0, 18, 1);
        const platform::DbResult opened = shell::openTimetable(p.st, first);
        QCOMPARE(opened.reason(), reason.isEmpty() ? QString() : reason.arg(conb));
        QCOMPARE(p.st.kbid == first, reason.isEmpty());
    }

    void runRefusesIdsNotTheKey_data() { editions(); }
    // A run on a table rebuilt so meanwhile places nothing: a lesson of id 3.5 would be placed in lesson
    // 3's row, moving it.
    void runRefusesIdsNotTheKey()
    {
        QFETCH(bool, school);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
        addLesson(p, school, 0, 1);
        addLesson(p, school, 0, 2);
        addLesson(p, school, 0, 3, 2, 3); // fixed where it stands
        rebuild(p, QStringLiteral("create table %1 (conbid integer,%2)")
                       .arg(QStringLiteral("%1"), columnsAfterKey(p)));
        p.exec(QStringLiteral("update %1 set conbid=3.5 where conbid=2").arg(p.st.conb()));
        const QString before =
            rowsOf(p, QStringLiteral("select conbid,flag,xq,jieno from %1 order by rowid").arg(p.st.conb()));
        engine::RunContext ctx;
        const bool ok = school ? school::autopk(p.st, ctx) : engine::autopk(p.st, 0, ctx);
        QVERIFY(!ok);
        QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral(
                                         "自动排课失败：数据文件中有一节课（班2 语文）的编号（3.5）不是整数，"
                                         "它是在本系统之外写入的")});
        QCOMPARE(
            rowsOf(p, QStringLiteral("select conbid,flag,xq,jieno from %1 order by rowid").arg(p.st.conb())),
            before);
    }

    // Opening a timetable looks at the lesson table's key in its schema and at the two ends of the key: it
    // reads no row of a term's lessons.
    void openReadsNoRow()
    {
        TempProgram p;
        const int first = p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 1);
        p.db.begin();
        for (int c = 1; c <= 200; ++c)
            addLesson(p, false, 0, c);
        p.db.commit();
        p.addTimetable(QStringLiteral("乙"), 4, 4, 0, 18, 1);
        const StatementCount count(p.db, QStringLiteral("conb%1").arg(first));
        QVERIFY(shell::openTimetable(p.st, first));
        QCOMPARE(count.scannedRows(), 0);
        QCOMPARE(count.sorts(), 0);
    }

    void addsNoIdPastTheHighest_data()
    {
        QTest::addColumn<int>("adds");
        QTest::addColumn<bool>("school");
        QTest::addColumn<bool>("fits"); // the last id it would give is the highest, or one past it
        const struct {
            Adds adds;
            bool school;
            const char *name;
        } paths[] = {{Adds::Decomposition, false, "decomposition"},
                     {Adds::Decomposition, true, "school decomposition"},
                     {Adds::ConditionForm, false, "condition form"},
                     {Adds::ConditionForm, true, "school condition form"},
                     {Adds::Prepk, false, "pre-scheduling"},
                     {Adds::TempTable, true, "temporary table"}};
        for (const auto &path : paths)
            for (const bool fits : {true, false})
                QTest::addRow("%s, %s", path.name, fits ? "up to the highest" : "one past it")
                    << int(path.adds) << path.school << fits;
    }
    // The program gives no id past the highest it can name: what would add such a lesson says so and writes
    // nothing, and what adds lessons up to the highest id adds them.
    void addsNoIdPastTheHighest()
    {
        QFETCH(int, adds);
        QFETCH(bool, school);
        QFETCH(bool, fits);
        const Adds path = Adds(adds);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18,
                       path == Adds::Decomposition ? 0
                       : path == Adds::TempTable   ? 2
                                                   : 1);
        // What the path adds: two lessons (a condition of two a week), one, or the temporary rows of one
        // lesson of two periods.
        const qint64 added = path == Adds::Prepk ? 1 : 2;
        const qint64 last = kHighest - added + (fits ? 0 : 1); // the highest id given so far
        if (path == Adds::TempTable) {
            addLesson(p, true, 0, 1, 1, 1);
            p.exec(QStringLiteral("update %1 set js=2").arg(p.st.conb()));
            // The temporary table counts its ids: one given once is not given again.
            p.exec(
                QStringLiteral("insert into %1 (concid,conbid,xq,jieno) values (?,1,1,1)").arg(p.st.conc()),
                {last});
            p.exec(QStringLiteral("delete from %1").arg(p.st.conc()));
        } else {
            addLesson(p, school, last, 1, 1, 1);
        }
        if (path == Adds::Decomposition)
            p.exec(
                QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,"
                               "roomc,times) values (1,':2:','班2',1,'语文',1,'师','11',' ',' ','C','','C')")
                    .arg(p.st.cona()));
        const auto table = [&p] {
            return rowsOf(p, QStringLiteral("select conbid,conaid,flag,xq,jieno from %1 order by conbid")
                                 .arg(p.st.conb())) +
                   QLatin1Char('|') + rowsOf(p, QStringLiteral("select conaid from %1").arg(p.st.cona())) +
                   QLatin1Char('|') +
                   (p.st.tempTable().isEmpty()
                        ? QString()
                        : rowsOf(p, QStringLiteral("select concid from %1").arg(p.st.conc())));
        };
        const QString before = table();

        bool done = false;
        QString lead;
        switch (path) {
        case Adds::Decomposition:
            lead = QStringLiteral("分解条件失败：");
            done = school ? school::splitcona(p.st, 0, nullptr) : engine::splitcona(p.st, 0);
            break;
        case Adds::ConditionForm:
            lead = QStringLiteral("保存失败：");
            done = testing::addConditionByForm(p, school, 2);
            break;
        case Adds::Prepk: {
            lead = QStringLiteral("预排失败：");
            manual::PrepkChoice c;
            c.classes = {manual::IdName{2, QStringLiteral("班2")}};
            c.current = c.classes.first();
            c.courseChosen = true;
            c.kid = 1;
            c.lesson = QStringLiteral("语文");
            QString cell;
            done = manual::prepkClick(p.st, c, 2, 2, cell, manual::PrepkRules::university()) ==
                   manual::PrepkOutcome::Fixed;
            break;
        }
        case Adds::TempTable:
            lead = QStringLiteral("不能进行临时调课：");
            done = school::beginTempTable(p.st);
            break;
        }
        QCOMPARE(done, fits);
        if (fits) {
            const QString table = path == Adds::TempTable ? p.st.conc() : p.st.conb();
            const QString key = path == Adds::TempTable ? QStringLiteral("concid") : QStringLiteral("conbid");
            QCOMPARE(p.db.scalar(QStringLiteral("select max(%1) from %2").arg(key, table)).toLongLong(),
                     kHighest);
            QVERIFY(shell::openTimetable(p.st, p.st.kbid));
        } else {
            QCOMPARE(p.prompter.texts(),
                     QStringList{lead + passes(last, added,
                                               path == Adds::TempTable ? QStringLiteral("临时课表中的课")
                                                                       : QStringLiteral("课"))});
            QCOMPARE(table(), before);
            QVERIFY(p.noOpenTransaction());
        }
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
