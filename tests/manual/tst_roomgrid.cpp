// The room grid of manual scheduling: filling, part redraws, band colours, candidate marking and taking
// lessons out, on small fixtures.
#include <QtTest>

#include "manual/candidatemark.h"
#include "manual/roomgrid.h"
#include "manual/roomtree.h"
#include "manual/takeout.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
// Wraps an id in colons, so 7 gives ":7:". The lesson rows list their classes in this form, and
// the "A:999:" room restriction in marking_data uses it too.
QString framed(int id)
{
    return QStringLiteral(":%1:").arg(id);
}
// Separates a lesson's name from its class line inside a grid cell, so each expected cell text is
// built as name + BR + classes.
const QString BR = QStringLiteral("\r\n");

// One timetable with 4 morning, 4 afternoon and 2 evening periods, one 60-seat room in one area,
// two teachers and two classes, plus a grid laid out for it. ms already points at that room, so
// the grid functions treat it as the chosen one.
struct Fixture {
    TempProgram p;
    // Ids returned by the builders. They stay zero until the constructor has run.
    int room = 0, t1 = 0, t2 = 0, c1 = 0, c2 = 0;
    platform::GridModel g;
    manual::ManState ms;
    Fixture()
    {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 2); // periods 1-4 morning, 5-8 afternoon, 9-10 evening
        const int area = addArea(p, QStringLiteral("东区"));
        room = addRoom(p, QStringLiteral("R1"), 60, area, addRoomType(p, QStringLiteral("课室")));
        t1 = addTeacher(p, QStringLiteral("张三"));
        t2 = addTeacher(p, QStringLiteral("李四"));
        c1 = addClass(p, QStringLiteral("一班"));
        c2 = addClass(p, QStringLiteral("二班"));
        g.setWidth(14000);
        g.setHeight(8600);
        // Row 0 and columns 0-1 are labels, so lesson cells start at row 1 for period 1 and column
        // 2 for weekday 1. A lesson on weekday xq at period jieno lands in column xq+1, row jieno.
        g.setFixedRows(1);
        g.setFixedCols(2);
        shell::setkcbgrid(g, p.st, 1);
        ms.curroom = room;
        // Tree text for the room in the name[seats座][area] form that roomTreeNodes also checks.
        ms.curnode = QStringLiteral("R1[60座][东区]");
    }
    // Adds a scheduled lesson (flag true) on weekday xq from period jieno, running js periods.
    // banc is always 一班, and bans defaults to class c2, so a clash with the unscheduled lesson's
    // class c1 only arises when banid is passed. The returned id is the one takeOut later compares
    // with conbid().
    int placed(const QString &lesson, int xq, int jieno, int js, int w12 = 0, int lx = 1, int roomid = -1,
               int jsid = 0, int banid = 0)
    {
        LessonRow r;
        r.lesson = lesson;
        r.banc = QStringLiteral("一班");
        r.bans = framed(banid ? banid : c2);
        r.flag = true;
        r.xq = xq;
        r.jieno = jieno;
        r.js = js;
        r.w12 = w12;
        r.lx = lx;
        r.jsid = jsid;
        // A negative roomid means the fixture room. Zero is passed through as it is, and
        // showkcbFillsAndShares uses that for a lesson with no room.
        r.roomid = roomid < 0 ? room : roomid;
        return addLesson(p, r);
    }
    // Adds a lesson for class c1 with no weekday or period set, which BeginChk is then asked to
    // mark. times and rooms default to "C", the value the unrestricted rows of marking_data also
    // use.
    int unplaced(int js, int jsid = 0, const QString &times = QStringLiteral("C"), int lx = 1,
                 const QString &rooms = QStringLiteral("C"))
    {
        LessonRow r;
        r.lesson = QStringLiteral("新课");
        r.bans = framed(c1);
        r.js = js;
        r.jsid = jsid;
        r.times = times;
        r.lx = lx;
        r.rooms = rooms;
        return addLesson(p, r);
    }
    // The cells painted in the candidate colour, as "row,col".
    QStringList green() const
    {
        // Scanning starts at row 1 and column 2, so label cells painted in the candidate colour
        // are never reported. Results come row by row, left to right.
        QStringList out;
        for (int r = 1; r < g.rows(); ++r)
            for (int c = 2; c < g.cols(); ++c)
                if (g.cellBackground(r, c) == shell::kcbcolor::candidate())
                    out << QStringLiteral("%1,%2").arg(r).arg(c);
        return out;
    }
};
} // namespace

class tst_roomgrid : public QObject
{
    Q_OBJECT
  private slots:
    void roomTreeNodes();
    void showkcbFillsAndShares();
    void showroomxqRedrawsOnePart();
    void partRanges_data();
    void partRanges();
    void clsGreenRestoresBands();
    void slotsOutsideTheWeekLookClosed();
    void marking_data();
    void marking();
    void markingNeedsANode();
    void markingARestrictionTheWeekNoLongerHas();
    void takeOutQuestion_data();
    void takeOutQuestion();
    void takeOut();
    void takeOutWriteFails();
};

// Top nodes are the no-room choice and then the room types, each holding its rooms. A type with no
// rooms still appears, and a room whose area id does not exist is dropped, which leaves three top
// nodes here.
void tst_roomgrid::roomTreeNodes()
{
    TempProgram p;
    p.addTimetable();
    const int east = addArea(p, QStringLiteral("东区"));
    const int lab = addRoomType(p, QStringLiteral("实验室"));
    addRoomType(p, QStringLiteral("空类型"));
    addRoom(p, QStringLiteral("B2"), 40, east, lab);
    addRoom(p, QStringLiteral("A1"), 30, east, lab);
    addRoom(p, QStringLiteral("无区"), 30, 99, lab); // its area is missing: left out
    const QList<manual::RoomNode> t = manual::roomTree(p.st).value();
    QCOMPARE(t.size(), 3);
    QCOMPARE(t[0].text, QStringLiteral("[不安排课室]"));
    QCOMPARE(t[1].text, QStringLiteral("空类型")); // 空 (kong) before 实 (shi) in pinyin order
    QVERIFY(t[1].children.isEmpty());
    QCOMPARE(t[2].children.size(), 2);
    // Rooms come out sorted by name: A1 is first although B2 was added first.
    QCOMPARE(t[2].children[0].text, QStringLiteral("A1[30座][东区]"));

    manual::ManState ms;
    // Choosing B2, the second child, copies its 40 seats and its area into ms.
    QVERIFY(manual::chooseNode(p.st, ms, t[2].children[1].key, t[2].children[1].text));
    QCOMPARE(ms.curseat, 40);
    QCOMPARE(ms.curqyid.toInt(), east);
    QVERIFY(!manual::chooseNode(p.st, ms, t[1].key, t[1].text)); // a room type changes nothing
    QCOMPARE(ms.curnode, QStringLiteral("B2[40座][东区]"));
    // The no-room node sets curroom to -1 but leaves curseat alone.
    QVERIFY(manual::chooseNode(p.st, ms, QStringLiteral("D"), QStringLiteral("[不安排课室]")));
    QCOMPARE(ms.curroom, -1);
    QCOMPARE(ms.curseat, 40); // kept from the last room

    // A room that cannot be read is not chosen: the seats of the last one would pass for its own.
    {
        // While the database is held elsewhere, reading the room fails. One message is shown, and
        // ms keeps the no-room choice it had.
        LockedElsewhere lock(p);
        QVERIFY(!manual::chooseNode(p.st, ms, t[2].children[0].key, t[2].children[0].text));
    }
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("无法选择此课室：") + LockedElsewhere::reason()});
    QCOMPARE(ms.curroom, -1);
    QCOMPARE(ms.curnode, QStringLiteral("[不安排课室]"));
}

// Checks four things in turn. A double lesson (weekday 2, periods 3-4) puts the same text in rows
// 3 and 4 of column 3. Two lessons sharing Monday period 1 are stacked in one cell, with odd weeks
// marked 单, even weeks 双, and lx 2 adding 实. Stale text is cleared. Switching to no room shows
// only the lesson whose roomid is 0.
void tst_roomgrid::showkcbFillsAndShares()
{
    Fixture f;
    // Stale text in a cell where no lesson is placed; the fill has to empty it.
    f.g.setText(9, 5, QStringLiteral("旧"));
    f.placed(QStringLiteral("数学"), 2, 3, 2);
    f.placed(QStringLiteral("物理"), 1, 1, 1, 1, 2);
    f.placed(QStringLiteral("化学"), 1, 1, 1, 2);
    f.placed(QStringLiteral("无室"), 3, 1, 1, 0, 1, 0);
    manual::showkcb(f.p.st, f.g, f.ms);
    QCOMPARE(f.g.text(3, 3), QStringLiteral("数学") + BR + QStringLiteral("一班"));
    QCOMPARE(f.g.text(4, 3), f.g.text(3, 3));
    QCOMPARE(f.g.text(1, 2), QStringLiteral("物理") + BR + QStringLiteral("一班(单)(实)") + BR +
                                 QStringLiteral("化学") + BR + QStringLiteral("一班(双)"));
    QCOMPARE(f.g.text(9, 5), QString());
    QCOMPARE(f.g.text(1, 4), QString());

    f.ms.curroom = -1;
    manual::showkcb(f.p.st, f.g, f.ms);
    QCOMPARE(f.g.text(1, 4), QStringLiteral("无室") + BR + QStringLiteral("一班"));
    // With curroom -1 the room's own lessons are no longer drawn.
    QCOMPARE(f.g.text(3, 3), QString());
}

// showroomxq redraws only weekday 2 (column 3) over the part that holds period 6, i.e. rows 5-8.
// It fills period 5, empties the stale row 6, and leaves the morning row and column 4 untouched.
// Here lx 2 is written (实操) and comes before (单), unlike in showkcb.
void tst_roomgrid::showroomxqRedrawsOnePart()
{
    Fixture f;
    f.placed(QStringLiteral("物理"), 2, 5, 1, 1, 2);
    f.g.setText(1, 3, QStringLiteral("上午"));
    f.g.setText(6, 3, QStringLiteral("旧"));
    f.g.setText(5, 4, QStringLiteral("别的日子"));
    manual::showroomxq(f.p.st, f.g, f.room, 2, 6);
    QCOMPARE(f.g.text(5, 3), QStringLiteral("物理") + BR + QStringLiteral("一班(实操)(单)"));
    QCOMPARE(f.g.text(6, 3), QString());
    QCOMPARE(f.g.text(1, 3), QStringLiteral("上午"));
    QCOMPARE(f.g.text(5, 4), QStringLiteral("别的日子"));
}

// The part of the day a redraw empties and fills again.
void tst_roomgrid::partRanges_data()
{
    QTest::addColumn<int>("js3");
    QTest::addColumn<int>("jieno");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // With 4 morning and 4 afternoon periods: period 3 gives 1..4, period 8 gives 5..8, and with 2
    // evening periods, period 10 gives 9..10.
    QTest::newRow("morning") << 2 << 3 << 1 << 4;
    QTest::newRow("afternoon") << 2 << 8 << 5 << 8;
    QTest::newRow("evening") << 2 << 10 << 9 << 10;
    // A smaller week can leave a lesson after the day's last period: it is in no part, the evening least
    // of all.
    QTest::newRow("no evening, a period past the afternoon") << 0 << 9 << 9 << 9;
    QTest::newRow("a period past the evening") << 2 << 11 << 11 << 11;
}

void tst_roomgrid::partRanges()
{
    QFETCH(int, js3);
    QFETCH(int, jieno);
    QFETCH(int, first);
    QFETCH(int, last);
    shell::WeekShape week;
    week.js1 = 4;
    week.js2 = 4;
    week.js3 = js3;
    int f = 0, l = 0;
    // partPeriods writes the range into f and l through its reference arguments.
    manual::partPeriods(week, jieno, f, l);
    QCOMPARE(f, first);
    QCOMPARE(l, last);
}

// After ClsGreen, lesson cells go back to their band: row 1 comes back white, row 5 takes the
// afternoon colour and row 9 the evening colour. Column 1 is a label column, so it keeps the
// candidate colour.
void tst_roomgrid::clsGreenRestoresBands()
{
    Fixture f;
    for (int r : {1, 5, 9})
        f.g.setCellBackground(r, 2, shell::kcbcolor::candidate());
    f.g.setCellBackground(1, 1, shell::kcbcolor::candidate());
    manual::ClsGreen(f.p.st, f.g);
    QCOMPARE(f.g.cellBackground(1, 2), QColor(255, 255, 255));
    QCOMPARE(f.g.cellBackground(5, 2), shell::kcbcolor::afternoon());
    QCOMPARE(f.g.cellBackground(9, 2), shell::kcbcolor::evening());
    QCOMPARE(f.g.cellBackground(1, 1), shell::kcbcolor::candidate()); // label columns untouched
}

// Friday has only its morning (星期五上午): its afternoon and evening are closed, in the layout and after
// the marks are cleared, while the other afternoons and evenings keep their bands and Friday morning its own.
void tst_roomgrid::slotsOutsideTheWeekLookClosed()
{
    Fixture f;
    // days is indexed by weekday, so index 5 drives column 6.
    f.p.st.days[5] = QStringLiteral("100");
    // The grid is laid out again because the fixture's layout was made before days changed.
    shell::setkcbgrid(f.g, f.p.st, 1);
    for (int r : {5, 8, 9})
        QCOMPARE(f.g.cellBackground(r, 6), shell::kcbcolor::closed());
    QCOMPARE(f.g.cellBackground(5, 5), shell::kcbcolor::afternoon());
    // In the layout an open morning cell carries no background of its own; only after ClsGreen
    // does row 1 get the morning colour.
    QVERIFY(!f.g.hasCellBackground(1, 6));
    QVERIFY(shell::kcbcolor::closed() != shell::kcbcolor::afternoon());
    QVERIFY(shell::kcbcolor::closed() != shell::kcbcolor::evening());

    // Closed afternoon rows are painted too, to check that ClsGreen does not reopen them.
    for (int r = 1; r <= 8; ++r)
        f.g.setCellBackground(r, 6, shell::kcbcolor::candidate());
    manual::ClsGreen(f.p.st, f.g);
    QCOMPARE(f.g.cellBackground(1, 6), shell::kcbcolor::morning());
    for (int r : {5, 8, 9})
        QCOMPARE(f.g.cellBackground(r, 6), shell::kcbcolor::closed());
    QCOMPARE(f.g.cellBackground(8, 5), shell::kcbcolor::afternoon());
    QCOMPARE(f.g.cellBackground(9, 5), shell::kcbcolor::evening());
}

// setup is a word plus a period. "text N" writes into Monday's row N. "teacher N" and "class N"
// place another lesson on Monday at period N for teacher t1 or class c1. "class-even N" places the
// same lesson for even weeks only. green lists the candidate cells expected in column day.
void tst_roomgrid::marking_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("js");
    QTest::addColumn<QString>("times");
    QTest::addColumn<int>("lx");
    QTest::addColumn<QString>("rooms");
    QTest::addColumn<int>("day"); // the weekday column looked at (2 Monday)
    QTest::addColumn<QStringList>("green");

    auto rows = [](std::initializer_list<int> rs, int col) {
        QStringList out;
        for (int r : rs)
            out << QStringLiteral("%1,%2").arg(r).arg(col);
        return out;
    };
    // A two-period lesson must not start where its second period would fall into the next part.
    QTest::newRow("double: never on the last period of a part")
        << "" << 2 << "AH2H4H8HA" << 1 << "C" << 2 << rows({2, 3}, 2);
    QTest::newRow("single: every open period") << "" << 1 << "AH1H4H9" << 1 << "C" << 2 << rows({1, 4, 9}, 2);
    // Row 2 holds text, so it is neither a start nor painted.
    QTest::newRow("occupied cell is no start, block paints empty cells only")
        << "text 2" << 2 << "AH1H2H3" << 1 << "C" << 2 << rows({1, 3, 4}, 2);
    QTest::newRow("teacher busy at period 2")
        << "teacher 2" << 1 << "AH1H2H3" << 1 << "C" << 2 << rows({1, 3}, 2);
    QTest::newRow("class busy at period 3")
        << "class 3" << 1 << "AH1H2H3" << 1 << "C" << 2 << rows({1, 2}, 2);
    QTest::newRow("class of other parity")
        << "class-even 3" << 1 << "AH1H2H3" << 1 << "C" << 2 << rows({1, 2}, 2);
    // With lx 3 all ten periods of the day are marked, whatever times says.
    QTest::newRow("PE ignores its periods")
        << "" << 1 << "AH1" << 3 << "C" << 3 << rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3);
    QTest::newRow("not-at periods") << "" << 1 << "BI1I2I3I4I5I6I7I8I9" << 1 << "C" << 3 << rows({10}, 3);
    // Only room 999 is allowed, which excludes the fixture room, so nothing is marked and, as
    // marking() checks, no message is shown.
    QTest::newRow("room outside the allowed") << "" << 1 << "C" << 1 << "A:999:" << 2 << QStringList();
}

void tst_roomgrid::marking()
{
    QFETCH(QString, setup);
    QFETCH(int, js);
    QFETCH(QString, times);
    QFETCH(int, lx);
    QFETCH(QString, rooms);
    QFETCH(int, day);
    QFETCH(QStringList, green);

    Fixture f;
    const QStringList s = setup.split(QLatin1Char(' '));
    // An empty setup splits into one empty word, so at is 0 and no branch below matches.
    const int at = s.size() > 1 ? s[1].toInt() : 0;
    if (s[0] == QLatin1String("text")) f.g.setText(at, 2, QStringLiteral("有课"));
    // The setup lesson has roomid 0, so it blocks marking only through teacher t1 or class c1,
    // which the unscheduled lesson shares. It never fills a cell of the fixture room.
    if (s[0] == QLatin1String("teacher")) f.placed(QStringLiteral("别的"), 1, at, 1, 0, 1, 0, f.t1);
    if (s[0] == QLatin1String("class")) f.placed(QStringLiteral("别的"), 1, at, 1, 0, 1, 0, 0, f.c1);
    if (s[0] == QLatin1String("class-even")) f.placed(QStringLiteral("别的"), 1, at, 1, 2, 1, 0, 0, f.c1);
    const int id = f.unplaced(js, f.t1, times, lx, rooms);
    manual::BeginChk(f.p.st, f.g, f.ms, id);
    QStringList painted;
    for (const QString &c : f.green())
        if (c.endsWith(QStringLiteral(",%1").arg(day))) painted << c;
    QCOMPARE(painted, green);
    QVERIFY(f.p.prompter.texts().isEmpty());
}

// curroom 0 counts as nothing chosen. BeginChk only prompts, and it also leaves earlier marks in
// place.
void tst_roomgrid::markingNeedsANode()
{
    Fixture f;
    f.ms.curroom = 0;
    f.g.setCellBackground(1, 2, shell::kcbcolor::candidate());
    manual::BeginChk(f.p.st, f.g, f.ms, f.unplaced(1));
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("您尚未选择课室！")});
    QCOMPARE(f.g.cellBackground(1, 2), shell::kcbcolor::candidate()); // nothing cleared either
}

// A lesson restricted to slots the week no longer has can start nowhere: marking says so instead of marking
// nothing without a word.
void tst_roomgrid::markingARestrictionTheWeekNoLongerHas()
{
    Fixture f;
    f.p.st.days[5] = QStringLiteral("100"); // Friday afternoon and evening taken out
    const int id = f.unplaced(1, f.t1, QStringLiteral("AL5L6"));
    // BeginChk returns 0 when nothing can be marked, and the message names the restriction.
    QCOMPARE(manual::BeginChk(f.p.st, f.g, f.ms, id), 0);
    QVERIFY(f.green().isEmpty());
    QCOMPARE(f.p.prompter.texts(), QStringList{manual::noSlotLeft(QStringLiteral("AL5L6"))});
    QCOMPARE(manual::noSlotLeft(QStringLiteral("AL5L6")),
             QStringLiteral(
                 "此课的限定时间（限定在：五56）在本课表的排课时间内没有可排的位置，请先修改其限定时间。"));
    // One slot left in the week is enough to mark it, and to say nothing.
    f.p.prompter.clear();
    // The only slot left is Friday's first period, column 6, and BeginChk returns 1.
    QCOMPARE(manual::BeginChk(f.p.st, f.g, f.ms, f.unplaced(1, f.t1, QStringLiteral("AL1L5"))), 1);
    QCOMPARE(f.green(), QStringList{"1,6"});
    QVERIFY(f.p.prompter.texts().isEmpty());
}

// The question names the classes once as 班: names that end in 班 take no second one.
void tst_roomgrid::takeOutQuestion_data()
{
    QTest::addColumn<int>("js");
    QTest::addColumn<QString>("banc");
    QTest::addColumn<QString>("question");
    // js 2 is worded 连堂课 and js 1 plain 课. Trailing blanks are dropped before checking for a final
    // 班.
    QTest::newRow("double") << 2 << "一班"
                            << "这是2节一班的连堂课《数学》，您确定要调出来吗？";
    QTest::newRow("single") << 1 << "一班"
                            << "这是1节一班的课《数学》，您确定要调出来吗？";
    QTest::newRow("combined classes") << 2 << "计科2401班、计科2402班"
                                      << "这是2节计科2401班、计科2402班的连堂课《数学》，您确定要调出来吗？";
    QTest::newRow("a name without 班") << 1 << "计科2401"
                                       << "这是1节计科2401班的课《数学》，您确定要调出来吗？";
    QTest::newRow("blanks after the names") << 1 << "一班  "
                                            << "这是1节一班的课《数学》，您确定要调出来吗？";
}

void tst_roomgrid::takeOutQuestion()
{
    QFETCH(int, js);
    QFETCH(QString, banc);
    QFETCH(QString, question);
    QCOMPARE(manual::takeOutQuestion(js, banc, QStringLiteral("数学")), question);
}

void tst_roomgrid::takeOut()
{
    Fixture f;
    f.p.st.curzt = 2;
    // The double sits on weekday 2, periods 3-4. The other two lessons share Monday period 1, one
    // in odd weeks and one in even weeks.
    const int dbl = f.placed(QStringLiteral("数学"), 2, 3, 2);
    const int odd = f.placed(QStringLiteral("物理"), 1, 1, 1, 1);
    const int even = f.placed(QStringLiteral("化学"), 1, 1, 1, 2);

    QList<manual::LessonItem> cell;
    // Asking for period 4 still finds the double that starts at period 3.
    QVERIFY(manual::cellLessons(f.p.st, f.room, 2, 4, cell)); // second period of the double
    QCOMPARE(cell.size(), 1);
    QCOMPARE(cell[0].conbid(), dbl);

    QVERIFY(manual::cellLessons(f.p.st, f.room, 1, 1, cell));
    QCOMPARE(cell.size(), 2);
    // Items are keyed "T" plus the lesson id, in the order the lessons were placed.
    QCOMPARE(cell[0].key, QStringLiteral("T%1").arg(odd));
    QCOMPARE(cell[1].key, QStringLiteral("T%1").arg(even));
    QCOMPARE(cell[0].icon, 3);

    // singleLessonText is true for one name-and-class text and false once a second lesson's name
    // follows.
    QVERIFY(manual::singleLessonText(QStringLiteral("数学") + BR + QStringLiteral("一班")));
    QVERIFY(!manual::singleLessonText(QStringLiteral("物理") + BR + QStringLiteral("一班") + BR +
                                      QStringLiteral("化学")));

    manual::LessonItem item;
    QVERIFY(manual::addbanlesson(f.p.st, dbl, item));
    // Once taken out, the item is keyed "F" plus the id.
    QCOMPARE(item.key, QStringLiteral("F%1").arg(dbl));
    QCOMPARE(item.icon, 2); // also after scheduling
    platform::DbQuery q = f.p.db.query(QStringLiteral("select flag, xq, jieno, roomid from ") +
                                           f.p.st.conb() + QStringLiteral(" where conbid=?"),
                                       {dbl});
    QVERIFY(q.next());
    // Taking out only clears flag. The cell at weekday 2, period 3 then reads as empty, though the
    // row keeps its place.
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(q.value(1).toInt(), 2); // weekday, period and room stay in the row
    QCOMPARE(q.value(2).toInt(), 3);
    QCOMPARE(q.value(3).toInt(), f.room);
    QVERIFY(manual::cellLessons(f.p.st, f.room, 2, 3, cell));
    QVERIFY(cell.isEmpty());
    // An id with no row makes addbanlesson return false.
    QVERIFY(!manual::addbanlesson(f.p.st, 999, item));
}

void tst_roomgrid::takeOutWriteFails()
{
    Fixture f;
    const int id = f.placed(QStringLiteral("数学"), 2, 3, 2);
    // The trigger makes every update of the lesson table fail with the given text. addbanlesson
    // returns false and shows one message that carries the database error.
    f.p.exec(QStringLiteral("create trigger nowrite before update on ") + f.p.st.conb() +
             QStringLiteral(" begin select raise(fail, 'disk full'); end"));
    manual::LessonItem item;
    QVERIFY(!manual::addbanlesson(f.p.st, id, item));
    QCOMPARE(f.p.prompter.texts().size(), 1);
    QVERIFY(f.p.prompter.last().contains(QStringLiteral("disk full")));
}

QTEST_GUILESS_MAIN(tst_roomgrid)
#include "tst_roomgrid.moc"
