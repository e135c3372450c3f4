// The school manual scheduling window: its tree of class groups and special rooms, dropping a lesson on
// a grid, taking a lesson out by double click, the pick list for shared cells and the menus' enabling.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <numeric>

#include "manual/ui/frmprepk.h"
#include "manual/ui/frmpupout.h"
#include "manual/ui/lessonlist.h"
#include "platform/ui/gridwidget.h"
#include "school/manual/schoolmangrid.h"
#include "school/manual/schoolmanswap.h"
#include "school/manual/schoolprepk.h"
#include "school/manual/ui/cellglide.h"
#include "school/manual/ui/schoolfrmman.h"
#include "school/manual/ui/schoolmanualinstall.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/idlist.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "support/builders.h"
#include "support/clashaudit.h"
#include "support/picklistseen.h"
#include "support/tempprogram.h"

using namespace testing;
using platform::ToolId;

namespace
{

struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    int ban1 = 0, ban2 = 0, room = 0;
    Fixture()
    {
        p.addTimetable("课表", 4, 3, 0, 0, 1);
        ban1 = p.db.scalar("select 0").toInt();
        p.exec("insert into zdban (name) values ('一班')");
        ban1 = p.db.scalar("select max(banid) from zdban").toInt();
        p.exec("insert into zdban (name) values ('二班')");
        ban2 = p.db.scalar("select max(banid) from zdban").toInt();
        p.exec("insert into zdpart (name, member) values ('初一', ?)",
               {QString(":%1:%2:").arg(ban1).arg(ban2)});
        p.exec("insert into zdpart (name, member) values ('高一', ':')");
        p.exec("insert into zdroom (name) values ('实验室')");
        room = p.db.scalar("select max(roomid) from zdroom").toInt();
    }
    int lesson(int ban, int js, int w12 = 0, bool flag = false, int xq = 0, int jieno = 0)
    {
        p.exec(QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                       "flag,roomid,room,xq,jieno) values "
                       "(1,1,?,'一班',7,'语文',3,'王老师',?,?,'A','','C',?,0,'',?,?)")
                   .arg(p.st.conb()),
               {QString(":%1:").arg(ban), js, w12, flag ? 1 : 0, xq, jieno});
        return p.db.scalar("select max(conbid) from " + p.st.conb()).toInt();
    }
    int flag(int id)
    {
        return p.db.scalar("select flag from " + p.st.conb() + " where conbid=?", {id}).toInt();
    }
};

} // namespace

class tst_schoolmanualwindow : public QObject
{
    Q_OBJECT
  private slots:
    void tree()
    {
        Fixture f;
        school::frmman w(nullptr, f.p.st);
        QCOMPARE(w.tw->topLevelItemCount(), 3);
        QCOMPARE(w.tw->topLevelItem(0)->text(0), QString("初一"));
        QCOMPARE(w.tw->topLevelItem(0)->childCount(), 2);
        QCOMPARE(school::frmman::keyOf(w.tw->topLevelItem(0)->child(1)),
                 QString("B%1TTTTTTTTTT3").arg(f.ban1));  // 二班 sorts first
        QCOMPARE(w.tw->topLevelItem(1)->childCount(), 0); // a group without members
        QCOMPARE(school::frmman::keyOf(w.tw->topLevelItem(2)), QString("AZ"));
        QCOMPARE(w.tw->topLevelItem(2)->child(0)->text(0), QString("实验室"));
        // A group node chooses nothing; a class does.
        w.tw_DblClick(w.tw->topLevelItem(0));
        QCOMPARE(w.choice().curroom, 0);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        QCOMPARE(w.choice().curnode, QString("B一班"));
        QCOMPARE(w.windowTitle(), QString("手工排课 - 一班"));
    }

    void dropAndTakeOut()
    {
        Fixture f;
        const int id = f.lesson(f.ban1, 2);
        school::frmman w(nullptr, f.p.st);
        QCOMPARE(w.lv->count(), 1);
        w.fgrid_DragDrop(1, 2);
        QCOMPARE(f.p.prompter.last(), QString("尚没有选择课室！"));
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        f.p.prompter.answerYes();
        w.fgrid_DragDrop(1, 2);
        QCOMPARE(f.p.prompter.last(), QString("此位置排课成功！"));
        QCOMPARE(f.p.prompter.lastIcon(), platform::Prompter::Information);
        QCOMPARE(f.flag(id), 1);
        QCOMPARE(w.lv->count(), 0);
        QCOMPARE(w.fgrid->grid().text(2, 2), QString("语文\r\n王老师"));
        // Double click on the second period: the question names the double period; No keeps it.
        f.p.prompter.answerNo();
        w.fgrid_DblClick(2, 2);
        QCOMPARE(f.p.prompter.last(), QString("这是2节《一班》的连堂课《语文》，您确定要调出来吗？"));
        QCOMPARE(f.flag(id), 1);
        f.p.prompter.answerYes();
        w.fgrid_DblClick(2, 2);
        QCOMPARE(f.flag(id), 0);
        QCOMPARE(w.lv->count(), 1);
        QCOMPARE(w.lv->currentKey(), QString("F%1").arg(id));
        QCOMPARE(w.fgrid->grid().text(1, 2), QString());
        // Empty cells and header cells take nothing out and ask nothing.
        const int boxes = f.p.prompter.texts().size();
        w.fgrid_DblClick(1, 2);
        w.fgrid_DblClick(0, 2);
        QCOMPARE(f.p.prompter.texts().size(), boxes);
    }

    // A drop the school's room rules refuse writes nothing: a stop is told by its own message alone, No to a
    // question is followed by the drop's failure.
    void dropRefusedByTheRoomRules_data()
    {
        QTest::addColumn<bool>("otherClass"); // the lesson is the other class's
        QTest::addColumn<QString>("rooms");   // its room code
        QTest::addColumn<bool>("onRoom");     // dropped on the lab's grid, not on the first class's
        QTest::addColumn<QStringList>("texts");
        const QString failed = "此位置排课不成功！";
        QTest::newRow("another class's own room")
            << true << "A" << false << QStringList{"此课室不是当前条件的班课室！"};
        QTest::newRow("needs a special room, No")
            << false << "B" << false
            << QStringList{"此课程需要安排在专用课室，但当前课室不是专用室，您仍然希望安排在这里吗？",
                           failed};
        QTest::newRow("needs its class's room, No")
            << false << "A" << true
            << QStringList{"此课程要安排在本班课室，您仍然希望安排此专用课室给它吗？", failed};
    }
    void dropRefusedByTheRoomRules()
    {
        QFETCH(bool, otherClass);
        QFETCH(QString, rooms);
        QFETCH(bool, onRoom);
        QFETCH(QStringList, texts);
        Fixture f;
        const int id = f.lesson(otherClass ? f.ban2 : f.ban1, 1);
        f.p.exec("update " + f.p.st.conb() + " set rooms=? where conbid=?", {rooms, id});
        const QString before = rowsOf(f.p, "select * from " + f.p.st.conb());
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(onRoom ? QString("C%1").arg(f.room) : QString("B%1").arg(f.ban1)));
        QCOMPARE(w.lv->count(), 1);
        w.fgrid_DragDrop(1, 2);
        QCOMPARE(f.p.prompter.texts(), texts);
        QCOMPARE(rowsOf(f.p, "select * from " + f.p.st.conb()), before);
        QCOMPARE(w.lv->count(), 1);
        QCOMPARE(w.fgrid->grid().text(1, 2), QString());
    }

    void pickListForSharedCell()
    {
        Fixture f;
        const int odd = f.lesson(f.ban1, 1, 1, true, 1, 1);
        f.lesson(f.ban1, 1, 2, true, 1, 1);
        school::frmman w(nullptr, f.p.st);
        QList<manual::LessonItem> offered;
        w.pickOut = [&](const QList<manual::LessonItem> &items) {
            offered = items;
            return items.value(0).conbid();
        };
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.fgrid_DblClick(1, 2);
        QCOMPARE(offered.size(), 2);
        QCOMPARE(f.flag(odd), 0);
        QCOMPARE(w.fgrid->grid().text(1, 2), QString("语文\r\n王老师(双)"));
    }

    // A lesson of another teacher whose class list (edited outside the program) is read as the shown class,
    // with a number that rounds up when read and so shows none of the class's digits: the class's grid does
    // not show it, and its cell is busy for the class's lesson, as the drop's own check finds.
    void marksAsTheListsRead_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("banid"); // the class the list is read as
        QTest::newRow("4.9999999999999999") << ":4.9999999999999999:" << 5;
        QTest::newRow("11.999999999999999") << ":11.999999999999999:" << 12;
        QTest::newRow(".99999999999999999") << ":.99999999999999999:" << 1;
        QTest::newRow("after a class") << ":7:4.9999999999999999:" << 5;
    }
    void marksAsTheListsRead()
    {
        QFETCH(QString, list);
        QFETCH(int, banid);
        QVERIFY(shell::IdList::eitherReading(list).contains(banid));
        Fixture f;
        f.p.exec("insert or ignore into zdban (banid, name) values (?, '五班')", {banid});
        f.lesson(banid, 1);
        const int busy = f.lesson(banid, 1, 0, true, 1, 1);
        f.p.exec("update " + f.p.st.conb() + " set bans=?, jsid=8 where conbid=?", {list, busy});
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(banid)));
        QCOMPARE(w.fgrid->grid().text(1, 2), QString());
        w.lv->setCurrentRow(0);
        w.lv_DblClick();
        const auto &g = w.fgrid->grid();
        QVERIFY(g.cellBackground(1, 2) != shell::kcbcolor::candidate());
        QCOMPARE(g.cellBackground(2, 2), shell::kcbcolor::candidate());
        QVERIFY(f.p.prompter.texts().isEmpty());
    }

    // Before a run the pick list shows its rows with the information picture, whatever picture the
    // window's own list gives a lesson not yet scheduled; its columns keep the proportions of their shares of
    // the list's width and fit in it, so that the room and time restrictions are seen without scrolling.
    void pickListAsShown()
    {
        Fixture f;
        f.lesson(f.ban1, 1, 1, true, 1, 1);
        f.lesson(f.ban1, 1, 2, true, 1, 1);
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        const testing::PickListSeen seen = testing::pickListOpenedBy(&w, [&w] { w.fgrid_DblClick(1, 2); });
        QCOMPARE(seen.pictures.size(), 2);
        for (const QImage &i : seen.pictures)
            QVERIFY(i == testing::informationPicture());
        const QList<int> divisors{3, 5, 6, 10, 8, 4, 4};
        QCOMPARE(seen.widths.size(), divisors.size());
        // The last column takes what is left of the width as well.
        for (int i = 0; i < divisors.size(); ++i)
            QVERIFY2(i + 1 == divisors.size()
                         ? seen.widths.at(i) * divisors.at(i) >= seen.widths.at(0) * 3 - 2 * divisors.at(i)
                         : qAbs(seen.widths.at(i) * divisors.at(i) - seen.widths.at(0) * 3) <=
                               2 * divisors.at(i),
                     qPrintable(QString::number(i)));
        QVERIFY(std::accumulate(seen.widths.begin(), seen.widths.end(), 0) <= seen.listWidth);
        QVERIFY(std::accumulate(seen.widths.begin(), seen.widths.end(), 0) > seen.listWidth * 3 / 4);
    }

    void menus()
    {
        Fixture f;
        f.lesson(f.ban1, 1, 0, true, 1, 1);
        school::frmman w(nullptr, f.p.st);
        w.prepareListMenu();
        QVERIFY(!w.MCON[0]->isEnabled());
        QVERIFY(!w.MCON[3]->isEnabled());
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.setCurrentCell(1, 2);
        w.prepareGridMenu();
        QVERIFY(w.MCON1[0]->isEnabled());
        QVERIFY(w.MCON1[2]->isEnabled());
        w.setCurrentCell(2, 2);
        w.prepareGridMenu();
        QVERIFY(!w.MCON1[0]->isEnabled());
        f.p.exec("update " + f.p.st.conb() + " set roomid=?", {f.room});
        QVERIFY(w.chooseNodeByKey(QString("C%1").arg(f.room)));
        w.setCurrentCell(1, 2);
        w.prepareGridMenu();
        QVERIFY(w.MCON1[0]->isEnabled());
        QVERIFY(!w.MCON1[2]->isEnabled()); // no swap on a special room's grid
    }

    void deleteFromList()
    {
        Fixture f;
        const int id = f.lesson(f.ban1, 1);
        school::frmman w(nullptr, f.p.st);
        f.p.prompter.answerNo();
        w.MCON_Click(3);
        QCOMPARE(w.lv->count(), 1);
        f.p.prompter.answerYes();
        w.MCON_Click(3);
        QCOMPARE(f.p.prompter.last(), QString("您确定要删除此条记录吗？"));
        QCOMPARE(w.lv->count(), 0);
        QCOMPARE(f.p.db.scalar("select count(*) from " + f.p.st.conb() + " where conbid=?", {id}).toInt(), 0);
    }
    void swapInGrid()
    {
        Fixture f;
        const int a = f.lesson(f.ban1, 1, 0, true, 1, 1);
        const int b = f.lesson(f.ban1, 1, 0, true, 2, 1);
        f.lesson(f.ban1, 2, 0, true, 3, 1); // a double period never takes part
        f.p.exec("update " + f.p.st.conb() + " set jsid=jsid+conbid, lesson='课'||conbid");
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.setCurrentCell(1, 4);
        w.MCON1_Click(2);
        QCOMPARE(f.p.prompter.last(), QString("这是2节连堂课，不充许直接对调！"));
        QVERIFY(!w.dtmode);
        w.setCurrentCell(1, 2);
        w.MCON1_Click(2);
        QVERIFY(w.dtmode);
        const auto &g = w.fgrid->grid();
        QCOMPARE(g.cellBackground(1, 3), shell::kcbcolor::candidate());
        QVERIFY(g.cellBackground(1, 4) != shell::kcbcolor::candidate());
        w.fgrid_Click(1, 4); // not green: nothing
        QVERIFY(w.dtmode);
        w.fgrid_Click(1, 3); // glides by default: the texts change places at its end
        QVERIFY(!w.dtmode);
        QTRY_VERIFY(!w.glide->running());
        QCOMPARE(f.p.db.scalar("select xq from " + f.p.st.conb() + " where conbid=?", {a}).toInt(), 2);
        QCOMPARE(f.p.db.scalar("select xq from " + f.p.st.conb() + " where conbid=?", {b}).toInt(), 1);
        QVERIFY(g.text(1, 2).startsWith(QString("课%1").arg(b)));
        QVERIFY(g.text(1, 3).startsWith(QString("课%1").arg(a)));
    }
    // The target lesson's teacher teaches a double period in another class over the picked period: that
    // cell is no target, while a cell whose teacher is free there is.
    void swapKeepsTeachersFree()
    {
        Fixture f;
        const int a = f.lesson(f.ban1, 1, 0, true, 1, 2);
        const int b = f.lesson(f.ban1, 1, 0, true, 2, 2);
        const int c = f.lesson(f.ban1, 1, 0, true, 3, 2);
        const int other = f.lesson(f.ban2, 2, 0, true, 1, 1);
        for (const auto &[id, jsid] :
             {qMakePair(a, 10), qMakePair(b, 20), qMakePair(c, 30), qMakePair(other, 20)})
            f.p.exec("update " + f.p.st.conb() + " set jsid=?, lesson='课'||conbid where conbid=?",
                     {jsid, id});
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.setCurrentCell(2, 2);
        w.MCON1_Click(2);
        QVERIFY(w.dtmode);
        const auto &g = w.fgrid->grid();
        QVERIFY(g.cellBackground(2, 3) != shell::kcbcolor::candidate());
        QCOMPARE(g.cellBackground(2, 4), shell::kcbcolor::candidate());
        w.fgrid_Click(2, 3);
        QVERIFY(w.dtmode);
        QCOMPARE(f.p.db.scalar("select xq from " + f.p.st.conb() + " where conbid=?", {b}).toInt(), 2);
        w.fgrid_Click(2, 4);
        QVERIFY(!w.dtmode);
        QCOMPARE(f.p.db.scalar("select xq from " + f.p.st.conb() + " where conbid=?", {c}).toInt(), 1);
        QCOMPARE(clashTexts(auditClashes(f.p.db, f.p.st.conb(), AuditTable::SchoolLessons)), QStringList());
    }

    // Cells marked green for a lesson of the list are no swap targets: starting a swap clears them, and a
    // click on such a cell moves nothing.
    void swapAfterMarking()
    {
        Fixture f;
        const int a = f.lesson(f.ban1, 1, 0, true, 1, 1);
        const int busy = f.lesson(f.ban2, 1, 0, true, 2, 1); // a's teacher teaches class 2 on day 2
        const int loose = f.lesson(f.ban1, 1);
        f.p.exec("update " + f.p.st.conb() + " set jsid=40 where conbid=?", {loose});
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.lv->setCurrentRow(0);
        w.lv_DblClick();
        const auto &g = w.fgrid->grid();
        QCOMPARE(g.cellBackground(1, 3), shell::kcbcolor::candidate());
        w.setCurrentCell(1, 2);
        w.MCON1_Click(2);
        QVERIFY(w.dtmode);
        QVERIFY(g.cellBackground(1, 3) != shell::kcbcolor::candidate());
        w.fgrid_Click(1, 3);
        QVERIFY(w.dtmode);
        QCOMPARE(f.p.db.scalar("select xq from " + f.p.st.conb() + " where conbid=?", {a}).toInt(), 1);
        QCOMPARE(f.p.db.scalar("select xq from " + f.p.st.conb() + " where conbid=?", {busy}).toInt(), 2);
        QCOMPARE(clashTexts(auditClashes(f.p.db, f.p.st.conb(), AuditTable::SchoolLessons)), QStringList());
    }

    // The table changes while a pick-up waits (a modal command of the main window writes): the click on a
    // green cell tests both moves again on the table as it is, and writes nothing that would double-book.
    void swapRechecksTheTable_data()
    {
        // run between the pick-up and the click; %1 the table, %2 and %3 the two classes
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("target"); // g: the green cell (1, 3), b: the empty green cell (2, 3)
        QTest::newRow("a fixed lesson on the empty green cell")
            << "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,"
               "roomid,room,xq,jieno) values "
               "(0,3,':%2:','一班',8,'班会',77,'李老师',1,0,'A','','C',1,0,'',2,2)"
            << "b";
        QTest::newRow("the picked lesson's teacher placed at the target")
            << "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,"
               "roomid,room,xq,jieno) select "
               "0,3,':%3:','二班',8,'班会',jsid,'王老师',1,0,'A','','C',1,0,'',2,2 "
               "from %1 where xq=1 and jieno=1"
            << "b";
        QTest::newRow("the lesson at the target taken out") << "update %1 set flag=0 where xq=2 and jieno=1"
                                                            << "g";
        QTest::newRow("the picked lesson taken out") << "update %1 set flag=0 where xq=1 and jieno=1"
                                                     << "b";
    }
    void swapRechecksTheTable()
    {
        QFETCH(QString, change);
        QFETCH(QString, target);
        Fixture f;
        f.lesson(f.ban1, 1, 0, true, 1, 1);
        f.lesson(f.ban1, 1, 0, true, 2, 1);
        f.p.exec("update " + f.p.st.conb() + " set jsid=jsid+conbid, lesson='课'||conbid");
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.setCurrentCell(1, 2);
        w.MCON1_Click(2);
        QVERIFY(w.dtmode);
        const int row = target == "g" ? 1 : 2;
        QCOMPARE(w.fgrid->grid().cellBackground(row, 3), shell::kcbcolor::candidate());
        f.p.exec(QString(change)
                     .replace("%1", f.p.st.conb())
                     .replace("%2", QString::number(f.ban1))
                     .replace("%3", QString::number(f.ban2)));
        const QString before = f.p.db
                                   .scalar("select group_concat(conbid||':'||flag||':'||xq||':'||jieno, ' ') "
                                           "from " +
                                           f.p.st.conb())
                                   .toString();
        w.fgrid_Click(row, 3);
        QCOMPARE(f.p.prompter.last(), school::swapChangedWarning());
        QVERIFY(!w.dtmode);
        QVERIFY(w.fgrid->grid().cellBackground(row, 3) != shell::kcbcolor::candidate());
        QCOMPARE(f.p.db
                     .scalar("select group_concat(conbid||':'||flag||':'||xq||':'||jieno, ' ') from " +
                             f.p.st.conb())
                     .toString(),
                 before);
        QCOMPARE(clashTexts(auditClashes(f.p.db, f.p.st.conb(), AuditTable::SchoolLessons)), QStringList());
        // The grid shows the table as it is now.
        platform::GridModel fresh = w.fgrid->grid();
        school::manShowkcb(f.p.st, fresh, w.choice());
        for (int r = 1; r < fresh.rows(); ++r)
            for (int c = 2; c < fresh.cols(); ++c)
                QCOMPARE(w.fgrid->grid().text(r, c), fresh.text(r, c));
    }

    // A pick-up ends when the window loses its turn, whether the main window is deactivated (a modal
    // dialog opens; the grid keeps the focus) or another child window becomes the active one.
    void pickUpEndsWithTheWindowsTurn()
    {
        Fixture f;
        f.lesson(f.ban1, 1, 0, true, 1, 1);
        QMdiArea area;
        auto *w = new school::frmman(nullptr, f.p.st);
        QMdiSubWindow *own = area.addSubWindow(w);
        QMdiSubWindow *other = area.addSubWindow(new QWidget);
        area.show();
        own->show();
        other->show();
        area.setActiveSubWindow(own);
        QVERIFY(w->chooseNodeByKey(QString("B%1").arg(f.ban1)));
        auto pickUp = [w] {
            w->setCurrentCell(1, 2);
            w->MCON1_Click(2);
            QVERIFY(w->dtmode);
            QCOMPARE(w->fgrid->grid().cellBackground(1, 3), shell::kcbcolor::candidate());
        };
        pickUp();
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&area, &deactivate);
        QVERIFY(!w->dtmode);
        QVERIFY(w->fgrid->grid().cellBackground(1, 3) != shell::kcbcolor::candidate());
        pickUp();
        area.setActiveSubWindow(other);
        QVERIFY(!w->dtmode);
        QVERIFY(w->fgrid->grid().cellBackground(1, 3) != shell::kcbcolor::candidate());
    }

    // Whatever the animation option holds, a swap ends the pick-up and the grid ends up as the table.
    void swapAnimationValues_data()
    {
        QTest::addColumn<QString>("ani");
        for (const char *v : {"0", "1", "2", "-1"})
            QTest::newRow(v) << QString(v);
    }
    void swapAnimationValues()
    {
        QFETCH(QString, ani);
        Fixture f;
        const int a = f.lesson(f.ban1, 1, 0, true, 1, 1);
        f.lesson(f.ban1, 1, 0, true, 2, 1);
        f.p.exec("update " + f.p.st.conb() + " set jsid=jsid+conbid, lesson='课'||conbid");
        shell::setOption(*f.p.settings, "ManAni", ani);
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.setCurrentCell(1, 2);
        w.MCON1_Click(2);
        w.fgrid_Click(1, 3);
        QVERIFY(!w.dtmode);
        QTRY_VERIFY(!w.glide->running());
        QCOMPARE(f.p.db.scalar("select xq from " + f.p.st.conb() + " where conbid=?", {a}).toInt(), 2);
        platform::GridModel fresh = w.fgrid->grid();
        school::manShowkcb(f.p.st, fresh, w.choice());
        for (int r = 1; r < fresh.rows(); ++r)
            for (int c = 2; c < fresh.cols(); ++c)
                QCOMPARE(w.fgrid->grid().text(r, c), fresh.text(r, c));
        QVERIFY(w.fgrid->grid().text(1, 3).startsWith(QString("课%1").arg(a)));
    }

    // A swapped lesson keeps its special room where the room is free at its new period, and the cell shows
    // it; where the room is taken there, the swap first asks, one line naming each room lost: 是 swaps
    // without the room, 否 leaves both lessons as they were. The room is never double-booked.
    void swapKeepsFreeRooms_data()
    {
        // Rooms: 0 none, 1 the lab, 2 the computer room.
        QTest::addColumn<int>("pickedRoom"); // the room of the picked lesson (Monday 1)
        QTest::addColumn<int>("targetRoom"); // the room of the lesson at the target (Tuesday 1)
        QTest::addColumn<int>("otherDay");   // 0, or the day a lesson of class 2 holds the lab in period 1;
                                             // -1: each room taken where its lesson goes
        QTest::addColumn<int>("otherW12");   // its week parity (the picked lesson is for odd weeks)
        QTest::addColumn<bool>("yes");       // the answer to the question, where there is one
        QTest::addColumn<QString>(
            "asked"); // whose room the question names: "picked", "target", "both" or none
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("pickedAfter"); // the rooms after the click
        QTest::addColumn<int>("targetAfter");
        QTest::newRow("free at the new period") << 1 << 0 << 0 << 0 << true << "" << true << 1 << 0;
        QTest::newRow("taken at the new period, 是")
            << 1 << 0 << 2 << 0 << true << "picked" << true << 0 << 0;
        QTest::newRow("taken at the new period, 否")
            << 1 << 0 << 2 << 0 << false << "picked" << false << 1 << 0;
        QTest::newRow("taken in the other weeks only") << 1 << 0 << 2 << 2 << true << "" << true << 1 << 0;
        QTest::newRow("both in the lab, changing places") << 1 << 1 << 0 << 0 << true << "" << true << 1 << 1;
        QTest::newRow("the target's room taken at the picked period, 是")
            << 0 << 1 << 1 << 0 << true << "target" << true << 0 << 0;
        QTest::newRow("the target's room taken at the picked period, 否")
            << 0 << 1 << 1 << 0 << false << "target" << false << 0 << 1;
        QTest::newRow("both rooms taken, 是") << 1 << 2 << -1 << 0 << true << "both" << true << 0 << 0;
        QTest::newRow("both rooms taken, 否") << 1 << 2 << -1 << 0 << false << "both" << false << 1 << 2;
    }
    void swapKeepsFreeRooms()
    {
        QFETCH(int, pickedRoom);
        QFETCH(int, targetRoom);
        QFETCH(int, otherDay);
        QFETCH(int, otherW12);
        QFETCH(bool, yes);
        QFETCH(QString, asked);
        QFETCH(bool, moved);
        QFETCH(int, pickedAfter);
        QFETCH(int, targetAfter);
        Fixture f;
        f.p.exec("insert into zdroom (name) values ('机房')");
        const QList<int> roomIds{0, f.room, f.p.db.scalar("select max(roomid) from zdroom").toInt()};
        const QStringList names{"", "实验室", "机房"};
        const int a = f.lesson(f.ban1, 1, 1, true, 1, 1);
        const int b = f.lesson(f.ban1, 1, 0, true, 2, 1);
        const QString conb = f.p.st.conb();
        f.p.exec("update " + conb + " set jsid=jsid+conbid, lesson='课'||conbid");
        const QString inRoom = "update " + conb + " set roomid=?, room=? where conbid=?";
        auto hold = [&](int id, int room) { f.p.exec(inRoom, {roomIds[room], names[room], id}); };
        // A lesson of another class holding room in period 1 of day: its own teacher, weeks w12.
        auto taken = [&](int day, int w12, int room) {
            const int other = f.lesson(f.ban2, 1, w12, true, day, 1);
            f.p.exec("update " + conb + " set jsid=99+conbid where conbid=?", {other});
            hold(other, room);
        };
        if (pickedRoom) hold(a, pickedRoom);
        if (targetRoom) hold(b, targetRoom);
        if (otherDay > 0) taken(otherDay, otherW12, 1);
        if (otherDay < 0) {
            taken(2, 0, pickedRoom);
            taken(1, 0, targetRoom);
        }
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.setCurrentCell(1, 2);
        w.MCON1_Click(2);
        QCOMPARE(w.fgrid->grid().cellBackground(1, 3), shell::kcbcolor::candidate());
        const QString monday = w.fgrid->grid().text(1, 2), tuesday = w.fgrid->grid().text(1, 3);
        f.p.prompter.answer({yes ? platform::Prompter::AnswerYes : platform::Prompter::AnswerNo});
        w.fgrid_Click(1, 3);
        QTRY_VERIFY(!w.glide->running());
        // The question comes before anything is written, and is the only box.
        QStringList question;
        if (asked == "picked" || asked == "both")
            question << QString("《课%1》调到星期二第1节后不能再使用专用室“%2”：该室这一节已有课。")
                            .arg(a)
                            .arg(names[pickedRoom]);
        if (asked == "target" || asked == "both")
            question << QString("《课%1》调到星期一第1节后不能再使用专用室“%2”：该室这一节已有课。")
                            .arg(b)
                            .arg(names[targetRoom]);
        if (!question.isEmpty()) {
            question << "仍然调动吗？";
            QCOMPARE(f.p.prompter.texts(), QStringList{question.join('\n')});
            QCOMPARE(f.p.prompter.shown().first().buttons, platform::Prompter::YesNo);
        } else {
            QCOMPARE(f.p.prompter.texts(), QStringList());
        }
        auto placeOf = [&](int id) {
            return f.p.db.scalar("select xq*100+roomid from " + conb + " where conbid=? and flag=1", {id})
                .toInt();
        };
        QCOMPARE(placeOf(a), (moved ? 200 : 100) + roomIds[pickedAfter]);
        QCOMPARE(placeOf(b), (moved ? 100 : 200) + roomIds[targetAfter]);
        const auto &g = w.fgrid->grid();
        if (moved) {
            for (int room : {1, 2}) {
                QCOMPARE(g.text(1, 3).contains(names[room]), pickedAfter == room);
                QCOMPARE(g.text(1, 2).contains(names[room]), targetAfter == room);
            }
        } else {
            QCOMPARE(g.text(1, 2), monday);
            QCOMPARE(g.text(1, 3), tuesday);
        }
        QCOMPARE(clashTexts(auditClashes(f.p.db, conb, AuditTable::SchoolLessons)), QStringList());
    }

    // A lesson that has to give up a room its row does not name, whose name the dictionary cannot give, is
    // not swapped: the reason is shown after what was not done, and nothing moves.
    void swapStopsWhereTheRoomCannotBeNamed()
    {
        Fixture f;
        const int a = f.lesson(f.ban1, 1, 1, true, 1, 1);
        f.lesson(f.ban1, 1, 0, true, 2, 1);
        const int other = f.lesson(f.ban2, 1, 0, true, 2, 1);
        const QString conb = f.p.st.conb();
        f.p.exec("update " + conb + " set jsid=jsid+conbid, lesson='课'||conbid");
        f.p.exec("update " + conb + " set roomid=?, room='' where conbid in (?, ?)", {f.room, a, other});
        school::frmman w(nullptr, f.p.st);
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.setCurrentCell(1, 2);
        w.MCON1_Click(2);
        const QString before =
            rowsOf(f.p, "select conbid, xq, jieno, roomid from " + conb + " order by conbid");
        f.p.exec("alter table zdroom rename to zdroom_gone");
        w.fgrid_Click(1, 3);
        QTRY_VERIFY(!w.glide->running());
        QCOMPARE(f.p.prompter.texts(), QStringList{"对调失败：no such table: zdroom"});
        QCOMPARE(rowsOf(f.p, "select conbid, xq, jieno, roomid from " + conb + " order by conbid"), before);
    }

    // A class in no group is listed under "未分组" and its grid can be shown; groups changed while the window
    // is open show when it is activated again, the current node kept.
    void ungroupedAndActivation()
    {
        Fixture f;
        f.p.exec("insert into zdban (name) values ('三班')");
        const int ban3 = f.p.db.scalar("select max(banid) from zdban").toInt();
        f.lesson(ban3, 1, 0, true, 1, 1);
        QMdiArea area;
        auto *w = new school::frmman(nullptr, f.p.st);
        QMdiSubWindow *own = area.addSubWindow(w);
        QMdiSubWindow *other = area.addSubWindow(new QWidget);
        area.show();
        own->show();
        other->show();
        area.setActiveSubWindow(own);
        const int tops = w->tw->topLevelItemCount();
        QTreeWidgetItem *loose = w->tw->topLevelItem(tops - 2);
        QCOMPARE(loose->text(0), QString("未分组"));
        QCOMPARE(loose->childCount(), 1);
        QCOMPARE(loose->child(0)->text(0), QString("三班"));
        w->tw->setCurrentItem(loose->child(0));
        w->tw_DblClick(loose->child(0));
        QCOMPARE(w->choice().curroom, ban3);
        QCOMPARE(w->fgrid->grid().text(1, 2), QString("语文\r\n王老师"));
        // Back in front with groups, classes and rooms as they were, the tree stays as it is: nothing of it
        // is made again.
        area.setActiveSubWindow(other);
        {
            QSignalSpy inserted(w->tw->model(), &QAbstractItemModel::rowsInserted);
            QSignalSpy reset(w->tw->model(), &QAbstractItemModel::modelReset);
            area.setActiveSubWindow(own);
            QCOMPARE(inserted.count() + reset.count(), 0);
            QCOMPARE(w->tw->currentItem(), loose->child(0));
        }
        // Another window takes over; a group gets the class and a new group appears.
        area.setActiveSubWindow(other);
        f.p.exec("update zdpart set member=? where name='高一'", {QString(":%1:").arg(ban3)});
        f.p.exec("insert into zdpart (name, member) values ('初二', ':')");
        QCOMPARE(w->tw->topLevelItemCount(), tops);
        area.setActiveSubWindow(own);
        QStringList names;
        for (int i = 0; i < w->tw->topLevelItemCount(); ++i)
            names << w->tw->topLevelItem(i)->text(0);
        QVERIFY(names.contains("初二"));
        QVERIFY(!names.contains("未分组"));
        QVERIFY(w->tw->currentItem());
        QCOMPARE(w->tw->currentItem()->text(0), QString("三班"));
        QCOMPARE(w->tw->currentItem()->parent()->text(0), QString("高一"));
    }

    void print()
    {
        Fixture f;
        f.lesson(f.ban1, 1, 0, true, 1, 1);
        school::frmman w(nullptr, f.p.st);
        QList<platform::ReportDocument> printed;
        w.showReport = [&](const platform::ReportDocument &d) { printed << d; };
        w.today = [] { return QDate(2026, 3, 5); };
        w.curprint(); // nothing chosen: the empty grid, "课室：" alone
        QVERIFY(printed[0].page(0).dump().contains("text 1140 1197 课室："));
        QVERIFY(w.chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w.fgrid->grid().setCellBackground(1, 3, shell::kcbcolor::candidate());
        w.curprint();
        QCOMPARE(printed.size(), 2);
        const QStringList ops = printed[1].page(0).dump();
        QVERIFY(ops.contains("text 1140 1197 课室：一班"));
        QCOMPARE(printed[1].name(), QString("班级课表-一班")); // a class's, though the page says 课室
        QVERIFY(ops.contains("text 13110 1197 日期：2026年03月05日"));
        for (const platform::ReportOp &op : printed[1].page(0).ops())
            if (op.kind == platform::ReportOp::Grid) {
                QCOMPARE(op.grid->text(1, 2), QString("语文\r\n王老师"));
                QCOMPARE(op.grid->cellBackground(1, 3), shell::kcbcolor::plain());
            }
        // The screen keeps its marks.
        QCOMPARE(w.fgrid->grid().cellBackground(1, 3), shell::kcbcolor::candidate());
    }

    // Fixed lessons taken out are listed in the open manual window; pre-scheduling fixes them again. After
    // the dialog closes the list no longer offers the one it fixed, and one fixed again behind the list's
    // back is not refused as a clash with itself when it is dropped on its own cell: it leaves the list.
    // 纵向平铺 makes the window narrow: the lists give way, the week grid stays in the window with every
    // weekday caption whole (scrolling sideways where it must).
    void listsYieldToTheWeekGrid_data()
    {
        QTest::addColumn<int>("width"); // pixels of the window: 1366 tiled four or two ways
        QTest::addColumn<int>("days");
        QTest::newRow("four tiled, five days") << 341 << 5;
        QTest::newRow("four tiled, seven days") << 341 << 7;
        QTest::newRow("two tiled, seven days") << 683 << 7;
    }
    void listsYieldToTheWeekGrid()
    {
        QFETCH(int, width);
        QFETCH(int, days);
        Fixture f;
        testing::teachUntil(f.p, days);
        school::frmman w(nullptr, f.p.st);
        w.show();
        w.resize(1200, 700);
        const int wide = w.tab1->width();
        w.resize(width, 600);
        const QRect grid = w.fgrid->geometry().translated(w.fgrid->parentWidget()->mapTo(&w, QPoint()));
        QVERIFY2(grid.width() > 100 && grid.right() < w.width(), qPrintable(QString::number(grid.width())));
        QVERIFY(w.tab1->width() > 0);
        static const QString names = QStringLiteral("一二三四五六天");
        for (int j = 2; j < days + 2; ++j)
            QCOMPARE(w.fgrid->shownText(0, j), QStringLiteral("星期") + names.at(j - 2));
        w.resize(1200, 700);
        QCOMPARE(w.tab1->width(), wide);
    }

    void fixedAgainLeavesTheList()
    {
        Fixture f;
        shell::Services s;
        school::installManual(s);
        shell::MDIForm1 frame(f.p.st, s);
        frame.show();
        QList<int> ids;
        for (int jieno : {1, 2}) {
            f.p.exec(QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                             "times,flag,roomid,room,xq,jieno) values "
                             "(0,3,?,'一班',7,'语文',0,'',1,0,'A','<本班课室>',?,0,0,'',1,?)")
                         .arg(f.p.st.conb()),
                     {QString(":%1:").arg(f.ban1), QString("AH%1").arg(jieno), jieno});
            ids << f.p.db.scalar("select max(conbid) from " + f.p.st.conb()).toInt();
        }
        frame.toolClick(ToolId::WindowManual);
        auto *w = qobject_cast<school::frmman *>(frame.child(shell::Child::Manual));
        QVERIFY(w);
        auto listed = [w](int id) { return w->lv->rowOfKey(QString("F%1").arg(id)) >= 0; };
        QVERIFY(listed(ids[0]) && listed(ids[1]));

        // Through the dialog, Monday period 1 (the class's grid shows its fixed lesson there, taken out or
        // not: the same course and no teacher would remove it, so another course replaces it).
        f.p.exec("insert into zdlesson (name) values ('数学')");
        bool driven = false;
        QTimer::singleShot(0, &frame, [&frame, &f, &driven] {
            auto *d = frame.findChild<manual::frmprepk *>();
            if (!d) {
                // Another dialog came up: close it so that the test fails below instead of waiting.
                if (QWidget *m = QApplication::activeModalWidget()) m->close();
                return;
            }
            driven = true;
            d->List1->setCurrentItem(d->List1->findItems("一班", Qt::MatchExactly).first());
            d->Combo2->setCurrentIndex(d->Combo2->findText("数学"));
            f.p.prompter.answerYes();
            d->fgrid_Click(1, 2);
            d->reject();
        });
        frame.toolClick(platform::ToolId::SchoolPrepk);
        QVERIFY(driven);
        QCOMPARE(f.flag(ids[0]), 1);
        QVERIFY(!listed(ids[0]));

        // Behind the list's back, Monday period 2; then the stale item is dropped on that cell.
        manual::PrepkChoice c;
        c.classes = {manual::IdName{f.ban1, "一班"}};
        c.current = c.classes.first();
        c.courseChosen = true;
        c.kid = 8;
        c.lesson = "数学";
        QString cell = "语文";
        f.p.prompter.answerYes();
        QCOMPARE(manual::prepkClick(f.p.st, c, 1, 2, cell, school::schoolPrepkRules()),
                 manual::PrepkOutcome::Replaced);
        QVERIFY(listed(ids[1]));
        QVERIFY(w->chooseNodeByKey(QString("B%1").arg(f.ban1)));
        w->lv->selectKey(QString("F%1").arg(ids[1]));
        f.p.prompter.clear();
        f.p.prompter.answerYes(3);
        w->fgrid_DragDrop(2, 2);
        QVERIFY(!f.p.prompter.texts().contains("在此时间段内，上课的班冲突！"));
        QVERIFY(!listed(ids[1]));
        QCOMPARE(f.flag(ids[1]), 1);
    }
};

QTEST_MAIN(tst_schoolmanualwindow)
#include "tst_schoolmanualwindow.moc"
