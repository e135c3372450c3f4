// The temporary adjustment window: choosing a class, picking up and dropping by clicks, the notice
// buttons without moves, and clearing the temporary table.
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

#include "cellglide.h"
#include "edition.h"
#include "gridwidget.h"
#include "kcbgrid.h"
#include "schooltemptable.h"
#include "tempprogram.h"
#include "temptk.h"

using namespace testing;

class tst_schooltemptkwindow : public QObject
{
    Q_OBJECT
  private slots:
    void window()
    {
        TempProgram p{true, &shell::odrixEdition()};
        p.addTimetable("课表", 4, 3, 0, 0, 2);
        p.exec("insert into zdban (name) values ('一班')");
        p.exec("insert into " + p.st.conb() +
               " (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,roomid,room,xq,"
               "jieno) "
               "values (1,1,':1:','一班',1,'语文',0,'',1,0,'A','','C',1,0,'',1,1)");
        QVERIFY(school::beginTempTable(p.st));
        school::TempTk w(p.st);
        w.Form_Load();
        QCOMPARE(w.List1->count(), 1);
        w.fgrid_Click(1, 2); // no class shown: ignored
        QVERIFY(!w.dtmode);
        w.cmd_Click(0);
        QCOMPARE(p.prompter.last(), QString("没有进行临时调课，不能打印调课通知单！"));
        w.List1->setCurrentItem(w.List1->item(0));
        w.List1->item(0)->setSelected(true);
        QCOMPARE(w.curbanid, 1);
        QCOMPARE(w.fgrid->grid().text(1, 2), QString("语文"));
        w.fgrid_Click(1, 2);
        QVERIFY(w.dtmode);
        p.settings->set("Option", "TempAnimo", "1");
        w.fgrid_Click(3, 4);
        QVERIFY(!w.dtmode);
        // The table changes at the drop, the texts at the end of the glide.
        QCOMPARE(p.db.scalar("select xq*10+jieno from conc" + QString::number(p.st.kbid)).toInt(), 33);
        QTRY_VERIFY(!w.glide->running());
        QCOMPARE(w.fgrid->grid().text(3, 4), QString("语文"));
        QCOMPARE(w.fgrid->grid().text(1, 2), QString());
        QCOMPARE(p.db.scalar("select xq*10+jieno from conc" + QString::number(p.st.kbid)).toInt(), 33);
        QCOMPARE(p.db.scalar("select xq*10+jieno from " + p.st.conb()).toInt(), 11);
        QCOMPARE(w.tkarray.entries().size(), 1);
        p.prompter.answerNo();
        w.cmd_Click(2);
        QCOMPARE(p.db.scalar("select count(*) from conc" + QString::number(p.st.kbid)).toInt(), 1);
        p.prompter.answerYes();
        w.cmd_Click(2);
        QCOMPARE(p.prompter.last(), QString("清除临时课表成功！"));
        QCOMPARE(p.db.scalar("select count(*) from conc" + QString::number(p.st.kbid)).toInt(), 0);
        QVERIFY(w.tkarray.entries().isEmpty());
        QCOMPARE(w.curbanid, 0);
    }

    // Whatever the animation option holds, a drop ends the pick-up and the grid ends up as the table.
    void animationValues_data()
    {
        QTest::addColumn<QString>("ani");
        for (const char *v : {"0", "1", "2", "-1"})
            QTest::newRow(v) << QString(v);
    }
    void animationValues()
    {
        QFETCH(QString, ani);
        TempProgram p{true, &shell::odrixEdition()};
        p.addTimetable("课表", 4, 3, 0, 0, 2);
        p.exec("insert into zdban (name) values ('一班')");
        p.exec("insert into " + p.st.conb() +
               " (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,roomid,room,xq,"
               "jieno) values (1,1,':1:','一班',1,'语文',0,'',1,0,'A','','C',1,0,'',1,1)");
        QVERIFY(school::beginTempTable(p.st));
        p.settings->set("Option", "TempAnimo", ani);
        school::TempTk w(p.st);
        w.Form_Load();
        w.List1->setCurrentItem(w.List1->item(0));
        w.List1->item(0)->setSelected(true);
        w.fgrid_Click(1, 2);
        QVERIFY(w.dtmode);
        w.fgrid_Click(3, 4);
        QVERIFY(!w.dtmode);
        QTRY_VERIFY(!w.glide->running());
        QCOMPARE(p.db.scalar("select xq*10+jieno from conc" + QString::number(p.st.kbid)).toInt(), 33);
        QCOMPARE(w.fgrid->grid().text(3, 4), QString("语文"));
        QCOMPARE(w.fgrid->grid().text(1, 2), QString());
    }
};

QTEST_MAIN(tst_schooltemptkwindow)
#include "tst_schooltemptkwindow.moc"
