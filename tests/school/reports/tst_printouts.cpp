// Every printout of both programs: the name it is offered under as a file and carries as its title, and the
// frame of each of its tables, which stands on the table's own cells.
#include <QtTest>
#include <functional>

#include "manual/roomprint.h"
#include "reports/dwitem.h"
#include "reports/kcbprint.h"
#include "reports/taskprint.h"
#include "reports/zbgrid.h"
#include "reports/zbprint.h"
#include "school/manual/schooltempnotice.h"
#include "school/manual/schooltemptk.h"
#include "school/reports/schoolkcbprint.h"
#include "school/reports/schoolzbprint.h"
#include "school/shell/odrixedition.h"
#include "shell/kcbgrid.h"
#include "support/builders.h"
#include "support/pagepixels.h"
#include "support/tempprogram.h"

using platform::GridModel;
using platform::ReportDocument;
using reports::dwitem;

namespace
{
// A fixed day passed as the date argument of every printout below, so each run builds the same
// document whatever the clock says.
const QDate Today(2026, 3, 5);

// A printout made in a program with its timetable open.
using Print = std::function<ReportDocument(testing::TempProgram &p)>;

// The timetable view's grid as the window lays it out.
GridModel shownGrid(const shell::AppState &st)
{
    GridModel g;
    g.setFixedCols(2);
    g.setWidth(7000);
    g.setHeight(5000);
    // Lays the grid out from the open timetable, as the timetable view does; the -1 is passed as
    // it stands.
    shell::setkcbgrid(g, st, -1);
    // Column 2 is the first column past the two fixed ones set above, so the printout carries at
    // least one cell with a lesson in it next to empty ones.
    g.setText(1, 2, QStringLiteral("高数"));
    return g;
}

// A master table of two classes.
GridModel masterTable(const shell::AppState &st)
{
    GridModel g;
    // The head comes from setkcbhead for kind 0. Growing the grid to four rows leaves rows 2 and 3
    // for the two classes, named in column 0.
    reports::setkcbhead(g, st, 0);
    g.setRows(4);
    g.setText(2, 0, QStringLiteral("班1"));
    g.setText(3, 0, QStringLiteral("班2"));
    return g;
}

using Master = bool (*)(const GridModel &, GridModel &, shell::AppState &, int, const QDate &,
                        ReportDocument &, shell::TermWork *);

// Wraps any master-table printer with this shared signature into a Print. The grid from
// masterTable is read-only input and g1 is an empty working grid. The TermWork pointer is null,
// and the printer's bool result is dropped; only the document is checked.
Print master(Master print, int kind)
{
    // print and kind are captured by value because the lambda is stored in the test data and runs
    // after master() has returned.
    return [print, kind](testing::TempProgram &p) {
        GridModel g1;
        ReportDocument doc;
        print(masterTable(p.st), g1, p.st, kind, Today, doc, nullptr);
        return doc;
    };
}

} // namespace

// Lets the std::function type stand in a QTest data column.
Q_DECLARE_METATYPE(Print)

class tst_printouts : public QObject
{
    Q_OBJECT
  private slots:
    void namedAndFramed_data();
    void namedAndFramed();
};

void tst_printouts::namedAndFramed_data()
{
    // school picks the edition the program runs under: false is no edition, true is the school
    // edition. name is the file name the document offers, which is also its title.
    QTest::addColumn<bool>("school");
    QTest::addColumn<Print>("print");
    QTest::addColumn<QString>("name");

    QTest::newRow("ulvix: the class shown") << false << Print([](testing::TempProgram &p) {
        GridModel g = shownGrid(p.st);
        return reports::curprint(p.st, g, dwitem(QStringLiteral("计算机1班"), 1), 0, Today);
    }) << QStringLiteral("班级课表-计算机1班");
    // Each character a file name cannot hold becomes an underscore, so "王/李:老师?" turns into
    // "王_李_老师_".
    QTest::newRow("ulvix: a teacher shown, a name no file can hold")
        << false << Print([](testing::TempProgram &p) {
               GridModel g = shownGrid(p.st);
               return reports::curprint(p.st, g, dwitem(QStringLiteral("王/李:老师?"), 1), 1, Today);
           })
        << QStringLiteral("教师课表-王_李_老师_");
    // With several entries chosen, the name keeps the first and adds the count: three classes give
    // "计算机1班等3个班级".
    QTest::newRow("ulvix: the classes chosen") << false << Print([](testing::TempProgram &p) {
        GridModel g = shownGrid(p.st);
        QString tag;
        const QStringList entries{dwitem(QStringLiteral("计算机1班"), 1),
                                  dwitem(QStringLiteral("计算机2班"), 2),
                                  dwitem(QStringLiteral("计算机3班"), 3)};
        return reports::printkcb(p.st, g, tag, 0, entries, Today).value();
    }) << QStringLiteral("班级课表-计算机1班等3个班级");
    QTest::newRow("ulvix: the task book") << false << Print([](testing::TempProgram &p) {
        // The task book is asked for by member list, so the class is added first and its id
        // wrapped as ":id:".
        const int a = testing::addClass(p, QStringLiteral("计算机1班"));
        GridModel g1;
        return reports::printrws(p.st, g1, QStringLiteral(":%1:").arg(a)).value();
    }) << QStringLiteral("教学任务书-计算机1班");
    // The master tables carry the timetable's name after the dash, the one namedAndFramed gives to
    // addTimetable.
    QTest::newRow("ulvix: the simplified master table")
        << false << master(reports::printjb, 0) << QStringLiteral("班别课程总表(简表)-2026春季课表");
    QTest::newRow("ulvix: the full master table") << false << Print([](testing::TempProgram &p) {
        GridModel g1;
        ReportDocument doc;
        reports::printzb(masterTable(p.st), g1, p.st, 1, reports::ZbPaper(), Today, doc);
        return doc;
    }) << QStringLiteral("教师课程总表-2026春季课表");
    QTest::newRow("ulvix: the room in the manual window") << false << Print([](testing::TempProgram &p) {
        return manual::roomTimetable(p.st, shownGrid(p.st), QStringLiteral("A101"), Today);
    }) << QStringLiteral("课室课表-A101");

    QTest::newRow("odrix: the room shown") << true << Print([](testing::TempProgram &p) {
        GridModel g = shownGrid(p.st);
        return school::schoolCurprint(p.st, g, dwitem(QStringLiteral("实验室"), 1), 2, Today);
    }) << QStringLiteral("课室课表-实验室");
    QTest::newRow("odrix: the teachers chosen") << true << Print([](testing::TempProgram &p) {
        GridModel g = shownGrid(p.st);
        QString tag;
        const QStringList entries{dwitem(QStringLiteral("王老师"), 1), dwitem(QStringLiteral("李老师"), 2)};
        return school::schoolPrintkcb(p.st, g, tag, 1, entries, Today).value();
    }) << QStringLiteral("教师课表-王老师等2位教师");
    QTest::newRow("odrix: the simplified master table")
        << true << master(school::schoolPrintjb, 2) << QStringLiteral("课室课程总表(简表)-2026春季课表");
    QTest::newRow("odrix: the full master table") << true << Print([](testing::TempProgram &p) {
        GridModel g1;
        ReportDocument doc;
        school::schoolPrintzb(masterTable(p.st), g1, p.st, 0, Today, doc);
        return doc;
    }) << QStringLiteral("班别课程总表-2026春季课表");
    QTest::newRow("odrix: a class in the manual window") << true << Print([](testing::TempProgram &p) {
        return manual::roomTimetable(p.st, shownGrid(p.st), QStringLiteral("高一1班"), Today,
                                     shell::timetableTitle(0));
    }) << QStringLiteral("班级课表-高一1班");
    QTest::newRow("odrix: the swap notices") << true << Print([](testing::TempProgram &p) {
        // One row in the temporary table, for teacher 7 named "王", and one log entry for that row
        // (the largest concid). The notices for teacher 7 are then named after that teacher.
        p.exec("insert into " + p.st.conc() +
               " (conbid,lx,bans,banc,kid,lesson,jsid,teacher,flag,w12,roomid,room,xq,jieno) "
               "values (1,1,':1:','高一1班',1,'语文',7,'王',1,0,0,'',1,1)");
        school::TempTkLog log;
        log.put(p.db.scalar("select max(concid) from " + p.st.conc()).toInt(), 2, 2, 1, 1, 1, 7);
        return school::tempNotices(p.st, 1, {7}, log, Today).value();
    }) << QStringLiteral("临时调课单-王");
}

void tst_printouts::namedAndFramed()
{
    QFETCH(bool, school);
    QFETCH(Print, print);
    QFETCH(QString, name);
    // Each row starts in a fresh program, so rows that add classes or temporary rows cannot leak
    // into one another.
    testing::TempProgram p(true, school ? &school::odrixEdition() : nullptr);
    p.addTimetable(QStringLiteral("2026春季课表"), 4, 3, 0, 18, 2);
    const ReportDocument doc = print(p);
    // An empty document would pass the frame check trivially, so at least one page is required
    // first.
    QVERIFY(doc.pageCount() > 0);
    QCOMPARE(doc.name(), name);
    // framesOff lists every frame found out of place; the joined list becomes the failure message,
    // so a failing row names each fault.
    const QStringList off = testing::framesOff(doc);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
}

QTEST_MAIN(tst_printouts)
#include "tst_printouts.moc"
