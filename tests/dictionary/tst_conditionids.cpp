// Condition ids that are what they say, in both programs. A condition is named by a 32-bit id, given by the
// condition table's key: a timetable whose conditions another program gave ids beyond that range is not
// opened, naming the row; what writes a condition by its id (a deletion, a change, the decomposition)
// refuses such a table when another program wrote one while the timetable was open; what adds conditions
// (the condition form, an import) adds none past the highest id and writes nothing then. A table the
// program empties numbers its rows from 1 again, so that ids used up once do not stop the timetable for
// good.
#include <QtTest>

#include "conditions/djcodes.h"
#include "conditions/djstore.h"
#include "dictionary/conditioncommands.h"
#include "dictionary/conditionlistvariant.h"
#include "engine/autopk.h"
#include "manual/manualplace.h"
#include "school/dictionary/schoolconditionlist.h"
#include "school/dictionary/schooldj.h"
#include "school/engine/schoolautopk.h"
#include "school/engine/schoolsplit.h"
#include "school/manual/schoolmanswap.h"
#include "school/shell/odrixedition.h"
#include "shell/kcbdoc.h"
#include "support/conditionform.h"
#include "support/idrows.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

constexpr qint64 kHighest = kHighestId;

QString beyond(qint64 id)
{
    return idBeyond(id, QStringLiteral("一条条件"));
}

// The refusal of what would add conditions past the highest id.
QString passes(qint64 last, qint64 count)
{
    return idsPassed(last, count, QStringLiteral("条件"), QStringLiteral("条"));
}

const dictionary::ConditionListVariant &variant(bool school)
{
    return school ? school::conditionList() : dictionary::universityConditionList();
}

// The letter of a condition's key in the program's list.
QChar keyLetter(bool school)
{
    return school ? QLatin1Char('K') : QLatin1Char('A');
}

// A condition of two lessons a week for class c; id 0: the next id the table gives.
void addCondition(TempProgram &p, bool school, qint64 id, int c)
{
    p.exec(
        QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,"
                       "roomc,times) values (?,1,?,?,1,'语文',1,'师','11',' ',' ',?,'','C')")
            .arg(p.st.cona()),
        {id != 0 ? QVariant(id) : QVariant(), QStringLiteral(":%1:").arg(c), QStringLiteral("班%1").arg(c),
         school ? "A" : "D"});
}

// A lesson of condition conaid (0: a fixed lesson), one period, waiting.
void addLesson(TempProgram &p, bool school, qint64 conaid, int c)
{
    addLessonRow(p, school,
                 {.conaid = conaid,
                  .c = c,
                  .lx = school && conaid == 0 ? 3 : 1,
                  .jsid = 1,
                  .teacher = QStringLiteral("师")});
}

// The condition and lesson tables as they stand.
QString tables(TempProgram &p)
{
    return rowsOf(p, QStringLiteral("select conaid,bans from %1 order by conaid").arg(p.st.cona())) +
           QLatin1Char('|') +
           rowsOf(p, QStringLiteral("select conbid,conaid from %1 order by conbid").arg(p.st.conb()));
}

// The next id of table is next: the table's counter says so, no row of it does.
void nextIdIs(TempProgram &p, const QString &table, const QString &key, qint64 next)
{
    p.exec(QStringLiteral("insert into %1 (%2) values (?)").arg(table, key), {next - 1});
    p.exec(QStringLiteral("delete from %1").arg(table));
}

// The condition id as a 32-bit id holds it: what a list read it as.
int read32(qint64 id)
{
    return int(id);
}

// The four ids in both programs: the highest, and three that a 32-bit id reads as another (the lowest, 0 the
// fixed lessons, 5 another condition).
void ids()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<qint64>("id");
    for (const bool school : {false, true}) {
        const char *edition = school ? "school" : "university";
        QTest::addRow("%s, 2^31-1", edition) << school << kHighest;
        QTest::addRow("%s, 2^31", edition) << school << kHighest + 1;
        QTest::addRow("%s, 2^32", edition) << school << (qint64(1) << 32);
        QTest::addRow("%s, 2^32+5", edition) << school << (qint64(1) << 32) + 5;
    }
}

} // namespace

class tst_conditionids : public QObject
{
    Q_OBJECT
  private slots:
    void opens_data() { ids(); }
    // A timetable whose condition table holds the id opens only when the id fits; then its list names the
    // condition by that id, and the list's deletion and the decomposition act on that condition.
    void opens()
    {
        QFETCH(bool, school);
        QFETCH(qint64, id);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        const int first = p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 0);
        addCondition(p, school, 5, 1);
        addCondition(p, school, id, 2);
        addLesson(p, school, 0, 3);
        const int second = p.addTimetable(QStringLiteral("乙"), 4, 4, 0, 18, 0);
        const bool fits = id <= kHighest;
        QCOMPARE(shell::openTimetable(p.st, first).reason(), fits ? QString() : beyond(id));
        QCOMPARE(p.st.kbid, fits ? first : second);
        if (!fits) return;

        const dictionary::ListRows rows = variant(school).conditionRows(p.st);
        QVERIFY(rows.ok());
        QCOMPARE(rows.value().last().key(), keyLetter(school) + QString::number(id));
        QVERIFY(variant(school).split(p.st, nullptr));
        QCOMPARE(rowsOf(p, QStringLiteral("select conaid,count(*) from %1 group by conaid").arg(p.st.conb())),
                 QStringLiteral("0:1 5:2 %1:2").arg(id));
        QVERIFY(variant(school).deleteCondition(p.st, rows.value().last().key()));
        QCOMPARE(tables(p), QStringLiteral("5::1:|1:0 2:5 3:5"));
    }

    void lessonsNameTheirConditionsWithinRange_data()
    {
        QTest::addColumn<bool>("school");
        QTest::addColumn<QVariant>("conaid"); // of the second lesson, as another program wrote it
        QTest::addColumn<QString>("found");   // the refusal's words of it; empty: the timetable opens
        const QString beyondRange = QStringLiteral("超出了本系统能处理的范围（最大为2147483647）");
        const QString notWhole = QStringLiteral("不是整数");
        for (const bool school : {false, true}) {
            const char *edition = school ? "school" : "university";
            QTest::addRow("%s, 2^31-1", edition) << school << QVariant(kHighest) << QString();
            QTest::addRow("%s, -2^31", edition) << school << QVariant(-kHighest - 1) << QString();
            QTest::addRow("%s, 2^31", edition) << school << QVariant(kHighest + 1) << beyondRange;
            QTest::addRow("%s, 2^32", edition) << school << QVariant(qint64(1) << 32) << beyondRange;
            QTest::addRow("%s, 2^32+5", edition) << school << QVariant((qint64(1) << 32) + 5) << beyondRange;
            QTest::addRow("%s, -2^31-1", edition) << school << QVariant(-kHighest - 2) << beyondRange;
            QTest::addRow("%s, a text", edition) << school << QVariant(QStringLiteral("5甲")) << notWhole;
            QTest::addRow("%s, a fraction", edition) << school << QVariant(5.5) << notWhole;
        }
    }
    // Another program writes a condition id into a lesson row itself: read into a 32-bit id, 2^32+5 would
    // be condition 5, whose lessons a run and a placement by hand spread by it. A run refuses such a table,
    // naming the lesson, and writes nothing; a placement by hand refuses that lesson the same way. Opening
    // the timetable reads no lesson, and does not look.
    void lessonsNameTheirConditionsWithinRange()
    {
        QFETCH(bool, school);
        QFETCH(QVariant, conaid);
        QFETCH(QString, found);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 1);
        addCondition(p, school, 5, 1);
        addLesson(p, school, 5, 1);
        addLesson(p, school, 5, 2);
        p.exec(QStringLiteral("update %1 set conaid=? where conbid=2").arg(p.st.conb()), {conaid});
        const QString refusal =
            found.isEmpty()
                ? QString()
                : QStringLiteral("数据文件中有一节课（班2 语文）的条件编号（%1）%2，它是在本系统之外写入的")
                      .arg(conaid.toString(), found);

        manual::HandLesson lesson;
        bool read = false;
        QCOMPARE(manual::readHandLesson(p.st, 2, lesson, read).reason(), refusal);
        QCOMPARE(read, found.isEmpty());

        const QString before = tables(p);
        engine::RunContext ctx;
        const bool ran = school ? school::autopk(p.st, ctx) : engine::autopk(p.st, 0, ctx);
        if (found.isEmpty()) {
            QVERIFY(p.prompter.texts().filter(QStringLiteral("条件编号")).isEmpty());
            return;
        }
        QVERIFY(!ran);
        QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("自动排课失败：") + refusal});
        QCOMPARE(tables(p), before);
    }

    void handSwapRefusesTheLesson_data()
    {
        QTest::addColumn<QString>("lesson"); // whose condition id another program wrote
        QTest::addColumn<QVariant>("conaid");
        QTest::addColumn<QString>("found"); // the refusal's words of it
        const QString beyondRange = QStringLiteral("超出了本系统能处理的范围（最大为2147483647）");
        const QVariant fixed(qint64(1) << 32); // read into a 32-bit id: a fixed lesson, free to go anywhere
        QTest::newRow("picked, 2^32") << "picked" << fixed << beyondRange;
        QTest::newRow("picked, 2^32+5") << "picked" << QVariant((qint64(1) << 32) + 5) << beyondRange;
        QTest::newRow("picked, a text")
            << "picked" << QVariant(QStringLiteral("5甲")) << QStringLiteral("不是整数");
        QTest::newRow("at the target, 2^32") << "target" << fixed << beyondRange;
        QTest::newRow("picked, written after the pick-up, 2^32") << "after" << fixed << beyondRange;
    }
    // The school's swap by hand reads the condition ids of the lessons it moves, as a run and a placement by
    // hand do: a lesson whose id another program wrote is refused, named as they name it, and nothing is
    // marked or written.
    void handSwapRefusesTheLesson()
    {
        QFETCH(QString, lesson);
        QFETCH(QVariant, conaid);
        QFETCH(QString, found);
        TempProgram p(true, &school::odrixEdition());
        p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 2);
        addCondition(p, true, 5, 1);
        addLessonRow(p, true, {.conaid = 5, .c = 1, .xq = 1, .jieno = 1}); // picked up on Monday, period 1
        addLessonRow(p, true, {.conaid = 5, .c = 1, .xq = 2, .jieno = 1}); // Tuesday, period 1
        const QString set = QStringLiteral("update %1 set conaid=? where conbid=?").arg(p.st.conb());
        const QString placements =
            QStringLiteral("select conbid,xq,jieno from %1 order by conbid").arg(p.st.conb());
        const QString before = rowsOf(p, placements);
        if (lesson != QLatin1String("after"))
            p.exec(set, {conaid, lesson == QLatin1String("target") ? 2 : 1});
        const QString refusal =
            QStringLiteral(
                "对调失败：数据文件中有一节课（班1 语文）的条件编号（%1）%2，它是在本系统之外写入的")
                .arg(conaid.toString(), found);

        platform::GridModel g(8, 8);
        school::SwapPick pick;
        const bool picked = school::manStartDt(p.st, g, 1, 1, 1, pick);
        if (lesson == QLatin1String("after")) {
            QVERIFY(picked && pick.targets.contains(qMakePair(2, 1)));
            p.exec(set, {conaid, 1});
            QVERIFY(!school::manSwap(p.st, pick, 2, 1));
        } else {
            QVERIFY(!picked);
            QVERIFY(pick.targets.isEmpty());
        }
        QCOMPARE(p.prompter.texts(), QStringList{refusal});
        QCOMPARE(rowsOf(p, placements), before);
    }

    void writesByIdRefuse_data()
    {
        QTest::addColumn<bool>("school");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("write");
        for (const bool school : {false, true})
            for (const qint64 id : {kHighest + 1, qint64(1) << 32, (qint64(1) << 32) + 5})
                for (const char *write : {"delete", "change", "decompose"})
                    QTest::addRow("%s, %lld, %s", school ? "school" : "university", id, write)
                        << school << id << QString(write);
    }
    // Another program writes a condition of such an id while the timetable is open: the list would read it
    // as another condition (or the fixed lessons, or none), so what writes a condition by id refuses the
    // table, says why and writes nothing.
    void writesByIdRefuse()
    {
        QFETCH(bool, school);
        QFETCH(qint64, id);
        QFETCH(QString, write);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        const bool decompose = write == QLatin1String("decompose");
        p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, decompose ? 0 : 1);
        addCondition(p, school, 5, 1);
        if (!decompose) {
            addLesson(p, school, 0, 3);
            addLesson(p, school, 5, 1);
        }
        addCondition(p, school, id, 2);
        const QString before = tables(p);
        const QString key = keyLetter(school) + QString::number(read32(id));
        bool done = true;
        QString lead;
        if (write == QLatin1String("delete")) {
            lead = QStringLiteral("删除条件失败：");
            done = variant(school).deleteCondition(p.st, key);
        } else if (write == QLatin1String("change")) {
            lead = QStringLiteral("保存失败：");
            if (school) {
                school::DjInput in;
                in.djmode = 2;
                in.classItems = {conditions::nameidItem(QStringLiteral("班4"), 4)};
                in.courseIndex = 0;
                in.courseItem = conditions::nameidItem(QStringLiteral("语文"), 1);
                in.teacherItem = QStringLiteral("<无>");
                school::DjValues v{{QStringLiteral("1"), QStringLiteral(" "), QStringLiteral(" ")},
                                   QStringLiteral("C"),
                                   QStringLiteral("A"),
                                   QString()};
                done = school::djChange(p.st, read32(id), in, v);
            } else {
                conditions::DjSaveValues v;
                v.djmode = 2;
                v.djid = read32(id);
                v.bansTag = QStringLiteral(":4:");
                v.bancTag = QStringLiteral("班4");
                v.courseTag = QStringLiteral("1");
                v.patternTag[0] = QStringLiteral("1");
                v.patternTag[1] = v.patternTag[2] = QStringLiteral(" ");
                v.roomsCode = QStringLiteral("D");
                v.timesCode = QStringLiteral("C");
                done = conditions::changeRow(p.st, v);
            }
        } else {
            lead = QStringLiteral("分解条件失败：");
            done = variant(school).split(p.st, nullptr);
        }
        QVERIFY(!done);
        QCOMPARE(p.prompter.texts(), QStringList{lead + beyond(id)});
        QCOMPARE(tables(p), before);
        QVERIFY(p.noOpenTransaction());
    }

    void addsUpToTheHighest_data() { ids(); }
    // The condition form gives the next id: up to the highest the condition is added and decomposed at once
    // under its own id; past it nothing is added and the form says why.
    void addsUpToTheHighest()
    {
        QFETCH(bool, school);
        QFETCH(qint64, id); // the id the next condition would get
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 1);
        nextIdIs(p, p.st.cona(), QStringLiteral("conaid"), id);
        const bool fits = id <= kHighest;
        QCOMPARE(addConditionByForm(p, school, 2), fits);
        if (fits) {
            QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("增加条件成功！")});
            QCOMPARE(tables(p), QStringLiteral("%1::2:|1:%1 2:%1").arg(id));
            QCOMPARE(variant(school).conditionRows(p.st).value().last().key(),
                     keyLetter(school) + QString::number(id));
        } else {
            QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("保存失败：") + passes(id - 1, 1)});
            QCOMPARE(tables(p), QStringLiteral("|"));
        }
        QVERIFY(p.noOpenTransaction());
    }

    void importsUpToTheHighest_data()
    {
        QTest::addColumn<bool>("school");
        QTest::addColumn<bool>("fits");
        for (const bool school : {false, true})
            for (const bool fits : {true, false})
                QTest::addRow("%s, %s", school ? "school" : "university",
                              fits ? "up to the highest" : "one past it")
                    << school << fits;
    }
    // An import of two conditions gives them the next two ids, or adds none when the second would pass the
    // highest.
    void importsUpToTheHighest()
    {
        QFETCH(bool, school);
        QFETCH(bool, fits);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        const int source = p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 0);
        addCondition(p, school, 0, 1);
        addCondition(p, school, 0, 2);
        p.addTimetable(QStringLiteral("乙"), 4, 4, 0, 18, 0);
        const qint64 next = kHighest - (fits ? 1 : 0);
        nextIdIs(p, p.st.cona(), QStringLiteral("conaid"), next);
        const int count = dictionary::importConditions(p.st, source);
        if (fits) {
            QCOMPARE(count, 2);
            QCOMPARE(tables(p), QStringLiteral("%1::1: %2::2:|").arg(next).arg(next + 1));
        } else {
            QCOMPARE(count, -1);
            QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("引入条件失败：") + passes(next - 1, 2)});
            QCOMPARE(tables(p), QStringLiteral("|"));
        }
    }

    void emptiedTableStartsAgain_data()
    {
        QTest::addColumn<bool>("school");
        QTest::addColumn<QString>("empties");
        for (const bool school : {false, true})
            for (const char *empties : {"clear the decomposition", "delete the last condition"})
                QTest::addRow("%s, %s", school ? "school" : "university", empties)
                    << school << QString(empties);
    }
    // Once the ids have reached the highest, a table the program empties gives ids from 1 again: clearing
    // the decomposition lets the timetable be decomposed again, and deleting the last condition lets
    // conditions be added again.
    void emptiedTableStartsAgain()
    {
        QFETCH(bool, school);
        QFETCH(QString, empties);
        TempProgram p(true, school ? &school::odrixEdition() : nullptr);
        p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 1);
        const dictionary::ConditionListVariant &list = variant(school);
        if (empties == QLatin1String("clear the decomposition")) {
            addCondition(p, school, 0, 1);
            addLesson(p, school, 1, 1);
            p.exec(QStringLiteral("update %1 set conbid=?").arg(p.st.conb()), {kHighest});
            QVERIFY(list.clearDecomposition(p.st));
            QVERIFY(list.split(p.st, nullptr));
            QCOMPARE(tables(p), QStringLiteral("1::1:|1:1 2:1"));
        } else {
            addCondition(p, school, kHighest, 1);
            addLesson(p, school, kHighest, 1);
            p.exec(QStringLiteral("update %1 set conbid=?").arg(p.st.conb()), {kHighest});
            QVERIFY(list.deleteCondition(p.st, keyLetter(school) + QString::number(kHighest)));
            QCOMPARE(tables(p), QStringLiteral("|"));
            QVERIFY(addConditionByForm(p, school, 2));
            QCOMPARE(tables(p), QStringLiteral("1::2:|1:1 2:1"));
        }
        QCOMPARE(p.prompter.texts().filter(QStringLiteral("超出")), QStringList());
    }

    void keptRowsKeepTheirIds_data()
    {
        QTest::addColumn<qint64>("last"); // the id of the decomposed lesson, the highest the table gave
        QTest::newRow("one past the fixed lesson") << qint64(2);
        QTest::newRow("the highest, given by another program") << kHighest;
    }
    // The school's fixed lessons stay with their ids when the decomposition is cleared, and the lessons
    // decomposed again take the ids after the highest kept: ids once used up do not keep the timetable from
    // being decomposed for good.
    void keptRowsKeepTheirIds()
    {
        QFETCH(qint64, last);
        TempProgram p(true, &school::odrixEdition());
        p.addTimetable(QStringLiteral("甲"), 4, 4, 0, 18, 1);
        addCondition(p, true, 0, 1);
        addLesson(p, true, 0, 2); // fixed
        addLessonRow(p, true, {.id = last, .conaid = 1, .c = 1, .jsid = 1, .teacher = QStringLiteral("师")});
        QVERIFY(school::clearDecomposition(p.st));
        QVERIFY(school::splitcona(p.st, 0));
        QCOMPARE(tables(p), QStringLiteral("1::1:|1:0 2:1 3:1"));
        QCOMPARE(p.prompter.texts(), QStringList());
    }
};

QTEST_MAIN(tst_conditionids)
#include "tst_conditionids.moc"
