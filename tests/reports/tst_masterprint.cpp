// Printouts of the master timetable (simplified and full) as operation lists, and the spreadsheet export.
#include <QtTest>
#include <atomic>
#include <optional>

#include "platform/filewrite.h"
#include "platform/workbook.h"
#include "reports/zbexport.h"
#include "reports/zbgrid.h"
#include "reports/zbprint.h"
#include "shell/options.h"
#include "shell/termwork.h"
#include "shell/weekshape.h"
#include "support/builders.h"
#include "support/drawntexts.h"
#include "support/fakeclock.h"
#include "support/fakeopener.h"
#include "support/givendesk.h"
#include "support/pagepixels.h"
#include "support/progressrecorder.h"
#include "support/stopwhilewaiting.h"
#include "support/temphome.h"
#include "support/tempprogram.h"

using platform::GridModel;
using platform::ReportDocument;
using namespace testing;

class TestMasterPrint : public QObject
{
    Q_OBJECT

    // A master table of n entities over weekdays shown, 4 + 3 + 0 periods.
    static GridModel table(TempProgram &p, int n, int weekdays = 5)
    {
        p.addTimetable(QStringLiteral("2026学年课表"), 4, 3, 0, 18, 2);
        shell::WeekShape week = shell::WeekShape::of(p.st);
        for (int d = 1; d <= 7; ++d)
            week.days[d] = d <= weekdays ? QStringLiteral("110") : QStringLiteral("000");
        week.applyTo(p.st);
        p.st.schoolname = QStringLiteral("第一中学");
        GridModel g;
        reports::setkcbhead(g, p.st, 0);
        g.setRows(2 + n);
        for (int i = 1; i <= n; ++i) {
            g.setRowHeight(i + 1, 400);
            g.setText(i + 1, 0, QStringLiteral(" 班%1 ").arg(i));
        }
        return g;
    }
    static QStringList texts(const platform::ReportPage &page)
    {
        QStringList out;
        for (const QString &l : page.dump())
            if (l.startsWith(QStringLiteral("text "))) out << l;
        return out;
    }
    static QList<std::shared_ptr<const GridModel>> grids(const platform::ReportPage &page)
    {
        QList<std::shared_ptr<const GridModel>> out;
        for (const platform::ReportOp &op : page.ops())
            if (op.kind == platform::ReportOp::Grid) out << op.grid;
        return out;
    }

    // The full print of g on A4 (orientation 1 portrait, 2 landscape), its rows lineHeight twips high, or as
    // high as the paper gives them when that is empty.
    static bool printOnPaper(TempProgram &p, const GridModel &g, int orientation, const QString &lineHeight,
                             ReportDocument &doc)
    {
        shell::setOption(*p.settings, QStringLiteral("iLineHeight"),
                         lineHeight.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        shell::setOption(*p.settings, QStringLiteral("LineHeight"), lineHeight);
        reports::ZbPaper paper;
        paper.orientation = orientation;
        GridModel g1;
        return reports::printzb(g, g1, p.st, 0, paper, QDate(2026, 3, 5), doc);
    }
    // The labels of the rows on the sheets of doc, sorted; every sheet must hold its page line and the
    // "制表：" line.
    static QStringList rowsOnSheets(const ReportDocument &doc)
    {
        QStringList seen;
        for (int i = 0; i < doc.pageCount(); ++i) {
            const OnSheet printed = onSheet(doc, i);
            seen += printed.rows;
            const QString line = QStringLiteral("第%1页  共%2页").arg(i + 1).arg(doc.pageCount());
            if (!printed.texts.contains(line) || !printed.texts.contains(QStringLiteral("制表：第一中学")))
                seen << QStringLiteral("page %1 without its lines").arg(i + 1);
        }
        seen.sort();
        return seen;
    }

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void emptyTableGivesMessage();
    void simplifiedPages();
    void simplifiedMarkers();
    void fullPages();
    void everyRowIsPrinted();
    void fullHalves();
    void fullRowHeight_data();
    void fullRowHeight();
    void fullRowsOnPaper_data();
    void fullRowsOnPaper();
    void fullSunday_data();
    void fullSunday();
    void fullLongTitle();
    void textsFitTheirCells_data();
    void textsFitTheirCells();
    void longNameEndsInEllipsis();
    void exportWorkbook();
    void exportFailures();
    void stopLeavesNothing_data();
    void stopLeavesNothing();
    void exportWindowComesOnceTheFileIsChosen();
    void exportStoppedWhileTheDiskTakesTheFile_data();
    void exportStoppedWhileTheDiskTakesTheFile();
};

void TestMasterPrint::emptyTableGivesMessage()
{
    TempProgram p;
    GridModel g = table(p, 0);
    GridModel g1;
    ReportDocument doc;
    QVERIFY(!reports::printjb(g, g1, p.st, 0, QDate(2026, 3, 5), doc));
    QVERIFY(!reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), doc));
    QCOMPARE(p.prompter.texts(), QStringList(2, QStringLiteral("没有需要输出的课表！")));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QCOMPARE(doc.pageCount(), 0);
}

void TestMasterPrint::simplifiedPages()
{
    TempProgram p;
    GridModel g = table(p, 21);
    GridModel g1;
    ReportDocument doc;
    QVERIFY(reports::printjb(g, g1, p.st, 1, QDate(2026, 3, 5), doc));
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.orientation(), ReportDocument::Landscape);
    QCOMPARE(doc.paperWidth(), ReportDocument::A4Width);
    QCOMPARE(doc.fromPage(), 1);
    QCOMPARE(doc.toPage(), 2);
    // 20 rows: the two header rows (360 + 240) and 8000 twips.
    const QStringList first = doc.page(0).dump();
    QCOMPARE(first, QStringList({
                        "font 楷体_GB2312 12 bold",
                        "text 7382 855 2026学年课表",
                        "font 楷体_GB2312 10",
                        "text 13224 10065 制表：第一中学",
                        "text 1254 1140 教师课程总表(简表)",
                        "text 11685 1140 制表日期：2026年03月05日",
                        "grid 1254 1425 14000 8600 22x36",
                        "rect 1254 1425 13600 8600",
                        "text 7382 10350 第1页  共2页",
                    }));
    const QList<std::shared_ptr<const GridModel>> second = grids(doc.page(1));
    QCOMPARE(second.size(), 1);
    QCOMPARE(second[0]->rows(), 3);
    QCOMPARE(second[0]->text(2, 0), QStringLiteral("班21"));
    QCOMPARE(second[0]->text(0, 0), QStringLiteral("教师\\星期节次"));
    QVERIFY(texts(doc.page(1)).contains(QStringLiteral("text 7382 2750 第2页  共2页")));
    // Period columns: (14000 - 1350) / 36 - 1, rounded.
    QCOMPARE(second[0]->colWidth(1), 350);
}

void TestMasterPrint::simplifiedMarkers()
{
    TempProgram p;
    GridModel g = table(p, 2);
    g.setText(2, 1, QStringLiteral("数学\r\n张三"));
    g.setText(2, 2, QStringLiteral("   "));
    g.setText(3, 35, QStringLiteral("x"));
    shell::setOption(*p.settings, QStringLiteral("zkjb"), QStringLiteral("★☆"));
    GridModel g1;
    ReportDocument doc;
    QVERIFY(reports::printjb(g, g1, p.st, 0, QDate(2026, 3, 5), doc));
    const GridModel &pic = *grids(doc.page(0)).at(0);
    QCOMPARE(pic.text(2, 0), QStringLiteral("班1"));
    QCOMPARE(pic.text(2, 1), QStringLiteral("★☆"));
    QCOMPARE(pic.text(2, 2), QString());
    QCOMPARE(pic.text(3, 35), QStringLiteral("★☆"));
    QCOMPARE(pic.text(3, 1), QString());
}

void TestMasterPrint::fullPages()
{
    TempProgram p;
    GridModel g = table(p, 25);
    GridModel g1;
    ReportDocument doc;
    QVERIFY(reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), doc));
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(doc.toPage(), 3);
    // A4 portrait: W = 10904, U = 38; h = (16832 - 4000) / 20 = 641.6.
    const QStringList first = doc.page(0).dump();
    QCOMPARE(first, QStringList({
                        "grid 399 1425 10904 7016 12x22",
                        "rect 399 1425 10461 7016",
                        "grid 399 8461 10904 7016 12x22",
                        "rect 399 8461 10461 7016",
                        "font 楷体_GB2312 12 bold",
                        "text 4959 855 2026学年课表",
                        "font 楷体_GB2312 10",
                        "text 9804 15497 制表：第一中学",
                        "text 399 1140 班别课程总表",
                        "text 8550 1140 制表日期：2026年03月05日",
                        "text 5814 15786 第1页  共3页",
                    }));
    const QList<std::shared_ptr<const GridModel>> last = grids(doc.page(2));
    QCOMPARE(last[0]->rows(), 7);
    QCOMPARE(last[0]->text(2, 0), QStringLiteral("班21"));
    QCOMPARE(last[0]->text(6, 0), QStringLiteral("班25"));
    QCOMPARE(last[0]->rowHeight(2), 642);
    QVERIFY(texts(doc.page(2)).last().endsWith(QStringLiteral("第3页  共3页")));

    // N = R gives one page; R entities and one more give two, the second with one entity.
    shell::setOption(*p.settings, QStringLiteral("zkcbrecs"), QStringLiteral("25"));
    ReportDocument one;
    QVERIFY(reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), one));
    QCOMPARE(one.pageCount(), 1);
    shell::setOption(*p.settings, QStringLiteral("zkcbrecs"), QStringLiteral("24"));
    ReportDocument two;
    QVERIFY(reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), two));
    QCOMPARE(two.pageCount(), 2);
    QCOMPARE(grids(two.page(1)).at(0)->rows(), 3);
    // A count the options form would refuse (below 5, or no number) prints the default 10 a page.
    for (const char *bad : {"0", "4", "4.9", "-3", "abc", ""}) {
        shell::setOption(*p.settings, QStringLiteral("zkcbrecs"), QString::fromLatin1(bad));
        ReportDocument d;
        QVERIFY(reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), d));
        QCOMPARE(d.pageCount(), 3);
        QCOMPARE(grids(d.page(0)).at(0)->rows(), 12);
    }
    QCOMPARE(reports::zbRecs(QStringLiteral("5"), 10), 5);
    QCOMPARE(reports::zbRecs(QStringLiteral("21.7"), 10), 21);
}

void TestMasterPrint::everyRowIsPrinted()
{
    // More rows than 300 pages held: every row is printed and the page line counts the pages made.
    TempProgram p;
    GridModel g = table(p, 6001);
    GridModel g1;
    ReportDocument jb;
    QVERIFY(reports::printjb(g, g1, p.st, 0, QDate(2026, 3, 5), jb));
    QCOMPARE(jb.pageCount(), 301);
    QCOMPARE(jb.toPage(), 301);
    QCOMPARE(grids(jb.page(300)).at(0)->text(2, 0), QStringLiteral("班6001"));
    QVERIFY(texts(jb.page(300)).last().endsWith(QStringLiteral("第301页  共301页")));

    shell::setOption(*p.settings, QStringLiteral("zkcbrecs"), QStringLiteral("20"));
    ReportDocument zb;
    QVERIFY(reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), zb));
    QCOMPARE(zb.pageCount(), 301);
    QCOMPARE(grids(zb.page(300)).at(1)->text(2, 0), QStringLiteral("班6001"));
    QVERIFY(texts(zb.page(300)).last().endsWith(QStringLiteral("第301页  共301页")));
}

void TestMasterPrint::fullHalves()
{
    TempProgram p;
    GridModel g = table(p, 1, 7); // the timetable uses Sunday
    g.setText(2, 1, QStringLiteral(" 数学 "));
    g.setText(2, 2, QStringLiteral("数学"));
    g.setText(2, 3 * 7 + 1, QStringLiteral("周四课"));
    g.setText(2, 5 * 7 + 7, QStringLiteral("周六末节"));
    g.setText(2, 6 * 7 + 1, QStringLiteral("周日课"));
    GridModel g1;
    ReportDocument doc;
    QVERIFY(reports::printzb(g, g1, p.st, 2, reports::ZbPaper(), QDate(2026, 3, 5), doc));
    const auto pics = grids(doc.page(0));
    QCOMPARE(pics.size(), 3);
    const GridModel &upper = *pics[0];
    const GridModel &lower = *pics[1];
    QCOMPARE(upper.cols(), 22);
    QCOMPARE(upper.text(0, 0), QStringLiteral("课室\\星期节次"));
    QCOMPARE(upper.text(0, 1), QStringLiteral("星    期    一"));
    QCOMPARE(upper.text(0, 15), QStringLiteral("星    期    三"));
    QCOMPARE(lower.text(0, 1), QStringLiteral("星    期    四"));
    QCOMPARE(upper.text(1, 8), QStringLiteral("1"));
    QCOMPARE(upper.text(2, 1), QStringLiteral("数学"));
    QCOMPARE(upper.spanAt(2, 1), QRect(1, 2, 2, 1)); // two periods of one text print as one cell
    QCOMPARE(lower.text(2, 1), QStringLiteral("周四课"));
    QCOMPARE(lower.text(2, 21), QStringLiteral("周六末节"));
    QCOMPARE(lower.text(2, 0), QStringLiteral("班1"));
    for (int c = 1; c < lower.cols(); ++c)
        QVERIFY(lower.text(2, c) != QStringLiteral("周日课"));
    // Sunday, taught, is the third table: its day alone, in columns as wide as the others'.
    const GridModel &sunday = *pics[2];
    QCOMPARE(sunday.cols(), 1 + 7);
    QCOMPARE(sunday.text(0, 1), QStringLiteral("星    期    天"));
    QCOMPARE(sunday.text(1, 7), QStringLiteral("7"));
    QCOMPARE(sunday.text(2, 0), QStringLiteral("班1"));
    QCOMPARE(sunday.text(2, 1), QStringLiteral("周日课"));
    QCOMPARE(sunday.colWidth(1), upper.colWidth(1));
    QCOMPARE(sunday.width(), sunday.contentWidth());
    QVERIFY(texts(doc.page(0)).contains(QStringLiteral("text 399 1140 课室课程总表")));

    // Five weekdays shown: Saturday's columns of the lower table stay empty, its caption stays.
    TempProgram q;
    GridModel five = table(q, 1, 5);
    five.setText(2, 5 * 7, QStringLiteral("周五末节"));
    ReportDocument d5;
    QVERIFY(reports::printzb(five, g1, q.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), d5));
    const GridModel &low5 = *grids(d5.page(0)).at(1);
    QCOMPARE(low5.text(2, 14), QStringLiteral("周五末节"));
    QCOMPARE(low5.text(0, 15), QStringLiteral("星    期    六"));
    QCOMPARE(low5.text(2, 15), QString());
}

void TestMasterPrint::fullRowHeight_data()
{
    QTest::addColumn<QString>("iLineHeight");
    QTest::addColumn<QString>("lineHeight");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("low line height raised") << "1"
                                            << "300" << 1 << 400 << 10904 << 1800;
    QTest::newRow("line height") << "1"
                                 << "520" << 1 << 520 << 10904 << 2160;
    // h = (11904 - 4000) / 20 = 395.2: rows of 395, the table 3 x 395.2 high plus the headers.
    QTest::newRow("from the paper, landscape") << "0"
                                               << "520" << 2 << 395 << 15832 << 1786;
}

void TestMasterPrint::fullRowHeight()
{
    QFETCH(QString, iLineHeight);
    QFETCH(QString, lineHeight);
    QFETCH(int, orientation);
    TempProgram p;
    GridModel g = table(p, 3);
    shell::setOption(*p.settings, QStringLiteral("iLineHeight"), iLineHeight);
    shell::setOption(*p.settings, QStringLiteral("LineHeight"), lineHeight);
    reports::ZbPaper paper;
    paper.orientation = orientation;
    GridModel g1;
    ReportDocument doc;
    QVERIFY(reports::printzb(g, g1, p.st, 0, paper, QDate(2026, 3, 5), doc));
    QCOMPARE(int(doc.orientation()), orientation);
    const GridModel &pic = *grids(doc.page(0)).at(0);
    QTEST(pic.rowHeight(2), "rowHeight");
    QTEST(pic.width(), "width");
    QTEST(pic.height(), "height");
    QCOMPARE(pic.rowHeight(0) + pic.rowHeight(1), 600);
}

void TestMasterPrint::fullRowsOnPaper_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("lineHeight"); // empty: rows as high as the paper gives them
    QTest::addColumn<int>("perPage");
    // A4 portrait has (16832 - 4000) / 2 = 6416 twips for the rows of each table: 6 rows of 1000.
    QTest::newRow("1000 twips, portrait") << 1 << "1000" << 6;
    // Landscape: (11904 - 4000) / 2 = 3952 twips, 3 rows of 1000.
    QTest::newRow("1000 twips, landscape") << 2 << "1000" << 3;
    // One row taller than the page holds: one a page, as high as the page holds.
    QTest::newRow("taller than the page") << 1 << "20000" << 1;
    QTest::newRow("400 twips: the 10 chosen") << 1 << "400" << 10;
    QTest::newRow("from the paper") << 1 << "" << 10;
}

void TestMasterPrint::fullRowsOnPaper()
{
    // Drawn on the paper, every entity row of both tables and the page lines are on the sheet, however high
    // the chosen rows: the pages take as many rows as they hold.
    QFETCH(int, orientation);
    QFETCH(QString, lineHeight);
    QFETCH(int, perPage);
    TempProgram p;
    const int n = 25;
    GridModel g = table(p, n);
    ReportDocument doc;
    QVERIFY(printOnPaper(p, g, orientation, lineHeight, doc));
    QCOMPARE(doc.pageCount(), (n + perPage - 1) / perPage);
    QStringList expected;
    for (int i = 1; i <= n; ++i)
        expected << QStringLiteral("班%1").arg(i) << QStringLiteral("班%1").arg(i);
    expected.sort();
    QCOMPARE(rowsOnSheets(doc), expected);
}

void TestMasterPrint::fullSunday_data()
{
    QTest::addColumn<int>("weekdays");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("lineHeight"); // empty: rows as high as the paper gives them
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("tables");
    QTest::newRow("to Friday") << 5 << 1 << "" << 10 << 2;
    QTest::newRow("to Saturday") << 6 << 2 << "" << 10 << 2;
    QTest::newRow("Sunday, rows from the paper") << 7 << 1 << "" << 10 << 3;
    QTest::newRow("Sunday, landscape") << 7 << 2 << "" << 10 << 3;
    // A4 portrait: the rows of three tables share 12832 - 600 - 20 twips, 4070 each: 4 rows of 1000.
    QTest::newRow("Sunday, 1000 twips") << 7 << 1 << "1000" << 4 << 3;
    QTest::newRow("Sunday, 400 twips") << 7 << 1 << "400" << 10 << 3;
}

void TestMasterPrint::fullSunday()
{
    // A timetable taught on Sunday prints its Sunday lessons: every row of every table, the lesson texts and
    // the page lines are on the sheet. One taught up to Saturday prints its two tables as ever.
    QFETCH(int, weekdays);
    QFETCH(int, orientation);
    QFETCH(QString, lineHeight);
    QFETCH(int, perPage);
    QFETCH(int, tables);
    TempProgram p;
    const int n = 25;
    GridModel g = table(p, n, weekdays);
    const int nper = shell::WeekShape::of(p.st).periodsPerDay();
    for (int i = 1; i <= n; ++i)
        g.setText(i + 1, (weekdays - 1) * nper + 2, QStringLiteral("末日课%1").arg(i));
    ReportDocument doc;
    QVERIFY(printOnPaper(p, g, orientation, lineHeight, doc));
    QCOMPARE(doc.pageCount(), (n + perPage - 1) / perPage);
    QStringList expected, lessons, wanted;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const auto pics = grids(doc.page(i));
        QCOMPARE(pics.size(), tables);
        for (const auto &pic : pics)
            for (int r = 2; r < pic->rows(); ++r)
                for (int c = 1; c < pic->cols(); ++c)
                    if (pic->text(r, c).startsWith(QStringLiteral("末日课"))) lessons << pic->text(r, c);
        const CellInk ink = cellInk(doc.page(i));
        QVERIFY2(ink.blank.isEmpty(), qPrintable(ink.blank.join(u' ')));
    }
    for (int i = 1; i <= n; ++i) {
        wanted << QStringLiteral("末日课%1").arg(i);
        for (int t = 0; t < tables; ++t)
            expected << QStringLiteral("班%1").arg(i);
    }
    lessons.sort();
    wanted.sort();
    QCOMPARE(lessons, wanted);
    expected.sort();
    QCOMPARE(rowsOnSheets(doc), expected);
}

void TestMasterPrint::fullLongTitle()
{
    TempProgram p;
    GridModel g = table(p, 1);
    p.st.kbtitle = QString(40, u'长'); // wider than the 38 units of the grid
    GridModel g1;
    ReportDocument doc;
    QVERIFY(reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), doc));
    QVERIFY(texts(doc.page(0)).first().startsWith(QStringLiteral("text 399 855 ")));
    ReportDocument jb;
    QVERIFY(reports::printjb(g, g1, p.st, 0, QDate(2026, 3, 5), jb));
    QVERIFY(texts(jb.page(0)).first().startsWith(QStringLiteral("text 2536 855 "))); // 40 units centred in 49
    p.st.kbtitle = QString(50, u'长');
    ReportDocument jb2;
    QVERIFY(reports::printjb(g, g1, p.st, 0, QDate(2026, 3, 5), jb2));
    QVERIFY(texts(jb2.page(0)).first().startsWith(QStringLiteral("text 1254 855 ")));
}

void TestMasterPrint::textsFitTheirCells_data()
{
    QTest::addColumn<QString>("iLineHeight");
    QTest::newRow("rows from the paper") << "0";
    QTest::newRow("rows of 400 twips") << "1";
}

void TestMasterPrint::textsFitTheirCells()
{
    // Three lines of a lesson in every printed cell: drawn, they stay inside their cells, at a smaller size
    // where the row is too low, and the frame lies on the grid's edge.
    QFETCH(QString, iLineHeight);
    TempProgram p;
    GridModel g = table(p, 3);
    for (int r = 2; r <= 4; ++r)
        for (int c : {1, 3, 9, 22})
            g.setText(r, c, QStringLiteral("数据结构%1\r\n张三丰\r\n教学楼%2").arg(r).arg(c));
    shell::setOption(*p.settings, QStringLiteral("iLineHeight"), iLineHeight);
    shell::setOption(*p.settings, QStringLiteral("LineHeight"), QStringLiteral("400"));
    GridModel g1;
    ReportDocument doc;
    QVERIFY(reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), doc));
    const CellInk ink = cellInk(doc.page(0));
    QCOMPARE(ink.checked, 3 * 4);
    QVERIFY2(ink.crossing.isEmpty(), qPrintable(ink.crossing.join(u' ')));
    QVERIFY2(ink.blank.isEmpty(), qPrintable(ink.blank.join(u' ')));
    // Each picture has its frame, on its cells' outer edges.
    const QStringList off = framesOff(doc);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
}

void TestMasterPrint::longNameEndsInEllipsis()
{
    // A name too wide for its period column even at the smallest size prints its start and ends in "…",
    // inside the cell, as on screen; the short one beside it prints whole.
    TempProgram p;
    GridModel g = table(p, 1);
    g.setText(2, 1, QStringLiteral("MATEMATICAGENERALEAPPLICATAALLINGEGNERIA"));
    g.setText(2, 3, QStringLiteral("数学"));
    GridModel g1;
    ReportDocument doc;
    QVERIFY(reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), doc));
    DrawnTexts drawn;
    {
        QPainter painter(&drawn);
        platform::ReportRenderer::render(painter, doc.page(0), 0.1);
    }
    const QStringList texts = drawn.texts();
    QVERIFY(texts.contains(QStringLiteral("数学")));
    const auto cut = std::find_if(texts.begin(), texts.end(),
                                  [](const QString &t) { return t.startsWith(QStringLiteral("MAT")); });
    QVERIFY2(cut != texts.end(), qPrintable(texts.join(u'|')));
    QVERIFY2(cut->endsWith(u'…') && cut->size() < 40, qPrintable(*cut));
    const CellInk ink = cellInk(doc.page(0));
    QCOMPARE(ink.checked, 2);
    QVERIFY2(ink.crossing.isEmpty(), qPrintable(ink.crossing.join(u' ')));
}

void TestMasterPrint::exportWorkbook()
{
    if (!platform::Workbook::available()) QSKIP("built without the spreadsheet writer");
    TempProgram p;
    GridModel g = table(p, 2);
    g.setText(2, 1, QStringLiteral("数学\r\n张三"));
    // The file goes where the user says (a name without suffix gets .xlsx); the notice names it, and its
    // button opens the folder with the desktop's opener.
    testing::TempHome home;
    testing::FakeOpener desktop(0);
    GivenDesk given;
    given.path = p.path(QStringLiteral("out/总表"));
    QVERIFY(QDir().mkpath(p.path(QStringLiteral("out"))));
    p.prompter.answerYes();
    QCOMPARE(reports::outExcel(g, p.st, given.desk()), platform::ExportOutcome::Saved);
    const QString path = given.path + QStringLiteral(".xlsx");
    QCOMPARE(p.prompter.texts(),
             QStringList{QStringLiteral("文件已保存在：\n") + QDir::toNativeSeparators(path)});
    QCOMPARE(p.prompter.shown().last().action, QStringLiteral("打开所在文件夹"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Information);
    QTRY_COMPARE(desktop.asked(), QStringList{p.path(QStringLiteral("out"))});
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(2), QByteArray("PK"));
    f.close();
    // The first export offered the Documents folder; the next one offers the folder used.
    QCOMPARE(QFileInfo(given.suggested.at(0)).fileName(), QStringLiteral("课程总表.xlsx"));
    QCOMPARE(QFileInfo(given.suggested.at(0)).absolutePath(), home.path(QStringLiteral("Documents")));
    given.path.clear(); // cancelled: nothing written, nothing said
    QCOMPARE(reports::outExcel(g, p.st, given.desk()), platform::ExportOutcome::Cancelled);
    QCOMPARE(given.suggested.at(1), p.path(QStringLiteral("out/课程总表.xlsx")));
    QCOMPARE(desktop.asked().size(), 1);
    QCOMPARE(p.prompter.texts().size(), 1);

    platform::Workbook wb;
    reports::fillWorkbook(g, wb);
    QCOMPARE(wb.cell(0, 0), QStringLiteral("班别\\星期节次"));
    QCOMPARE(wb.cell(1, 0), QStringLiteral("班别\\星期节次"));
    QCOMPARE(wb.cell(0, 7), QStringLiteral("星  期  一"));
    QCOMPARE(wb.cell(1, 7), QStringLiteral("7"));
    QCOMPARE(wb.rowCount(), 4);
    QCOMPARE(wb.colCount(), 36);
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed: the sheet inside the workbook is not read");
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path});
    QVERIFY(unzip.waitForFinished());
    const QString all = QString::fromUtf8(unzip.readAllStandardOutput());
    QVERIFY(all.contains(QStringLiteral("<sheetData>")) || all.contains(QStringLiteral("<sheetData")));
    QVERIFY(all.contains(QStringLiteral("班别\\星期节次")));
    QVERIFY(all.contains(QStringLiteral("数学\n张三")));
    QVERIFY(all.contains(QStringLiteral("班2")));
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), path});
    QVERIFY(unzip.waitForFinished());
    QVERIFY(QString::fromUtf8(unzip.readAllStandardOutput())
                .contains(QStringLiteral("xl/worksheets/sheet1.xml")));
}

void TestMasterPrint::exportFailures()
{
    TempProgram p;
    GridModel g = table(p, 0);
    GivenDesk given;
    given.path = p.path(QStringLiteral("a.xlsx"));
    QCOMPARE(reports::outExcel(g, p.st, given.desk()), platform::ExportOutcome::Cancelled);
    QCOMPARE(p.prompter.last(), QStringLiteral("没有需要输出的总表数据！"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QVERIFY(given.suggested.isEmpty());

    g = table(p, 1);
    const QString failure = QStringLiteral("不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！");
    // A folder that cannot be made (a file stands in its place): the file and why it could not be written,
    // not the spreadsheet program; nothing opened. A build without the spreadsheet writer says that.
    QFile blocker(p.path(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    given.path = p.path(QStringLiteral("blocker/a.xlsx"));
    QCOMPARE(reports::outExcel(g, p.st, given.desk()), platform::ExportOutcome::Failed);
    if (platform::Workbook::available())
        QCOMPARE(p.prompter.last(), QStringLiteral("无法写入文件 %1：%2 不是文件夹")
                                        .arg(QDir::toNativeSeparators(given.path),
                                             QDir::toNativeSeparators(blocker.fileName())));
    else
        QVERIFY(p.prompter.last().startsWith(failure + QStringLiteral("\n")));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
    QCOMPARE(p.prompter.texts().size(), 2); // no notice of a saved file
    // Written, but the desktop's opener cannot open the folder: the notice of where the file is, then that
    // the desktop could not open the folder, not the export's failure.
    if (platform::Workbook::available()) {
        testing::FakeOpener desktop(4);
        p.prompter.clear();
        given.path = p.path(QStringLiteral("b.xlsx"));
        p.prompter.answerYes();
        QCOMPARE(reports::outExcel(g, p.st, given.desk()), platform::ExportOutcome::Saved);
        QVERIFY(QFile::exists(given.path));
        const QString folder = QDir::toNativeSeparators(QFileInfo(given.path).absolutePath());
        QTRY_COMPARE(desktop.asked(), QStringList{folder});
        QTRY_COMPARE(p.prompter.texts().size(), 2);
        QCOMPARE(p.prompter.texts().at(0),
                 QStringLiteral("文件已保存在：\n") + QDir::toNativeSeparators(given.path));
        QVERIFY(p.prompter.last().startsWith(
            QStringLiteral("桌面无法打开文件夹 %1（xdg-open 返回代码 4").arg(folder)));
        QVERIFY(p.prompter.last().contains(QStringLiteral("文件已经保存好")));
        QVERIFY(!p.prompter.last().contains(failure));
        QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    }
}

void TestMasterPrint::stopLeavesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("stopAt"); // the turn of the event loop at which the clerk stops
    QTest::addColumn<int>("turns");  // the turns the work gives when it is not stopped, at least
    // 25 rows: three pages of the full print (ten a page), two of the simplified one (twenty a page); the
    // export fills a row a turn (27 with the header rows), then gives turns while the file is made.
    QTest::newRow("full print, before the second page") << QStringLiteral("full") << 2 << 3;
    QTest::newRow("simplified print, before the second page") << QStringLiteral("simple") << 2 << 2;
    QTest::newRow("export, while the rows are filled in") << QStringLiteral("export") << 5 << 28;
    QTest::newRow("export, while the file is made") << QStringLiteral("export") << 28 << 28;
}

void TestMasterPrint::stopLeavesNothing()
{
    QFETCH(QString, command);
    QFETCH(int, stopAt);
    QFETCH(int, turns);
    if (command == QStringLiteral("export") && !platform::Workbook::available())
        QSKIP("built without the spreadsheet writer");
    TempProgram p;
    const GridModel g = table(p, 25);
    testing::TempHome home;
    GivenDesk given;
    given.path = p.path(QStringLiteral("总表.xlsx"));
    // A file the clerk had there before stays as it was.
    QFile before(given.path);
    QVERIFY(before.open(QIODevice::WriteOnly));
    before.write("older");
    before.close();
    p.prompter.answerYes();
    // Every reading of the clock is a turn later: each step of the work is a turn.
    for (const int stop : {stopAt, 0}) {
        testing::FakeClock clock(10 * kMs);
        // The window goes when the work finishes: what it saw is counted here.
        int yields = 0;
        const shell::TermWork::MakeWindow make = [&yields, stop]() -> std::unique_ptr<shell::Progress> {
            auto r = std::make_unique<testing::ProgressRecorder>();
            r->stopAt = stop;
            r->onYield = [&yields](int n) { yields = n; };
            return r;
        };
        // The prints are handed their work; the export makes its own once the file is chosen.
        std::optional<shell::TermWork> work;
        if (command != QStringLiteral("export"))
            work.emplace(make, QStringLiteral("正在打印课程总表，请稍候..."), clock);
        GridModel g1;
        ReportDocument doc;
        bool made = false;
        if (command == QStringLiteral("full")) {
            made = reports::printzb(g, g1, p.st, 0, reports::ZbPaper(), QDate(2026, 3, 5), doc, &*work);
        } else if (command == QStringLiteral("simple")) {
            made = reports::printjb(g, g1, p.st, 0, QDate(2026, 3, 5), doc, &*work);
        } else {
            const platform::ExportOutcome out = reports::outExcel(g, p.st, given.desk(), make, clock);
            made = out == platform::ExportOutcome::Saved;
            QCOMPARE(out, stop ? platform::ExportOutcome::Stopped : platform::ExportOutcome::Saved);
            QFile after(given.path);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.read(5) == "older", bool(stop));
        }
        if (stop) {
            // Stopped: no preview, no file and not a word more.
            QVERIFY(!made);
            QVERIFY(!work || work->stopped());
            QCOMPARE(yields, stop);
            QVERIFY(p.prompter.texts().isEmpty());
        } else {
            QVERIFY(made);
            QVERIFY2(yields >= turns, qPrintable(QString::number(yields)));
        }
    }
}

// The export's progress window and its clock start once the clerk has chosen the file, not over the save
// dialog; a cancelled dialog makes none.
void TestMasterPrint::exportWindowComesOnceTheFileIsChosen()
{
    if (!platform::Workbook::available()) QSKIP("built without the spreadsheet writer");
    TempProgram p;
    const GridModel g = table(p, 3);
    testing::TempHome home;
    GivenDesk given;
    int asked = 0;
    QList<int> askedWhenMade;
    platform::ExportDesk desk = given.desk();
    desk.askPath = [&](const QString &, const QString &) {
        ++asked;
        return given.path;
    };
    const shell::TermWork::MakeWindow make = [&]() -> std::unique_ptr<shell::Progress> {
        askedWhenMade << asked;
        return std::make_unique<testing::ProgressRecorder>();
    };
    QCOMPARE(reports::outExcel(g, p.st, desk, make), platform::ExportOutcome::Cancelled);
    QCOMPARE(asked, 1);
    QCOMPARE(askedWhenMade, QList<int>());
    given.path = p.path(QStringLiteral("总表.xlsx"));
    p.prompter.answerYes();
    QCOMPARE(reports::outExcel(g, p.st, desk, make), platform::ExportOutcome::Saved);
    QCOMPARE(askedWhenMade, QList<int>{2});
}

void TestMasterPrint::exportStoppedWhileTheDiskTakesTheFile_data()
{
    QTest::addColumn<bool>("name");    // the disk is slow to take the file's name (else its last bytes)
    QTest::addColumn<bool>("stopped"); // the stop is honoured
    QTest::newRow("the file's last bytes") << false << true;
    QTest::newRow("the file's new name") << true << false;
}

// A slow disk keeps the export waiting for the chosen file, and the clerk clicks 停止 meanwhile. Before
// the rename over the clerk's older file, the older file stays, nothing is said and the stop does not wait
// for the disk; after it, 停止 is greyed
// with the words that the work is finishing, and the file is said to be saved.
void TestMasterPrint::exportStoppedWhileTheDiskTakesTheFile()
{
    QFETCH(bool, name);
    QFETCH(bool, stopped);
    if (!platform::Workbook::available()) QSKIP("built without the spreadsheet writer");
    TempProgram p;
    const GridModel g = table(p, 5);
    testing::TempHome home;
    QTemporaryDir out;
    GivenDesk given;
    given.path = out.filePath(QStringLiteral("总表.xlsx"));
    QFile before(given.path);
    QVERIFY(before.open(QIODevice::WriteOnly));
    before.write("older");
    before.close();
    testing::StopWhileTheDiskWaits clerk;
    const auto slow = [&clerk] { clerk.wait(); };
    platform::DiskSteps steps;
    steps.fsync = [&](int fd) {
        if (!name && QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).startsWith(given.path))
            slow();
        return ::fsync(fd);
    };
    steps.syncFolder = [&](const QString &folder) {
        if (name && QDir::cleanPath(folder) == QDir::cleanPath(out.path())) slow();
        return platform::systemSyncFolder(folder);
    };
    const platform::DiskSteps usual = platform::useDiskSteps(steps);
    const platform::ExportOutcome outcome = reports::outExcel(g, p.st, given.desk(), clerk.window());
    const bool cameBackFirst = clerk.diskStillBusy();
    platform::useDiskSteps(usual); // waits for the disk
    QVERIFY(clerk.clicked());
    QFile after(given.path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.read(5) == "older", stopped);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("总表.xlsx")});
    if (stopped) {
        QCOMPARE(outcome, platform::ExportOutcome::Stopped);
        QVERIFY(cameBackFirst); // without waiting for the disk
        QVERIFY(p.prompter.texts().isEmpty());
        QVERIFY(!clerk.refused());
        return;
    }
    QCOMPARE(outcome, platform::ExportOutcome::Saved);
    QCOMPARE(p.prompter.texts(),
             QStringList{QStringLiteral("文件已保存在：\n") + QDir::toNativeSeparators(given.path)});
    QVERIFY2(clerk.toldFinishing(), qPrintable(clerk.seen().join(QLatin1Char(','))));
}

QTEST_MAIN(TestMasterPrint)
#include "tst_masterprint.moc"
