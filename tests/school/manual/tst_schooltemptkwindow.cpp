// The temporary adjustment window: choosing a class, picking up and dropping by clicks, the notice
// buttons without moves, and clearing the temporary table.
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

#include "platform/ui/gridwidget.h"
#include "school/manual/schooltemptable.h"
#include "school/manual/ui/cellglide.h"
#include "school/manual/ui/temptk.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "shell/ui/mainflow.h"
#include "shell/weekshape.h"
#include "support/tempprogram.h"

using namespace testing;

class tst_schooltemptkwindow : public QObject
{
    Q_OBJECT
  private slots:
    void window()
    {
        TempProgram p{true, &school::odrixEdition()};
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
        // A clear the database refuses says what was not done, and the moves stay.
        {
            WriteLockedElsewhere lock(p);
            p.prompter.answerYes();
            w.cmd_Click(2);
        }
        QCOMPARE(p.prompter.last(), "清除临时课表失败：" + WriteLockedElsewhere::reason());
        QCOMPARE(p.db.scalar("select count(*) from conc" + QString::number(p.st.kbid)).toInt(), 1);
        QCOMPARE(w.tkarray.entries().size(), 1);
        p.prompter.answerYes();
        w.cmd_Click(2);
        QCOMPARE(p.prompter.last(), QString("清除临时课表成功！"));
        QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Information);
        QCOMPARE(p.db.scalar("select count(*) from conc" + QString::number(p.st.kbid)).toInt(), 0);
        QVERIFY(w.tkarray.entries().isEmpty());
        QCOMPARE(w.curbanid, 0);
    }

    // A lesson left in a period the week has lost since (Friday's afternoon closed) is picked up to be
    // moved out: an empty open cell takes it, but a cell holding a lesson of the class is not offered, as
    // the exchange would send that lesson into the closed period.
    void pickFromClosedPeriod()
    {
        TempProgram p{true, &school::odrixEdition()};
        p.addTimetable("课表", 4, 3, 0, 0, 2);
        p.exec("insert into zdban (name) values ('一班')");
        const QString row =
            "insert into " + p.st.conb() +
            " (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,roomid,"
            "room,xq,jieno) values (1,1,':1:','一班',1,?,0,'',1,0,'A','','C',1,0,'',?,?)";
        p.exec(row, {"语文", 5, 6});
        p.exec(row, {"数学", 1, 1});
        QVERIFY(school::beginTempTable(p.st));
        shell::WeekShape week = shell::WeekShape::of(p.st);
        week.days[5] = "100";
        week.applyTo(p.st);
        school::TempTk w(p.st);
        w.Form_Load();
        w.List1->setCurrentItem(w.List1->item(0));
        w.List1->item(0)->setSelected(true);
        const platform::GridModel &g = w.fgrid->grid();
        QCOMPARE(g.text(6, 6), QString("语文"));
        w.fgrid_Click(6, 6);
        QVERIFY(w.dtmode);
        QVERIFY(g.cellBackground(1, 2) != shell::kcbcolor::candidate());
        QCOMPARE(g.cellBackground(2, 2), shell::kcbcolor::candidate());
        w.fgrid_Click(1, 2); // not offered: nothing happens
        QVERIFY(w.dtmode);
        w.fgrid_Click(2, 2);
        QVERIFY(!w.dtmode);
        QVERIFY(p.prompter.texts().isEmpty());
        const QString conc = "conc" + QString::number(p.st.kbid);
        QCOMPARE(p.db.scalar("select xq*10+jieno from " + conc + " where lesson='语文'").toInt(), 12);
        QCOMPARE(p.db.scalar("select xq*10+jieno from " + conc + " where lesson='数学'").toInt(), 11);
        QTRY_VERIFY(!w.glide->running());
        QCOMPARE(g.text(2, 2), QString("语文"));
        QCOMPARE(g.text(6, 6), QString());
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
        TempProgram p{true, &school::odrixEdition()};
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

    // The window opens at a size a 1366 x 768 screen holds, and there its grid shows the whole week (Saturday
    // included) and every period without scrolling, each cell's whole text (lesson and teacher) within its
    // cell. The window can be sized, and the grid grows with it.
    void wholeWeekReadable()
    {
        shell::installFontSubstitutions(); // the grid's fonts as the program finds them
        TempProgram p{true, &school::odrixEdition()};
        p.addTimetable("课表", 5, 4, 2, 0, 2);
        p.st.days[6] = "110";
        p.st.ndays = shell::computeNdays(p.st);
        p.exec("insert into zdban (name) values ('一班')");
        const QString row =
            "insert into " + p.st.conb() +
            " (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,roomid,"
            "room,xq,jieno) values (1,1,':1:','一班',1,?,?,?,1,0,'A','','C',1,0,'',?,?)";
        p.exec(row, {"信息技术", 1, "欧阳明华", 1, 1});
        p.exec(row, {"综合实践活动", 2, "司马长风", 6, 9});
        QVERIFY(school::beginTempTable(p.st));
        school::TempTk w(p.st);
        QVERIFY(w.minimumSize() != w.maximumSize());
        w.resize(school::TempTk::defaultSize(QSize(1366, 768 - 40)));
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.List1->setCurrentItem(w.List1->item(0));
        w.List1->item(0)->setSelected(true);
        const platform::GridModel &g = w.fgrid->grid();
        QCOMPARE(g.rows(), 1 + 11);
        QCOMPARE(g.cols(), 2 + 6);
        QCOMPARE(g.text(9, 7), QString("综合实践活动\r\n司马长风"));
        auto wholeTexts = [&w, &g] {
            QCOMPARE(w.fgrid->horizontalScrollBar()->maximum(), 0);
            QCOMPARE(w.fgrid->verticalScrollBar()->maximum(), 0);
            const QRect view = w.fgrid->viewport()->rect();
            for (int r = 1; r < g.rows(); ++r)
                for (int c = 2; c < g.cols(); ++c) {
                    const QRect cell = w.fgrid->cellRectPixels(r, c);
                    QVERIFY2(view.contains(cell), qPrintable(QString("cell %1,%2 cut").arg(r).arg(c)));
                    const QFont font = w.fgrid->model()->index(r, c).data(Qt::FontRole).value<QFont>();
                    const QFontMetrics fm(font);
                    const QStringList lines = g.text(r, c).split("\r\n");
                    int wide = 0;
                    for (const QString &line : lines)
                        wide = qMax(wide, fm.horizontalAdvance(line));
                    QVERIFY2(cell.width() > wide && cell.height() > int(lines.size()) * fm.lineSpacing(),
                             qPrintable(QString("cell %1,%2 (%3 x %4) too small for %5")
                                            .arg(r)
                                            .arg(c)
                                            .arg(cell.width())
                                            .arg(cell.height())
                                            .arg(g.text(r, c))));
                }
        };
        wholeTexts();
        if (QTest::currentTestFailed()) return;
        const QRect before = w.fgrid->cellRectPixels(9, 7);
        w.resize(w.width() + 150, w.height() + 60);
        QTRY_VERIFY(w.fgrid->cellRectPixels(9, 7).width() > before.width());
        QVERIFY(w.fgrid->cellRectPixels(9, 7).height() > before.height());
        wholeTexts();
    }
};

QTEST_MAIN(tst_schooltemptkwindow)
#include "tst_schooltemptkwindow.moc"
