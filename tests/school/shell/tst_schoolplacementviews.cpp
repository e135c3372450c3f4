// Windows that show placements follow their change count (school program): a lesson moved in the manual
// window shows at its new place in the timetable view and the master table once the user turns to them, with
// what the user had chosen there kept; windows tiled beside the one that wrote follow at once; the manual
// window's list no longer offers a lesson placed elsewhere. And the school's own writes of lessons besides
// the hand writes raise the count once.
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "platform/ui/gridwidget.h"
#include "reports/dwitem.h"
#include "reports/ui/frmreport1.h"
#include "reports/ui/frmreport2.h"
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
#include "shell/ui/mdiform1.h"
#include "shell/ui/shellinstall.h"
#include "support/tempprogram.h"

using namespace testing;
using shell::Child;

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
        out << school::frmman::keyOf(lv->topLevelItem(i));
    return out;
}

QString key(int conbid)
{
    return QStringLiteral("F%1").arg(conbid);
}

} // namespace

class tst_schoolplacementviews : public QObject
{
    Q_OBJECT
  private slots:
    void viewsFollowAHandMove();
    void writersRaiseTheCount_data();
    void writersRaiseTheCount();
};

void tst_schoolplacementviews::viewsFollowAHandMove()
{
    School u;
    shell::Services s;
    shell::install(s);
    school::installManual(s);
    school::installReports(s);
    shell::MDIForm1 f(u.p.st, s);
    f.resize(1300, 800);
    f.show();

    // The three windows open, each maximized over the others.
    auto *man = qobject_cast<school::frmman *>(f.openChild(Child::Manual));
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
    // period 3 column 17 (seven periods a day).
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

    // In the manual window, 数学 is taken out of Monday 1 and dropped on Wednesday 3 of 一班's grid.
    QCOMPARE(f.openChild(Child::Manual), man);
    QVERIFY(man->chooseNodeByKey(QStringLiteral("B%1").arg(u.c1)));
    man->fgrid_DblClick(1, 2);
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
    QVERIFY(mg.text(2, 17).contains(QStringLiteral("数学")));
    QCOMPARE(mg.row(), 2);
    QCOMPARE(mg.col(), 7);

    // A lesson placed elsewhere leaves the manual window's list; the selected one stays selected.
    man->lv->setCurrentItem(man->findKey(key(u.unplaced[1])));
    QCOMPARE(school::manChkconb(u.p.st, man->choice(), u.unplaced[0], 4, 1), manual::PlaceResult::Placed);
    QCOMPARE(keys(man->lv), (QStringList{key(u.unplaced[0]), key(u.unplaced[1])}));
    QCOMPARE(f.openChild(Child::Manual), man);
    QCOMPARE(keys(man->lv), QStringList{key(u.unplaced[1])});
    QCOMPARE(school::frmman::keyOf(man->lv->currentItem()), key(u.unplaced[1]));
    QVERIFY(man->fgrid->grid().text(1, 5).contains(QStringLiteral("物理")));

    // Tiled, the windows beside the manual window follow a move without being activated.
    f.toolClick(platform::ToolId::TileVertically);
    QCOMPARE(f.mdiArea()->currentSubWindow()->widget(), man);
    man->fgrid_DblClick(3, 4);
    man->lv->setCurrentItem(man->findKey(key(u.math)));
    man->fgrid_DragDrop(5, 6);
    QCOMPARE(u.placeOf(u.math), qMakePair(5, 5));
    QTRY_VERIFY(vg.text(5, 6).contains(QStringLiteral("数学")));
    QTRY_VERIFY(mg.text(2, 33).contains(QStringLiteral("数学")));
    QVERIFY(!vg.text(3, 4).contains(QStringLiteral("数学")));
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
        QVERIFY(school::autopk(u.p.st, engine::AutopkContext{}));
    } else if (writer == QLatin1String("deleteFixed")) {
        QVERIFY(school::deleteCondition(u.p.st, QStringLiteral("P")));
        QCOMPARE(u.placeOf(u.fixed), qMakePair(0, 0));
    } else if (writer == QLatin1String("clearDecomposition")) {
        QVERIFY(school::clearDecomposition(u.p.st));
    } else if (writer.startsWith(QLatin1String("beginTempTable"))) {
        QVERIFY(school::beginTempTable(u.p.st));
    } else if (writer == QLatin1String("clearTempTable")) {
        school::TempTk dlg(u.p.st);
        dlg.Form_Load();
        dlg.cmd_Click(2);
        QCOMPARE(u.p.db.scalar(QStringLiteral("select count(*) from ") + school::concTable(u.p.st)).toInt(),
                 0);
    }
    QCOMPARE(u.p.st.placementChanges, before + quint64(raised));
}

QTEST_MAIN(tst_schoolplacementviews)
#include "tst_schoolplacementviews.moc"
