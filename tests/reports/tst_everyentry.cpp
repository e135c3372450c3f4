// Every class, teacher or room at once: the timetables and task books read for all of them together are
// those read for each alone, odd class lists, teachers and rooms included; the reads do not grow with the
// number printed; and the clerk's stop leaves no preview and no file, is never read as a success, and hands
// what was read to be freed aside.
#include <QListWidget>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "platform/freeelsewhere.h"
#include "platform/ui/gridwidget.h"
#include "platform/worddocument.h"
#include "reports/dwitem.h"
#include "reports/kcbprint.h"
#include "reports/kcbtext.h"
#include "reports/taskbook.h"
#include "reports/taskprint.h"
#include "reports/taskword.h"
#include "reports/ui/frmreport1.h"
#include "shell/dbread.h"
#include "shell/idlist.h"
#include "shell/kcbgrid.h"
#include "shell/termwork.h"
#include "support/builders.h"
#include "support/givendesk.h"
#include "support/progressrecorder.h"
#include "support/statementcount.h"
#include "support/tempprogram.h"

using namespace reports;

class tst_everyentry : public QObject
{
    Q_OBJECT
  private slots:
    void timetablesAsOneByOne_data();
    void timetablesAsOneByOne();
    void taskBooksAsOneByOne_data();
    void taskBooksAsOneByOne();
    void readsDoNotGrow();
    void stopLeavesNothing_data();
    void stopLeavesNothing();
    void stoppedWordBookWritesNoFile();
    void stoppedReadIsNoSuccess_data();
    void stoppedReadIsNoSuccess();
};

namespace
{

constexpr int Classes = 30;

// A timetable of 30 classes whose lessons and conditions hold odd class lists (a leading zero, a blank, an id
// 0, repeated ids, no frame, no list at all) and odd teachers and rooms (a text, a real, a number beyond 32
// bits, none).
void oddTimetable(testing::TempProgram &p)
{
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    for (int i = 1; i <= Classes; ++i)
        testing::addClass(p, QStringLiteral("班%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        testing::addRoom(p, QStringLiteral("室%1").arg(i), 40);
    static const char *const lists[] = {
        ":1:",  ":01:",    ": 2:",  ":1:0:2:", ":3:12:", ":12:3:",  ":30:", "1:2",     ":5:5:",
        ":-1:", ":2:x:4:", "::4::", ":3",      "",       ":7:8:9:", ":12:", ":1:2:3:", ":29:30:1:"};
    int k = 0;
    for (const char *list : lists) {
        testing::ConditionRow c;
        c.bans = QString::fromUtf8(list);
        c.banc = k % 3 == 0 ? QStringLiteral("班1、班2") : QStringLiteral(" 班%1 ").arg(k);
        c.kid = k % 4;
        c.lesson = QStringLiteral(" 课%1 ").arg(k % 5);
        c.lx = k % 3 == 2 ? 2 : 1;
        c.teacher = QStringLiteral("师%1").arg(k);
        c.jspw = k % 2 ? QStringLiteral("22") : QStringLiteral("1");
        testing::addCondition(p, c);
        for (int placed = 0; placed < 2; ++placed) {
            testing::LessonRow l;
            l.conaid = k + 1;
            l.lx = c.lx;
            l.bans = c.bans;
            l.banc = c.banc;
            l.lesson = c.lesson;
            l.jsid = 1 + k % 3;
            l.teacher = c.teacher;
            l.w12 = k % 3;
            l.js = 1 + k % 2;
            l.flag = placed == 0 || k % 4 == 0;
            l.roomid = k % 4;
            l.room = QStringLiteral("室%1").arg(k % 4);
            l.xq = 1 + k % 5;
            l.jieno = 1 + (k * 3 + placed) % 6;
            testing::addLesson(p, l);
        }
        ++k;
    }
    // A null list, and teachers and rooms held as no integer.
    p.exec(QStringLiteral("update %1 set bans=null where conbid=3").arg(p.st.conb()));
    p.exec(QStringLiteral("update %1 set bans=null where conaid=4").arg(p.st.cona()));
    // Courses and types that are no plain number order the conditions as the database orders them.
    p.exec(QStringLiteral("update %1 set kid='b' where conaid in (2,11)").arg(p.st.cona()));
    p.exec(QStringLiteral("update %1 set kid='A' where conaid=14").arg(p.st.cona()));
    p.exec(QStringLiteral("update %1 set kid=null where conaid in (6,16)").arg(p.st.cona()));
    p.exec(QStringLiteral("update %1 set kid=1.5 where conaid=10").arg(p.st.cona()));
    p.exec(QStringLiteral("update %1 set kid=-3 where conaid=17").arg(p.st.cona()));
    p.exec(QStringLiteral("update %1 set lx=null where conaid=3").arg(p.st.cona()));
    p.exec(QStringLiteral("update %1 set lx='x' where conaid=8").arg(p.st.cona()));
    p.exec(QStringLiteral("update %1 set jsid='x', roomid='x' where conbid=5").arg(p.st.conb()));
    p.exec(QStringLiteral("update %1 set jsid=2.5, roomid=1.5 where conbid=7").arg(p.st.conb()));
    p.exec(
        QStringLiteral("update %1 set jsid=4294967298, roomid=4294967297 where conbid=9").arg(p.st.conb()));
    p.exec(QStringLiteral("update %1 set jsid=null, roomid=null where conbid=11").arg(p.st.conb()));
}

// The ids asked for: every class, and ids no entity has or that odd lists seem to name.
QList<int> askedIds()
{
    QList<int> ids{0, -1, Classes + 1};
    for (int i = 1; i <= Classes; ++i)
        ids << i;
    return ids;
}

// The texts and font sizes of a grid's lesson cells.
QStringList cellsOf(const platform::GridModel &g)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            out << QStringLiteral("%1,%2 %3 %4").arg(r).arg(c).arg(g.text(r, c)).arg(g.cellFont(r, c).size);
    return out;
}

double elevenPoints(const platform::Settings *)
{
    return 11;
}

platform::GridModel weekGrid(const shell::AppState &st)
{
    platform::GridModel g;
    g.setWidth(7000);
    g.setHeight(4000);
    shell::setkcbgrid(g, st, -1);
    return g;
}

// A progress window that stops at its at-th turn and gives a turn at every point.
struct StoppingRecorder : testing::ProgressRecorder {
    bool yieldAtEveryPoint() const override { return true; }
};

} // namespace

void tst_everyentry::timetablesAsOneByOne_data()
{
    QTest::addColumn<bool>("school");
    QTest::newRow("marks") << false;
    QTest::newRow("trimmed names, no marks, a cell font") << true;
}

void tst_everyentry::timetablesAsOneByOne()
{
    QFETCH(bool, school);
    testing::TempProgram p;
    oddTimetable(p);
    p.exec(QStringLiteral("update %1 set jsid=-1, roomid=-1 where conbid=13").arg(p.st.conb()));
    const KcbStyle style = school ? KcbStyle{false, true, &elevenPoints} : KcbStyle();
    const QList<int> ids = askedIds();
    for (int lb = 0; lb < 3; ++lb) {
        const shell::Read<QHash<int, KcbCells>> all = readKcbCells(p.st, lb, ids, style);
        QVERIFY(all.ok());
        int nonEmpty = 0;
        for (const int id : ids) {
            platform::GridModel one = weekGrid(p.st);
            QVERIFY(viewkcb(p.st, one, lb, id, style));
            platform::GridModel together = weekGrid(p.st);
            fillkcb(p.st, together, all.value().value(id), style);
            QCOMPARE(cellsOf(together), cellsOf(one));
            if (all.value().contains(id)) ++nonEmpty;
        }
        QVERIFY(nonEmpty >= 3);
    }
}

void tst_everyentry::taskBooksAsOneByOne_data()
{
    QTest::addColumn<bool>("trimmedMatch");
    QTest::addColumn<bool>("weeks");
    QTest::newRow("trimmed") << true << false;
    QTest::newRow("as stored, with weeks") << false << true;
}

void tst_everyentry::taskBooksAsOneByOne()
{
    QFETCH(bool, trimmedMatch);
    QFETCH(bool, weeks);
    testing::TempProgram p;
    oddTimetable(p);
    if (weeks) p.settings->set(QStringLiteral("Option"), QStringLiteral("TastWeeks"), QStringLiteral("1"));
    const QList<int> ids = askedIds();
    const shell::Read<QList<TaskBook>> all = readTaskBooks(p.st, ids, trimmedMatch);
    QVERIFY(all.ok());
    QCOMPARE(all.value().size(), ids.size());
    for (int k = 0; k < ids.size(); ++k) {
        const shell::Read<TaskBook> one = readTaskBook(p.st, ids.at(k), trimmedMatch);
        QVERIFY(one.ok());
        const TaskBook &a = all.value().at(k), &b = one.value();
        QCOMPARE(a.cls.found, b.cls.found);
        QCOMPARE(a.cls.line1(), b.cls.line1());
        QCOMPARE(a.cls.line2(), b.cls.line2());
        QCOMPARE(a.rows, b.rows);
        QCOMPARE(a.lessons.size(), b.lessons.size());
        for (int i = 0; i < a.lessons.size(); ++i) {
            const TaskLesson &x = a.lessons.at(i), &y = b.lessons.at(i);
            QCOMPARE(QList<int>({x.xq, x.jieno, x.js}), QList<int>({y.xq, y.jieno, y.js}));
            QCOMPARE(x.text, y.text);
            QCOMPARE(x.room, y.room);
        }
    }
    // The pages drawn from the books read together are those drawn from each alone.
    platform::GridModel g;
    const platform::ReportDocument doc = printrws(p.st, g, shell::IdList::text({1, 2, 3, 12})).value();
    QCOMPARE(doc.pageCount(), 4);
    for (int k = 0; k < 4; ++k) {
        platform::ReportPage page;
        QVERIFY(drawTaskPage(p.st, g, QList<int>{1, 2, 3, 12}.at(k), page));
        QCOMPARE(doc.page(k).dump(), page.dump());
    }
}

void tst_everyentry::readsDoNotGrow()
{
    // The lessons are read once for the whole selection: 3 entries or 30 run the same statements on the
    // lesson tables, and the task book on the classes' own table too.
    testing::TempProgram p;
    oddTimetable(p);
    auto printed = [&p](int lb, int n) {
        QStringList entries;
        for (int i = 1; i <= n; ++i)
            entries << dwitem(QStringLiteral("班%1").arg(i), i);
        platform::GridModel g = weekGrid(p.st);
        QString tag;
        testing::StatementCount count(p.db, p.st.conb());
        [&] { QVERIFY(printkcb(p.st, g, tag, lb, entries, QDate(2001, 3, 5)).ok()); }();
        return count.statements();
    };
    for (int lb = 0; lb < 3; ++lb) {
        QVERIFY(printed(lb, 3) > 0);
        QCOMPARE(printed(lb, 30), printed(lb, 3));
    }
    auto books = [&p](const QString &table, int n) {
        QList<int> ids;
        for (int i = 1; i <= n; ++i)
            ids << i;
        platform::GridModel g;
        testing::StatementCount count(p.db, table);
        [&] { QVERIFY(printrws(p.st, g, shell::IdList::text(ids)).ok()); }();
        return count.statements();
    };
    for (const QString &table :
         {p.st.cona(), p.st.conb(), QStringLiteral("zdroom"), QStringLiteral("zdban")}) {
        QVERIFY(books(table, 3) > 0);
        QCOMPARE(books(table, 30), books(table, 3));
    }
}

void tst_everyentry::stopLeavesNothing_data()
{
    QTest::addColumn<int>("command"); // the view's popup command
    QTest::addColumn<int>("stopAt");
    QTest::newRow("print, while reading") << 7 << 3;
    QTest::newRow("print, while drawing") << 7 << 40;
    QTest::newRow("task book, while reading") << 6 << 3;
    QTest::newRow("task book, while drawing") << 6 << 100;
}

void tst_everyentry::stopLeavesNothing()
{
    QFETCH(int, command);
    QFETCH(int, stopAt);
    testing::TempProgram p;
    oddTimetable(p);
    frmReport1 w(p.st);
    w.resize(900, 600);
    int reports = 0;
    w.showReport = [&reports](const platform::ReportDocument &) { ++reports; };
    int yields = 0;
    int at = stopAt;
    w.progressWindow = [&yields, &at]() -> std::unique_ptr<shell::Progress> {
        auto r = std::make_unique<StoppingRecorder>();
        r->stopAt = at;
        r->onYield = [&yields](int n) { yields = n; };
        return r;
    };
    w.tab1->setCurrentIndex(0);
    w.List[0]->setCurrentRow(0);
    w.VIEW1_Click(0);
    const QStringList shown = cellsOf(w.fgrid->grid());
    const QString tag = w.tag();
    w.List[0]->selectAll();

    w.VIEW1_Click(command);
    QCOMPARE(yields, stopAt);
    QCOMPARE(reports, 0);
    QVERIFY(p.prompter.texts().isEmpty());
    QCOMPARE(cellsOf(w.fgrid->grid()), shown);
    QCOMPARE(w.tag(), tag);

    // Not stopped, the same command shows its preview.
    at = 0;
    w.VIEW1_Click(command);
    QCOMPARE(reports, 1);
    QVERIFY(yields > stopAt);
}

void tst_everyentry::stoppedWordBookWritesNoFile()
{
    testing::TempProgram p;
    oddTimetable(p);
    testing::GivenDesk given;
    given.path = p.path(QStringLiteral("任务书.odt"));
    for (const int stopAt : {1, 5}) {
        int yields = 0;
        auto make = [&yields, stopAt]() -> std::unique_ptr<shell::Progress> {
            auto r = std::make_unique<StoppingRecorder>();
            r->stopAt = stopAt;
            r->onYield = [&yields](int n) { yields = n; };
            return r;
        };
        QCOMPARE(wordrws(p.st, 1, given.desk(), make), platform::ExportOutcome::Cancelled);
        QCOMPARE(yields, stopAt);
        QVERIFY(given.suggested.isEmpty());
        QVERIFY(!QFile::exists(given.path));
        QVERIFY(p.prompter.texts().isEmpty());
    }
}

void tst_everyentry::stoppedReadIsNoSuccess_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<bool>("handsAside"); // what it read, when stopped
    QTest::newRow("timetables of classes") << 0 << true;
    QTest::newRow("timetables of teachers") << 1 << true;
    QTest::newRow("timetables of rooms") << 2 << true;
    QTest::newRow("task books") << 3 << true;
    QTest::newRow("task book pages") << 4 << true;
    QTest::newRow("timetable pages") << 5 << true;
    QTest::newRow("task book for the word processor") << 6 << false; // one class's
}

void tst_everyentry::stoppedReadIsNoSuccess()
{
    // Stopped at its first turn or at its last, every read of the whole term hands back a result that says
    // so: a caller that asks only whether it went well shows nothing, and telling it says nothing.
    QFETCH(int, read);
    QFETCH(bool, handsAside);
    testing::TempProgram p;
    oddTimetable(p);
    QList<int> ids;
    QStringList entries;
    for (int i = 1; i <= Classes; ++i) {
        ids << i;
        entries << dwitem(QStringLiteral("班%1").arg(i), i);
    }
    auto run = [&](int stopAt, int &turns) {
        turns = 0;
        shell::TermWork work(
            [&turns, stopAt]() -> std::unique_ptr<shell::Progress> {
                auto r = std::make_unique<StoppingRecorder>();
                r->stopAt = stopAt;
                r->onYield = [&turns](int n) { turns = n; };
                return r;
            },
            QStringLiteral("正在打印课表，请稍候..."));
        platform::GridModel g = weekGrid(p.st);
        QString tag;
        platform::WordDocument doc;
        switch (read) {
        case 0:
        case 1:
        case 2:
            return readKcbCells(p.st, read, ids, {}, &work).result();
        case 3:
            return readTaskBooks(p.st, ids, true, &work).result();
        case 4:
            return printrws(p.st, g, shell::IdList::text(ids), &work).result();
        case 5:
            return printkcb(p.st, g, tag, 0, entries, QDate(2001, 3, 5), {}, &work).result();
        default:
            return buildTaskDocument(p.st, 1, doc, nullptr, &work);
        }
    };
    int turns = 0;
    const platform::DbResult whole = run(0, turns);
    QVERIFY(whole.ok());
    QVERIFY(!whole.stopped());
    QVERIFY(turns > 1);
    const int last = turns;
    for (const int stopAt : {1, last}) {
        // What a read of the whole term gathered is longer to free than a turn: a stop hands it aside.
        const int handed = platform::freeing::handings;
        const platform::DbResult stopped = run(stopAt, turns);
        QCOMPARE(turns, stopAt);
        if (handsAside) QVERIFY(platform::freeing::handings > handed);
        QVERIFY(stopped.stopped());
        QVERIFY(!stopped.ok());
        shell::warnFailure(p.st, taskBookReadFailed(), stopped);
        QVERIFY(p.prompter.texts().isEmpty());
    }
}

QTEST_MAIN(tst_everyentry)
#include "tst_everyentry.moc"
