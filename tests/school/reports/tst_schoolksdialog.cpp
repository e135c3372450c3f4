// The school period-search dialog: group filter for classes and teachers, none for rooms, one result column
// and the school's search behind the start button.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "reports/ui/findks.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/weekshape.h"
#include "support/radioclicks.h"
#include "support/tempprogram.h"

class tst_schoolksdialog : public QObject
{
    Q_OBJECT
  private slots:
    void dialog();
    void closedAfternoon();
};

// A fresh dialog opens on classes with one column, and its group combo lists the all-groups entry
// and then the one group inserted above. Searching day 2 finds class 1 busy. The free search in
// group 初一 finds only 甲班. The room kind hides the group filter, and the teacher kind shows it
// again with the teacher-group entry.
void tst_schoolksdialog::dialog()
{
    testing::TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 0, 2);
    p.exec("insert into zdban (name,xbid) values ('乙班',0)");
    p.exec("insert into zdban (name,xbid) values ('甲班',0)");
    // The group's member list uses the same colon-delimited ids as the lesson's bans column.
    p.exec("insert into zdpart (name,member) values ('初一',':2:')");
    // Class 1's only lesson sits on day 2 (xq=2), so a day-2 busy search lists it and a free
    // search leaves it out.
    p.exec(
        QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,"
                "roomid,room,xq,jieno) values (1,1,':1:','乙班',1,'物理',0,'',1,0,'','','',1,0,'',2,4)")
            .arg(p.st.conb()));
    std::unique_ptr<reports::findks> d(school::newSchoolFindks(p.st, nullptr));
    QCOMPARE(d->lv->columnCount(), 1);
    QCOMPARE(d->lv->headerItem()->text(0), QStringLiteral("班名"));
    QCOMPARE(d->Combo1->count(), 2);
    QCOMPARE(d->Combo1->itemText(0), QStringLiteral("<全部班别组>"));

    d->searchks("2");
    QCOMPARE(d->lv->topLevelItemCount(), 1);
    QCOMPARE(d->lv->topLevelItem(0)->text(0), QStringLiteral("乙班"));
    // Beside the shown name, each result row carries a key in its user role, here "K1".
    QCOMPARE(d->lv->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("K1"));
    // The test checks the free button and then calls its click handler, so the dialog sees the
    // change as it would from a real click.
    d->Option2[1]->setChecked(true);
    d->Option2_Click(1);
    d->tw_NodeClick(1); // 初一: class 2 only
    d->searchks("2");
    QCOMPARE(d->lv->topLevelItemCount(), 1);
    QCOMPARE(d->lv->topLevelItem(0)->text(0), QStringLiteral("甲班"));
    // The status line counts the rows listed, one here.
    QCOMPARE(d->statusText(), QStringLiteral("共查询到1条记录"));

    d->Option1[2]->setChecked(true);
    d->Option1_Click(2);
    QVERIFY(d->Combo1->isHidden() && d->Label1[1]->isHidden());
    QCOMPARE(d->lv->headerItem()->text(0), QStringLiteral("专用室"));
    d->Option1[1]->setChecked(true);
    d->Option1_Click(1);
    QVERIFY(!d->Combo1->isHidden());
    QCOMPARE(d->Combo1->itemText(0), QStringLiteral("<全部教师组>"));

    // The kinds and 有课/无课 are two sets apart, each with one button checked.
    std::unique_ptr<reports::findks> fresh(school::newSchoolFindks(p.st, nullptr));
    // A dialog untouched by the clicks above is shown so its buttons are laid out. An empty string
    // from the helper means the check found nothing to report.
    fresh->show();
    QCOMPARE(testing::radioSetsApart(*fresh), QString());
}

// Friday without its afternoon: 5.5 is no period of the week, and the dialog says so instead of listing
// every class as free there; Friday's morning is searched.
void tst_schoolksdialog::closedAfternoon()
{
    testing::TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 0, 2);
    shell::WeekShape week = shell::WeekShape::of(p.st);
    // The mask "100" keeps only Friday's first part of the day. It is written back with applyTo
    // before the dialog is built, so the dialog reads the shortened week.
    week.days[5] = QStringLiteral("100");
    week.applyTo(p.st);
    p.exec("insert into zdban (name,xbid) values ('甲班',0)");
    p.exec("insert into zdban (name,xbid) values ('乙班',0)");
    std::unique_ptr<reports::findks> d(school::newSchoolFindks(p.st, nullptr));
    d->Option2[1]->setChecked(true); // 无课
    d->periodText->setText(QStringLiteral("5.5"));
    // The start button searches the text typed in periodText.
    d->cmd_Click(0);
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("课时“5.5”不在本课表的一周之内！")});
    // The list is hidden rather than filled with every class as free.
    QVERIFY(d->lv->isHidden());
    d->periodText->setText(QStringLiteral("5.4"));
    d->cmd_Click(0);
    // Period 5.4 lies in Friday's morning, so no new prompt appears and both classes are listed
    // free.
    QCOMPARE(p.prompter.texts().size(), 1);
    QCOMPARE(d->lv->topLevelItemCount(), 2);
    // A range wholly inside the closed afternoon prompts again. The list and its status keep the
    // previous two rows.
    d->searchks(QStringLiteral("5.6-5.7"));
    QCOMPARE(p.prompter.last(), QStringLiteral("课时“5.6-5.7”不在本课表的一周之内！"));
    QCOMPARE(d->lv->topLevelItemCount(), 2);
    QCOMPARE(d->statusText(), QStringLiteral("共查询到2条记录"));
}

QTEST_MAIN(tst_schoolksdialog)
#include "tst_schoolksdialog.moc"
