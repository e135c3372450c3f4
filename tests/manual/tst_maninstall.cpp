// Manual scheduling in the main window: the tools that open it, the indicator it writes, the print command
// routed to it, and the pre-scheduling tool.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "manual/ui/frmman.h"
#include "manual/ui/frmprepk.h"
#include "manual/ui/manualinstall.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace testing;
using platform::ToolId;

class tst_maninstall : public QObject
{
    Q_OBJECT
  private slots:
    void openPrintClose();
    void fixedAgainLeavesTheList();
};

void tst_maninstall::openPrintClose()
{
    TempProgram p;
    shell::Services s;
    manual::install(s);
    QVERIFY(s.commands.contains(platform::ToolId::Prepk));
    shell::MDIForm1 f(p.st, s);
    f.show();

    f.toolClick(ToolId::Manual);
    QCOMPARE(p.prompter.last(), QStringLiteral("您还没有打开课表，不能进行此项操作！"));
    QVERIFY(!f.isOpen(shell::Child::Manual));
    p.prompter.clear();
    f.toolClick(ToolId::Prepk);
    QCOMPARE(p.prompter.last(), QStringLiteral("您还没有打开课表，不能进行此项操作！"));

    p.addTimetable();
    p.prompter.clear();
    f.toolClick(ToolId::WindowManual);
    auto *w = qobject_cast<manual::frmman *>(f.child(shell::Child::Manual));
    QVERIFY(w);
    QCOMPARE(f.indicator(), QStringLiteral("当前[目的课表]"));
    f.toolClick(ToolId::PrintOut);
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("目前尚没有选定课室！")});
    f.toolClick(ToolId::Manual); // already open: the same window
    QCOMPARE(f.child(shell::Child::Manual), w);
    f.closeChild(shell::Child::Manual);
    QVERIFY(!f.isOpen(shell::Child::Manual));
    QCOMPARE(f.indicator(), QStringLiteral("当前[无]"));
}

// Fixed lessons taken out are listed in the open manual window; pre-scheduling fixes them again. After the
// dialog closes the list no longer offers the one it fixed, and one fixed again behind the list's back is
// not refused as a clash with itself when it is dropped on its own cell: it leaves the list.
void tst_maninstall::fixedAgainLeavesTheList()
{
    TempProgram p;
    shell::Services s;
    manual::install(s);
    shell::MDIForm1 f(p.st, s);
    f.show();
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 1);
    const int c1 = addClass(p, QStringLiteral("一班"));
    const int k1 = addCourse(p, QStringLiteral("数学"));
    const int room = addRoom(p, QStringLiteral("R1"), 60, addArea(p, QStringLiteral("东区")),
                             addRoomType(p, QStringLiteral("课室")));
    QList<int> ids;
    for (int jieno : {1, 2}) {
        LessonRow r;
        r.conaid = 0;
        r.bans = QStringLiteral(":%1:").arg(c1);
        r.banc = QStringLiteral("一班");
        r.kid = k1;
        r.lesson = QStringLiteral("数学");
        r.js = 1;
        r.rooms = QStringLiteral("A");
        r.roomc = QStringLiteral("<本班课室>");
        r.times = QStringLiteral("AH%1").arg(jieno);
        r.xq = 1;
        r.jieno = jieno;
        ids << addLesson(p, r);
    }
    f.toolClick(ToolId::WindowManual);
    auto *w = qobject_cast<manual::frmman *>(f.child(shell::Child::Manual));
    QVERIFY(w);
    auto listed = [w](int id) { return w->lv->rowOfKey(QStringLiteral("F%1").arg(id)) >= 0; };
    QVERIFY(listed(ids[0]) && listed(ids[1]));

    // Through the dialog, Monday period 1.
    bool driven = false;
    QTimer::singleShot(0, &f, [&f, &driven] {
        auto *d = f.findChild<manual::frmprepk *>();
        if (!d) {
            // Another dialog came up: close it so that the test fails below instead of waiting.
            if (QWidget *m = QApplication::activeModalWidget()) m->close();
            return;
        }
        driven = true;
        d->List1->setCurrentItem(d->List1->item(0));
        d->Combo2->setCurrentIndex(0);
        d->fgrid_Click(1, 2);
        d->reject();
    });
    f.toolClick(platform::ToolId::Prepk);
    QVERIFY(driven);
    auto flag = [&p](int id) {
        return p.db
            .scalar(QStringLiteral("select flag from ") + p.st.conb() + QStringLiteral(" where conbid=?"),
                    {id})
            .toInt();
    };
    QCOMPARE(flag(ids[0]), 1);
    QVERIFY(!listed(ids[0]));

    // Behind the list's back, Monday period 2; then the stale item is dropped on that cell of a room.
    QString cell;
    manual::PrepkChoice c;
    c.classes = {manual::IdName{c1, QStringLiteral("一班")}};
    c.current = c.classes.first();
    c.courseChosen = true;
    c.kid = k1;
    c.lesson = QStringLiteral("数学");
    QCOMPARE(manual::prepkClick(p.st, c, 1, 2, cell, manual::PrepkRules::university()),
             manual::PrepkOutcome::Fixed);
    QVERIFY(listed(ids[1]));
    QVERIFY(w->chooseNodeByKey(QStringLiteral("B%1").arg(room)));
    w->lv->selectKey(QStringLiteral("F%1").arg(ids[1]));
    p.prompter.clear();
    p.prompter.answerYes(3);
    w->fgrid_DragDrop(2, 2);
    QVERIFY(!p.prompter.texts().contains(QStringLiteral("在此时间段内，上课的班冲突！")));
    QVERIFY(!listed(ids[1]));
    QCOMPARE(flag(ids[1]), 1);
}

QTEST_MAIN(tst_maninstall)
#include "tst_maninstall.moc"
