// Timetable documents: opening, deleting and picking, through the logic and through the dialog.
#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "shell/createdata.h"
#include "shell/kcbdoc.h"
#include "shell/ui/openkcb.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using testing::tableAbsent;
using testing::TempProgram;

namespace
{
QString setting(TempProgram &p)
{
    return p.settings->get(QStringLiteral("Settings"), QStringLiteral("set1005"), QStringLiteral("<none>"));
}

// info holds one row per timetable, so this counts the timetables in the data file.
int infoRows(TempProgram &p)
{
    return p.db.scalar(QStringLiteral("select count(*) from info")).toInt();
}
} // namespace

class tst_kcbdoc : public QObject
{
    Q_OBJECT
  private slots:
    void openLoadsTheRow();
    void openKeepsNdaysWithoutTeachingDays();
    void deleteRemovesRowAndTables();
    void deleteRefusedOrCancelled();
    void deleteFailureKeepsEverything();
    void dialogOpenMode();
    void dialogEmptyList();
    void dialogPickMode();
};

void tst_kcbdoc::openLoadsTheRow()
{
    TempProgram p;
    // The arguments after the title are morning, afternoon and evening periods, weeks and curzt,
    // as the asserts below read them back.
    const int a = p.addTimetable(QStringLiteral("甲"), 4, 4, 2, 18, 2);
    const int b = p.addTimetable(QStringLiteral("乙"), 5, 3, 0, 20, 1);
    // Only b gets Saturday's morning, so after opening it ndays reaches 6; a keeps the default
    // week and its ndays is 5.
    p.exec(QStringLiteral("update info set day6='100', day7='000' where kbid=?"), {b});
    QCOMPARE(shell::listTimetables(p.st).value().size(), 2);
    QCOMPARE(shell::listTimetables(p.st).value().first().title, QStringLiteral("甲"));
    QString panel;
    // Only panel 1 is kept; openTimetable shows the title there between 《 and 》.
    p.st.hooks.statusPanel = [&](int n, const QString &t) {
        if (n == 1) panel = t;
    };
    // The Near option is read while opening, so setting it between the two opens flips nearflag.
    p.settings->set(QStringLiteral("Option"), QStringLiteral("Near"), QStringLiteral("1"));
    shell::openTimetable(p.st, a);
    QCOMPARE(p.st.kbid, a);
    QCOMPARE(p.st.kbtitle, QStringLiteral("甲"));
    QCOMPARE(p.st.curzt, 2);
    QCOMPARE(p.st.js3, 2);
    QCOMPARE(p.st.ndays, 5);
    QVERIFY(p.st.nearflag);
    QCOMPARE(panel, QStringLiteral("《甲》"));
    p.settings->set(QStringLiteral("Option"), QStringLiteral("Near"), QStringLiteral("0"));
    shell::openTimetable(p.st, b);
    QCOMPARE(p.st.kbid, b);
    QCOMPARE(p.st.curzt, 1);
    QCOMPARE(p.st.js1, 5);
    QCOMPARE(p.st.weeks, 20);
    QCOMPARE(p.st.days[6], QStringLiteral("100"));
    QCOMPARE(p.st.ndays, 6);
    QVERIFY(!p.st.nearflag);
    QCOMPARE(panel, QStringLiteral("《乙》"));
    QVERIFY(p.prompter.shown().isEmpty());
}

void tst_kcbdoc::openKeepsNdaysWithoutTeachingDays()
{
    TempProgram p;
    const int a = p.addTimetable(QStringLiteral("空"));
    p.exec(QStringLiteral("update info set day1='000',day2='000',day3='000',day4='000',day5='000'"));
    // With every day at '000' openTimetable keeps the ndays it had rather than shrinking the grid
    // to nothing.
    p.st.ndays = 3;
    p.st.kbid = 0;
    shell::openTimetable(p.st, a);
    QCOMPARE(p.st.kbid, a);
    QCOMPARE(p.st.ndays, 3);
}

void tst_kcbdoc::deleteRemovesRowAndTables()
{
    TempProgram p;
    // The lesson added next goes into this first timetable's tables, so the delete must drop a
    // table that holds a row.
    const int other = p.addTimetable(QStringLiteral("旧"));
    testing::addLesson(p, {});
    // Adding a timetable opens it, so "新" is the open one from here on and only "旧" may be
    // deleted.
    const int open = p.addTimetable(QStringLiteral("新"));
    p.prompter.answerYes();
    QCOMPARE(shell::deleteTimetable(p.st, other, QStringLiteral("旧")), shell::DeleteResult::Deleted);
    // The question uses the title passed to deleteTimetable.
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("您确定要删除《旧》课表吗？")});
    QCOMPARE(infoRows(p), 1);
    QVERIFY(tableAbsent(p.db, QStringLiteral("cona%1").arg(other)));
    QVERIFY(tableAbsent(p.db, QStringLiteral("conb%1").arg(other)));
    // The open timetable's lesson table must survive the other one's deletion.
    QVERIFY(shell::tableexists(p.db, p.st.conb()).value());
    QCOMPARE(p.st.kbid, open);

    // A timetable whose tables are already missing still loses its row.
    p.exec(QStringLiteral("insert into info (title) values ('无表')"));
    // This row has no cona or conb tables at all, yet the deletion still succeeds and removes the
    // row.
    const int bare = static_cast<int>(p.db.lastInsertId());
    p.prompter.answerYes();
    QCOMPARE(shell::deleteTimetable(p.st, bare, QStringLiteral("无表")), shell::DeleteResult::Deleted);
    QCOMPARE(infoRows(p), 1);
}

void tst_kcbdoc::deleteRefusedOrCancelled()
{
    TempProgram p;
    const int other = p.addTimetable(QStringLiteral("旧"));
    const int open = p.addTimetable(QStringLiteral("新"));
    // The open timetable is refused before any question, so no answer is queued for this call.
    QCOMPARE(shell::deleteTimetable(p.st, open, QStringLiteral("新")), shell::DeleteResult::Refused);
    QCOMPARE(p.prompter.last(), QStringLiteral("您不能删除正在使用着的课程表！"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    p.prompter.answerNo();
    // Answering No leaves both the row and the tables.
    QCOMPARE(shell::deleteTimetable(p.st, other, QStringLiteral("旧")), shell::DeleteResult::Cancelled);
    QCOMPARE(infoRows(p), 2);
    QVERIFY(shell::tableexists(p.db, QStringLiteral("conb%1").arg(other)).value());
    // With no timetable open every timetable may go.
    p.st.kbid = 0;
    p.prompter.answerYes();
    QCOMPARE(shell::deleteTimetable(p.st, open, QStringLiteral("新")), shell::DeleteResult::Deleted);
}

void tst_kcbdoc::deleteFailureKeepsEverything()
{
    TempProgram p;
    const int other = p.addTimetable(QStringLiteral("旧"));
    p.addTimetable(QStringLiteral("新"));
    // A view on the lesson table cannot be dropped as a table: the deletion fails after the row went.
    p.exec(QStringLiteral("drop table conb%1").arg(other));
    p.exec(QStringLiteral("create view conb%1 as select 1 as x").arg(other));
    p.prompter.answerYes();
    // The failure is reported with the database's own message after the prefix checked below.
    QCOMPARE(shell::deleteTimetable(p.st, other, QStringLiteral("旧")), shell::DeleteResult::Failed);
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("删除课表失败：")));
    // The row count is back to 2 and cona still exists, so the row and the tables go together or
    // not at all.
    QCOMPARE(infoRows(p), 2);
    QVERIFY(shell::tableexists(p.db, QStringLiteral("cona%1").arg(other)).value());
}

void tst_kcbdoc::dialogOpenMode()
{
    TempProgram p;
    const int a = p.addTimetable(QStringLiteral("甲"), 4, 4, 2, 18, 2);
    p.addTimetable(QStringLiteral("乙"));
    // "0" unticks the box on load, so ticking it must write "1" at once, without waiting for a
    // button.
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1005"), QStringLiteral("0"));
    shell::openkcb d(p.st);
    d.openmode = shell::OpenMode::Open;
    d.load();
    QCOMPARE(d.windowTitle(), QStringLiteral("打开课程表"));
    QCOMPARE(d.lv()->topLevelItemCount(), 2);
    QCOMPARE(d.lv()->headerItem()->text(0), QStringLiteral("课程表名称"));
    QVERIFY(!d.check1()->isChecked());
    d.check1()->setChecked(true);
    QCOMPARE(setting(p), QStringLiteral("1"));

    // Delete of the open timetable is refused; of another one removes its row from the list at once.
    d.lv()->setCurrentItem(d.lv()->topLevelItem(1));
    // Button 2 is the delete button; the refusal leaves both list rows in place.
    d.cmdClick(2);
    QCOMPARE(p.prompter.last(), QStringLiteral("您不能删除正在使用着的课程表！"));
    QCOMPARE(d.lv()->topLevelItemCount(), 2);

    // The school name is changed after the dialog loaded, so reading it into st proves the button
    // reloads the names.
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1001"), QStringLiteral("东湖大学"));
    d.lv()->setCurrentItem(d.lv()->topLevelItem(0));
    // Button 0 opens the selected timetable and accepts the dialog; curzt 2 is the value a was
    // created with.
    d.cmdClick(0);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(p.st.kbid, a);
    QCOMPARE(p.st.curzt, 2);
    QCOMPARE(p.st.schoolname, QStringLiteral("东湖大学")); // every button reloads the names

    shell::openkcb e(p.st);
    e.openmode = shell::OpenMode::Open;
    e.load();
    // In this second dialog a is open, so item 1, "乙", may go; the Delete key asks the same
    // question as button 2.
    e.lv()->setCurrentItem(e.lv()->topLevelItem(1));
    p.prompter.answerYes();
    QTest::keyClick(&e, Qt::Key_Delete);
    QCOMPARE(e.lv()->topLevelItemCount(), 1);
    QCOMPARE(infoRows(p), 1);
    // One row is left, so the open button stays enabled.
    QVERIFY(e.cmd(0)->isEnabled());
    // Button 1 switches the dialog to Start mode and opens nothing, so kbid stays a.
    e.cmdClick(1);
    QVERIFY(e.openmode == shell::OpenMode::Start);
    QCOMPARE(p.st.kbid, a);
}

void tst_kcbdoc::dialogEmptyList()
{
    TempProgram p;
    shell::openkcb d(p.st);
    d.openmode = shell::OpenMode::Open;
    d.load();
    // With no rows, the open and delete buttons start disabled.
    QVERIFY(!d.cmd(0)->isEnabled());
    QVERIFY(!d.cmd(2)->isEnabled());
    // Neither the click nor the key shows anything or opens a timetable.
    d.cmdClick(0);
    QTest::keyClick(&d, Qt::Key_Delete);
    QVERIFY(p.prompter.shown().isEmpty());
    QCOMPARE(p.st.kbid, 0);
    // The box is ticked when the setting is absent.
    QVERIFY(d.check1()->isChecked());
    QCOMPARE(setting(p), QStringLiteral("<none>")); // an unchanged tick writes nothing
}

void tst_kcbdoc::dialogPickMode()
{
    TempProgram p;
    const int source = p.addTimetable(QStringLiteral("来源"));
    const int open = p.addTimetable(QStringLiteral("当前"));
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1005"), QStringLiteral("1"));
    shell::openkcb d(p.st);
    // Pick mode shows the same list for choosing a source timetable; inkbid starts at 0 and is set
    // only by a valid pick.
    d.openmode = shell::OpenMode::Pick;
    d.load();
    QCOMPARE(d.windowTitle(), QStringLiteral("请选择课表"));
    QCOMPARE(d.cmd(0)->text(), QStringLiteral("确定"));
    QVERIFY(d.cmd(2)->isHidden());
    QCOMPARE(setting(p), QStringLiteral("1")); // the pick leaves the start-up setting alone
    QCOMPARE(d.inkbid, 0);

    // Item 1 is the open timetable, and a timetable cannot take conditions from itself.
    d.lv()->setCurrentItem(d.lv()->topLevelItem(1));
    d.cmdClick(0);
    QCOMPARE(p.prompter.last(), QStringLiteral("不能从自身引入条件！"));
    QCOMPARE(d.inkbid, 0);
    QCOMPARE(d.result(), int(QDialog::Rejected)); // still open
    p.prompter.answerYes();
    // The Yes queued here would delete the row if Pick mode let the key through; the count of 2
    // shows it does not.
    QTest::keyClick(&d, Qt::Key_Delete); // no deleting here
    QCOMPARE(infoRows(p), 2);
    d.lv()->setCurrentItem(d.lv()->topLevelItem(0));
    // Picking item 0 stores its id in inkbid and leaves the open timetable alone.
    d.cmdClick(0);
    QCOMPARE(d.inkbid, source);
    QCOMPARE(p.st.kbid, open); // picking opens nothing
    QCOMPARE(setting(p), QStringLiteral("1"));
}

QTEST_MAIN(tst_kcbdoc)
#include "tst_kcbdoc.moc"
