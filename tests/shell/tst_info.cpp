// The properties dialog driven like a user: modes, the period-box rule, refusals and OK.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/ui/info.h"
#include "support/tempprogram.h"

using testing::TempProgram;

class tst_info : public QObject
{
    Q_OBJECT
  private slots:
    void createWithDesignValues();
    void opensWithTheFocusInTheTitle_data();
    void opensWithTheFocusInTheTitle();
    void periodBoxRuleOnTheBoxes();
    void refusalKeepsTheDialogOpen();
    void propertiesOfAScheduledTimetable();
    void propertiesRewrite();
    void dayOffWithLessonsOnIt_data();
    void dayOffWithLessonsOnIt();
};

void tst_info::createWithDesignValues()
{
    TempProgram p;
    shell::info d(p.st);
    d.infomode = shell::InfoMode::Create;
    d.load();
    QCOMPARE(d.windowTitle(), QStringLiteral("创建新的课表"));
    QCOMPARE(d.sstab1()->tabText(0), QStringLiteral("常规    "));
    QCOMPARE(d.sstab1()->tabText(1), QStringLiteral("排课效率"));
    QCOMPARE(d.text2()->toPlainText(), QStringLiteral("尚未登记任何条件，没有排课！"));
    // Eight week counts, the first with a leading blank; 20 is selected and becomes the stored
    // weeks.
    QCOMPARE(d.combo1()->count(), 8);
    QCOMPARE(d.combo1()->itemText(0), QStringLiteral(" 18"));
    QCOMPARE(d.combo1()->currentText(), QStringLiteral("20"));
    // Box i stands for day i/3+1 and part i%3 (morning, afternoon, evening); box 20 is Sunday
    // evening, disabled because the evening count starts at 0.
    QVERIFY(d.sd(20)->isEnabled() == false && !d.sd(20)->isChecked());
    d.text1(1)->setText(QStringLiteral("新课表"));
    d.okClick();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(p.st.kbid > 0);
    QCOMPARE(p.st.js1, 4);
    QCOMPARE(p.st.js2, 3);
    QCOMPARE(p.st.js3, 0);
    QCOMPARE(p.st.weeks, 20);
    // Each of the seven days is "110": morning and afternoon on, and evening off because js3 is 0.
    for (int day = 1; day <= 7; ++day)
        QCOMPARE(p.st.days[day], QStringLiteral("110"));
    QCOMPARE(p.st.ndays, 7);
    QCOMPARE(p.prompter.last(), QStringLiteral("《新课表》建立成功！"));
}

void tst_info::opensWithTheFocusInTheTitle_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("create") << int(shell::InfoMode::Create);
    QTest::newRow("properties") << int(shell::InfoMode::Properties);
}

void tst_info::opensWithTheFocusInTheTitle()
{
    QFETCH(int, mode);
    TempProgram p;
    // Properties needs an open timetable, while Create starts with none.
    if (mode != int(shell::InfoMode::Create)) p.addTimetable();
    shell::info d(p.st);
    d.infomode = shell::InfoMode(mode);
    d.load(); // as exec() does before showing
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // QTRY waits because the focus settles only after the window becomes active.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.text1(1)));
}

void tst_info::periodBoxRuleOnTheBoxes()
{
    TempProgram p;
    shell::info d(p.st);
    d.load();
    // A nonzero evening count enables the evening boxes but leaves their ticks unchanged.
    d.text1(4)->setText(QStringLiteral("2"));
    QVERIFY(d.sd(2)->isEnabled());
    QVERIFY(!d.sd(2)->isChecked()); // enabled, tick unchanged
    d.sd(2)->setChecked(true);
    // A non-number shows a critical message and leaves every box as it was.
    d.text1(4)->setText(QStringLiteral("x"));
    QCOMPARE(p.prompter.last(), QStringLiteral("请输入一个合法的数字！"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
    QVERIFY(d.sd(2)->isChecked()); // nothing else changes
    // An empty evening count disables the evening boxes and clears their ticks.
    d.text1(4)->setText(QString());
    QVERIFY(!d.sd(2)->isEnabled());
    QVERIFY(!d.sd(2)->isChecked());
    // An empty box is stored as 0 and its boxes as "0".
    d.text1(1)->setText(QStringLiteral("课表"));
    // With the afternoon count empty, Monday stores "100": the evening is already off and the
    // afternoon becomes 0.
    d.text1(3)->setText(QString());
    d.okClick();
    QCOMPARE(d.text1(3)->text(), QStringLiteral("0"));
    QCOMPARE(p.st.js2, 0);
    QCOMPARE(p.st.days[1], QStringLiteral("100"));
}

void tst_info::refusalKeepsTheDialogOpen()
{
    TempProgram p;
    shell::info d(p.st);
    d.load();
    d.show();
    d.text1(1)->setText(QStringLiteral("课表"));
    // 3.5 fails the morning count, which must be an integer from 0 to 9.
    d.text1(2)->setText(QStringLiteral("3.5"));
    p.prompter.clear();
    d.okClick();
    QCOMPARE(p.prompter.last(), QStringLiteral("上午的节数必须是0至9之间的整数！"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
    QVERIFY(d.isVisible());
    // Focus returns to the box that was refused, and nothing is written: kbid stays 0 and info has
    // no row.
    QCOMPARE(d.focusWidget(), d.text1(2));
    QCOMPARE(p.st.kbid, 0);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from info")).toInt(), 0);

    d.text1(2)->setText(QStringLiteral("4"));
    // The week box is editable; 31 is outside 1 to 30.
    d.combo1()->setEditText(QStringLiteral("31"));
    d.okClick();
    QCOMPARE(p.prompter.last(), QStringLiteral("本学期共有的周数必须为1至30周之间！"));
    QCOMPARE(p.st.kbid, 0);
}

void tst_info::propertiesOfAScheduledTimetable()
{
    TempProgram p;
    // Evening count 2 and 19 weeks, both shown back below; state 2 marks the timetable as
    // scheduled, which makes the dialog read-only.
    p.addTimetable(QStringLiteral("已排"), 4, 4, 2, 19, 2);
    shell::info d(p.st);
    // Statistics mode opens on the second tab, the efficiency tab.
    d.infomode = shell::InfoMode::Statistics;
    d.load();
    QCOMPARE(d.sstab1()->currentIndex(), 1);
    QVERIFY(d.text2()->toPlainText().contains(QStringLiteral("已排过课")));
    QVERIFY(!d.cmdOk()->isEnabled());
    QVERIFY(d.cmdExit()->isEnabled());
    // Everything shown, nothing changeable, and a line that says why.
    QVERIFY(d.readOnlyNote()->isVisibleTo(&d));
    QCOMPARE(d.readOnlyNote()->text(), QStringLiteral("课表已排课，不能修改课表属性。"));
    for (int i = 1; i <= 4; ++i)
        QVERIFY(d.text1(i)->isReadOnly());
    QVERIFY(!d.combo1()->isEnabled());
    // All 21 boxes, seven days of three parts each, are disabled.
    for (int i = 0; i < 21; ++i)
        QVERIFY(!d.sd(i)->isEnabled());
    QCOMPARE(d.text1(1)->text(), QStringLiteral("已排"));
    QCOMPARE(d.text1(4)->text(), QStringLiteral("2"));
    QCOMPARE(d.combo1()->currentText(), QStringLiteral("19"));
    QVERIFY(d.sd(2)->isChecked());   // Monday evening
    QVERIFY(!d.sd(15)->isChecked()); // Saturday morning
}

void tst_info::propertiesRewrite()
{
    TempProgram p;
    // State 1 means not yet scheduled, so the properties can be edited.
    const int id = p.addTimetable(QStringLiteral("旧"), 4, 4, 2, 18, 1);
    shell::info d(p.st);
    d.infomode = shell::InfoMode::Properties;
    d.load();
    QCOMPARE(d.sstab1()->currentIndex(), 0);
    QVERIFY(d.cmdOk()->isEnabled());
    QVERIFY(!d.readOnlyNote()->isVisibleTo(&d));
    QVERIFY(!d.text1(1)->isReadOnly());
    d.text1(1)->setText(QStringLiteral("新"));
    // Boxes 12 to 14 are Friday's three parts.
    for (int i = 12; i < 15; ++i) // Friday off
        d.sd(i)->setChecked(false);
    d.okClick();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(p.st.kbid, id);
    QCOMPARE(p.st.kbtitle, QStringLiteral("新"));
    // ndays drops from the fixture's five days to four, and day5 is stored as "000".
    QCOMPARE(p.st.ndays, 4);
    QCOMPARE(p.db.scalar(QStringLiteral("select day5 from info where kbid=?"), {id}).toString(),
             QStringLiteral("000"));
    // No lessons sit on Friday, so saving shows no prompt.
    QVERIFY(p.prompter.shown().isEmpty());
}

void tst_info::dayOffWithLessonsOnIt_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("yes");
    for (const char *edition : {"ulvix", "odrix"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1: Yes").arg(edition))) << edition << true;
        QTest::newRow(qPrintable(QStringLiteral("%1: No").arg(edition))) << edition << false;
    }
}

// Friday is switched off while two lessons are placed on it: Yes saves and closes, No keeps the dialog open
// with what was typed, and nothing changed.
void tst_info::dayOffWithLessonsOnIt()
{
    QFETCH(QString, edition);
    QFETCH(bool, yes);
    TempProgram p(true, edition == QLatin1String("odrix") ? &school::odrixEdition() : &shell::ulvixEdition());
    const int id = p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
    // Two placed lessons (flag 1) on day 5, Friday, at periods 1 and 5.
    for (int jieno : {1, 5})
        p.exec(QStringLiteral(
                   "insert into %1 (conaid,lx,bans,js,w12,flag,xq,jieno) values (1,1,':1:',2,0,1,5,?)")
                   .arg(p.st.conb()),
               {jieno});
    shell::info d(p.st);
    d.infomode = shell::InfoMode::Properties;
    d.load();
    d.show();
    for (int i = 12; i < 15; ++i)
        d.sd(i)->setChecked(false);
    // Queues a single answer for the question about the lessons left outside the new days.
    p.prompter.answer({yes ? platform::Prompter::AnswerYes : platform::Prompter::AnswerNo});
    d.okClick();
    // Only the question is shown; no other message follows in either case.
    QCOMPARE(p.prompter.shown().size(), 1);
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("有2次已排的课将落在新的时间范围之外")));
    const int placed =
        p.db.scalar(QStringLiteral("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt();
    const QString friday = p.db.scalar(QStringLiteral("select day5 from info where kbid=?"), {id}).toString();
    if (yes) {
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Yes saves and unplaces both Friday lessons, leaving no row with flag 1.
        QCOMPARE(placed, 0);
        QCOMPARE(friday, QStringLiteral("000"));
        QCOMPARE(p.st.ndays, 4);
    } else {
        // No keeps the dialog open with Friday still unticked, and the database and ndays are
        // unchanged.
        QVERIFY(d.isVisible());
        QVERIFY(!d.sd(12)->isChecked());
        QCOMPARE(placed, 2);
        QCOMPARE(friday, QStringLiteral("110"));
        QCOMPARE(p.st.ndays, 5);
    }
}

QTEST_MAIN(tst_info)
#include "tst_info.moc"
