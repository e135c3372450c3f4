// Lesson cell text and the single timetable: the items and markers of each kind, and the grid filled from
// the placed lessons of a class, teacher or room.
#include <QtTest>

#include "reports/kcbtext.h"
#include "shell/kcbgrid.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace reports;

// Covers the text of a single lesson cell for each kind of timetable, the switches read from the
// options, and the weekly grid filled for one class, teacher or room.
class tst_viewkcb : public QObject
{
    Q_OBJECT
  private slots:
    void cellText_data();
    void cellText();
    void switchesFromOptions();
    void grid();
    void gridKinds_data();
    void gridKinds();
};

void tst_viewkcb::cellText_data()
{
    QTest::addColumn<int>("lb");
    QTest::addColumn<QString>("switches"); // lesson, second, third, weeks as 0/1
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("banc");
    QTest::addColumn<int>("lx");
    QTest::addColumn<int>("w12");
    QTest::addColumn<QString>("weeks1");
    QTest::addColumn<QString>("expected");
    // "高数" stands first when the lesson switch is on. Then come the teacher and the room, joined
    // by CRLF. The markers follow: joint when banc names two classes, practical for lx 2, odd for
    // w12 1 and the weeks text.
    QTest::newRow("class, every item, joint, practical, odd, weeks")
        << 0 << "1111"
        << "王"
        << "101"
        << "甲、乙" << 2 << 1 << "1-16"
        << "高数\r\n王\r\n101(合)(实操)(单)(1-16)";
    // The second item is preceded by a line break even when the course is switched off.
    QTest::newRow("class without course starts with a break") << 0 << "0100"
                                                              << "王"
                                                              << "101"
                                                              << "甲" << 1 << 0 << ""
                                                              << "\r\n王";
    // An empty teacher and room add neither text nor a break, so the even-week marker attaches
    // straight to the course.
    QTest::newRow("class, empty teacher and room add nothing") << 0 << "1110"
                                                               << ""
                                                               << ""
                                                               << "甲" << 1 << 2 << ""
                                                               << "高数(双)";
    // A teacher of one space is not empty, so it still brings its line break.
    QTest::newRow("class, a blank teacher counts") << 0 << "1100"
                                                   << " "
                                                   << ""
                                                   << "甲" << 1 << 0 << ""
                                                   << "高数\r\n ";
    // For kind 1 the second item is the class names and the third the room. No joint marker
    // appears even with two classes.
    QTest::newRow("teacher: class names and room, no joint marker") << 1 << "1110"
                                                                    << "王"
                                                                    << "101"
                                                                    << "甲、乙" << 1 << 0 << ""
                                                                    << "高数\r\n甲、乙\r\n101";
    // For kind 2 the second item is the class names and the third the teacher. An empty class list
    // still keeps its line.
    QTest::newRow("room without classes keeps the empty line") << 2 << "1110"
                                                               << "王"
                                                               << "101"
                                                               << "" << 1 << 0 << ""
                                                               << "高数\r\n\r\n王";
    QTest::newRow("kind 7 is the room timetable") << 7 << "1110"
                                                  << "王"
                                                  << "101"
                                                  << "甲、乙" << 1 << 0 << ""
                                                  << "高数\r\n甲、乙\r\n王";
    // The weeks switch wraps weeks1 in brackets even when weeks1 is empty.
    QTest::newRow("weeks on with empty weeks gives ()") << 0 << "1001"
                                                        << ""
                                                        << ""
                                                        << "" << 1 << 0 << ""
                                                        << "高数()";
}

void tst_viewkcb::cellText()
{
    QFETCH(int, lb);
    QFETCH(QString, switches);
    QFETCH(QString, teacher);
    QFETCH(QString, room);
    QFETCH(QString, banc);
    QFETCH(int, lx);
    QFETCH(int, w12);
    QFETCH(QString, weeks1);
    QFETCH(QString, expected);
    // The four characters map in order to lesson, second, third and weeks.
    KcbSwitches sw{switches[0] == '1', switches[1] == '1', switches[2] == '1', switches[3] == '1'};
    LessonFields l{QStringLiteral("高数"), banc, teacher, room, lx, w12, weeks1};
    QCOMPARE(lessonCellText(lb, sw, l), expected);
}

void tst_viewkcb::switchesFromOptions()
{
    testing::TempProgram p;
    // A fresh program's options give kind 2 the lesson, second and third items, but not the weeks.
    KcbSwitches sw = kcbSwitches(p.st.settings, 2);
    QVERIFY(sw.lesson && sw.second && sw.third && !sw.weeks);
    // kcbroomjs 0 turns off the third item only for kcbSwitches, and zkcbroomban 0 turns off the
    // second only for zkcbSwitches. kcbweek 1 turns on the weeks for both.
    p.settings->set("Option", "kcbroomjs", "0");
    p.settings->set("Option", "kcbweek", "1");
    p.settings->set("Option", "zkcbroomban", "0");
    sw = kcbSwitches(p.st.settings, 2);
    QVERIFY(sw.lesson && sw.second && !sw.third && sw.weeks);
    sw = zkcbSwitches(p.st.settings, 2);
    QVERIFY(sw.lesson && !sw.second && sw.third && sw.weeks);
}

void tst_viewkcb::grid()
{
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    // Eleven classes exist, so the ":11:" lesson is a real class that must not be matched by class
    // 1's ":1:" key.
    for (int i = 1; i <= 11; ++i)
        testing::addClass(p, QStringLiteral("班%1").arg(i));
    auto lesson = [&](const QString &bans, const QString &name, int xq, int jieno, int js, int w12) {
        testing::LessonRow r;
        r.bans = bans;
        r.banc = QStringLiteral("班");
        // The name is padded with spaces, and the grid shows it trimmed.
        r.lesson = QStringLiteral(" %1 ").arg(name);
        r.flag = true;
        r.xq = xq;
        r.jieno = jieno;
        r.js = js;
        r.w12 = w12;
        return testing::addLesson(p, r);
    };
    lesson(":1:", "甲", 2, 3, 2, 0);  // Tuesday periods 3 and 4
    lesson(":1:", "单", 1, 1, 1, 1);  // Monday period 1, odd weeks
    lesson(":1:", "双", 1, 1, 1, 2);  // ... and even weeks in the same cell
    lesson(":11:", "别", 3, 1, 1, 0); // class 11 must not show for class 1
    // Weekday 7 has no column, so the lesson must be skipped without a fault.
    lesson(":1:", "远", 7, 1, 1, 0);  // beyond the last weekday column
    lesson(":1:", "晚", 1, 7, 3, 0);  // runs past the last period row
    lesson(":1:", "零", 4, 1, 0, 0);  // no periods
    // This lesson is left with its flag unset, and its Friday cell (1,6) must stay empty.
    testing::LessonRow unplaced;
    unplaced.bans = ":1:";
    unplaced.lesson = "未排";
    unplaced.xq = 5;
    unplaced.jieno = 1;
    testing::addLesson(p, unplaced);

    platform::GridModel g;
    g.setWidth(9000);
    g.setHeight(6000);
    // With -1 only the labels are laid out. Row 0 holds the weekdays from column 2, column 1 the
    // period numbers, and column 0 the part of the day.
    shell::setkcbgrid(g, p.st, -1);
    // This stale text must be cleared by the fill.
    g.setText(5, 5, QStringLiteral("旧的"));
    viewkcb(p.st, g, 0, 1);
    // The cell is at row = period and column = weekday + 1. So the two-period Tuesday lesson at
    // period 3 fills (3,3) and (4,3).
    QCOMPARE(g.text(3, 3), QStringLiteral("甲"));
    QCOMPARE(g.text(4, 3), QStringLiteral("甲"));
    QCOMPARE(g.text(1, 2), QStringLiteral("单(单)\r\n双(双)"));
    // Only the rows that exist get the lesson that runs past the last period.
    QCOMPARE(g.text(7, 2), QStringLiteral("晚"));
    // Wednesday is empty because of the other class, Thursday because of zero periods, and Friday
    // because of the unplaced lesson.
    QCOMPARE(g.text(1, 4), QString());
    QCOMPARE(g.text(1, 5), QString());
    QCOMPARE(g.text(1, 6), QString());
    QCOMPARE(g.text(5, 5), QString());
    QCOMPARE(g.text(0, 2), QStringLiteral("星期一"));
    QCOMPARE(g.text(3, 1), QStringLiteral("3"));
    QCOMPARE(g.text(5, 0), QStringLiteral("下      午"));

    // Another entity clears the cells and keeps the labels.
    viewkcb(p.st, g, 0, 5);
    // Class 5 has no lessons, so every lesson cell is emptied while the label column stays.
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            QCOMPARE(g.text(r, c), QString());
    QCOMPARE(g.text(1, 0), QStringLiteral("上      午"));
}

// One lesson is shared by classes 1 and 2, with teacher 7 and room 9. Each row selects it by kind
// and id, and teacher 8 finds nothing.
void tst_viewkcb::gridKinds_data()
{
    QTest::addColumn<int>("lb");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("class has the joint marker") << 0 << 1 << "高数\r\n王老师\r\n101(合)";
    QTest::newRow("teacher") << 1 << 7 << "高数\r\n一班、二班\r\n101";
    QTest::newRow("room") << 2 << 9 << "高数\r\n一班、二班\r\n王老师";
    QTest::newRow("other teacher sees nothing") << 1 << 8 << "";
}

void tst_viewkcb::gridKinds()
{
    QFETCH(int, lb);
    QFETCH(int, id);
    QFETCH(QString, expected);
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    testing::LessonRow r;
    // bans lists both classes between colons, so class 1's key matches it.
    r.bans = ":1:2:";
    r.banc = "一班、二班";
    r.lesson = "高数";
    r.jsid = 7;
    r.teacher = "王老师";
    r.roomid = 9;
    r.room = "101";
    r.flag = true;
    r.xq = 1;
    r.jieno = 1;
    r.js = 1;
    testing::addLesson(p, r);
    platform::GridModel g;
    g.setWidth(9000);
    g.setHeight(6000);
    shell::setkcbgrid(g, p.st, -1);
    viewkcb(p.st, g, lb, id);
    // Monday period 1 is cell (1,2).
    QCOMPARE(g.text(1, 2), expected);
}

QTEST_GUILESS_MAIN(tst_viewkcb)
#include "tst_viewkcb.moc"
