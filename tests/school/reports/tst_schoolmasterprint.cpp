// School master-table prints: the full table in two half weeks with its rows a page, merge and font options
// and page layout, Sunday in a third table when it is taught; the simplified table with its markers, 20
// entities a page and Sunday kept.
#include <QtTest>

#include "reports/zbgrid.h"
#include "school/reports/schoolzbprint.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/weekshape.h"
#include "support/tempprogram.h"

namespace
{

// Fixture for the print tests. It builds a timetable whose Sunday mask is stored both in the info
// row (day7) and in the applied WeekShape, and sets the school name. Grid g gets its head rows
// from setkcbhead and one row per entity from row 2, named 班1, 班2 and so on in column 0. g1 stays
// empty and is passed to the print calls as their second grid.
struct Table {
    testing::TempProgram p{true, &school::odrixEdition()};
    platform::GridModel g;
    platform::GridModel g1;
    explicit Table(int entities, const QString &sunday = "000")
    {
        p.addTimetable(QStringLiteral("总表"), 4, 4, 0, 0, 2);
        p.exec(QString("update info set day7=? where kbid=%1").arg(p.st.kbid), {sunday});
        shell::WeekShape week = shell::WeekShape::of(p.st);
        week.days[7] = sunday;
        week.applyTo(p.st);
        p.st.schoolname = QStringLiteral("一中");
        reports::setkcbhead(g, p.st, 0);
        // Two header rows come before the entity rows, so entity k sits in row 2 + k.
        g.setRows(2 + entities);
        for (int k = 0; k < entities; ++k)
            g.setText(2 + k, 0, QStringLiteral("班%1").arg(k + 1));
    }
};

} // namespace

class tst_schoolmasterprint : public QObject
{
    Q_OBJECT
  private slots:
    void empty();
    void full();
    void fullPages_data();
    void fullPages();
    void fullSunday_data();
    void fullSunday();
    void simplified();
};

// With no entity rows, both the full and the simplified print return false. The full print prompts
// that there is no timetable to output.
void tst_schoolmasterprint::empty()
{
    Table t(0);
    platform::ReportDocument doc;
    QVERIFY(!school::schoolPrintzb(t.g, t.g1, t.p.st, 0, QDate(2001, 3, 5), doc));
    QCOMPARE(t.p.prompter.last(), QStringLiteral("没有需要输出的课表！"));
    QVERIFY(!school::schoolPrintjb(t.g, t.g1, t.p.st, 0, QDate(2001, 3, 5), doc));
}

// One class printed as kind 1 gives the teacher title and corner. A stored font size of 7 prints
// at 9, and the padded Thursday text prints trimmed.
void tst_schoolmasterprint::full()
{
    Table t(1);
    t.p.settings->set("Option", "kbfontsize", "7");
    t.g.setText(2, 1, QStringLiteral("语文"));     // Monday 1
    t.g.setText(2, 2, QStringLiteral("语文"));     // Monday 2
    t.g.setText(2, 25, QStringLiteral("  数学 ")); // Thursday 1
    platform::ReportDocument doc;
    QVERIFY(school::schoolPrintzb(t.g, t.g1, t.p.st, 1, QDate(2001, 3, 5), doc));
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.orientation(), platform::ReportDocument::Landscape);
    const QStringList ops = doc.page(0).dump();
    // The dump and ops() list the same operations in the same order, so an index found in the dump
    // picks the matching ReportOp.
    const QList<int> grids = [&] {
        QList<int> out;
        for (int i = 0; i < ops.size(); ++i)
            if (ops[i].startsWith("grid ")) out << i;
        return out;
    }();
    // The week prints as two tables. The first opens on Monday and the second on Thursday, as the
    // header texts checked below show.
    QCOMPARE(grids.size(), 2);
    const platform::ReportOp &up = doc.page(0).ops().at(grids[0]);
    const platform::ReportOp &down = doc.page(0).ops().at(grids[1]);
    const double h = up.box.height();
    QCOMPARE(up.box.topLeft(), QPointF(399, 1425));
    // The second table starts 20 units below the bottom of the first, since its top is 1425 + h +
    // 20.
    QCOMPARE(down.box.topLeft(), QPointF(399, 1425 + h + 20));
    QCOMPARE(up.box.width(), 15500.0);
    // The three rows are the two header rows and the one class.
    QCOMPARE(up.grid->rows(), 3);
    QCOMPARE(up.grid->rowHeight(2), 800);
    QCOMPARE(up.grid->text(2, 0), QStringLiteral("班1"));
    QCOMPARE(up.grid->text(2, 1), QStringLiteral("语文"));
    QCOMPARE(up.grid->text(0, 1), QStringLiteral("星    期    一"));
    QCOMPARE(up.grid->cellFont(2, 1).size, 9.0);
    QCOMPARE(down.grid->text(2, 1), QStringLiteral("数学"));
    QCOMPARE(down.grid->text(0, 1), QStringLiteral("星    期    四"));
    QCOMPARE(down.grid->text(1, 0), QStringLiteral("教师\\星期节次"));
    // Merging is on by default, and zbmerge "0" turns it off in the second print.
    QCOMPARE(up.grid->mergeCells(), platform::MergeMode::RestrictRows);
    QVERIFY(ops.contains("font 黑体 18 bold"));
    // "总表" is 2 full-width characters: ((47 - 2) / 2 + 4.4) units.
    QVERIFY(ops.contains(QString("text %1 855 总表").arg(platform::units(26.9))));
    QVERIFY(ops.contains("text 399 1140 教师课程总表"));
    QVERIFY(ops.contains(QString("text %1 1140 制表日期：2001年03月05日").arg(platform::units(44.4))));
    // The school-name line sits 20 below the second table's bottom, which is 1425 + 2h + 20, so
    // its y is 1425 + 2h + 40.
    QVERIFY(ops.contains(
        QString("text %1 %2 制表：一中").arg(platform::units(50 - 5 + 4.4)).arg(1425 + 2 * h + 40)));
    QVERIFY(ops.contains(QString("text %1 10830 第1页  共1页").arg(platform::units((52 - 6) / 2.0 + 4.4))));

    t.p.settings->set("Option", "zbmerge", "0");
    t.p.settings->set("Option", "kbfontsize", "10.5");
    platform::ReportDocument doc2;
    school::schoolPrintzb(t.g, t.g1, t.p.st, 1, QDate(2001, 3, 5), doc2);
    // The same index as in the first print is reused, which relies on both pages listing their
    // operations in the same order.
    const platform::ReportOp &g2 = doc2.page(0).ops().at(grids[0]);
    QVERIFY(g2.grid->mergeCells() != platform::MergeMode::RestrictRows);
    QCOMPARE(g2.grid->cellFont(2, 1).size, 10.5);
}

// The zkcbrecs option sets the entities a page, and "-" leaves it unset. Without a valid count of
// at least 5, the print uses 5 a page. For example, 6 entities give pages of 5 and 1.
void tst_schoolmasterprint::fullPages_data()
{
    QTest::addColumn<int>("entities");
    QTest::addColumn<QString>("recs");
    QTest::addColumn<int>("pages");
    QTest::newRow("a multiple of the default 5") << 10 << "-" << 2;
    QTest::newRow("one more") << 6 << "-" << 2;
    QTest::newRow("20 a page") << 20 << "20" << 1;
    // A count the options form would refuse prints the default 5 a page rather than nothing.
    QTest::newRow("no number: 5 a page") << 6 << "abc" << 2;
    QTest::newRow("0: 5 a page") << 6 << "0" << 2;
    QTest::newRow("below 5: 5 a page") << 6 << "3" << 2;
}

void tst_schoolmasterprint::fullPages()
{
    QFETCH(int, entities);
    QFETCH(QString, recs);
    QFETCH(int, pages);
    Table t(entities);
    if (recs != "-") t.p.settings->set("Option", "zkcbrecs", recs);
    platform::ReportDocument doc;
    QVERIFY(school::schoolPrintzb(t.g, t.g1, t.p.st, 0, QDate(2001, 3, 5), doc));
    QCOMPARE(doc.pageCount(), pages);
    if (pages == 2) {
        const QStringList ops = doc.page(1).dump();
        const platform::ReportOp &pic = doc.page(1).ops().at(ops.indexOf(QRegularExpression("^grid .*")));
        // The second page holds the entities after the first five, so 10 entities give 2 + 5 = 7
        // rows, starting with 班6.
        QCOMPARE(pic.grid->rows(), 2 + entities - 5);
        QCOMPARE(pic.grid->text(2, 0), QStringLiteral("班6"));
        QVERIFY(
            ops.contains(QString("text %1 10830 第2页  共2页").arg(platform::units((52 - 6) / 2.0 + 4.4))));
    }
}

// Any taught part of Sunday, morning or evening, adds a third table. An all-zero mask keeps two.
void tst_schoolmasterprint::fullSunday_data()
{
    QTest::addColumn<QString>("sunday");
    QTest::addColumn<int>("tables");
    QTest::newRow("Monday to Friday") << "000" << 2;
    QTest::newRow("Sunday morning") << "100" << 3;
    QTest::newRow("Sunday evening") << "001" << 3;
}

void tst_schoolmasterprint::fullSunday()
{
    // A full page of five classes with a lesson on the last day taught: on Sunday it prints in a third
    // table, and the three tables end where two end without it, above the page line; up to Friday the
    // page keeps its two tables.
    QFETCH(QString, sunday);
    QFETCH(int, tables);
    Table t(5, sunday);
    // With 8 columns a day, the first period of the last day is column (lastDay - 1) * 8 + 1. That
    // is 49 for Sunday and 33 for Friday.
    const int lastDay = tables == 3 ? 7 : 5;
    for (int k = 0; k < 5; ++k)
        t.g.setText(2 + k, (lastDay - 1) * 8 + 1, QStringLiteral("周末课%1").arg(k + 1));
    platform::ReportDocument doc;
    QVERIFY(school::schoolPrintzb(t.g, t.g1, t.p.st, 0, QDate(2001, 3, 5), doc));
    QCOMPARE(doc.pageCount(), 1);
    QList<platform::ReportOp> pics;
    for (const platform::ReportOp &op : doc.page(0).ops())
        if (op.kind == platform::ReportOp::Grid) pics << op;
    QCOMPARE(pics.size(), tables);
    const platform::ReportOp &last = pics.last();
    // In the Sunday table Sunday opens at column 1. Friday is the second day of the Thursday
    // table, so its first period is column 8 + 1.
    const int col = tables == 3 ? 1 : 8 + 1;
    QCOMPARE(last.grid->text(0, col),
             tables == 3 ? QStringLiteral("星    期    天") : QStringLiteral("星    期    五"));
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(last.grid->text(2 + k, 0), QStringLiteral("班%1").arg(k + 1));
        QCOMPARE(last.grid->text(2 + k, col), QStringLiteral("周末课%1").arg(k + 1));
    }
    const double h = pics[0].box.height();
    for (int i = 0; i < tables; ++i)
        QCOMPARE(pics[i].box.top(), 1425 + i * (h + 20));
    // The Sunday table is only as wide as its content, while the half-week tables keep the full
    // width of 15500.
    QCOMPARE(last.box.width(), tables == 3 ? double(last.grid->contentWidth()) : 15500.0);
    // Two tables of five rows of 800 twips end at 1425 + 2 (615 + 4000) + 20: three end no lower.
    const double bottom = last.box.bottom();
    // The bound is two tables of header rows plus five 800-high rows with one 20 gap between them,
    // plus 2 of slack.
    QVERIFY2(bottom <= 1425 + 2 * (pics[0].grid->rowHeight(0) + pics[0].grid->rowHeight(1) + 4000) + 20 + 2,
             qPrintable(QString::number(bottom)));
    const QStringList ops = doc.page(0).dump();
    QVERIFY(
        ops.contains(QString("text %1 %2 制表：一中").arg(platform::units(50 - 5 + 4.4)).arg(bottom + 20)));
    QVERIFY(ops.contains(QString("text %1 10830 第1页  共1页").arg(platform::units((52 - 6) / 2.0 + 4.4))));
}

// Kind 2 gives the room title. The zkjb marker replaces any cell with visible text, and a cell of
// blanks prints empty. All seven days, Sunday included, share one table of 57 columns. At 20
// entities a page, the 21 entities fill 22 rows on page 1 and 3 on page 2.
void tst_schoolmasterprint::simplified()
{
    Table t(21, "100"); // teaches on Sunday
    t.p.settings->set("Option", "zkjb", "★");
    t.g.setText(2, 1, QStringLiteral("语文"));
    t.g.setText(3, 2, QStringLiteral("   "));           // blanks only: free
    t.g.setText(22, 6 * 8 + 1, QStringLiteral("体育")); // entity 21, Sunday 1
    platform::ReportDocument doc;
    QVERIFY(school::schoolPrintjb(t.g, t.g1, t.p.st, 2, QDate(2001, 3, 5), doc));
    QCOMPARE(doc.pageCount(), 2);
    const QStringList p1 = doc.page(0).dump();
    const platform::ReportOp &pic1 = doc.page(0).ops().at(p1.indexOf(QRegularExpression("^grid .*")));
    QCOMPARE(pic1.grid->rows(), 22);
    QCOMPARE(pic1.grid->cols(), 7 * 8 + 1);
    QCOMPARE(pic1.grid->text(2, 1), QStringLiteral("★"));
    QCOMPARE(pic1.grid->text(3, 2), QString());
    // The simplified table starts at units(4.4) from the left, at the same top as the full print.
    QCOMPARE(pic1.box.topLeft(), QPointF(platform::units(4.4), 1425));
    QVERIFY(p1.contains("text 1254 1140 课室课程总表(简表)"));
    QVERIFY(p1.contains(QString("text %1 1140 制表日期：2001年03月05日").arg(platform::units(43.4))));
    QVERIFY(p1.contains(QString("text %1 855 总表").arg(platform::units((49 - 2) / 2.0 + 4.4))));
    const QStringList p2 = doc.page(1).dump();
    const platform::ReportOp &pic2 = doc.page(1).ops().at(p2.indexOf(QRegularExpression("^grid .*")));
    QCOMPARE(pic2.grid->rows(), 3);
    QCOMPARE(pic2.grid->text(2, 0), QStringLiteral("班21"));
    // The second page's grid is filled only from its own entities, so no cell of page 1 carries
    // over.
    QCOMPARE(pic2.grid->text(2, 1), QString()); // nothing of page 1 carries over
    QCOMPARE(pic2.grid->text(2, 6 * 8 + 1), QStringLiteral("★"));
    QVERIFY(p2.contains(QString("text %1 10830 第2页  共2页").arg(platform::units((52 - 6) / 2.0 + 4.4))));
}

QTEST_GUILESS_MAIN(tst_schoolmasterprint)
#include "tst_schoolmasterprint.moc"
