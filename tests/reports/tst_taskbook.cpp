// Task book: its figures, the two layouts of the work grid, the course rows and lessons of a class, and
// the pages on report pages.
#include <QtTest>

#include "platform/worddocument.h"
#include "reports/taskbook.h"
#include "reports/taskprint.h"
#include "reports/taskword.h"
#include "shell/idlist.h"
#include "shell/ui/mainflow.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace reports;

// Checks the task book from its single figures up to whole report pages. sumjspw, termperiods and
// weekPeriods turn period patterns and week bits into the numbers shown, and IdList reads the
// ":id:id:" class keys. setfgrid1head lays one GridModel out as the course table (mode 1) or as
// the timetable. courseRows, taskLessons and taskClass read one class's data from a TempProgram.
// printrws puts one page per class key into a ReportDocument, which is checked through its dumped
// drawing ops, its embedded grids and rendered images.
class tst_taskbook : public QObject
{
    Q_OBJECT
  private slots:
    void sumjspw_data();
    void sumjspw();
    void termperiods_data();
    void termperiods();
    void weekPeriodsText();
    void idlist_data();
    void idlist();
    void roomName();
    void courseLayout();
    void timetableLayout_data();
    void timetableLayout();
    void courses();
    void lessons();
    void page();
    void headingsStandClear_data();
    void headingsStandClear();
    void classWithoutDepartment();
    void pageCount();
    void textsHeldOnce_data();
    void textsHeldOnce();
};

void tst_taskbook::sumjspw_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks") << "   " << 0;
    QTest::newRow("zero") << "0" << 0;
    // The digits are added up: "22" gives 2 + 2 = 4, "111" gives 3, and a blank or a letter
    // between digits is passed over.
    QTest::newRow("22") << "22" << 4;
    QTest::newRow("111") << "111" << 3;
    QTest::newRow("blank between") << "2 1" << 3;
    QTest::newRow("letter") << "a3" << 3;
}

void tst_taskbook::sumjspw()
{
    QFETCH(QString, pattern);
    QFETCH(int, expected);
    QCOMPARE(reports::sumjspw(pattern), expected);
}

void tst_taskbook::termperiods_data()
{
    QTest::addColumn<int>("weeks");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<int>("e");
    QTest::addColumn<int>("o");
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("expected");
    // Each week marked 1 within the first weeks bits adds e periods: 4 marked weeks times 4 gives
    // 16.
    QTest::newRow("every week") << 4 << "1111" << 4 << 0 << 0 << "16";
    // Odd weeks add o on top of e: weeks 1 and 3 give 2 × (2 + 1) = 6.
    QTest::newRow("odd weeks add odd") << 4 << "1010" << 2 << 1 << 0 << "6";
    // Even weeks add v instead of o: weeks 2 and 4 give 2 × (2 + 3) = 10.
    QTest::newRow("even weeks add even") << 4 << "0101" << 2 << 1 << 3 << "10";
    // Only the first weeks bits are read, so 2 weeks at 4 periods give 8.
    QTest::newRow("flags after weeks do not count") << 2 << "1111" << 4 << 0 << 0 << "8";
    QTest::newRow("short bits") << 6 << "11" << 1 << 0 << 0 << "2";
    // Empty bits give a blank, not 0.
    QTest::newRow("empty bits") << 6 << "" << 1 << 0 << 0 << " ";
    // With e, o and v all 0, the marked weeks are counted and shown with 周. Here 4 are counted
    // even though weeks is 2.
    QTest::newRow("no periods: teaching weeks") << 2 << "11110000" << 0 << 0 << 0 << "4周";
    QTest::newRow("no periods, no weeks") << 2 << "0000" << 0 << 0 << 0 << " ";
    // That count stops at 30 even when 35 weeks are marked.
    QTest::newRow("weeks counted up to 30") << 2 << QString(35, QLatin1Char('1')) << 0 << 0 << 0 << "30周";
}

void tst_taskbook::termperiods()
{
    QFETCH(int, weeks);
    QFETCH(QString, bits);
    QFETCH(int, e);
    QFETCH(int, o);
    QFETCH(int, v);
    QFETCH(QString, expected);
    QCOMPARE(reports::termperiods(weeks, bits, e, o, v), expected);
}

void tst_taskbook::weekPeriodsText()
{
    QCOMPARE(weekPeriods(4, 0, 0), QStringLiteral("4"));
    // The second figure counts half: 2 + 2 / 2 gives 3, 4 + 1 / 2 gives 4.5, and a whole result
    // has no trailing ".0".
    QCOMPARE(weekPeriods(2, 2, 0), QStringLiteral("3"));
    QCOMPARE(weekPeriods(0, 1, 0), QStringLiteral("0.5"));
    QCOMPARE(weekPeriods(4, 1, 0), QStringLiteral("4.5"));
    QCOMPARE(weekPeriods(0, 0, 0), QStringLiteral("0"));
}

void tst_taskbook::idlist_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("one") << ":12:" << QList<int>{12};
    QTest::newRow("two in order") << ":12:15:" << QList<int>{12, 15};
    QTest::newRow("colon only") << ":" << QList<int>{};
    // The 0 id stops the reading, so the 5 after it is dropped and the list is empty.
    QTest::newRow("first id 0") << ":0:5:" << QList<int>{};
    QTest::newRow("last without colon read once") << ":7:8" << QList<int>{7, 8};
}

void tst_taskbook::idlist()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, ids);
    QCOMPARE(shell::IdList::readLeftToRight(keys), ids);
}

void tst_taskbook::roomName()
{
    testing::TempProgram p;
    const int r = testing::addRoom(p, QStringLiteral("101"), 60);
    QCOMPARE(getroomname(p.st, r).value(), QStringLiteral("101"));
    // Id 0 and an id with no room both give an empty name, not a failed read.
    QCOMPARE(getroomname(p.st, 0).value(), QString());
    QCOMPARE(getroomname(p.st, r + 1).value(), QString());
}

void tst_taskbook::courseLayout()
{
    shell::AppState st;
    platform::GridModel g;
    g.setWidth(10000);
    setfgrid1head(g, st, 1);
    // There are three heading rows and one course row, each 300 high, so 4 × 300 = 1200. The 10000
    // width splits into 2000 for the course name and 1000 for each of the other eight columns.
    QCOMPARE(g.rows(), 4);
    QCOMPARE(g.cols(), 9);
    QCOMPARE(g.fixedRows(), 3);
    QCOMPARE(g.fixedCols(), 0);
    QCOMPARE(g.height(), 1200);
    QCOMPARE(g.colWidth(0), 2000);
    QCOMPARE(g.colWidth(8), 1000);
    QCOMPARE(g.rowHeight(3), 300);
    QCOMPARE(g.text(1, 0), QStringLiteral("课 程 名 称"));
    QCOMPARE(g.text(1, 4), QStringLiteral("讲  授"));
    QCOMPARE(g.text(1, 5), QStringLiteral("实  操"));
    QCOMPARE(g.rowTexts(2).mid(1),
             QStringList({"教师姓名", "节/周", "起止周", "总学时", "教师姓名", "节/周", "起止周", "总学时"}));
    const QList<QRect> spans = g.spans();
    // Spans read as column, row, columns across and rows down.
    QVERIFY(spans.contains(QRect(0, 0, 9, 1))); // the title band
    QVERIFY(spans.contains(QRect(1, 1, 4, 1))); // 讲授
    QVERIFY(spans.contains(QRect(5, 1, 4, 1))); // 实操
    QVERIFY(spans.contains(QRect(0, 1, 1, 2))); // 课程名称 down two rows
}

void tst_taskbook::timetableLayout_data()
{
    QTest::addColumn<int>("js3");
    QTest::addColumn<int>("ndays");
    QTest::addColumn<int>("mode");
    QTest::newRow("six days") << 0 << 6 << 2;
    QTest::newRow("seven days, evening") << 2 << 7 << 0;
}

void tst_taskbook::timetableLayout()
{
    QFETCH(int, js3);
    QFETCH(int, ndays);
    QFETCH(int, mode);
    shell::AppState st;
    st.js1 = 4;
    st.js2 = 3;
    st.js3 = js3;
    st.ndays = ndays;
    platform::GridModel g;
    g.setWidth(10000);
    setfgrid1head(g, st, 1); // as the task book runs it: the course table first
    setfgrid1head(g, st, mode);
    setfgrid1head(g, st, mode); // twice gives the same layout
    // js1 + js2 = 7 day periods, plus js3 evening periods, gives 7 or 9 period columns after the
    // weekday column.
    const int p = 7 + js3;
    // Two heading rows come first, then two rows a day (the lesson row and the 课室 row), so six
    // days give 14 rows.
    QCOMPARE(g.rows(), 2 * ndays + 2);
    QCOMPARE(g.cols(), p + 1);
    QCOMPARE(g.fixedRows(), 2);
    QCOMPARE(g.colWidth(0), 1000);
    // The 9000 left after the weekday column is shared out: 9000 / 7 = 1285.7 rounds to 1286, and
    // 9000 / 9 = 1000.
    QCOMPARE(g.colWidth(1), int(platform::roundHalfEven(9000.0 / p)));
    QCOMPARE(g.rowHeight(1), 250);
    QCOMPARE(g.rowHeight(2), 500);
    QCOMPARE(g.rowHeight(3), 200);
    // Part-of-day names show at the last column of their part: period 4 ends the morning, so 上午
    // reads at column 4.
    QCOMPARE(g.text(0, 4), QStringLiteral("上午"));
    QCOMPARE(g.text(0, 5), QStringLiteral("下午"));
    QCOMPARE(g.text(1, 5), QStringLiteral("5"));
    // The last column reads 下午 when there are no evening periods and 晚上 when there are two.
    QCOMPARE(g.text(0, p), js3 ? QStringLiteral("晚上") : QStringLiteral("下午"));
    QCOMPARE(g.text(0, 0), QStringLiteral("星期/课程"));
    QCOMPARE(g.text(1, 0), QStringLiteral("星期/课程"));
    QCOMPARE(g.text(2, 0), QStringLiteral("一"));
    QCOMPARE(g.text(3, 0), QStringLiteral("课室"));
    // Day d has its lesson row at 2 × d, so the last day sits at row 12 for six days and row 14
    // for seven.
    QCOMPARE(g.text(2 * ndays, 0), ndays == 7 ? QStringLiteral("日") : QStringLiteral("六"));
    QCOMPARE(g.text(4, 1), QString()); // the course table's texts are gone
    // The course table's merge flags still join the part-of-day heading and the corner.
    QVERIFY(g.spans().contains(QRect(1, 0, 4, 1)));
    QVERIFY(g.spans().contains(QRect(0, 0, 1, 2)));
}

void tst_taskbook::courses()
{
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 4, 1);
    auto cond = [&](int kid, int lx, const QString &lesson, const QString &bans, const QString &jspw,
                    const QString &jspw1 = " ") {
        testing::ConditionRow c;
        c.kid = kid;
        c.lx = lx;
        c.lesson = lesson;
        c.bans = bans;
        c.teacher = QStringLiteral("T%1").arg(kid * 10 + lx);
        c.jspw = jspw;
        c.jspw1 = jspw1;
        c.weeks1 = "1-4";
        testing::addCondition(p, c);
    };
    cond(3, 2, "化学", ":1:", "2");      // practical alone: a row of its own
    cond(1, 1, "数学", ":1:", "22");     // lecture
    cond(1, 2, "数学", ":1:", "2", "1"); // practical joins it
    cond(2, 3, "体育", ":1:", "2");      // PE like a lecture
    cond(2, 1, "体育", ":11:", "2");     // other class
    cond(4, 1, "空", ":1:", " ");        // no periods
    // Only class 1's rows come back. The :11: condition is not taken, and the practical 数学 joins
    // the lecture's row, so six conditions give four rows, here in kid order.
    const QList<CourseRow> rows = courseRows(p.st, 1).value();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0)[0], QStringLiteral("数学"));
    QCOMPARE(rows.at(0)[1], QStringLiteral("T11"));
    // Lecture figures: "22" gives 4 a week, and 16 in all over the four weeks.
    QCOMPARE(rows.at(0)[2], QStringLiteral("4"));
    QCOMPARE(rows.at(0)[3], QStringLiteral("1-4"));
    QCOMPARE(rows.at(0)[4], QStringLiteral("16"));
    QCOMPARE(rows.at(0)[5], QStringLiteral("T12"));
    // Practical figures: jspw "2" and jspw1 "1" give 2 + 1 / 2 = 2.5 a week, and 10 in all.
    QCOMPARE(rows.at(0)[6], QStringLiteral("2.5"));
    QCOMPARE(rows.at(0)[8], QStringLiteral("10"));
    QCOMPARE(rows.at(1)[0], QStringLiteral("体育"));
    QCOMPARE(rows.at(1)[1], QStringLiteral("T23"));
    // A practical with no lecture still gets its own row, with the lecture teacher empty and its
    // own teacher in the practical column.
    QCOMPARE(rows.at(2)[0], QStringLiteral("化学"));
    QCOMPARE(rows.at(2)[1], QString());
    QCOMPARE(rows.at(2)[5], QStringLiteral("T32"));
    // With no periods the week column shows 0, and the total counts teaching weeks instead, giving
    // 4周.
    QCOMPARE(rows.at(3)[2], QStringLiteral("0"));
    QCOMPARE(rows.at(3)[4], QStringLiteral("4周"));
}

void tst_taskbook::lessons()
{
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    const int room = testing::addRoom(p, QStringLiteral("101"), 60);
    testing::LessonRow r;
    r.bans = ":1:2:";
    r.banc = "一班、二班";
    r.lesson = " 物理 ";
    r.lx = 2;
    r.w12 = 1;
    r.weeks1 = "1-16";
    r.roomid = room;
    r.flag = true;
    r.xq = 2;
    r.jieno = 3;
    r.js = 2;
    testing::addLesson(p, r);
    // With the weeks asked for, lx 2 adds (实操), w12 1 adds (单) and the weeks follow. The blanks
    // around the lesson name are trimmed, and the class names come after a CR LF.
    QList<TaskLesson> l = taskLessons(p.st, 1, true).value();
    QCOMPARE(l.size(), 1);
    QCOMPARE(l.at(0).text, QStringLiteral("物理(实操)(单)1-16\r\n一班、二班"));
    QCOMPARE(l.at(0).room, QStringLiteral("101"));
    // tastWeeks stays false until Option/TastWeeks is set to "1".
    QVERIFY(!tastWeeks(p.st));
    p.settings->set("Option", "TastWeeks", "1");
    QVERIFY(tastWeeks(p.st));
    // Without the weeks flag, the 1-16 is left out of the text.
    QCOMPARE(taskLessons(p.st, 1, false).value().at(0).text, QStringLiteral("物理(实操)(单)\r\n一班、二班"));
}

void tst_taskbook::page()
{
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 20, 2);
    p.st.schoolname = QStringLiteral("一中");
    const int part = testing::addPart(p, QStringLiteral("计算机系"));
    const int c = testing::addClass(p, QStringLiteral("计一"), 30, 12, part);
    p.exec("update zdban set bzr=? where banid=?", {QStringLiteral("李老师"), c});
    testing::ConditionRow cond;
    cond.bans = QStringLiteral(":%1:").arg(c);
    cond.lesson = "数学";
    testing::addCondition(p, cond);
    const int room = testing::addRoom(p, QStringLiteral("101"), 60);
    auto lesson = [&](int w12, const QString &roomName) {
        testing::LessonRow r;
        r.bans = QStringLiteral(":%1:").arg(c);
        r.banc = "计一";
        r.lesson = "数学";
        r.w12 = w12;
        r.roomid = roomName.isEmpty() ? 0 : room;
        r.flag = true;
        r.xq = 2;
        r.jieno = 3;
        r.js = 2;
        testing::addLesson(p, r);
    };
    lesson(1, "101");
    lesson(2, "");

    platform::GridModel g;
    const platform::ReportDocument doc = printrws(p.st, g, QStringLiteral(":%1:").arg(c)).value();
    // One class key gives one portrait page.
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.orientation(), platform::ReportDocument::Portrait);
    const QStringList ops = doc.page(0).dump();
    QVERIFY(ops.contains("text 5700 1140 一中")); // (42 - 2) / 2 units
    QVERIFY(ops.contains("text 4418 1425 教 学 任 务 书"));
    QVERIFY(ops.contains("text 5700 1995 课表"));
    QVERIFY(
        ops.contains("text 855 2565 一、班别：计一  男生：30人  女生：12人  总数：42人   班主任：李老师"));
    QVERIFY(ops.contains("text 855 2992 " + QStringLiteral("    系别：计算机系")));
    // Course table: three heading rows of 300, one course row of 240, the remarks row of 800.
    const int h = 900 + 240 + 800;
    // Its frame on its edges, and the remarks row's on the row's cells after the first column's 2000.
    QVERIFY(ops.contains(QStringLiteral("rect 855 3848 10000 %1").arg(h)));
    // The remarks row's top is 3848 + h - 800, which is 3848 + 1940 - 800 = 4988.
    QVERIFY(ops.contains(QStringLiteral("rect 2855 %1 8000 800").arg(3848 + h - 800)));
    // The calendar's and the timetable's headings in the middle of the room between the tables.
    QVERIFY(ops.contains(QStringLiteral("text 855 %1 三、日历表：").arg(3890 + h)));
    // 21 calendar columns: 20 week lines.
    QCOMPARE(ops.filter(QRegularExpression("^line ")).size(), 1 + 20);
    QVERIFY(ops.contains(QStringLiteral("text 10436 %1  20 ").arg(6358)));
    QVERIFY(ops.contains(QStringLiteral("text 855 %1 四、课程表：").arg(5572 + h)));

    // The timetable picture: both lessons stacked, the room of the later one.
    const auto &all = doc.page(0).ops();
    QList<std::shared_ptr<const platform::GridModel>> grids;
    for (const auto &op : all)
        if (op.kind == platform::ReportOp::Grid) grids << op.grid;
    // The page holds two grid ops: the course table first, then the timetable.
    QCOMPARE(grids.size(), 2);
    QCOMPARE(grids.at(0)->text(3, 0), QStringLiteral("数学"));
    QCOMPARE(grids.at(0)->text(3, 2), QStringLiteral("2"));
    // The row after the single course row is the remarks row.
    QCOMPARE(grids.at(0)->text(4, 0), QStringLiteral("停课考试及统考科目（注明）"));
    const platform::GridModel &tt = *grids.at(1);
    // Both lessons are on day 2 from period 3 for 2 periods, so they fill row 4, columns 3 and 4,
    // joined by one span, with their texts stacked.
    QCOMPARE(tt.text(4, 3), QStringLiteral("数学(单)\r\n数学(双)"));
    QCOMPARE(tt.text(4, 4), QStringLiteral("数学(单)\r\n数学(双)"));
    // The room row below shows the later lesson's room, which is 0, so it stays empty.
    QCOMPARE(tt.text(5, 3), QString());
    QVERIFY(tt.spans().contains(QRect(3, 4, 2, 1)));
}

void tst_taskbook::headingsStandClear_data()
{
    QTest::addColumn<QString>("heading");
    QTest::newRow("the calendar's") << QStringLiteral("三、日历表：");
    QTest::newRow("the timetable's") << QStringLiteral("四、课程表：");
}

// The headings of the calendar and of the timetable stand between the tables with room around their ink: no
// line of a table nor other text within a millimetre of it, in the preview and on paper alike (one renderer
// draws both), in the fonts the program draws with.
void tst_taskbook::headingsStandClear()
{
    QFETCH(QString, heading);
    // The font substitutions are installed first, so the rendered text uses the fonts the program
    // draws with.
    shell::installFontSubstitutions();
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 20, 2);
    const int c =
        testing::addClass(p, QStringLiteral("计一"), 30, 12, testing::addPart(p, QStringLiteral("系")));
    platform::GridModel g;
    const platform::ReportDocument doc = printrws(p.st, g, QStringLiteral(":%1:").arg(c)).value();
    // The heading alone, in its font, on a sheet of its own.
    platform::ReportPage alone;
    platform::ReportFont font;
    // The last font op before the heading is the one it was drawn in, so each font op is kept as
    // the loop goes.
    for (const platform::ReportOp &op : doc.page(0).ops()) {
        if (op.kind == platform::ReportOp::Font) font = op.font();
        if (op.kind != platform::ReportOp::Text || op.text != heading) continue;
        alone.setFont(font);
        alone.drawText(op.box.left(), op.box.top(), op.text);
    }
    QVERIFY(!alone.isEmpty());
    const double dpi = 144;
    const QImage all = platform::ReportRenderer::toImage(doc, 0, dpi);
    // This sheet is rendered at the same page size and dpi, so its pixel coordinates match those
    // of the whole page.
    const QImage own = platform::ReportRenderer::toImage(alone, doc.pageSize(), dpi);
    QCOMPARE(own.size(), all.size());
    const auto dark = [](const QImage &img, int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    QRect ink;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (dark(own, x, y)) ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    // One millimetre at 144 dpi is 5.67 pixels, rounded up to 6.
    const int mm = qCeil(dpi / 25.4);
    const QRect around = ink.adjusted(-mm, -mm, mm, mm) & all.rect();
    int others = 0;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (dark(all, x, y) && !dark(own, x, y)) ++others;
    QCOMPARE(others, 0);
}

void tst_taskbook::classWithoutDepartment()
{
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 20, 2);
    const int c = testing::addClass(p, QStringLiteral("计一"), 30, 12, 99); // department 99 has no row
    p.exec("update zdban set bzr=? where banid=?", {QStringLiteral("李老师"), c});
    const QString line1 =
        QStringLiteral("一、班别：计一  男生：30人  女生：12人  总数：42人   班主任：李老师");
    // Department 99 has no row, yet the class is found and keeps its name and counts; only the
    // department name is empty.
    const TaskClass cls = taskClass(p.st, c).value();
    QVERIFY(cls.found);
    QCOMPARE(cls.line1(), line1);
    QCOMPARE(cls.line2(), QStringLiteral("    系别："));

    // The class keeps its name and counts on its page and in the document.
    platform::GridModel g;
    const QStringList ops = printrws(p.st, g, QStringLiteral(":%1:").arg(c)).value().page(0).dump();
    QVERIFY(ops.contains(QStringLiteral("text 855 2565 ") + line1));
    platform::WordDocument doc;
    buildTaskDocument(p.st, c, doc);
    // The Word document carries the same two lines, joined by newlines.
    QVERIFY(doc.plainText().contains(line1 + QStringLiteral("\n    系别：\n")));

    // A class that has no row at all shows the fixed words only.
    const TaskClass none = taskClass(p.st, 999).value();
    QVERIFY(!none.found);
    // With no class row, the name, counts and head teacher are empty, while the total shows 0.
    QCOMPARE(none.line1(), QStringLiteral("一、班别：  男生：人  女生：人  总数：0人   班主任："));
}

void tst_taskbook::pageCount()
{
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 4, 2);
    platform::GridModel g;
    // Every class asked for gets its page: there is no store to run out of.
    QString keys = QStringLiteral(":");
    for (int i = 1; i <= 301; ++i)
        keys += QString::number(i) + QStringLiteral(":");
    // Keys 1 to 301 name classes that have no rows, yet each one still gets a page.
    const platform::ReportDocument all = printrws(p.st, g, keys).value();
    QCOMPARE(all.pageCount(), 301);
    // toPage matches the page count here.
    QCOMPARE(all.toPage(), 301);
    // A key list with no ids gives no page.
    QCOMPARE(printrws(p.st, g, QStringLiteral(":")).value().pageCount(), 0);
    const platform::ReportDocument two = printrws(p.st, g, QStringLiteral(":12:15:")).value();
    QCOMPARE(two.pageCount(), 2);
    QCOMPARE(two.toPage(), 2);
}

void tst_taskbook::textsHeldOnce_data()
{
    QTest::addColumn<int>("table"); // 0: the courses, 1: the timetable
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");   // in the first class's book
    QTest::addColumn<int>("other"); // in the second's
    QTest::newRow("the course") << 0 << 3 << 0 << 0;
    QTest::newRow("its periods a week") << 0 << 3 << 2 << 2;
    QTest::newRow("its weeks") << 0 << 3 << 3 << 3;
    QTest::newRow("its periods in the term") << 0 << 3 << 4 << 4;
    QTest::newRow("the lesson in the timetable") << 1 << 4 << 3 << 1;
    QTest::newRow("the weekday") << 1 << 4 << 0 << 0;
}

// A whole term's books show the same courses, weeks, counts and weekdays in thousands of pages, which the
// preview holds at once: each such text once, not once a page, also in rows a page does not share whole
// with the page before (another teacher, the lesson at another period).
void tst_taskbook::textsHeldOnce()
{
    QFETCH(int, table);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, other);
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 20, 2);
    QString keys = QStringLiteral(":");
    // The two classes have their lesson at different periods, 3 and 1, so their timetable rows
    // differ between the two pages.
    const QList<std::pair<QString, int>> classes{{QStringLiteral("计一"), 3}, {QStringLiteral("计二"), 1}};
    for (const auto &[name, period] : classes) {
        // Each class gets its own department row, and both are named 计算机系.
        const int c = testing::addClass(p, name, 30, 12, testing::addPart(p, QStringLiteral("计算机系")));
        keys += QString::number(c) + QLatin1Char(':');
        testing::ConditionRow cond;
        cond.bans = QStringLiteral(":%1:").arg(c);
        cond.lesson = QStringLiteral("数学");
        cond.teacher = name + QStringLiteral("的老师");
        cond.jspw = QStringLiteral("2");
        cond.weeks1 = QStringLiteral("1-4");
        testing::addCondition(p, cond);
        testing::LessonRow r;
        r.bans = cond.bans;
        r.banc = name;
        r.lesson = QStringLiteral("数学");
        r.flag = true;
        r.xq = 2;
        r.jieno = period;
        r.js = 2;
        testing::addLesson(p, r);
    }
    platform::GridModel g;
    const platform::ReportDocument doc = printrws(p.st, g, keys).value();
    QCOMPARE(doc.pageCount(), 2);
    QList<QString> texts;
    for (const platform::ReportPage &page : doc.pages()) {
        QList<const platform::GridModel *> grids;
        for (const platform::ReportOp &op : page.ops())
            if (op.grid) grids << op.grid.get();
        QCOMPARE(grids.size(), 2);
        // The first page's cell is read at col and the second page's at other, because the lesson
        // moves from column 3 to column 1.
        texts << grids.at(table)->text(row, texts.isEmpty() ? col : other);
    }
    QVERIFY(!texts.at(0).isEmpty());
    QCOMPARE(texts.at(0), texts.at(1));
    // Equal data pointers show that the two pages share one string instead of holding a copy each.
    QCOMPARE(texts.at(0).constData(), texts.at(1).constData());
}

QTEST_MAIN(tst_taskbook)
#include "tst_taskbook.moc"
