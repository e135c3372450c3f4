// Teacher-workload and room-use text reports: the figures, the fixed-width lines, and temp.txt.
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include "reports/workload.h"
#include "support/builders.h"
#include "support/recordingviewer.h"
#include "support/tempprogram.h"

using namespace reports;

namespace
{
using testing::RecordingViewer;

// Builds the runs of spaces that the expected fixed-width lines are spelled with.
QString sp(int n)
{
    return QString(n, QLatin1Char(' '));
}
} // namespace

// Checks the teacher-workload and room-use figures and lines, then the whole text reports and what
// happens when no usable timetable is open.
class tst_workload : public QObject
{
    Q_OBJECT
  private slots:
    // Runs before any slot, so every path taken from QStandardPaths points into Qt's test
    // directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void termPeriods_data();
    void termPeriods();
    void gzlLines_data();
    void gzlLines();
    void lylLines_data();
    void lylLines();
    void possible();
    void reports();
    void closedTimetable();
};

// The arguments are the weeks, the week bit string, w12 (0 every week, 1 odd, 2 even) and periods
// per week. For example, 20 weeks, odd weeks and 2 periods give 10 × 2 = 20. Only set bits inside
// both the week count and the string count: 16 bits over 4 weeks give 4, 3 bits give 3 × 2 = 6,
// and blanks around the bits are ignored.
void tst_workload::termPeriods_data()
{
    QTest::addColumn<int>("weeks");
    QTest::addColumn<QString>("weeks2");
    QTest::addColumn<int>("w12");
    QTest::addColumn<int>("js");
    QTest::addColumn<int>("expected");
    const QString w16 = QString(16, QLatin1Char('1'));
    QTest::newRow("every week") << 16 << w16 << 0 << 1 << 16;
    QTest::newRow("odd weeks") << 16 << w16 << 1 << 1 << 8;
    QTest::newRow("even weeks") << 16 << w16 << 2 << 1 << 8;
    QTest::newRow("20 weeks of 2") << 20 << QString(20, QLatin1Char('1')) << 0 << 2 << 40;
    QTest::newRow("odd of 20 weeks of 2") << 20 << QString(20, QLatin1Char('1')) << 1 << 2 << 20;
    QTest::newRow("bits beyond weeks") << 4 << w16 << 0 << 1 << 4;
    QTest::newRow("bits shorter than weeks") << 16 << "111" << 0 << 2 << 6;
    QTest::newRow("no bits") << 16 << "" << 0 << 2 << 0;
    QTest::newRow("blanks around bits") << 4 << " 1111 " << 0 << 1 << 4;
}

void tst_workload::termPeriods()
{
    QFETCH(int, weeks);
    QFETCH(QString, weeks2);
    QFETCH(int, w12);
    QFETCH(int, js);
    QFETCH(int, expected);
    QCOMPARE(termLessonPeriods(weeks, weeks2, w12, js), expected);
}

// A line is a leading space, the name padded to 10 columns (a Han character takes two) and 5
// spaces, then lecture, practical, PE and total. Each count starts 14 columns after the previous
// one. A zero count prints as blanks, and a zero total prints as nothing. The total is the sum: 40
// + 8 = 48. An 11-column name pushes everything one column right. A five-digit count is followed
// by 38 spaces where a one-digit count is followed by 41, so its total lands one column later.
void tst_workload::gzlLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lecture");
    QTest::addColumn<int>("practical");
    QTest::addColumn<int>("pe");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no lessons: name and blanks")
        << "王五" << 0 << 0 << 0 << " 王五" + sp(6) + sp(5) + sp(4 + 10 + 4 + 10 + 4 + 10);
    QTest::newRow("counts under their heads")
        << "王五" << 40 << 8 << 0 << " 王五" + sp(11) + "40" + sp(12) + "8" + sp(13) + sp(4 + 10) + "48";
    QTest::newRow("ten columns get no blanks")
        << "王老师傅好" << 1 << 0 << 0 << " 王老师傅好" + sp(5) + "1" + sp(41) + "1";
    QTest::newRow("eleven columns shift the line")
        << "abcdefghijk" << 1 << 0 << 0 << " abcdefghijk" + sp(5) + "1" + sp(41) + "1";
    QTest::newRow("five digits unpadded")
        << "a" << 12345 << 0 << 0 << " a" + sp(9) + sp(5) + "12345" + sp(38) + "12345";
}

void tst_workload::gzlLines()
{
    QFETCH(QString, name);
    QFETCH(int, lecture);
    QFETCH(int, practical);
    QFETCH(int, pe);
    QFETCH(QString, expected);
    QCOMPARE(gzlLine(name, Workload{lecture, practical, pe}), expected);
}

// The name zone is 14 columns, and the figures follow in 14-column zones. A used value below one
// prints without its zero (".5"). The rate is used / possible: 0.5 / 42 = 1.19% and 12.5 / 42 =
// 29.76%. With nothing possible, both used and rate print as " 0 ", whatever was used. A
// 14-character name fills its zone, so the figures move to the next zone.
void tst_workload::lylLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("possible");
    QTest::addColumn<double>("used");
    QTest::addColumn<QString>("expected");
    const QString n = " 101" + sp(9) + sp(1); // name field of 13 columns, then to column 15
    QTest::newRow("half a period") << "101" << 42 << 0.5 << n + " 42 " + sp(10) + " .5 " + sp(10) + "1.19%";
    QTest::newRow("unused") << "101" << 42 << 0.0 << n + " 42 " + sp(10) + " 0 " + sp(11) + ".00%";
    QTest::newRow("full") << "101" << 42 << 42.0 << n + " 42 " + sp(10) + " 42 " + sp(10) + "100.00%";
    QTest::newRow("nothing possible") << "101" << 0 << 3.0 << n + " 0 " + sp(11) + " 0 " + sp(11) + " 0 ";
    QTest::newRow("long name moves to the next zone")
        << "abcdefghijklmn" << 42 << 12.5
        << " abcdefghijklmn" + sp(13) + " 42 " + sp(10) + " 12.5 " + sp(8) + "29.76%";
}

void tst_workload::lylLines()
{
    QFETCH(QString, name);
    QFETCH(int, possible);
    QFETCH(double, used);
    QFETCH(QString, expected);
    QCOMPARE(lylLine(name, possible, used), expected);
}

// Each day string holds one flag per part of the day, weighted by js1, js2 and js3. For example,
// six days of "110" give 6 × (4 + 3) = 42. A seventh day of "001" with js3 = 2 adds 2, making 44.
// With all flags off, the result is 0.
void tst_workload::possible()
{
    shell::AppState st;
    st.js1 = 4;
    st.js2 = 3;
    st.js3 = 0;
    for (int d = 1; d <= 6; ++d)
        st.days[d] = "110";
    st.days[7] = "000";
    QCOMPARE(possiblePeriods(st), 42);
    st.js3 = 2;
    st.days[7] = "001";
    QCOMPARE(possiblePeriods(st), 44);
    for (int d = 1; d <= 7; ++d)
        st.days[d] = "000";
    QCOMPARE(possiblePeriods(st), 0);
}

void tst_workload::reports()
{
    testing::TempProgram p;
    RecordingViewer viewer;
    p.st.textviewer = &viewer;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    // Only zhang san gets lessons below. li si is listed by name with an all-blank line, from an
    // empty Workload.
    const int t1 = testing::addTeacher(p, QStringLiteral("张三"));
    const int t2 = testing::addTeacher(p, QStringLiteral("李四"));
    const int r1 = testing::addRoom(p, QStringLiteral("101"), 60);
    // Each lesson is put in room 101 on day 1, period 1, with its teacher, type, week parity,
    // periods per week and placed flag.
    auto lesson = [&](int jsid, int lx, int w12, int js, bool placed) {
        testing::LessonRow r;
        r.jsid = jsid;
        r.lx = lx;
        r.w12 = w12;
        r.js = js;
        r.flag = placed;
        r.roomid = r1;
        r.xq = 1;
        r.jieno = 1;
        testing::addLesson(p, r);
    };
    lesson(t1, 1, 0, 2, true);  // 32 lecture
    lesson(t1, 2, 1, 1, true);  // 8 practical, half a period a week
    lesson(t1, 3, 2, 2, true);  // 16 PE
    lesson(t1, 4, 0, 2, true);  // counts nowhere
    lesson(t1, 1, 0, 2, false); // not placed
    const Workload w{32, 8, 16};
    QCOMPARE(w.total(), 56);

    QVERIFY(outgzl(p.st));
    QCOMPARE(viewer.shown.size(), 1);
    QCOMPARE(viewer.titles, QStringList({QStringLiteral("教师工作量统计表")}));
    const QStringList lines = viewer.shown.first().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 7 + 1); // six lines and the empty rest after the last line end
    QCOMPARE(lines.at(0), sp(21) + "教师工作量统计表");
    QCOMPARE(lines.at(1), sp(19) + QString(19, QLatin1Char('^')));
    QCOMPARE(lines.at(2),
             QStringLiteral("   教师        讲授课时      实操课时      体育课时     学期总课时"));
    QCOMPARE(lines.at(3), QString(68, QLatin1Char('=')));
    QCOMPARE(lines.at(4), gzlLine(QStringLiteral("李四"), Workload())); // by name: li before zhang
    QCOMPARE(lines.at(5), gzlLine(QStringLiteral("张三"), w));
    QCOMPARE(lines.at(6), QString(68, QLatin1Char('=')));
    Q_UNUSED(t2);

    QVERIFY(outlyl(p.st));
    QCOMPARE(viewer.shown.size(), 2);
    QCOMPARE(viewer.titles.last(), QStringLiteral("课室利用率统计表"));
    const QStringList rl = viewer.shown.last().split(QStringLiteral("\r\n"));
    QCOMPARE(rl.at(2), QStringLiteral("  课室名称     可排课时      实排课时       利用率"));
    QCOMPARE(rl.at(3), QString(55, QLatin1Char('=')));
    // Room use counts every placed lesson in the room, including the type-4 one that adds no
    // workload. It excludes the unplaced lesson, and the odd-week period counts as 0.5, giving 5.5
    // of 35.
    QCOMPARE(rl.at(4), lylLine(QStringLiteral("101"), 35, 2 + 0.5 + 1 + 2));
    QCOMPARE(rl.at(5), QString(55, QLatin1Char('=')));

    // No entries: the heading and the closing line only.
    QCOMPARE(gzlreport(p.st, {}).value().size(), 5);
}

void tst_workload::closedTimetable()
{
    testing::TempProgram p;
    RecordingViewer viewer;
    p.st.textviewer = &viewer;
    // Removing the file first means the final existence check sees only what the two refused calls
    // might write.
    QFile::remove(textReportPath());
    QVERIFY(!outgzl(p.st));
    // The timetable is opened with a 0 as its last argument, the value Fixture in the view tests
    // passes as curzt. outlyl refuses that state as well.
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 0);
    QVERIFY(!outlyl(p.st));
    QVERIFY(viewer.shown.isEmpty());
    QVERIFY(!QFile::exists(textReportPath()));
}

// Runs without creating widgets; RecordingViewer keeps the shown texts instead of displaying them.
QTEST_GUILESS_MAIN(tst_workload)
#include "tst_workload.moc"
