// Timetable printing: the page of the timetable shown and the pages of a selection, as drawing operations,
// and the grid given back its screen size and colours.
#include <QtTest>

#include "reports/dwitem.h"
#include "reports/kcbprint.h"
#include "shell/kcbgrid.h"
#include "support/builders.h"
#include "support/pagepixels.h"
#include "support/tempprogram.h"

using namespace reports;

namespace
{
// The view's grid as the window lays it out on screen: the header row and the two label columns fixed.
platform::GridModel screenGrid(const shell::AppState &st)
{
    platform::GridModel g;
    g.setFixedCols(2);
    g.setWidth(7000);
    g.setHeight(5000);
    shell::setkcbgrid(g, st, -1);
    return g;
}
} // namespace

class tst_viewprint : public QObject
{
    Q_OBJECT
  private slots:
    void titleAndDate();
    void curprintPage();
    void printkcbPages();
    void printkcbEverySelected();
    void textsFitTheirCells();
};

void tst_viewprint::titleAndDate()
{
    QCOMPARE(printDate(QDate(2001, 3, 5)), QStringLiteral("2001年03月05日"));
    // (14000 - 285 * 4 / 2) / 2 = 6715 after 1140.
    QCOMPARE(titleLeft(QStringLiteral("课表"), 14000), 1140 + 6715);
    // A title wider than the grid starts at 4 units.
    QCOMPARE(titleLeft(QString(60, QChar(0x8BFE)), 9500), 1140);
}

void tst_viewprint::curprintPage()
{
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    p.st.schoolname = QStringLiteral("一中");
    platform::GridModel g = screenGrid(p.st);
    g.setText(1, 2, QStringLiteral("高数"));

    // Nothing shown yet: the label of the current tab and no name.
    const platform::ReportDocument doc = curprint(p.st, g, QString(), 1, QDate(2001, 3, 5));
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.orientation(), platform::ReportDocument::Landscape);
    const QStringList ops = doc.page(0).dump();
    QCOMPARE(ops.mid(0, 2), QStringList({"font 宋体 12 bold", "text 7855 855 课表"}));
    QVERIFY(ops.contains("text 1140 1197 教师:"));
    QVERIFY(ops.contains("text 13110 1197 日期：2001年03月05日"));
    // The frame on the cells' outer edges: 2 x 270 + 5 x 2662 by 300 + 7 x 1164, inside the picture.
    QVERIFY(ops.contains("rect 1140 1425 13850 8448"));
    QVERIFY(ops.contains("text 1140 10082 制表：一中"));
    const platform::ReportOp &pic = doc.page(0).ops().at(ops.indexOf(QRegularExpression("^grid .*")));
    QCOMPARE(pic.box, QRectF(1140, 1425, 14000, 8600));
    QCOMPARE(pic.grid->text(1, 2), QStringLiteral("高数"));
    QCOMPARE(pic.grid->cellBackground(6, 2), shell::kcbcolor::plain());
    // Only the part-of-day labels and the header corner join; empty weekday cells stay apart.
    for (const QRect &span : pic.grid->spans())
        QVERIFY(span.x() < 2 || span.y() == 0);

    // The grid is back at its size with its colours and keeps its texts.
    QCOMPARE(g.width(), 7000);
    QCOMPARE(g.colWidth(2), int(platform::roundHalfEven((7000 - 690) / 5.0)));
    QCOMPARE(g.cellBackground(6, 2), shell::kcbcolor::afternoon());
    QCOMPARE(g.text(1, 2), QStringLiteral("高数"));

    // After an entry was shown, its name under its kind.
    const platform::ReportDocument doc2 =
        curprint(p.st, g, dwitem(QStringLiteral("王"), 3), 2, QDate(2001, 3, 5));
    QVERIFY(doc2.page(0).dump().contains("text 1140 1197 课室:王"));
}

void tst_viewprint::printkcbPages()
{
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    p.st.schoolname = QStringLiteral("一中");
    const int a = testing::addClass(p, QStringLiteral("甲"));
    const int b = testing::addClass(p, QStringLiteral("乙"));
    const int c = testing::addClass(p, QStringLiteral("丙"));
    testing::LessonRow r;
    r.bans = QStringLiteral(":%1:").arg(c);
    r.lesson = "体育";
    r.flag = true;
    r.xq = 1;
    r.jieno = 1;
    r.js = 1;
    testing::addLesson(p, r);

    platform::GridModel g = screenGrid(p.st);
    QString tag;
    const QStringList entries = {dwitem("甲", a), dwitem("乙", b), dwitem("丙", c)};
    const platform::ReportDocument doc = printkcb(p.st, g, tag, 0, entries, QDate(2001, 3, 5)).value();
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.orientation(), platform::ReportDocument::Portrait);
    QCOMPARE(doc.paperWidth(), 11904.0);
    QCOMPARE(doc.toPage(), 2);
    const QStringList p1 = doc.page(0).dump();
    QVERIFY(p1.contains("text 1140 1197 班别:甲"));
    QVERIFY(p1.contains("text 8835 1197 日期：2001年03月05日"));
    QVERIFY(p1.contains("rect 1140 1425 9350 5851")); // the cells: 2 x 270 + 5 x 1762 by 300 + 7 x 793
    QVERIFY(p1.contains("text 1140 7482 制表：一中"));
    QVERIFY(p1.contains("text 1140 8622 班别:乙"));
    QVERIFY(p1.contains("rect 1140 8850 9350 5851"));
    QVERIFY(p1.contains("text 1140 14907 制表：一中"));
    QVERIFY(p1.contains("font 黑体 12 bold"));
    QCOMPARE(p1.filter(QRegularExpression("^grid ")).size(), 2);
    // Page 2 holds the third timetable in its upper half only.
    const QStringList p2 = doc.page(1).dump();
    QVERIFY(p2.contains("text 1140 1197 班别:丙"));
    QCOMPARE(p2.filter(QRegularExpression("^grid ")).size(), 1);
    const platform::ReportOp &pic = doc.page(1).ops().at(p2.indexOf(QRegularExpression("^grid .*")));
    QCOMPARE(pic.grid->text(1, 2), QStringLiteral("体育"));
    // The grid keeps the last timetable, the tag its name.
    QCOMPARE(tag, QStringLiteral("丙"));
    QCOMPARE(g.text(1, 2), QStringLiteral("体育"));
    QCOMPARE(g.width(), 7000);

    QString tag2 = QStringLiteral("x");
    QCOMPARE(printkcb(p.st, g, tag2, 0, {}, QDate(2001, 3, 5)).value().pageCount(), 0);
}

void tst_viewprint::printkcbEverySelected()
{
    // Every selected entry is printed, beyond 400 too; an odd count gets its last page.
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    platform::GridModel g;
    QString tag;
    QStringList entries;
    for (int i = 1; i <= 401; ++i)
        entries << dwitem(QString::number(i), i);
    const platform::ReportDocument doc = printkcb(p.st, g, tag, 1, entries, QDate(2001, 3, 5)).value();
    QCOMPARE(doc.pageCount(), 201);
    QCOMPARE(doc.toPage(), 201);
    QVERIFY(doc.page(200).dump().contains("text 1140 1197 教师:401"));
    QCOMPARE(tag, QStringLiteral("401"));
}

void tst_viewprint::textsFitTheirCells()
{
    // Ten periods a day make the printed rows low: the three lines of each lesson (course, teacher, room)
    // are drawn inside their cells, smaller, in both the shown timetable's page and a selection's.
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 16, 2);
    const int c = testing::addClass(p, QStringLiteral("甲"));
    for (int jieno = 1; jieno <= 10; jieno += 3) {
        testing::LessonRow r;
        r.bans = QStringLiteral(":%1:").arg(c);
        r.lesson = QStringLiteral("数据结构与算法");
        r.teacher = QStringLiteral("欧阳老师");
        r.room = QStringLiteral("教学楼%1").arg(jieno);
        r.flag = true;
        r.xq = 1 + jieno % 5;
        r.jieno = jieno;
        r.js = 1;
        testing::addLesson(p, r);
    }
    platform::GridModel g = screenGrid(p.st);
    QString tag;
    const platform::ReportDocument selected =
        printkcb(p.st, g, tag, 0, {dwitem(QStringLiteral("甲"), c)}, QDate(2001, 3, 5)).value();
    const testing::CellInk ink = testing::cellInk(selected.page(0));
    QCOMPARE(ink.checked, 4);
    QVERIFY2(ink.crossing.isEmpty(), qPrintable(ink.crossing.join(u' ')));
    QVERIFY2(ink.blank.isEmpty(), qPrintable(ink.blank.join(u' ')));
    const testing::CellInk shown = testing::cellInk(curprint(p.st, g, tag, 0, QDate(2001, 3, 5)).page(0));
    QCOMPARE(shown.checked, 4);
    QVERIFY2(shown.crossing.isEmpty(), qPrintable(shown.crossing.join(u' ')));
}

QTEST_MAIN(tst_viewprint)
#include "tst_viewprint.moc"
