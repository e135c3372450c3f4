// The school period-search dialog: group filter for classes and teachers, none for rooms, one result column
// and the school's search behind the start button.
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "reports/ui/findks.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/radioclicks.h"
#include "support/tempprogram.h"

class tst_schoolksdialog : public QObject
{
    Q_OBJECT
  private slots:
    void dialog();
};

void tst_schoolksdialog::dialog()
{
    testing::TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 0, 2);
    p.exec("insert into zdban (name,xbid) values ('乙班',0)");
    p.exec("insert into zdban (name,xbid) values ('甲班',0)");
    p.exec("insert into zdpart (name,member) values ('初一',':2:')");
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
    QCOMPARE(d->lv->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("K1"));
    d->Option2[1]->setChecked(true);
    d->Option2_Click(1);
    d->tw_NodeClick(1); // 初一: class 2 only
    d->searchks("2");
    QCOMPARE(d->lv->topLevelItemCount(), 1);
    QCOMPARE(d->lv->topLevelItem(0)->text(0), QStringLiteral("甲班"));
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
    fresh->show();
    QCOMPARE(testing::radioSetsApart(*fresh), QString());
}

QTEST_MAIN(tst_schoolksdialog)
#include "tst_schoolksdialog.moc"
