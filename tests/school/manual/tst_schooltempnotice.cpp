// Swap notices: the temporary timetable of a class or teacher with moved periods marked, and the pages,
// two notices to a page with a line from each moved period's old place to its new one.
#include <QtTest>

#include "school/manual/schooltempnotice.h"
#include "school/manual/schooltemptk.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
// Each test builds its own program with the odrix edition and one timetable, so settings changed
// in one test do not reach the next.
struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    Fixture() { p.addTimetable("课表", 4, 3, 0, 0, 2); }
    int row(const QString &bans, const QString &banc, int jsid, int xq, int jieno, int w12 = 0)
    {
        // The lesson name is stored with spaces around it; the timetable test expects the cell to
        // show it without them.
        p.exec("insert into " + p.st.conc() +
                   " (conbid,lx,bans,banc,kid,lesson,jsid,teacher,flag,w12,roomid,room,xq,jieno) "
                   "values (1,1,?,?,1,' 语文 ',?,'王',1,?,0,'',?,?)",
               {bans, banc, jsid, w12, xq, jieno});
        // Returns the new row's concid by taking the largest one, so it relies on each insert
        // getting a larger id than the rows before it.
        return p.db.scalar("select max(concid) from " + p.st.conc()).toInt();
    }
};
} // namespace

class tst_schooltempnotice : public QObject
{
    Q_OBJECT
  private slots:
    void timetable_data()
    {
        QTest::addColumn<QString>("red");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QColor>("movedColour");
        QTest::addColumn<bool>("unmovedShown");
        // Empty strings leave TemDanRed and TemDanAll unset, so the defaults are tested: moved
        // periods are shown in red and unmoved lessons are shown too.
        QTest::newRow("defaults") << ""
                                  << "" << QColor(255, 0, 0) << true;
        QTest::newRow("black, moved only") << "0"
                                           << "1" << QColor(0, 0, 0) << false;
    }
    void timetable()
    {
        QFETCH(QString, red);
        QFETCH(QString, all);
        QFETCH(QColor, movedColour);
        QFETCH(bool, unmovedShown);
        Fixture f;
        if (!red.isEmpty()) f.p.settings->set("Option", "TemDanRed", red);
        if (!all.isEmpty()) f.p.settings->set("Option", "TemDanAll", all);
        // Row a is class 1's lesson at Monday period 1 in odd weeks (w12 = 1), so its cell carries
        // the (单) mark; it is the only row put in the log.
        const int a = f.row(":1:", "一班", 7, 1, 1, 1);
        // A combined lesson of classes 1 and 2 on Tuesday, left out of the log, so it counts as
        // unmoved and its cell is blank when only moved periods are shown.
        f.row(":1:2:", "一班,二班", 8, 2, 1);
        school::TempTkLog log;
        log.put(a, 3, 3, 1, 1, 1, 7);
        platform::GridModel g(8, 9);
        QString name;
        school::tempViewkcb(f.p.st, g, 0, 1, log, name);
        QCOMPARE(g.text(1, 2), QString("语文\r\n王(单)"));
        QCOMPARE(g.cellForeground(1, 2), movedColour);
        QCOMPARE(g.text(1, 3).isEmpty(), !unmovedShown);
        // The name comes from the banc of the last row read, not from the class that was asked
        // for.
        QCOMPARE(name, QString("一班,二班")); // the last row read
        // The arguments 1 and 8 ask for teacher 8's timetable, whose name comes back as 王.
        school::tempViewkcb(f.p.st, g, 1, 8, log, name);
        QCOMPARE(name, QString("王"));
    }

    void pages()
    {
        Fixture f;
        school::TempTkLog log;
        for (int ban = 1; ban <= 3; ++ban)
            log.put(f.row(QString(":%1:").arg(ban), "班", 0, 1, ban), 2, 2, 1, ban, ban, 0);
        const auto read = school::tempNotices(f.p.st, 0, {1, 2, 3}, log, QDate(2026, 3, 5));
        QVERIFY(read.ok());
        const platform::ReportDocument &doc = read.value();
        // Three notices at two to a page make two pages, and the second page holds one notice.
        QCOMPARE(doc.pageCount(), 2);
        const QStringList first = doc.page(0).dump();
        QCOMPARE(first.filter("text 1140 1197 班别：").size(), 1);
        QCOMPARE(first.filter("临 时 调 课 单").size(), 2);
        // One line per notice on the first page, each from a moved period's old place to its new
        // one.
        QCOMPARE(first.filter(QRegularExpression("^line ")).size(), 2);
        QCOMPARE(doc.page(1).dump().filter("临 时 调 课 单").size(), 1);
        f.p.settings->set("Option", "TemDanLine", "0");
        QVERIFY(school::tempNotices(f.p.st, 0, {1}, log, QDate(2026, 3, 5))
                    .value()
                    .page(0)
                    .dump()
                    .filter(QRegularExpression("^line "))
                    .isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_schooltempnotice)
#include "tst_schooltempnotice.moc"
