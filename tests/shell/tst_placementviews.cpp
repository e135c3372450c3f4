// Windows that show placements follow their change count (university program): a lesson moved in the manual
// window shows at its new place in the timetable view and the master table once the user turns to them, with
// what the user had chosen there kept; windows tiled beside the one that wrote follow at once; the manual
// window's list no longer offers a lesson placed elsewhere. And every write of lessons that does not go
// through the guard of the hand writes raises the count once.
#include <QTemporaryDir>
#include <QtTest>

#include "conditions/djstore.h"
#include "dictionary/conditioncommands.h"
#include "engine/autopk.h"
#include "engine/splitcona.h"
#include "manual/lessonitem.h"
#include "manual/manualplace.h"
#include "manual/ui/frmman.h"
#include "manual/ui/manualinstall.h"
#include "reports/ui/reportsinstall.h"
#include "shell/backup.h"
#include "shell/clearpk.h"
#include "shell/services.h"
#include "shell/ui/shellinstall.h"
#include "support/builders.h"
#include "support/closedslots.h"
#include "support/handmoveviews.h"
#include "support/tempprogram.h"
#include "support/weekviews.h"

using namespace testing;

namespace
{

// Two classes, a teacher and a room; 数学 of 一班 placed Monday period 1 in the room, 英语 of 二班 Tuesday
// period 2, and two lessons of 一班 not placed yet.
struct University {
    TempProgram p;
    int c1 = 0, c2 = 0, teacher = 0, room = 0, math = 0, english = 0;
    QList<int> unplaced;
    explicit University(int curzt = 2)
    {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, curzt);
        const int area = addArea(p, QStringLiteral("东区"));
        room = addRoom(p, QStringLiteral("R1"), 60, area, addRoomType(p, QStringLiteral("课室")));
        c1 = addClass(p, QStringLiteral("一班"));
        c2 = addClass(p, QStringLiteral("二班"));
        teacher = addTeacher(p, QStringLiteral("张三"));
        math = lesson(c1, QStringLiteral("一班"), QStringLiteral("数学"), 1, 1);
        english = lesson(c2, QStringLiteral("二班"), QStringLiteral("英语"), 2, 2);
        unplaced << lesson(c1, QStringLiteral("一班"), QStringLiteral("物理"), 0, 0)
                 << lesson(c1, QStringLiteral("一班"), QStringLiteral("化学"), 0, 0);
        p.prompter.answerBy([](const QString &) { return platform::Prompter::AnswerYes; });
    }
    int lesson(int banid, const QString &banc, const QString &name, int xq, int jieno)
    {
        LessonRow r;
        r.bans = QStringLiteral(":%1:").arg(banid);
        r.banc = banc;
        r.lesson = name;
        r.kid = 1;
        r.jsid = teacher;
        r.teacher = QStringLiteral("张三");
        r.js = 1;
        r.flag = xq > 0;
        r.roomid = xq > 0 ? room : 0;
        r.room = xq > 0 ? QStringLiteral("R1") : QString();
        r.xq = xq;
        r.jieno = jieno;
        return addLesson(p, r);
    }
};

} // namespace

class tst_placementviews : public QObject
{
    Q_OBJECT
  private slots:
    void viewsFollowAHandMove();
    void viewsFollowTheWeek();
    void closedSlotsLookClosed();
    void writersRaiseTheCount_data();
    void writersRaiseTheCount();
};

void tst_placementviews::viewsFollowAHandMove()
{
    University u;
    HandMoveEdition<manual::frmman> e;
    e.install = [](shell::Services &s) {
        manual::install(s);
        reports::install(s);
    };
    e.node = QStringLiteral("B%1").arg(u.room); // the room's grid
    e.periodsPerDay = 10;
    e.placeElsewhere = [](shell::AppState &st, const manual::frmman &man, int conbid, int xq, int jieno) {
        return manual::chkconb(st, man.state(), conbid, xq, jieno);
    };
    testing::viewsFollowAHandMove(u, e);
}

void tst_placementviews::viewsFollowTheWeek()
{
    University u;
    testing::viewsFollowTheWeek<manual::frmman>(
        u,
        [](shell::Services &s) {
            manual::install(s);
            reports::install(s);
        },
        QStringLiteral("B%1").arg(u.room));
}

// A slot the week does not have is closed in every grid, on screen and on paper (the task book's
// timetable too), and cannot be taken for the evening that is switched on.
void tst_placementviews::closedSlotsLookClosed()
{
    University u;
    testing::closedSlotsLookClosed<manual::frmman>(
        u,
        [](shell::Services &s) {
            manual::install(s);
            reports::install(s);
        },
        QStringLiteral("B%1").arg(u.room), true);
}

// Each write of lessons besides the hand writes (which the guard counts) raises the count once when it is
// committed, and not at all when it was declined.
void tst_placementviews::writersRaiseTheCount_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("yes"); // the answer to the writer's question
    QTest::addColumn<int>("raised");
    QTest::newRow("automatic scheduling") << "autopk" << true << 1;
    QTest::newRow("clearing the scheduling") << "clearpk" << true << 1;
    QTest::newRow("clearing the scheduling, declined") << "clearpk" << false << 0;
    QTest::newRow("decomposition") << "splitcona" << true << 1;
    QTest::newRow("a late condition's lessons taken back") << "splitAdded" << true << 1;
    QTest::newRow("deleting a condition") << "deleteCondition" << true << 1;
    QTest::newRow("deleting a lesson of the condition list") << "deleteLesson" << true << 1;
    QTest::newRow("clearing the decomposition") << "clearDecomposition" << true << 1;
    QTest::newRow("deleting a lesson of the manual list") << "manualDelete" << true << 1;
    QTest::newRow("deleting a lesson of the manual list, declined") << "manualDelete" << false << 0;
    QTest::newRow("restoring a backup") << "restore" << true << 1;
}

void tst_placementviews::writersRaiseTheCount()
{
    QFETCH(QString, writer);
    QFETCH(bool, yes);
    QFETCH(int, raised);
    University u(writer == QLatin1String("clearpk") ? 2 : 1);
    ConditionRow c;
    c.bans = QStringLiteral(":%1:").arg(u.c1);
    c.banc = QStringLiteral("一班");
    c.kid = 1;
    c.lesson = QStringLiteral("语文");
    const int conaid = addCondition(u.p, c);
    u.p.prompter.answerBy([yes](const QString &) {
        return yes ? platform::Prompter::AnswerYes : platform::Prompter::AnswerNo;
    });
    QTemporaryDir store;
    if (writer == QLatin1String("restore")) QVERIFY(shell::backupTo(u.p.st, store.path()));

    const quint64 before = u.p.st.placementChanges;
    bool done = false;
    if (writer == QLatin1String("autopk"))
        done = engine::autopk(u.p.st, 0);
    else if (writer == QLatin1String("clearpk"))
        done = shell::clearpk(u.p.st);
    else if (writer == QLatin1String("splitcona"))
        done = engine::splitcona(u.p.st, conaid);
    else if (writer == QLatin1String("splitAdded"))
        done = !conditions::splitAdded(u.p.st, {conaid}, [](shell::AppState &, int) { return false; });
    else if (writer == QLatin1String("deleteCondition"))
        done = dictionary::deleteCondition(u.p.st, conaid);
    else if (writer == QLatin1String("deleteLesson"))
        done = dictionary::deleteLesson(u.p.st, u.unplaced[0]);
    else if (writer == QLatin1String("clearDecomposition"))
        done = dictionary::clearDecomposition(u.p.st, QStringLiteral(" where lx<3"));
    else if (writer == QLatin1String("manualDelete"))
        done = manual::deleteLesson(u.p.st, u.unplaced[0]);
    else if (writer == QLatin1String("restore"))
        done = shell::restoreFrom(u.p.st, store.path()) == shell::RestoreResult::Done;
    QCOMPARE(done, raised > 0);
    QCOMPARE(u.p.st.placementChanges, before + quint64(raised));
}

QTEST_MAIN(tst_placementviews)
#include "tst_placementviews.moc"
