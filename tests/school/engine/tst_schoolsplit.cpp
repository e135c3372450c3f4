// The school decomposition: one lesson per pattern digit, copied from its condition, and the state.
#include <QtTest>

#include "school/engine/schoolsplit.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/progressrecorder.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// Test fixture: a school-edition program whose timetable starts in state curzt. condition() writes
// one condition for course 7, teacher 4. lessons() renders every decomposed lesson as one text
// line. curzt() reads the state stored in info, as opposed to the copy held in st.
struct School {
    TempProgram p{true, &school::odrixEdition()};
    explicit School(int curzt = 0) { p.addTimetable("课表", 4, 3, 0, 0, curzt); }
    // jspw, jspw1 and jspw2 are the every-week, odd-week and even-week patterns. Blanks default to
    // a single space, which gives no lessons.
    int condition(const QString &jspw, const QString &jspw1 = " ", const QString &jspw2 = " ",
                  const QString &bans = ":3:8:")
    {
        p.exec(QString(
                   "insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,times) "
                   "values "
                   "(1,?,'一班、二班',7,'数学',4,'王老师',?,?,?,'B:3:7:','限定在:实验室、微机室','AH1H2')")
                   .arg(p.st.cona()),
               {bans, jspw, jspw1, jspw2});
        // Returns the new condition's id, which every lesson made from it carries as conaid.
        return int(p.db.lastInsertId());
    }
    // "conaid lx bans banc kid lesson jsid teacher js w12 rooms roomc times flag roomid room xq jieno" per
    // lesson.
    QStringList lessons()
    {
        QStringList out;
        platform::DbQuery q =
            p.db.query(QString("select conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                               "times,flag,roomid,room,xq,jieno from %1 order by conbid")
                           .arg(p.st.conb()));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 18; ++i)
                row << (q.value(i).isNull() ? QString("<null>") : q.value(i).toString());
            out << row.join(' ');
        }
        return out;
    }
    int curzt() { return p.db.scalar("select curzt from info where kbid=?", {p.st.kbid}).toInt(); }
};

// The columns copied unchanged from the condition, lx to teacher, which come before js and w12 in
// each lesson line.
const QString kCopied = "1 :3:8: 一班、二班 7 数学 4 王老师";
// The rooms, room text and times come from the condition. They are followed by flag 0, roomid 0,
// an empty room (the double space), xq 0 and jieno 0, so every lesson starts unplaced.
const QString kPlace = "B:3:7: 限定在:实验室、微机室 AH1H2 0 0  0 0";

} // namespace

class tst_schoolsplit : public QObject
{
    Q_OBJECT
  private slots:
    void patterns_data()
    {
        QTest::addColumn<QString>("jspw");
        QTest::addColumn<QString>("jspw1");
        QTest::addColumn<QString>("jspw2");
        QTest::addColumn<QStringList>("lessons"); // "js w12" in order
        // Traced row: "21" in jspw gives lessons of 2 and 1 periods with w12 0, and "1" in jspw2
        // gives one lesson with w12 2. The odd-week pattern gives w12 1. Digits are read left to
        // right and blanks are skipped.
        QTest::newRow("every week 21, even weeks 1") << "21"
                                                     << " "
                                                     << "1" << QStringList{"2 0", "1 0", "1 2"};
        QTest::newRow("blanks around the digits") << " 2 "
                                                  << "1  "
                                                  << " " << QStringList{"2 0", "1 1"};
        QTest::newRow("all three") << "1"
                                   << "2"
                                   << "3" << QStringList{"1 0", "2 1", "3 2"};
        QTest::newRow("all blank") << " "
                                   << " "
                                   << " " << QStringList{};
    }
    void patterns()
    {
        QFETCH(QString, jspw);
        QFETCH(QString, jspw1);
        QFETCH(QString, jspw2);
        QFETCH(QStringList, lessons);
        School s;
        const int conaid = s.condition(jspw, jspw1, jspw2);
        ProgressRecorder rec;
        // Id 0 splits every condition of the timetable; a nonzero id splits only that condition.
        QVERIFY(school::splitcona(s.p.st, 0, &rec));
        QStringList want;
        for (const QString &l : lessons)
            want << QString("%1 %2 %3 %4").arg(conaid).arg(kCopied, l, kPlace);
        QCOMPARE(s.lessons(), want);
        // A condition row was read, lessons or not: the timetable is decomposed.
        QCOMPARE(s.p.st.curzt, 1);
        QCOMPARE(s.curzt(), 1);
        // One label, one bar at 100, and one show and one close for a single condition.
        QCOMPARE(rec.labels, QStringList{"正在分解条件，请稍候..."});
        QCOMPARE(rec.bars, QList<int>{100});
        QCOMPARE(rec.shows, 1);
        QCOMPARE(rec.closes, 1);
    }

    void noConditionKeepsState()
    {
        School s;
        ProgressRecorder rec;
        // With no condition row, the split still succeeds and opens and closes the progress
        // window, but the state stays 0.
        QVERIFY(school::splitcona(s.p.st, 0, &rec));
        QVERIFY(s.lessons().isEmpty());
        QCOMPARE(s.p.st.curzt, 0);
        QCOMPARE(s.curzt(), 0);
        QCOMPARE(rec.shows, 1);
        QCOMPARE(rec.closes, 1);
        QVERIFY(school::splitcona(s.p.st, 99)); // a condition that does not exist
        QCOMPARE(s.curzt(), 0);
    }

    void barsOverConditions()
    {
        School s;
        for (int i = 0; i < 3; ++i)
            s.condition("1");
        ProgressRecorder rec;
        QVERIFY(school::splitcona(s.p.st, 0, &rec));
        // The bar advances per condition: i*100/3 gives 33, 66, then 100.
        QCOMPARE(rec.bars, (QList<int>{33, 66, 100}));
        QCOMPARE(s.lessons().size(), 3);
    }

    // One new condition of a scheduled timetable: its lessons are added unplaced, the state stays, no
    // window is shown; a second call doubles them (callers decompose a condition only once).
    void singleConditionAtState2()
    {
        School s(2);
        s.condition("1");
        const int conaid = s.condition("11");
        ProgressRecorder rec;
        QVERIFY(school::splitcona(s.p.st, conaid, &rec));
        QCOMPARE(s.lessons().size(), 2);
        // The added lesson is unplaced, like those of a full split.
        QVERIFY(s.lessons().first().endsWith(kPlace));
        QCOMPARE(s.p.st.curzt, 2);
        QCOMPARE(s.curzt(), 2);
        QCOMPARE(rec.shows, 0);
        QVERIFY(rec.bars.isEmpty());
        QVERIFY(school::splitcona(s.p.st, conaid));
        QCOMPARE(s.lessons().size(), 4);
    }

    // A failed write keeps nothing and says why.
    void failedWrite()
    {
        School s;
        s.condition("11");
        // The trigger aborts every insert into the lesson table with this message, so the split
        // fails partway.
        s.p.exec(QString("create trigger stop before insert on %1 begin select raise(abort,'磁盘已满'); end")
                     .arg(s.p.st.conb()));
        QVERIFY(!school::splitcona(s.p.st, 0));
        // No lesson is kept and the state is not raised: the failed split leaves the table as it
        // was.
        QVERIFY(s.lessons().isEmpty());
        QCOMPARE(s.curzt(), 0);
        QVERIFY2(s.p.prompter.last().startsWith("分解条件失败：磁盘已满"), qPrintable(s.p.prompter.last()));
    }

    void unreadableConditions()
    {
        School s;
        s.condition("11");
        // Renaming the condition table makes the read fail. The message carries the database's own
        // error text.
        s.p.exec(QString("alter table %1 rename to gone").arg(s.p.st.cona()));
        QVERIFY(!school::splitcona(s.p.st, 0));
        QCOMPARE(s.p.prompter.texts(), QStringList{"分解条件失败：no such table: " + s.p.st.cona()});
        QVERIFY(s.lessons().isEmpty());
        QCOMPARE(s.curzt(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_schoolsplit)
#include "tst_schoolsplit.moc"
