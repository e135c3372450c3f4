// The school single timetable: cell font size, lesson cell text of each kind, list entries without room
// seats, and the grid filled from placed lessons (stacking, parities, font size per written cell).
#include <QtTest>

#include "reports/dwitem.h"
#include "school/reports/schoolkcb.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "support/tempprogram.h"

using namespace school;
using testing::TempProgram;

namespace
{

// Fixture for the view tests. placed inserts one lesson row into the timetable's conb table, with
// the binds in the order of the column list. grid() returns a 9000 by 4000 grid shaped by
// setkcbgrid for kind 1.
struct School {
    TempProgram p{true, &school::odrixEdition()};
    School() { p.addTimetable("课表", 4, 3, 0, 0, 1); }
    void placed(const QString &bans, const QString &banc, const QString &lesson, int jsid,
                const QString &teacher, int roomid, const QString &room, int w12, int xq, int jieno, int js)
    {
        // conaid, lx, kid and flag are fixed at 1, and bans takes colon-delimited class ids such
        // as ":1:2:".
        p.exec(QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                       "flag,roomid,room,xq,jieno) values (1,1,?,?,1,?,?,?,?,?,'','','',1,?,?,?,?)")
                   .arg(p.st.conb()),
               {bans, banc, lesson, jsid, teacher, js, w12, roomid, room, xq, jieno});
    }
    platform::GridModel grid()
    {
        platform::GridModel g;
        g.setWidth(9000);
        g.setHeight(4000);
        shell::setkcbgrid(g, p.st, 1);
        return g;
    }
};

} // namespace

class tst_schoolview : public QObject
{
    Q_OBJECT
  private slots:
    void fontSize_data();
    void fontSize();
    void cellText_data();
    void cellText();
    void entries();
    void grid();
};

// An unset, empty, non-numeric or below-8 value gives 9. Values from 8 to 40 are kept, fractions
// included, and anything above 40 is capped at 40.
void tst_schoolview::fontSize_data()
{
    QTest::addColumn<QString>("stored"); // "-" leaves the key out
    QTest::addColumn<double>("expected");
    QTest::newRow("missing") << "-" << 9.0;
    QTest::newRow("7 gives 9, not 8") << "7" << 9.0;
    QTest::newRow("empty") << "" << 9.0;
    QTest::newRow("no number") << "abc" << 9.0;
    QTest::newRow("8") << "8" << 8.0;
    QTest::newRow("40") << "40" << 40.0;
    QTest::newRow("41") << "41" << 40.0;
    QTest::newRow("fraction") << "10.5" << 10.5;
}

void tst_schoolview::fontSize()
{
    QFETCH(QString, stored);
    QFETCH(double, expected);
    TempProgram p(false, &school::odrixEdition());
    if (stored != "-") p.settings->set("Option", "kbfontsize", stored);
    QCOMPARE(kbfontsize(p.settings.get()), expected);
}

// lb picks the view kind: 0 class, 1 teacher, 2 room. A class cell shows course, teacher, room; a
// teacher cell shows course, classes; a room cell shows course, classes, teacher. A turned-on line
// that is empty is dropped, except the room's classes line. w12 1 or 2 adds (单) or (双) to the last
// line written. A joint class list gets no marker in the class view.
void tst_schoolview::cellText_data()
{
    QTest::addColumn<int>("lb");
    QTest::addColumn<QString>("switches"); // course, second, third as 0/1
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("banc");
    QTest::addColumn<int>("w12");
    QTest::addColumn<QString>("expected");
    QTest::newRow("class, teacher, no room, no joint marker") << 0 << "111"
                                                              << "王"
                                                              << ""
                                                              << "甲、乙" << 0 << "语文\r\n王";
    QTest::newRow("class without course starts with a break") << 0 << "011"
                                                              << "王"
                                                              << ""
                                                              << "甲" << 0 << "\r\n王";
    QTest::newRow("class, room and odd week") << 0 << "111"
                                              << ""
                                              << "实验室"
                                              << "甲" << 1 << "语文\r\n实验室(单)";
    QTest::newRow("teacher, classes and even week") << 1 << "111"
                                                    << "王"
                                                    << ""
                                                    << "甲、乙" << 2 << "语文\r\n甲、乙(双)";
    // The empty classes line is kept, so the teacher stays on the third line.
    QTest::newRow("room keeps the classes line when empty") << 2 << "111"
                                                            << "王"
                                                            << "实验室"
                                                            << "" << 0 << "语文\r\n\r\n王";
    // With no teacher the cell ends at the classes line, with no trailing break.
    QTest::newRow("room without teacher") << 2 << "111"
                                          << ""
                                          << "实验室"
                                          << "甲" << 0 << "语文\r\n甲";
}

void tst_schoolview::cellText()
{
    QFETCH(int, lb);
    QFETCH(QString, switches);
    QFETCH(QString, teacher);
    QFETCH(QString, room);
    QFETCH(QString, banc);
    QFETCH(int, w12);
    QFETCH(QString, expected);
    reports::KcbSwitches sw;
    sw.lesson = switches[0] == '1';
    sw.second = switches[1] == '1';
    sw.third = switches[2] == '1';
    reports::LessonFields l;
    l.lesson = "语文";
    l.teacher = teacher;
    l.room = room;
    l.banc = banc;
    l.lx = 2; // no practical marker in the school
    l.w12 = w12;
    QCOMPARE(reports::lessonCellText(lb, sw, l, schoolKcb()), expected);
}

// schoolRefreshdw lists the entries of one kind. The single room comes back as dwitem("实验室", 1),
// and its name reads back through dwitemName. The one teacher gives one entry. Kind 0 is empty
// because no class was inserted.
void tst_schoolview::entries()
{
    School s;
    s.p.exec("insert into zdroom (name) values ('实验室')");
    s.p.exec("insert into zdteacher (name,kzid) values ('王',0)");
    const QStringList rooms = schoolRefreshdw(s.p.st, 2).value();
    QCOMPARE(rooms.size(), 1);
    QCOMPARE(reports::dwitemName(rooms[0]), QString("实验室"));
    QCOMPARE(rooms[0], reports::dwitem("实验室", 1));
    QCOMPARE(schoolRefreshdw(s.p.st, 1).value().size(), 1);
    QVERIFY(schoolRefreshdw(s.p.st, 0).value().isEmpty());
}

void tst_schoolview::grid()
{
    School s;
    s.p.settings->set("Option", "kbfontsize", "12");
    // The lesson lies at day 1, period 1, and runs two periods. It fills rows 1 and 2 of column 2,
    // which is the day plus one. The padded teacher name shows trimmed.
    s.placed(":1:", "甲", "语文", 5, " 王 ", 0, "", 0, 1, 1, 2);
    // The odd-week and even-week lessons share day 2, period 3, so they stack in one cell, each
    // ending in its parity marker.
    s.placed(":1:2:", "甲、乙", "物理", 6, "李", 3, "实验室", 1, 2, 3, 1);
    s.placed(":1:", "甲", "化学", 7, "赵", 3, "实验室", 2, 2, 3, 1);
    s.placed(":2:", "乙", "数学", 5, "王", 0, "", 0, 3, 7, 3); // runs past the last period
    // Setting flag to 0 takes 数学 out of the view, and only 英语 is drawn for class 2.
    s.p.exec(QString("update %1 set flag=0 where lesson='数学'").arg(s.p.st.conb()));
    s.placed(":2:", "乙", "英语", 5, "王", 0, "", 0, 3, 7, 3);
    platform::GridModel g = s.grid();
    // The view clears text it does not write, so this stale cell reads empty afterwards.
    g.setText(5, 5, "旧");

    schoolViewkcb(s.p.st, g, 0, 1);
    QCOMPARE(g.text(1, 2), QString("语文\r\n王"));
    QCOMPARE(g.text(2, 2), QString("语文\r\n王"));
    QCOMPARE(g.text(3, 3), QString("物理\r\n李\r\n实验室(单)\r\n化学\r\n赵\r\n实验室(双)"));
    QCOMPARE(g.text(5, 5), QString());
    QCOMPARE(g.cellFont(1, 2).size, 12.0);
    QCOMPARE(g.cellFont(3, 3).size, 12.0);
    QCOMPARE(g.cellFont(1, 3).size, 9.0); // unwritten cells keep the grid's font
    QCOMPARE(g.text(0, 2).isEmpty(), false);

    s.p.settings->set("Option", "kcbbanlesson", "0");
    schoolViewkcb(s.p.st, g, 0, 1);
    QCOMPARE(g.text(1, 2), QString("\r\n王"));

    // The 英语 lesson starts at period 7 and runs three periods. Only row 7 exists in the 8-row
    // grid, and the periods past it are skipped without adding rows.
    schoolViewkcb(s.p.st, g, 0, 2); // only the placed lesson; rows past the grid skipped
    QCOMPARE(g.text(7, 4), QString("\r\n王"));
    QCOMPARE(g.rows(), 8);

    schoolViewkcb(s.p.st, g, 2, 3);
    QCOMPARE(g.text(3, 3), QString("物理\r\n甲、乙\r\n李(单)\r\n化学\r\n甲\r\n赵(双)"));
    // No lesson has jsid 0, so every body cell ends empty, including cells written by the earlier
    // views.
    schoolViewkcb(s.p.st, g, 1, 0); // no lesson without a teacher
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            QVERIFY(g.text(r, c).isEmpty());
}

QTEST_GUILESS_MAIN(tst_schoolview)
#include "tst_schoolview.moc"
