// Windows that show placements follow their change count (university program): a lesson moved in the manual
// window shows at its new place in the timetable view and the master table once the user turns to them, with
// what the user had chosen there kept; windows tiled beside the one that wrote follow at once; the manual
// window's list no longer offers a lesson placed elsewhere. And every write of lessons that does not go
// through the guard of the hand writes raises the count once.
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "conditions/djstore.h"
#include "dictionary/conditioncommands.h"
#include "engine/autopk.h"
#include "engine/splitcona.h"
#include "manual/lessonitem.h"
#include "manual/manualplace.h"
#include "manual/ui/frmman.h"
#include "manual/ui/manualinstall.h"
#include "platform/ui/gridwidget.h"
#include "reports/dwitem.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/frmreport2.h"
#include "reports/ui/reportsinstall.h"
#include "shell/backup.h"
#include "shell/clearpk.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace testing;
using shell::Child;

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
    QPair<int, int> placeOf(int conbid)
    {
        QSqlQuery q =
            p.db.query(QStringLiteral("select xq, jieno from %1 where conbid=?").arg(p.st.conb()), {conbid});
        return q.next() ? qMakePair(q.value(0).toInt(), q.value(1).toInt()) : qMakePair(0, 0);
    }
};

QStringList keys(const QTreeWidget *lv)
{
    QStringList out;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        out << manual::frmman::keyOf(lv->topLevelItem(i));
    return out;
}

QString key(int conbid)
{
    return QStringLiteral("F%1").arg(conbid);
}

} // namespace

class tst_placementviews : public QObject
{
    Q_OBJECT
  private slots:
    void viewsFollowAHandMove();
    void writersRaiseTheCount_data();
    void writersRaiseTheCount();
};

void tst_placementviews::viewsFollowAHandMove()
{
    University u;
    shell::Services s;
    shell::install(s);
    manual::install(s);
    reports::install(s);
    shell::MDIForm1 f(u.p.st, s);
    f.resize(1300, 800);
    f.show();

    // The three windows open, each maximized over the others.
    auto *man = qobject_cast<manual::frmman *>(f.openChild(Child::Manual));
    auto *master = qobject_cast<reports::frmReport2 *>(f.openChild(Child::Report2));
    auto *view = qobject_cast<reports::frmReport1 *>(f.openChild(Child::Report1));
    QVERIFY(man && master && view);

    // The timetable of 一班 in the view, a cell of it current.
    view->selectTab(0);
    QListWidget *classes = view->List[0];
    QCOMPARE(classes->count(), 2);
    const int c1Row = reports::dwitemName(classes->item(0)->text()) == QStringLiteral("一班") ? 0 : 1;
    classes->setCurrentRow(c1Row);
    QCOMPARE(reports::dwitemId(classes->currentItem()->text()), u.c1);
    view->VIEW1_Click(0);
    platform::GridModel &vg = view->fgrid->grid();
    QVERIFY(vg.text(1, 2).contains(QStringLiteral("数学")));
    vg.setCurrent(4, 5);

    // The master table of the classes, 二班 hidden, a cell current. Monday period 1 is column 1, Wednesday
    // period 3 column 23 (ten periods a day).
    QCOMPARE(f.openChild(Child::Report2), master);
    master->MENUZB_Click(0);
    platform::GridModel &mg = master->fgrid->grid();
    QCOMPARE(mg.rows(), 4);
    mg.setCurrent(mg.text(2, 0) == QStringLiteral("二班") ? 2 : 3, 0);
    master->hiderec1_Click();
    QCOMPARE(mg.rows(), 3);
    QCOMPARE(mg.text(2, 0), QStringLiteral("一班"));
    QVERIFY(mg.text(2, 1).contains(QStringLiteral("数学")));
    mg.setCurrent(2, 7);

    // In the manual window, 数学 is taken out of Monday 1 and dropped on Wednesday 3.
    QCOMPARE(f.openChild(Child::Manual), man);
    QVERIFY(man->chooseNodeByKey(QStringLiteral("B%1").arg(u.room)));
    man->fgrid_DblClick(1, 2);
    QCOMPARE(u.placeOf(u.math), qMakePair(1, 1)); // the place is kept, the flag cleared
    man->lv->setCurrentItem(man->findKey(key(u.math)));
    man->fgrid_DragDrop(3, 4);
    QCOMPARE(u.placeOf(u.math), qMakePair(3, 3));
    QVERIFY(!man->findKey(key(u.math)));

    // Activated, the view shows the lesson where it is, the class and the cell still chosen.
    QCOMPARE(f.openChild(Child::Report1), view);
    QVERIFY(!vg.text(1, 2).contains(QStringLiteral("数学")));
    QVERIFY(vg.text(3, 4).contains(QStringLiteral("数学")));
    QCOMPARE(vg.row(), 4);
    QCOMPARE(vg.col(), 5);
    QCOMPARE(view->tab1->currentIndex(), 0);
    QCOMPARE(classes->currentRow(), c1Row);
    QVERIFY(classes->currentItem()->isSelected());

    // So does the master table, 二班 still hidden.
    QCOMPARE(f.openChild(Child::Report2), master);
    QCOMPARE(mg.rows(), 3);
    QCOMPARE(mg.text(2, 0), QStringLiteral("一班"));
    QVERIFY(!mg.text(2, 1).contains(QStringLiteral("数学")));
    QVERIFY(mg.text(2, 23).contains(QStringLiteral("数学")));
    QCOMPARE(mg.row(), 2);
    QCOMPARE(mg.col(), 7);

    // A lesson placed elsewhere leaves the manual window's list; the selected one stays selected.
    man->lv->setCurrentItem(man->findKey(key(u.unplaced[1])));
    QCOMPARE(manual::chkconb(u.p.st, man->state(), u.unplaced[0], 4, 1), manual::PlaceResult::Placed);
    QCOMPARE(keys(man->lv), (QStringList{key(u.unplaced[0]), key(u.unplaced[1])}));
    QCOMPARE(f.openChild(Child::Manual), man);
    QCOMPARE(keys(man->lv), QStringList{key(u.unplaced[1])});
    QCOMPARE(manual::frmman::keyOf(man->lv->currentItem()), key(u.unplaced[1]));
    QVERIFY(man->fgrid->grid().text(1, 5).contains(QStringLiteral("物理")));

    // Tiled, the windows beside the manual window follow a move without being activated.
    f.toolClick(platform::ToolId::TileVertically);
    QCOMPARE(f.mdiArea()->currentSubWindow()->widget(), man);
    man->fgrid_DblClick(3, 4);
    man->lv->setCurrentItem(man->findKey(key(u.math)));
    man->fgrid_DragDrop(5, 6);
    QCOMPARE(u.placeOf(u.math), qMakePair(5, 5));
    QTRY_VERIFY(vg.text(5, 6).contains(QStringLiteral("数学")));
    QTRY_VERIFY(mg.text(2, 45).contains(QStringLiteral("数学")));
    QVERIFY(!vg.text(3, 4).contains(QStringLiteral("数学")));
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
