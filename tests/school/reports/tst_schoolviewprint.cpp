// School timetable printing: the title estimate, the two-to-a-page layout with its larger title, the pages
// of a selection, and the cell font size carried into the printed pictures.
#include <QtTest>

#include "reports/dwitem.h"
#include "school/reports/schoolkcbprint.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "support/tempprogram.h"

using namespace school;

// Checks the school timetable printing helpers against their exact drawing operations: where
// reports::titleLeft places a title, how schoolCurprint prints the one timetable shown, and how
// schoolPrintkcb lays out a selection of three classes. Each printing test builds its own
// TempProgram of the odrix edition with a timetable, fills a GridModel through shell::setkcbgrid,
// and then reads the resulting ReportDocument. Pages are compared through dump(), whose lines read
// like "text x y words" or "rect x y w h". The grid picture on a page is found by the index of its
// "grid" line, which is then used on ops().
class tst_schoolviewprint : public QObject
{
    Q_OBJECT
  private slots:
    void titleLeft();
    void curprintFont();
    void printkcbPages();
};

void tst_schoolviewprint::titleLeft()
{
    // (9500 - 2 * 285 * 4 / 3) / 2 = 4370 after 1140.
    QCOMPARE(reports::titleLeft(QStringLiteral("课表"), 9500, schoolKcbPrint()), 1140 + 4370);
    // Sixty wide characters are far wider than 9500, so no centring offset is added and the title
    // stays at the margin 1140.
    QCOMPARE(reports::titleLeft(QString(60, QChar(0x8BFE)), 9500, schoolKcbPrint()), 1140);
}

void tst_schoolviewprint::curprintFont()
{
    testing::TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 0, 2);
    // The option is 41, but the lesson cell checked below comes out at 40.
    p.settings->set("Option", "kbfontsize", "41");
    platform::GridModel g;
    // Size 9 is what the header and the empty cells are expected to keep.
    g.setFont(platform::GridFont{QStringLiteral("宋体"), 9, false});
    g.setWidth(7000);
    g.setHeight(5000);
    shell::setkcbgrid(g, p.st, -1);
    // This cell is filled so the printed picture can be checked for its text and its font.
    g.setText(1, 2, QStringLiteral("语文"));
    const platform::ReportDocument doc =
        schoolCurprint(p.st, g, reports::dwitem(QStringLiteral("王"), 3), 1, QDate(2001, 3, 5));
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.orientation(), platform::ReportDocument::Landscape);
    const QStringList ops = doc.page(0).dump();
    QVERIFY(ops.contains("text 1140 1197 教师:王"));
    // This looks up the op at the dump line's index, so it relies on dump() giving one line per
    // op, in the same order.
    const platform::ReportOp &pic = doc.page(0).ops().at(ops.indexOf(QRegularExpression("^grid .*")));
    QCOMPARE(pic.grid->text(1, 2), QStringLiteral("语文"));
    QCOMPARE(pic.grid->cellFont(1, 2).size, 40.0);
    QCOMPARE(pic.grid->cellFont(0, 2).size, 9.0); // the header keeps the grid's font
    QCOMPARE(pic.grid->cellFont(1, 1).size, 9.0);
}

void tst_schoolviewprint::printkcbPages()
{
    testing::TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 0, 2);
    p.st.schoolname = QStringLiteral("一中");
    // This adds one placed 体育 lesson for the class with id 3 (丙) at xq 1, jieno 1, which shows in
    // cell (1,2) on the second page only.
    p.exec(
        QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,"
                "roomid,room,xq,jieno) values (1,1,':3:','丙',1,'体育',0,'',1,0,'','','',1,0,'',1,1)")
            .arg(p.st.conb()));
    platform::GridModel g;
    g.setWidth(7000);
    g.setHeight(5000);
    shell::setkcbgrid(g, p.st, -1);
    // After the call, tag holds the name of the last entry printed.
    QString tag;
    const QStringList entries = {reports::dwitem("甲", 1), reports::dwitem("乙", 2),
                                 reports::dwitem("丙", 3)};
    const platform::ReportDocument doc = schoolPrintkcb(p.st, g, tag, 0, entries, QDate(2001, 3, 5)).value();
    // Three entries at two per page make two pages: 甲 and 乙 on the first page and 丙 on the second.
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.toPage(), 2);
    const QStringList p1 = doc.page(0).dump();
    QVERIFY(p1.contains("font 黑体 18 bold"));
    QVERIFY(p1.contains("text 5510 712 课表"));
    QVERIFY(p1.contains("font 楷体_GB2312 10"));
    QVERIFY(p1.contains("text 1140 1197 班别:甲"));
    QVERIFY(p1.contains("text 8265 1197 日期：2001年03月05日"));
    QVERIFY(p1.contains("rect 1140 1425 9350 5851")); // the cells: 2 x 270 + 5 x 1762 by 300 + 7 x 793
    QVERIFY(p1.contains("text 1140 7482 制表：一中"));
    // Every item of the lower block lies 5 units and the grid's height lower.
    QVERIFY(p1.contains("text 5510 8138 课表"));
    // Each lower item sits 7425 below its upper twin: 1197 + 7425 = 8622, 1425 + 7425 = 8850, and
    // 7482 + 7425 = 14907.
    QVERIFY(p1.contains("text 1140 8622 班别:乙"));
    QVERIFY(p1.contains("text 8265 8622 日期：2001年03月05日"));
    QVERIFY(p1.contains("rect 1140 8850 9350 5851"));
    QVERIFY(p1.contains("text 1140 14907 制表：一中"));
    const QStringList p2 = doc.page(1).dump();
    QVERIFY(p2.contains("text 1140 1197 班别:丙"));
    QCOMPARE(p2.filter(QRegularExpression("^grid ")).size(), 1);
    const platform::ReportOp &pic = doc.page(1).ops().at(p2.indexOf(QRegularExpression("^grid .*")));
    QCOMPARE(pic.grid->text(1, 2), QStringLiteral("体育"));
    // No kbfontsize is set in this test, and the lesson cell keeps size 9.
    QCOMPARE(pic.grid->cellFont(1, 2).size, 9.0);
    QCOMPARE(tag, QStringLiteral("丙"));
    // The caller's grid is left showing the last entry's timetable, and its width is unchanged.
    QCOMPARE(g.text(1, 2), QStringLiteral("体育"));
    QCOMPARE(g.width(), 7000);
}

QTEST_GUILESS_MAIN(tst_schoolviewprint)
#include "tst_schoolviewprint.moc"
