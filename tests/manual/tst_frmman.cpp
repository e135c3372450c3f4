// The manual scheduling window driven without a frame: room choice, drops, marks, take-out, the list menu,
// sorting and the printed room timetable (its page operations).
#include <QMimeData>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <numeric>

#include "manual/roomgrid.h"
#include "manual/ui/frmman.h"
#include "manual/ui/frmpupout.h"
#include "manual/ui/lessonlist.h"
#include "platform/ui/gridwidget.h"
#include "shell/idlist.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"
#include "support/builders.h"
#include "support/picklistseen.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
QString framed(int id)
{
    return QStringLiteral(":%1:").arg(id);
}

struct Fixture {
    TempProgram p;
    int room = 0, c1 = 0;
    QList<int> lessons;
    std::unique_ptr<manual::frmman> w;
    QList<platform::ReportDocument> printed;
    QList<QPair<int, int>> entries;
    Fixture(int curzt = 1)
    {
        p.addTimetable(QStringLiteral("计算机系秋季学期课表"), 4, 4, 2, 18, curzt);
        p.st.schoolname = QStringLiteral("某某学院");
        const int area = addArea(p, QStringLiteral("东区"));
        room = addRoom(p, QStringLiteral("R1"), 60, area, addRoomType(p, QStringLiteral("课室")));
        c1 = addClass(p, QStringLiteral("一班"));
        for (int i = 0; i < 3; ++i) {
            LessonRow r;
            r.lesson = QStringLiteral("课%1").arg(i + 1);
            r.banc = QStringLiteral("一班");
            r.bans = framed(c1);
            r.kid = i + 1;
            r.qyid = area;
            r.lx = i + 1;
            r.js = i == 0 ? 2 : 1;
            r.w12 = i == 2 ? 1 : 0;
            lessons << addLesson(p, r);
        }
        w = std::make_unique<manual::frmman>(nullptr, p.st);
        w->resize(1200, 700);
        w->fgrid->resize(800, 600);
        w->showReport = [this](const platform::ReportDocument &d) { printed << d; };
        w->today = [] { return QDate(2026, 3, 5); };
        w->openEntry = [this](int mode, int id) { entries << qMakePair(mode, id); };
    }
    platform::GridModel &g() { return w->fgrid->grid(); }
    QStringList keys() const { return w->lv->keys(); }
    QString key(int i) const { return QStringLiteral("F%1").arg(lessons[i]); }
    // The second lesson placed in the room on weekday 2, period 3, the list read again and the room shown.
    void placeSecondInTheRoom()
    {
        p.exec(QStringLiteral("update ") + p.st.conb() +
                   QStringLiteral(" set flag=1, roomid=?, xq=2, jieno=3 where conbid=?"),
               {room, lessons[1]});
        w->refreshconb(false, 0);
        w->chooseNodeByKey(QStringLiteral("B%1").arg(room));
    }
};

// The program's style, counting the standard pictures asked of it: each one asked is an icon whose images
// are decoded when it is drawn.
class CountingStyle : public QProxyStyle
{
  public:
    mutable int icons = 0;
    QIcon standardIcon(StandardPixmap sp, const QStyleOption *opt, const QWidget *w) const override
    {
        ++icons;
        return QProxyStyle::standardIcon(sp, opt, w);
    }
};
} // namespace

class tst_frmman : public QObject
{
    Q_OBJECT
  private slots:
    void loadAndChoose();
    void dropPlaces();
    void dropRefusedOrIgnored();
    void takeOutByDoubleClick();
    void unreadableTableIsSaid();
    void blockAcrossParts();
    void marksAndSorting();
    void marksAsTheListsRead_data();
    void marksAsTheListsRead();
    void listMenu();
    void printPage();
    void pickList();
    void pickListAsShown();
    void picturesMadeOnce();
    void ownChangeIsNotDrawnAgain();
    void changeElsewhereRewritesWhatChanged();
    void splitterBar_data();
    void splitterBar();
    void listsYieldToTheWeekGrid_data();
    void listsYieldToTheWeekGrid();
};

void tst_frmman::loadAndChoose()
{
    Fixture f(2);
    QCOMPARE(f.w->indicatorCaption(), QStringLiteral("当前[目的课表]"));
    QCOMPARE(f.w->windowTitle(), QStringLiteral("手工排课"));
    QCOMPARE(f.w->tab1->tabText(0), QStringLiteral("未排条件"));
    QCOMPARE(f.keys(), (QStringList{f.key(0), f.key(1), f.key(2)}));
    QCOMPARE(f.w->lv->picture(0), 4);
    QCOMPARE(f.w->lv->text(1, 0), QStringLiteral("实操课"));
    QCOMPARE(f.w->lv->text(2, 6), QStringLiteral("单周"));
    QVERIFY(f.w->lv->isRowSelected(0));

    QVERIFY(f.w->chooseNodeByKey(QStringLiteral("D")));
    QCOMPARE(f.w->state().curroom, -1);
    QCOMPARE(f.w->windowTitle(), QStringLiteral("手工排课 - [不安排课室]"));
    QVERIFY(f.w->chooseNodeByKey(QStringLiteral("B%1").arg(f.room)));
    QCOMPARE(f.w->windowTitle(), QStringLiteral("手工排课 - R1[60座][东区]"));
}

void tst_frmman::dropPlaces()
{
    Fixture f;
    shell::setOption(*f.p.settings, QStringLiteral("ManDialog"), QStringLiteral("1"));
    f.w->chooseNodeByKey(QStringLiteral("B%1").arg(f.room));
    f.g().setCellBackground(7, 3, shell::kcbcolor::candidate());
    f.w->lv->selectKey(f.key(0)); // the double lecture
    f.p.prompter.answerYes();
    f.w->show();
    QMimeData data;
    data.setText(QStringLiteral("lesson"));
    QVERIFY(f.w->fgrid->handleDrop(&data, f.w->fgrid->cellRectPixels(3, 3).center(),
                                   f.w->lv)); // Tuesday, period 3
    QCOMPARE(f.p.prompter.texts(),
             (QStringList{QStringLiteral("现在没有什么问题了，您确定把课排在此位置吗？"),
                          QStringLiteral("此位置排课成功！")}));
    QCOMPARE(f.keys(), (QStringList{f.key(1), f.key(2)}));
    QCOMPARE(f.p.prompter.lastIcon(), platform::Prompter::Information);
    QCOMPARE(f.g().text(3, 3), QStringLiteral("课1\r\n一班"));
    QCOMPARE(f.g().text(4, 3), QStringLiteral("课1\r\n一班"));
    QVERIFY(f.g().cellBackground(7, 3) != shell::kcbcolor::candidate());

    // An odd-week lesson of another class into the same cell with ManDialog off: the texts stack, no box
    // after.
    shell::setOption(*f.p.settings, QStringLiteral("ManDialog"), QStringLiteral("0"));
    f.p.exec(QStringLiteral("update ") + f.p.st.conb() + QStringLiteral(" set bans=':999:' where conbid=?"),
             {f.lessons[2]});
    f.p.prompter.clear();
    f.w->lv->selectKey(f.key(2));
    f.p.prompter.answerYes(2); // the room is shared; final
    f.w->fgrid_DragDrop(3, 3);
    QCOMPARE(f.p.prompter.texts(),
             (QStringList{QStringLiteral("此课室此位置已无足够的空间来排这连续的1节课，您愿意压缩节数吗？"),
                          QStringLiteral("现在没有什么问题了，您确定把课排在此位置吗？")}));
    QCOMPARE(f.g().text(3, 3), QStringLiteral("课1\r\n一班\r\n课3\r\n一班(单)"));
}

void tst_frmman::dropRefusedOrIgnored()
{
    Fixture f;
    f.w->fgrid_DragDrop(3, 3);
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("尚没有选择课室！")});
    f.w->chooseNodeByKey(QStringLiteral("D"));
    f.p.prompter.clear();
    f.w->fgrid_DragDrop(0, 3); // header row
    f.w->fgrid_DragDrop(3, 1); // period column
    QVERIFY(f.p.prompter.texts().isEmpty());
    // A stop is told by its own message alone (ManDialog defaults to 1): one refusal, one message.
    f.w->fgrid_DragDrop(3, 3); // needs a room
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("此课程需要安排课室，请先选择一间课室！")});
    f.w->chooseNodeByKey(QStringLiteral("B%1").arg(f.room));
    f.w->lv->selectKey(f.key(0)); // the double lecture
    f.p.prompter.clear();
    f.w->fgrid_DragDrop(10, 3); // its second period would lie past the day's last
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("此时间位置不存在！")});
    // No to a question is answered with the drop's failure.
    f.p.prompter.clear();
    f.w->fgrid_DragDrop(3, 3);
    QCOMPARE(f.p.prompter.texts(),
             (QStringList{QStringLiteral("现在没有什么问题了，您确定把课排在此位置吗？"),
                          QStringLiteral("此位置排课不成功！")}));
    QCOMPARE(f.keys().size(), 3);
    QCOMPARE(f.g().text(3, 3), QString());
}

// A double lecture placed over the end of the morning into the afternoon: a later placement in that
// afternoon and taking the block out leave the day column as a fresh drawing of the room shows it.
void tst_frmman::blockAcrossParts()
{
    Fixture f;
    shell::setOption(*f.p.settings, QStringLiteral("ManDialog"), QStringLiteral("0"));
    f.w->chooseNodeByKey(QStringLiteral("B%1").arg(f.room));
    // The rows of Monday's column where the window's grid and a fresh drawing of the room differ.
    auto differing = [&f] {
        // The two drawings write the practical and week marks in their own orders.
        auto plain = [](QString t) {
            for (const char *m : {"(实操)", "(实)", "(单)", "(双)"})
                t.remove(QString::fromUtf8(m));
            return t;
        };
        platform::GridModel drawn = f.g();
        manual::showkcb(f.p.st, drawn, f.w->state());
        QList<int> rows;
        for (int r = 1; r < drawn.rows(); ++r)
            if (plain(f.g().text(r, 2)) != plain(drawn.text(r, 2))) rows << r;
        return rows;
    };
    f.w->lv->selectKey(f.key(0));
    f.p.prompter.answerYes(2);
    f.w->fgrid_DragDrop(4, 2); // Monday periods 4 and 5
    QCOMPARE(f.p.prompter.texts().first(), QStringLiteral("此位置不能放下连续的2节课，您仍然希望继续吗？"));
    QCOMPARE(f.g().text(5, 2), QStringLiteral("课1\r\n一班"));
    QCOMPARE(differing(), QList<int>());
    f.w->lv->selectKey(f.key(1));
    f.p.prompter.answerYes();
    f.w->fgrid_DragDrop(6, 2);
    QCOMPARE(f.keys(), QStringList{f.key(2)});
    QCOMPARE(differing(), QList<int>());
    QCOMPARE(f.g().text(4, 2), QStringLiteral("课1\r\n一班"));
    QCOMPARE(f.g().text(5, 2), QStringLiteral("课1\r\n一班"));
    f.p.prompter.answerYes();
    f.w->fgrid_DblClick(5, 2);
    QCOMPARE(f.keys().size(), 2);
    QCOMPARE(differing(), QList<int>());
    QCOMPARE(f.g().text(4, 2), QString());
    QCOMPARE(f.g().text(5, 2), QString());
}

// While another program holds the data file's exclusive lock, the grid and the list say once that they could
// not be read, with the reason: the grid shows none of the room's lessons as if it were free, and the list
// keeps the lessons it offers.
void tst_frmman::unreadableTableIsSaid()
{
    Fixture f(2);
    f.placeSecondInTheRoom();
    QCOMPARE(f.g().text(3, 3), QStringLiteral("课2\r\n一班(实)"));
    const QStringList listed = f.keys();
    QCOMPARE(listed.size(), 2);
    f.p.prompter.clear();
    {
        LockedElsewhere lock(f.p);
        f.w->showkcb();
        QCOMPARE(f.p.prompter.texts(),
                 QStringList{QStringLiteral("无法显示课表：") + LockedElsewhere::reason()});
        QCOMPARE(f.g().text(3, 3), QString());
        f.p.prompter.clear();
        f.w->refreshconb(false, 0);
        QCOMPARE(f.p.prompter.texts(),
                 QStringList{QStringLiteral("无法列出未排的课：") + LockedElsewhere::reason()});
        QCOMPARE(f.keys(), listed);
    }
}

void tst_frmman::takeOutByDoubleClick()
{
    Fixture f(2);
    f.p.exec(QStringLiteral("update ") + f.p.st.conb() +
                 QStringLiteral(" set flag=1, roomid=?, xq=2, jieno=3"),
             {f.room});
    f.w->refreshconb(false, 0);
    QVERIFY(f.keys().isEmpty());
    f.w->chooseNodeByKey(QStringLiteral("B%1").arg(f.room));
    QVERIFY(f.g().text(3, 3).count(QLatin1Char('\n')) >= 2); // three lessons share the cell

    // Several lessons: the pick list chooses, no question.
    QList<manual::LessonItem> offered;
    f.w->pickOut = [&](const QList<manual::LessonItem> &items) {
        offered = items;
        return items[1].conbid();
    };
    f.w->fgrid_DblClick(3, 3);
    QCOMPARE(offered.size(), 3);
    QCOMPARE(offered[0].key, QStringLiteral("T%1").arg(f.lessons[0]));
    QVERIFY(f.p.prompter.texts().isEmpty());
    QCOMPARE(f.keys(), QStringList{f.key(1)});
    QCOMPARE(f.w->lv->picture(f.w->lv->currentRow()), 2);

    // The pick list cancelled: nothing.
    f.w->pickOut = [](const QList<manual::LessonItem> &) { return 0; };
    f.w->fgrid_DblClick(3, 3);
    QCOMPARE(f.keys().size(), 1);

    // One lesson left in row 4 (the double): the question, No keeps it, Yes takes it out.
    f.p.exec(QStringLiteral("update ") + f.p.st.conb() + QStringLiteral(" set flag=0 where conbid=?"),
             {f.lessons[2]});
    f.w->showkcb();
    QCOMPARE(f.g().text(4, 3), QStringLiteral("课1\r\n一班"));
    f.p.prompter.answerNo();
    f.w->fgrid_DblClick(4, 3);
    QCOMPARE(f.p.prompter.last(), QStringLiteral("这是2节一班的连堂课《课1》，您确定要调出来吗？"));
    QCOMPARE(f.keys().size(), 1);
    f.p.prompter.answerYes();
    f.w->fgrid_DblClick(4, 3);
    QCOMPARE(f.keys().last(), f.key(0));
    QCOMPARE(f.g().text(3, 3), QString());
    QCOMPARE(f.g().text(4, 3), QString());

    // Empty cells, labels and no node do nothing.
    f.p.prompter.clear();
    f.w->fgrid_DblClick(4, 3);
    f.w->fgrid_DblClick(4, 1);
    QVERIFY(f.p.prompter.texts().isEmpty());
}

void tst_frmman::marksAndSorting()
{
    Fixture f;
    f.w->lv_DblClick();
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("您尚未选择课室！")});
    f.w->chooseNodeByKey(QStringLiteral("B%1").arg(f.room));
    f.w->lv->selectKey(f.key(0));
    f.w->lv_DblClick();
    QCOMPARE(f.g().cellBackground(1, 2), shell::kcbcolor::candidate());
    f.w->lv_ColumnClick(2); // sorting clears the marks
    QVERIFY(f.g().cellBackground(1, 2) != shell::kcbcolor::candidate());
    const QStringList first = f.keys();
    f.w->lv_ColumnClick(2);
    QStringList reversed = f.keys();
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(reversed, first);
}

// A lesson placed elsewhere whose class list (edited outside the program) is read as the marked lesson's
// class, with a number that rounds up when read and so shows none of the class's digits: its cell is busy
// for the class, as the drop's own check finds; the cell below it is free.
void tst_frmman::marksAsTheListsRead_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("banid"); // the class the list is read as
    QTest::newRow("4.9999999999999999") << QStringLiteral(":4.9999999999999999:") << 5;
    QTest::newRow("11.999999999999999") << QStringLiteral(":11.999999999999999:") << 12;
    QTest::newRow(".99999999999999999") << QStringLiteral(":.99999999999999999:") << 1;
    QTest::newRow("after a class") << QStringLiteral(":7:4.9999999999999999:") << 5;
}

void tst_frmman::marksAsTheListsRead()
{
    QFETCH(QString, list);
    QFETCH(int, banid);
    QVERIFY(shell::IdList::eitherReading(list).contains(banid));
    Fixture f;
    f.p.exec(QStringLiteral("update ") + f.p.st.conb() + QStringLiteral(" set bans=? where conbid=?"),
             {framed(banid), f.lessons[1]});
    LessonRow placed;
    placed.bans = list;
    placed.lesson = QStringLiteral("体育");
    placed.js = 1;
    placed.flag = true;
    placed.xq = 1;
    placed.jieno = 1;
    addLesson(f.p, placed);
    f.w->chooseNodeByKey(QStringLiteral("B%1").arg(f.room));
    f.w->lv->selectKey(f.key(1));
    f.w->lv_DblClick();
    QVERIFY(f.g().cellBackground(1, 2) != shell::kcbcolor::candidate());
    QCOMPARE(f.g().cellBackground(2, 2), shell::kcbcolor::candidate());
    QVERIFY(f.p.prompter.texts().isEmpty());
}

void tst_frmman::listMenu()
{
    Fixture f;
    // Lesson commands and the type filters.
    f.w->mcon_Click(6);
    QCOMPARE(f.keys(), QStringList{f.key(1)});
    f.w->mcon_Click(0);
    f.w->mcon_Click(2);
    QCOMPARE(f.entries, (QList<QPair<int, int>>{{4, f.lessons[1]}, {3, f.lessons[1]}}));
    f.w->rewriteSelectedLesson(QStringLiteral("讲授课"), QStringList{QStringLiteral("二班")});
    QCOMPARE(f.w->lv->text(f.w->lv->currentRow(), 0), QStringLiteral("讲授课"));
    QCOMPARE(f.w->lv->text(f.w->lv->currentRow(), 1), QStringLiteral("二班"));
    f.p.prompter.answerYes();
    f.w->mcon_Click(3);
    QVERIFY(f.keys().isEmpty());
    QCOMPARE(f.p.db.scalar(QStringLiteral("select count(*) from ") + f.p.st.conb()).toInt(), 2);
    f.w->prepareListMenu();
    QVERIFY(!f.w->mcon[0]->isEnabled() && !f.w->mcon[10]->isEnabled() && f.w->mcon[5]->isEnabled());

    // The scheduler on one lesson: removed on success, the one above selected; kept otherwise (the run
    // says so itself).
    f.w->mcon_Click(8);
    QCOMPARE(f.keys().size(), 2);
    f.w->prepareListMenu();
    QVERIFY(f.w->mcon[3]->isEnabled());
    f.w->runAutopk = [](int) { return false; };
    f.w->lv->setCurrentRow(1);
    f.p.prompter.clear();
    f.w->mcon_Click(10);
    QCOMPARE(f.p.prompter.texts(), QStringList());
    QCOMPARE(f.keys().size(), 2);
    f.w->runAutopk = [](int) { return true; };
    f.w->mcon_Click(10);
    QCOMPARE(f.keys(), QStringList{f.key(0)});
    QVERIFY(f.w->lv->isRowSelected(0));
    f.w->mcon_Click(10);
    QVERIFY(f.keys().isEmpty());
}

void tst_frmman::printPage()
{
    Fixture f;
    f.w->curprint();
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("目前尚没有选定课室！")});
    QVERIFY(f.printed.isEmpty());

    f.w->chooseNodeByKey(QStringLiteral("B%1").arg(f.room));
    f.w->lv->selectKey(f.key(0));
    f.w->lv_DblClick();
    QCOMPARE(f.g().cellBackground(1, 2), shell::kcbcolor::candidate());
    const int width = f.g().width();
    f.w->curprint();
    QCOMPARE(f.printed.size(), 1);
    const platform::ReportDocument &doc = f.printed[0];
    QCOMPARE(doc.orientation(), platform::ReportDocument::Landscape);
    QCOMPARE(doc.pageCount(), 1);
    const QStringList ops = doc.page(0).dump();
    // A title of 20 bytes is centred over the 14000 twips of the grid: 1140 + (14000 - 20 * 142.5) / 2.
    QVERIFY(ops.contains(QStringLiteral("text 6715 855 计算机系秋季学期课表")));
    QVERIFY(ops.contains(QStringLiteral("text 1140 1197 课室：R1[60座][东区]")));
    QVERIFY(ops.contains(QStringLiteral("text 13110 1197 日期：2026年03月05日")));
    QVERIFY(ops.contains(QStringLiteral("grid 1140 1425 14000 8600 11x7")));
    // The frame on the cells' outer edges: 2 x 270 + 5 x 2662 by 300 + 10 x 815.
    QVERIFY(ops.contains(QStringLiteral("rect 1140 1425 13850 8450")));
    QVERIFY(ops.contains(QStringLiteral("text 1140 10082 制表：某某学院")));
    QVERIFY(ops.indexOf(QStringLiteral("font 楷体_GB2312 9")) >
            ops.indexOf(QStringLiteral("font 宋体 12 bold")));
    // The picture carries no candidate marks, and neither does the screen afterwards.
    for (const platform::ReportOp &op : doc.page(0).ops())
        if (op.kind == platform::ReportOp::Grid)
            QCOMPARE(op.grid->cellBackground(1, 2), shell::kcbcolor::plain());
    QVERIFY(f.g().cellBackground(1, 2) != shell::kcbcolor::candidate());
    QCOMPARE(f.g().cellBackground(5, 2), shell::kcbcolor::afternoon());
    QCOMPARE(f.g().width(), width);

    // A title wider than the grid starts at 4 units.
    f.p.st.kbtitle = QString(60, QChar(0x8BFE));
    f.w->curprint();
    QVERIFY(f.printed[1].page(0).dump().contains(QStringLiteral("text 1140 855 ") + f.p.st.kbtitle));
    // The no-room node prints like a room.
    f.w->chooseNodeByKey(QStringLiteral("D"));
    f.w->curprint();
    QVERIFY(f.printed[2].page(0).dump().contains(QStringLiteral("text 1140 1197 课室：[不安排课室]")));
}

void tst_frmman::pickList()
{
    Fixture f(2);
    manual::frmpupout d(f.p.st);
    d.pupitems = {manual::LessonItem{QStringLiteral("T7"), 3, {QStringLiteral("讲授课")}},
                  manual::LessonItem{QStringLiteral("T9"), 3, {QStringLiteral("实操课")}}};
    d.Form_Load();
    QCOMPARE(d.windowTitle(), QStringLiteral("调出课次"));
    QCOMPARE(d.lv->headerText(9), QStringLiteral("起止周"));
    QCOMPARE(d.pupid, 0);
    d.cmd_Click(0); // without touching the list: the first row
    QCOMPARE(d.pupid, 7);
    d.Form_Load();
    d.lv->setCurrentRow(1);
    d.cmd_Click(1);
    QCOMPARE(d.pupid, 0);
    d.Form_Load();
    d.lv->setCurrentRow(1);
    QTest::keyClick(d.lv, Qt::Key_Escape);
    QTest::keyClick(d.lv, Qt::Key_Return);
    QCOMPARE(d.pupid, 0);
    d.cmd_Click(0);
    QCOMPARE(d.pupid, 9);
}

// Two lessons of one room share a cell: the pick list opened by the double click shows them with the
// information picture before a run, its columns taking their shares of the width the list has when it is
// shown (together wider than the list).
void tst_frmman::pickListAsShown()
{
    Fixture f;
    f.p.exec(QStringLiteral("update ") + f.p.st.conb() +
                 QStringLiteral(" set flag=1, roomid=?, xq=1, jieno=1, js=1 where conbid<>?"),
             {f.room, f.lessons[0]});
    f.w->refreshconb(false, 0);
    QVERIFY(f.w->chooseNodeByKey(QStringLiteral("B%1").arg(f.room)));
    const testing::PickListSeen seen =
        testing::pickListOpenedBy(f.w.get(), [&f] { f.w->fgrid_DblClick(1, 2); });
    QCOMPARE(seen.pictures.size(), 2);
    for (const QImage &i : seen.pictures)
        QVERIFY(i == testing::informationPicture());
    QCOMPARE(seen.widths, seen.shares({7, 5, 4, 10, 6, 10, 8, 4, 4, 6}));
    QVERIFY(std::accumulate(seen.widths.begin(), seen.widths.end(), 0) > seen.listWidth);
}

void tst_frmman::splitterBar_data()
{
    QTest::addColumn<int>("left");  // where the bar's left edge is released, twips; -20 means SW - 20
    QTest::addColumn<int>("width"); // the width tab1 takes; -60 means SW - 60
    QTest::newRow("near the left edge") << 30 << 60;
    QTest::newRow("exactly 60") << 60 << 60;
    QTest::newRow("inside") << 3000 << 2951;
    QTest::newRow("near the right edge") << -20 << -60;
}

void tst_frmman::splitterBar()
{
    QFETCH(int, left);
    QFETCH(int, width);
    Fixture f;
    f.w->show();
    const int SW = f.w->width() * 15;
    if (left < 0) left += SW;
    if (width < 0) width += SW;
    const int barLeft = f.w->tabWidth() + 49;
    f.w->Splitter_MouseDown(1, 0);
    f.w->Splitter_MouseMove(500);
    f.w->Splitter_MouseUp(left - barLeft - 500);
    QCOMPARE(f.w->tabWidth(), width);
    // Without a drag in progress a release changes nothing; another button ends a drag like a release.
    f.w->Splitter_MouseUp(1000);
    QCOMPARE(f.w->tabWidth(), width);
    f.w->Splitter_MouseDown(1, 0);
    f.w->Splitter_MouseDown(2, 0);
    QCOMPARE(f.w->tabWidth(), width);
}

void tst_frmman::listsYieldToTheWeekGrid_data()
{
    QTest::addColumn<int>("width"); // pixels of the window: 1366 tiled four or two ways
    QTest::addColumn<int>("days");
    QTest::newRow("four tiled, five days") << 341 << 5;
    QTest::newRow("four tiled, seven days") << 341 << 7;
    QTest::newRow("two tiled, seven days") << 683 << 7;
}

void tst_frmman::listsYieldToTheWeekGrid()
{
    // 纵向平铺 makes the window narrow: the lists give way, the week grid stays in the window with every
    // weekday caption whole (scrolling sideways where it must).
    QFETCH(int, width);
    QFETCH(int, days);
    Fixture f;
    testing::teachUntil(f.p, days);
    QCOMPARE(f.p.st.ndays, days);
    f.w->show();
    f.w->resize(width, 600);
    const QRect grid = f.w->fgrid->geometry();
    QVERIFY2(grid.width() > 100 && grid.right() < f.w->width(), qPrintable(QString::number(grid.right())));
    QVERIFY(f.w->tab1->width() > 0 && f.w->tab1->geometry().right() < grid.left());
    static const QString names = QStringLiteral("一二三四五六天");
    for (int j = 2; j < days + 2; ++j)
        QCOMPARE(f.w->fgrid->shownText(0, j), QStringLiteral("星期") + names.at(j - 2));
    // Wide again, the lists take the width they had.
    f.w->resize(1200, 700);
    QCOMPARE(f.w->tab1->width(), 6500 / 15);
}

QTEST_MAIN(tst_frmman)
#include "tst_frmman.moc"

void tst_frmman::picturesMadeOnce()
{
    // Every row of the lists shows one of a few pictures: each is made once for the program, however
    // many rows show it and however often the lists are filled.
    auto *style = new CountingStyle;
    QApplication::setStyle(style);
    Fixture f(2);
    f.w->refreshconb(false, 0);
    f.w->refreshconb(false, 0);
    QCOMPARE(f.keys().size(), 3);
    manual::frmpupout dlg(f.p.st);
    QList<manual::LessonItem> items;
    QVERIFY(manual::refreshconb(f.p.st, true, 0, items).ok());
    dlg.pupitems = items;
    dlg.Form_Load();
    dlg.Form_Load();
    QCOMPARE(dlg.lv->count(), 3);
    QVERIFY2(style->icons <= 3, qPrintable(QString::number(style->icons)));
    f.w->lv->grab(); // drawn, the rows show their pictures
    QVERIFY(!f.w->lv->icon(0).isNull());
}

void tst_frmman::ownChangeIsNotDrawnAgain()
{
    // What the window changed itself it has drawn: back in front it reads and rewrites nothing.
    Fixture f(2);
    f.placeSecondInTheRoom();
    f.p.prompter.answerYes();
    f.w->fgrid_DblClick(3, 3);
    QCOMPARE(f.keys(), (QStringList{f.key(0), f.key(2), f.key(1)}));
    QVERIFY(!f.w->followPlacements());

    // A change elsewhere still is drawn.
    f.p.exec(QStringLiteral("delete from ") + f.p.st.conb() + QStringLiteral(" where conbid=?"),
             {f.lessons[0]});
    f.p.st.placementsChanged();
    QVERIFY(f.w->followPlacements());
    QCOMPARE(f.keys(), (QStringList{f.key(2), f.key(1)}));
}

void tst_frmman::changeElsewhereRewritesWhatChanged()
{
    // A lesson deleted elsewhere leaves the list; the rows that did not change are not written again.
    Fixture f(2);
    QSignalSpy rewritten(f.w->lv->model(), &QAbstractItemModel::dataChanged);
    f.p.exec(QStringLiteral("delete from ") + f.p.st.conb() + QStringLiteral(" where conbid=?"),
             {f.lessons[1]});
    f.p.exec(QStringLiteral("update ") + f.p.st.conb() + QStringLiteral(" set teacher='王五' where conbid=?"),
             {f.lessons[2]});
    f.p.st.placementsChanged();
    QVERIFY(f.w->followPlacements());
    QCOMPARE(f.keys(), (QStringList{f.key(0), f.key(2)}));
    QCOMPARE(f.w->lv->text(1, 4), QStringLiteral("王五"));
    QCOMPARE(rewritten.count(), 1); // the teacher of the changed row
}
