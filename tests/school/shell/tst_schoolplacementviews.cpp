// Windows that show placements follow their change count (school program): a lesson moved in the manual
// window shows at its new place in the timetable view and the master table once the user turns to them, with
// what the user had chosen there kept; windows tiled beside the one that wrote follow at once; the manual
// window's list no longer offers a lesson placed elsewhere. And the school's own writes of lessons besides
// the hand writes raise the count once.
#include <QtTest>

#include "school/dictionary/schoolconditionlist.h"
#include "school/engine/schoolautopk.h"
#include "school/manual/schoolmanplace.h"
#include "school/manual/schooltemptable.h"
#include "school/manual/schooltemptk.h"
#include "school/manual/ui/schoolfrmman.h"
#include "school/manual/ui/schoolmanualinstall.h"
#include "school/manual/ui/temptk.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/services.h"
#include "shell/ui/shellinstall.h"
#include "support/closedslots.h"
#include "support/handmoveviews.h"
#include "support/tempprogram.h"
#include "support/weekviews.h"

using namespace testing;

namespace
{

// Two classes of one group and a teacher; 数学 of 一班 placed Monday period 1, 英语 of 二班 Tuesday period
// 2, and two lessons of 一班 not placed yet. Seven periods a day.
struct School {
    TempProgram p{true, &school::odrixEdition()};
    int c1 = 0, c2 = 0, teacher = 0, math = 0, english = 0, fixed = 0;
    QList<int> unplaced;
    School()
    {
        p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 0, 2);
        c1 = add(QStringLiteral("zdban"), QStringLiteral("一班"));
        c2 = add(QStringLiteral("zdban"), QStringLiteral("二班"));
        p.exec(QStringLiteral("insert into zdpart (name, member) values ('初一', ?)"),
               {QStringLiteral(":%1:%2:").arg(c1).arg(c2)});
        teacher = add(QStringLiteral("zdteacher"), QStringLiteral("王老师"));
        math = lesson(c1, QStringLiteral("数学"), 1, 1);
        english = lesson(c2, QStringLiteral("英语"), 2, 2);
        fixed = lesson(c2, QStringLiteral("班会"), 5, 7, true);
        unplaced << lesson(c1, QStringLiteral("物理"), 0, 0) << lesson(c1, QStringLiteral("化学"), 0, 0);
        p.prompter.answerBy([](const QString &) { return platform::Prompter::AnswerYes; });
    }
    int add(const QString &table, const QString &name)
    {
        p.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (name) values (?)"), {name});
        return int(p.db.lastInsertId());
    }
    // A one-period lesson; placed when xq > 0; a fixed one (lx 3, conaid 0) when fixedLesson.
    int lesson(int banid, const QString &name, int xq, int jieno, bool fixedLesson = false)
    {
        p.exec(
            QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                           "times,flag,roomid,room,xq,jieno) values (?,?,?,?,1,?,?,'王老师',1,0,'A','','C',?,"
                           "0,'',?,?)")
                .arg(p.st.conb()),
            {fixedLesson ? 0 : 1, fixedLesson ? 3 : 1, QStringLiteral(":%1:").arg(banid),
             banid == c1 ? QStringLiteral("一班") : QStringLiteral("二班"), name, teacher, xq > 0 ? 1 : 0, xq,
             jieno});
        return int(p.db.lastInsertId());
    }
};

} // namespace

class tst_schoolplacementviews : public QObject
{
    Q_OBJECT
  private slots:
    void viewsFollowAHandMove();
    void viewsFollowTheWeek();
    void closedSlotsLookClosed();
    void writersRaiseTheCount_data();
    void writersRaiseTheCount();
};

void tst_schoolplacementviews::viewsFollowAHandMove()
{
    School u;
    HandMoveEdition<school::frmman> e;
    e.install = [](shell::Services &s) {
        school::installManual(s);
        school::installReports(s);
    };
    e.node = QStringLiteral("B%1").arg(u.c1); // 一班's grid
    e.periodsPerDay = 7;
    e.placeElsewhere = [](shell::AppState &st, const school::frmman &man, int conbid, int xq, int jieno) {
        return school::manChkconb(st, man.choice(), conbid, xq, jieno);
    };
    testing::viewsFollowAHandMove(u, e);
}

void tst_schoolplacementviews::viewsFollowTheWeek()
{
    School u;
    testing::viewsFollowTheWeek<school::frmman>(
        u,
        [](shell::Services &s) {
            school::installManual(s);
            school::installReports(s);
        },
        QStringLiteral("B%1").arg(u.c1));
}

// A slot the week does not have is closed in every grid, on screen and on paper, and cannot be taken for
// the evening that is switched on.
void tst_schoolplacementviews::closedSlotsLookClosed()
{
    School u;
    testing::closedSlotsLookClosed<school::frmman>(
        u,
        [](shell::Services &s) {
            school::installManual(s);
            school::installReports(s);
        },
        QStringLiteral("B%1").arg(u.c1));
}

// The school's own writes of lessons raise the count once when they are committed.
void tst_schoolplacementviews::writersRaiseTheCount_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("raised");
    QTest::newRow("automatic scheduling") << "autopk" << 1;
    QTest::newRow("deleting the fixed lessons") << "deleteFixed" << 1;
    QTest::newRow("clearing the decomposition") << "clearDecomposition" << 1;
    QTest::newRow("filling the temporary table") << "beginTempTable" << 1;
    QTest::newRow("the temporary table kept as it was") << "beginTempTableAgain" << 0;
    QTest::newRow("clearing the temporary table") << "clearTempTable" << 1;
}

void tst_schoolplacementviews::writersRaiseTheCount()
{
    QFETCH(QString, writer);
    QFETCH(int, raised);
    School u;
    const bool temporary = writer.contains(QLatin1String("Temp"));
    // The temporary table is made from a timetable with every lesson placed.
    if (temporary) u.p.exec(QStringLiteral("delete from %1 where flag=0").arg(u.p.st.conb()));
    if (writer == QLatin1String("beginTempTableAgain") || writer == QLatin1String("clearTempTable"))
        QVERIFY(school::beginTempTable(u.p.st));

    const quint64 before = u.p.st.placementChanges;
    if (writer == QLatin1String("autopk")) {
        QVERIFY(school::autopk(u.p.st, engine::RunContext{}));
    } else if (writer == QLatin1String("deleteFixed")) {
        QVERIFY(school::deleteCondition(u.p.st, QStringLiteral("P")));
        QCOMPARE(placeOf(u.p, u.fixed), qMakePair(0, 0));
    } else if (writer == QLatin1String("clearDecomposition")) {
        QVERIFY(school::clearDecomposition(u.p.st));
    } else if (writer.startsWith(QLatin1String("beginTempTable"))) {
        QVERIFY(school::beginTempTable(u.p.st));
    } else if (writer == QLatin1String("clearTempTable")) {
        school::TempTk dlg(u.p.st);
        dlg.Form_Load();
        dlg.cmd_Click(2);
        QCOMPARE(u.p.db.scalar(QStringLiteral("select count(*) from ") + u.p.st.conc()).toInt(), 0);
    }
    QCOMPARE(u.p.st.placementChanges, before + quint64(raised));
}

QTEST_MAIN(tst_schoolplacementviews)
#include "tst_schoolplacementviews.moc"
