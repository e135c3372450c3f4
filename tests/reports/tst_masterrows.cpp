// Master-timetable layout, rows and the right-click and hide commands of the master table.
#include <QtTest>

#include "reports/zbgrid.h"
#include "reports/zbrows.h"
#include "shell/options.h"
#include "shell/weekshape.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using platform::GridModel;
using namespace testing;

// Each slot builds its own TempProgram and GridModel, so no table, option or row carries over from
// one test to the next.
class TestMasterRows : public QObject
{
    Q_OBJECT

    // A timetable of 4 + 3 + 0 periods, Monday to Friday, decomposed.
    static void open(TempProgram &p)
    {
        // Seven periods a day (4 + 3 + 0) with days 1 to 5 in use gives 1 + 5 × 7 = 36 columns, as
        // the layout test expects for Monday to Friday.
        p.addTimetable(QStringLiteral("总表"), 4, 3, 0, 18, 1);
        // Only days 1 to 5 get a string holding a 1, so days 6 and 7 get no columns and a Saturday
        // lesson has nowhere to go.
        for (int d = 1; d <= 7; ++d)
            p.st.days[d] = d <= 5 ? QStringLiteral("110") : QStringLiteral("000");
    }
    static int lesson(TempProgram &p, LessonRow r)
    {
        // The row is marked placed before it is stored; idFramingAndPlacedOnly shows that a row
        // with flag false never reaches the grid.
        r.flag = true;
        return addLesson(p, r);
    }

  private slots:
    void layout_data();
    void layout();
    void headerTexts();
    void rowTexts_data();
    void rowTexts();
    void placementAndStacking();
    void idFramingAndPlacedOnly();
    void viewzkbByState();
    void viewzkbMatchesOneQueryPerEntity_data();
    void viewzkbMatchesOneQueryPerEntity();
    void found();
    void rightClickAndHide();
};

// One label column plus seven periods per shown day: Monday to Friday gives 1 + 5 × 7 = 36; with
// Sunday in use ndays runs to 7 although days 2 to 6 are off, giving 50; with no day in use ndays
// keeps its earlier 4, giving 29.
void TestMasterRows::layout_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("ndaysBefore");
    QTest::addColumn<int>("ndays");
    QTest::addColumn<int>("cols");
    QTest::newRow("monday to friday") << "1111100" << 6 << 5 << 36;
    QTest::newRow("sunday in use") << "1000001" << 6 << 7 << 50;
    QTest::newRow("no day in use keeps ndays") << "0000000" << 4 << 4 << 29;
}

void TestMasterRows::layout()
{
    QFETCH(QString, pattern);
    QFETCH(int, ndaysBefore);
    TempProgram p;
    p.addTimetable(QStringLiteral("t"), 4, 3, 0, 18, 1);
    // Seeding ndays before the shape is applied lets the all-off row show that an empty pattern
    // leaves the old value.
    p.st.ndays = ndaysBefore;
    shell::WeekShape week = shell::WeekShape::of(p.st);
    for (int d = 1; d <= 7; ++d)
        week.days[d] = pattern[d - 1] == u'1' ? QStringLiteral("010") : QStringLiteral("000");
    week.applyTo(p.st);
    GridModel g;
    g.setRows(7); // rows left from an earlier table go
    // setkcbhead must cut the seven stale rows back to the two header rows.
    reports::setkcbhead(g, p.st, 1);
    QTEST(p.st.ndays, "ndays");
    QTEST(g.cols(), "cols");
    QCOMPARE(g.rows(), 2);
    QCOMPARE(g.fixedRows(), 2);
    QCOMPARE(g.text(0, 0), QStringLiteral("教师\\星期节次"));
    QCOMPARE(g.text(1, 0), QStringLiteral("教师\\星期节次"));
    // These sizes are in the same units as the x and y given to zbMouseDown in rightClickAndHide.
    QCOMPARE(g.colWidth(0), 1350);
    QCOMPARE(g.colWidth(g.cols() - 1), 1080);
    QCOMPARE(g.rowHeight(0), 360);
    // The corner shows as one cell over both header rows.
    QCOMPARE(g.spanAt(0, 0), QRect(0, 0, 1, 2));
}

void TestMasterRows::headerTexts()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("t"), 9, 6, 2, 18, 1); // 17 periods a day
    shell::WeekShape week = shell::WeekShape::of(p.st);
    for (int d = 1; d <= 7; ++d)
        week.days[d] = d <= 2 ? QStringLiteral("111") : QStringLiteral("000");
    week.applyTo(p.st);
    GridModel g;
    reports::setkcbhead(g, p.st, 0);
    // Days 1 and 2 with 17 periods each give 1 + 2 × 17 = 35 columns: Monday covers columns 1 to
    // 17, and Tuesday starts at 18.
    QCOMPARE(g.cols(), 35);
    QCOMPARE(g.text(0, 1), QStringLiteral("星  期  一"));
    QCOMPARE(g.text(0, 17), QStringLiteral("星  期  一"));
    QCOMPARE(g.text(0, 18), QStringLiteral("星  期  二"));
    // Period captions run 1 to 9 and then letters, so the 10th period shows A and the 16th shows
    // G.
    QCOMPARE(g.text(1, 1), QStringLiteral("1"));
    QCOMPARE(g.text(1, 10), QStringLiteral("A"));
    QCOMPARE(g.text(1, 16), QStringLiteral("G"));
    QCOMPARE(g.text(1, 17), QString()); // beyond the 16th period
    QCOMPARE(g.text(1, 18), QStringLiteral("1"));
    // Each weekday caption shows once over its periods.
    QCOMPARE(g.spanAt(0, 5), QRect(1, 0, 17, 1));
    QCOMPARE(g.spanAt(0, 20), QRect(18, 0, 17, 1));
}

void TestMasterRows::rowTexts_data()
{
    // zblx picks the kind of entity: 0 classes, 1 teachers, 2 rooms.
    QTest::addColumn<int>("zblx");
    QTest::addColumn<QStringList>("options"); // key=value
    QTest::addColumn<QString>("banc");
    QTest::addColumn<QString>("expected");
    // Items are joined by CR LF. Class cells give course, teacher and room; teacher cells give
    // course, class names and room; room cells give course, class names and teacher.
    const QString br = QStringLiteral("\r\n");
    QTest::newRow("class, every item") << 0 << QStringList() << "一班"
                                       << "数学" + br + "张三" + br + "101";
    // With two class names in banc, only the class view adds "(合)" after the room.
    QTest::newRow("class, joint lesson") << 0 << QStringList() << "一班、二班"
                                         << "数学" + br + "张三" + br + "101(合)";
    QTest::newRow("teacher, joint lesson has no marker") << 1 << QStringList() << "一班、二班"
                                                         << "数学" + br + "一班、二班" + br + "101";
    QTest::newRow("room") << 2 << QStringList() << "一班"
                          << "数学" + br + "一班" + br + "张三";
    // Turning the course off keeps its empty line, so the cell begins with a bare CR LF.
    QTest::newRow("class, course off")
        << 0 << QStringList{"zkcbbanlesson=0"} << "一班" << br + "张三" + br + "101";
    // Only zkcb keys shape master cells; these single-timetable keys leave teacher and room in
    // place.
    QTest::newRow("class, single-timetable keys do not count")
        << 0 << QStringList{"kcbbanjs=0", "kcbbanroom=0"} << "一班"
        << "数学" + br + "张三" + br + "101";
    // With the room off, the cell ends after the class names, and a banc of one space is written
    // as it stands.
    QTest::newRow("teacher, blank class names kept") << 1 << QStringList{"zkcbjsroom=0"} << " "
                                                     << "数学" + br + " ";
    // kcbweek does act here: it puts the weeks in parentheses after the course, and empty weeks
    // still give "()".
    QTest::newRow("weeks, empty") << 2 << QStringList{"kcbweek=1", "zkcbroomban=0", "zkcbroomjs=0"} << "一班"
                                  << "数学()";
}

void TestMasterRows::rowTexts()
{
    QFETCH(int, zblx);
    QFETCH(QStringList, options);
    QFETCH(QString, banc);
    TempProgram p;
    open(p);
    // section(u'=', 1) takes everything after the first '=', so a value may itself contain '='.
    for (const QString &o : options)
        shell::setOption(*p.settings, o.section(u'=', 0, 0), o.section(u'=', 1));
    const int c = addClass(p, QStringLiteral("一班"));
    const int t = addTeacher(p, QStringLiteral("张三"));
    const int r = addRoom(p, QStringLiteral("101"), 50);
    LessonRow l;
    // Class ids are stored framed by colons, as ":id:".
    l.bans = QStringLiteral(":%1:").arg(c);
    l.banc = banc;
    l.lesson = QStringLiteral("数学");
    l.jsid = t;
    l.teacher = QStringLiteral("张三");
    l.roomid = r;
    l.room = QStringLiteral("101");
    l.weeks1 = QString();
    // Monday, first period, one period long: the lesson lands in row 2, column 1, the cell read
    // below.
    l.xq = 1;
    l.jieno = 1;
    l.js = 1;
    lesson(p, l);
    GridModel g;
    reports::setkcbhead(g, p.st, zblx);
    // The id must belong to the chosen kind; the label "x" goes into column 0 and is not checked.
    reports::addzb(g, p.st, zblx, QStringLiteral("x"), zblx == 0 ? c : zblx == 1 ? t : r);
    QTEST(g.text(2, 1), "expected");
}

void TestMasterRows::placementAndStacking()
{
    TempProgram p;
    open(p);
    const int c = addClass(p, QStringLiteral("一班"));
    LessonRow l;
    l.bans = QStringLiteral(":%1:").arg(c);
    l.banc = QStringLiteral("一班");
    l.lesson = QStringLiteral("物理");
    l.xq = 2;
    l.jieno = 3;
    // Day 2, period 3, two periods: column 1 + (2 − 1) × 7 + (3 − 1) = 10, and the lesson also
    // fills column 11.
    l.js = 2;
    lesson(p, l);
    l.lesson = QStringLiteral("化学");
    // The LessonRow is reused, so each later lesson keeps every field not reset. w12 values 1 and
    // 2 add (单) and (双), and lx 2 adds (实操) before the week mark.
    l.w12 = 1;
    l.xq = 1;
    l.jieno = 1;
    l.js = 1;
    lesson(p, l);
    l.lesson = QStringLiteral("生物");
    l.w12 = 2;
    l.lx = 2;
    // 化学 and 生物 share Monday's first period, so they appear in column 1 in the order added, joined
    // by CR LF.
    lesson(p, l);
    l.lesson = QStringLiteral("周六课"); // beyond the weekdays shown
    l.w12 = 0;
    l.lx = 1;
    l.xq = 6;
    lesson(p, l);
    l.lesson = QStringLiteral("跨日"); // runs past the day's last period
    l.xq = 1;
    l.jieno = 7;
    // Period 7 is Monday's last, so a second period would fall in column 8, Tuesday's first; the
    // checks show it is cut off at the day's end.
    l.js = 2;
    lesson(p, l);

    GridModel g;
    reports::setkcbhead(g, p.st, 0);
    reports::addzb(g, p.st, 0, QStringLiteral("一班"), c);
    // One addzb call adds exactly one data row, 400 high, however many lessons the entity has.
    QCOMPARE(g.rows(), 3);
    QCOMPARE(g.rowHeight(2), 400);
    QCOMPARE(g.text(2, 0), QStringLiteral("一班"));
    QCOMPARE(g.text(2, 10), QStringLiteral("物理"));
    QCOMPARE(g.text(2, 11), QStringLiteral("物理"));
    QCOMPARE(g.text(2, 1), QStringLiteral("化学(单)\r\n生物(实操)(双)"));
    QCOMPARE(g.text(2, 7), QStringLiteral("跨日"));
    QCOMPARE(g.text(2, 8), QString()); // not Tuesday's first period
    QVERIFY(!g.mergeCol(10));
    QVERIFY(g.mergeCol(12));
    QCOMPARE(g.alignment(2, 10), Qt::AlignHCenter | Qt::AlignVCenter);
    // After addzb, the current row is the row just added.
    QCOMPARE(g.row(), 2);
}

void TestMasterRows::idFramingAndPlacedOnly()
{
    TempProgram p;
    open(p);
    int one = 0;
    for (int i = 1; i <= 11; ++i) {
        const int id = addClass(p, QStringLiteral("班%1").arg(i));
        if (i == 1) one = id;
    }
    LessonRow l;
    // This text contains "1:" and ":1", yet as a framed id it must stay out of 班1's row.
    l.bans = QStringLiteral(":11:");
    l.lesson = QStringLiteral("十一班的课");
    l.xq = 1;
    l.jieno = 1;
    l.js = 1;
    lesson(p, l);
    l.bans = QStringLiteral(":%1:").arg(one);
    l.lesson = QStringLiteral("未排");
    l.flag = false;
    // addLesson is called directly, so the helper does not turn the unplaced flag back on.
    addLesson(p, l);
    GridModel g;
    reports::setkcbhead(g, p.st, 0);
    reports::addzb(g, p.st, 0, QStringLiteral("班1"), one);
    for (int c = 1; c < g.cols(); ++c)
        QCOMPARE(g.text(2, c), QString());
}

void TestMasterRows::viewzkbByState()
{
    TempProgram p;
    open(p);
    addClass(p, QStringLiteral("赵班"));
    addClass(p, QStringLiteral("安班"));
    addClass(p, QStringLiteral("安班"));
    GridModel g;
    reports::setkcbhead(g, p.st, 0);
    // With curzt 0, no entity rows are filled; only the header rows remain.
    p.st.curzt = 0;
    reports::viewzkb(g, p.st, 0);
    QCOMPARE(g.rows(), 2);
    p.st.curzt = 1;
    reports::viewzkb(g, p.st, 0);
    QCOMPARE(g.rows(), 5);
    // Rows follow name order under the zh collation, so the two 安班 take rows 2 and 3 ahead of 赵班.
    QCOMPARE(g.text(2, 0), QStringLiteral("安班"));
    QCOMPARE(g.text(4, 0), QStringLiteral("赵班"));
    // Two entities of one name: their labels show as one cell, their lesson cells stay apart.
    QCOMPARE(g.spanAt(2, 0), QRect(0, 2, 1, 2));
    reports::viewzkb(g, p.st, 0); // filling again replaces the rows
    QCOMPARE(g.rows(), 5);
    p.st.kbid = 0;
    reports::viewzkb(g, p.st, 1);
    QCOMPARE(g.rows(), 5);
}

void TestMasterRows::viewzkbMatchesOneQueryPerEntity_data()
{
    QTest::addColumn<int>("zblx");
    QTest::newRow("classes") << 0;
    QTest::newRow("teachers") << 1;
    QTest::newRow("rooms") << 2;
}

void TestMasterRows::viewzkbMatchesOneQueryPerEntity()
{
    QFETCH(int, zblx);
    TempProgram p;
    open(p);
    QList<int> cls, tea, rms;
    for (int i = 1; i <= 12; ++i)
        cls << addClass(p, QStringLiteral("班%1").arg(i, 2, 10, QChar(u'0')));
    for (int i = 1; i <= 3; ++i)
        tea << addTeacher(p, QStringLiteral("师%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        rms << addRoom(p, QStringLiteral("室%1").arg(i), 40);
    // Ids as the lesson lists write them, and parts that only look like an id (":01:" is not class 1).
    const QStringList bans{
        ":1:", ":1:11:", ":11:", ":2:2:", "1:3:", ":12:1:", ":3:", ":", "", ":01:", ": 2:", ":+3:", ":1.0:"};
    // Thirteen bans strings × 3 week kinds give 39 lessons; n varies the teacher, room, day and
    // period from lesson to lesson.
    int n = 0;
    for (const QString &b : bans) {
        for (int w12 = 0; w12 <= 2; ++w12) {
            LessonRow l;
            l.bans = b;
            l.banc = QStringLiteral("班、班");
            l.lesson = QStringLiteral("课%1").arg(++n);
            l.jsid = tea[n % 3];
            l.teacher = QStringLiteral("师");
            l.roomid = n % 4 == 0 ? 0 : rms[n % 3];
            l.room = QStringLiteral("室");
            l.w12 = w12;
            l.xq = 1 + n % 5;
            l.jieno = 1 + n % 3;
            l.js = 1 + n % 2;
            l.flag = n % 5 != 0;
            addLesson(p, l);
        }
    }
    GridModel all;
    reports::setkcbhead(all, p.st, zblx);
    reports::viewzkb(all, p.st, zblx);
    GridModel each;
    reports::setkcbhead(each, p.st, zblx);
    // Each entity is passed to addzb in name order, ties broken by id; viewzkb must yield the same
    // rows in that order.
    platform::DbQuery q = p.db.query(
        zblx == 0   ? QStringLiteral("select banid,name from zdban order by name collate zh,banid")
        : zblx == 1 ? QStringLiteral("select jsid,name from zdteacher order by name collate zh,jsid")
                    : QStringLiteral("select roomid,name from zdroom order by name collate zh,roomid"));
    while (q.next())
        reports::addzb(each, p.st, zblx, q.value(1).toString(), q.value(0).toInt());
    QCOMPARE(all.rows(), each.rows());
    int written = 0;
    for (int r = 2; r < all.rows(); ++r) {
        QCOMPARE(all.rowTexts(r), each.rowTexts(r));
        for (int c = 1; c < all.cols(); ++c)
            written += all.text(r, c).isEmpty() ? 0 : 1;
    }
    // This guards against a pass where both tables are empty.
    QVERIFY(written > 5);
    for (int c = 0; c < all.cols(); ++c)
        QCOMPARE(all.mergeCol(c), each.mergeCol(c));
    QCOMPARE(all.row(), each.row());
    QCOMPARE(all.col(), each.col());
}

void TestMasterRows::found()
{
    TempProgram p;
    open(p);
    addTeacher(p, QStringLiteral("李四"));
    const int t = addTeacher(p, QStringLiteral("王五"));
    GridModel g;
    reports::setkcbhead(g, p.st, 0);
    // The header is rewritten for the given kind, then one row is added per result; these queries
    // name their columns id and name.
    reports::showFound(g, p.st, 1,
                       QStringLiteral("select jsid as id,name from zdteacher where name=? order by name"),
                       {QStringLiteral("王五")});
    QCOMPARE(g.rows(), 3);
    QCOMPARE(g.text(0, 0), QStringLiteral("教师\\星期节次"));
    QCOMPARE(g.text(2, 0), QStringLiteral("王五"));
    // No room exists, so only the headers remain, but the corner switches to the room caption.
    reports::showFound(g, p.st, 2, QStringLiteral("select roomid as id,name from zdroom"), {});
    QCOMPARE(g.rows(), 2);
    QCOMPARE(g.text(1, 0), QStringLiteral("课室\\星期节次"));
    // A query that cannot run leaves the table as it was.
    QVERIFY(!reports::showFound(g, p.st, 1, QStringLiteral("select nonsense from nowhere"), {}));
    QCOMPARE(g.rows(), 2);
    QCOMPARE(g.text(1, 0), QStringLiteral("课室\\星期节次"));
    Q_UNUSED(t);
}

void TestMasterRows::rightClickAndHide()
{
    TempProgram p;
    open(p);
    GridModel g;
    reports::setkcbhead(g, p.st, 0);
    // A new table: headers and the area right of column 0 give the command menu; column 0 below the headers
    // gives nothing, as there is no data row to hide.
    reports::ZbPopup r = reports::zbMouseDown(g, 100, 100);
    QCOMPARE(r.kindItem, 0);
    QCOMPARE(r.menu, reports::ZbPopup::Commands);
    QCOMPARE(reports::zbMouseDown(g, 3000, 5000).menu, reports::ZbPopup::Commands);
    // x 100 lies in column 0 and y 700 lies below the headers, where an empty table offers no
    // menu.
    QCOMPARE(reports::zbMouseDown(g, 100, 700).menu, reports::ZbPopup::None);

    // The main window's teacher tool changes only the corner; the next right click ticks item 1.
    g.setText(0, 0, QStringLiteral("教师\\星期节次"));
    QCOMPARE(reports::zbMouseDown(g, 100, 100).kindItem, 1);
    g.setText(0, 0, QStringLiteral("课室\\星期节次"));
    QCOMPARE(reports::zbMouseDown(g, 100, 100).kindItem, 2);
    g.setText(0, 0, QStringLiteral("其它"));
    QCOMPARE(reports::zbMouseDown(g, 100, 100).kindItem, 0);

    // This resets the corner to the class caption, then adds three label-only rows in call order.
    reports::setkcbhead(g, p.st, 0);
    for (const char *n : {"甲", "乙", "丙"})
        reports::addzb(g, p.st, 0, QString::fromUtf8(n), 0);
    // After filling, the current row is the last one.
    QCOMPARE(g.row(), 4);
    g.setRow(2);
    // Headers span y 0 to 600 and each data row is 400 high, so 1010 falls on row 3, which becomes
    // current.
    r = reports::zbMouseDown(g, 100, 600 + 400 + 10); // on the second data row
    QCOMPARE(r.menu, reports::ZbPopup::Hide);
    QCOMPARE(g.row(), 3);                                  // the hide acts on the row right-clicked
    // The last row ends at 600 + 3 × 400 = 1800, so 2300 is below it: no menu appears, but row 4
    // becomes current.
    r = reports::zbMouseDown(g, 100, 600 + 3 * 400 + 500); // below the last row
    QCOMPARE(r.menu, reports::ZbPopup::None);
    QCOMPARE(g.row(), 4);

    // Removes row 4 (丙), leaving 乙 last at row 3.
    QVERIFY(reports::hideCurrentRow(g));
    QCOMPARE(g.rows(), 4);
    QCOMPARE(g.text(3, 0), QStringLiteral("乙"));
    g.setRow(1);
    QVERIFY(!reports::hideCurrentRow(g)); // a header row stays
    g.setRow(2);
    // Row 2 is set current again each time, so each call removes the new first data row.
    QVERIFY(reports::hideCurrentRow(g));
    g.setRow(2);
    QVERIFY(reports::hideCurrentRow(g));
    QCOMPARE(g.rows(), 2); // the header rows alone
    QCOMPARE(g.text(0, 0), QStringLiteral("班别\\星期节次"));
    QVERIFY(!reports::hideCurrentRow(g));
}

QTEST_GUILESS_MAIN(TestMasterRows)
#include "tst_masterrows.moc"
