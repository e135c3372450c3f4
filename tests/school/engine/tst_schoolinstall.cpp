// The school scheduling services as the main window runs them: decomposition, the scheduler ending on the
// statistics dialog, and the options form.
#include <QtTest>

#include "school/engine/ui/schoolengineinstall.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "support/tempprogram.h"

using namespace testing;

class tst_schoolinstall : public QObject
{
    Q_OBJECT
  private slots:
    void decomposeAndSchedule()
    {
        // A temporary program of the school edition whose timetable starts in state 0, not yet
        // decomposed.
        TempProgram p(true, &school::odrixEdition());
        p.addTimetable("课表", 4, 3, 0, 0, 0);
        // One condition: class :1:, teacher 2, pattern '2', room text <使用本班课室>. Decomposition
        // turns it into a single lesson.
        p.exec(QString(
                   "insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,times) "
                   "values (1,':1:','一班',1,'语文',2,'王','2',' ',' ','A','<使用本班课室>','C')")
                   .arg(p.st.cona()));
        shell::Services s;
        // Installing the school's scheduling adds the decompose, auto-schedule and options
        // commands to the services.
        school::installScheduling(s);
        QVERIFY(s.commands.contains(platform::ToolId::Decompose));
        QVERIFY(s.commands.contains(platform::ToolId::Auto));
        QVERIFY(s.commands.contains(platform::ToolId::SchoolOptions));
        QList<int> infomodes;
        // Both hooks append to infomodes. The list therefore records each dialog the window would
        // have opened, in order.
        s.showInfo = [&](shell::MDIForm1 *, shell::InfoMode mode) { infomodes << int(mode); };
        s.showStatistics = [&](shell::MDIForm1 *, const QString &) {
            infomodes << int(shell::InfoMode::Statistics);
        };
        shell::MDIForm1 f(p.st, s);

        // Confirmations are answered yes, so decomposition runs without stopping at its question.
        p.prompter.answerYes();
        f.toolClick(platform::ToolId::Decompose);
        QCOMPARE(p.st.curzt, 1);
        // The single decomposed lesson has an empty room field.
        QCOMPARE(p.db.scalar(QString("select count(*) from %1 where room=''").arg(p.st.conb())).toInt(), 1);
        p.prompter.clear();

        f.toolClick(platform::ToolId::Auto);
        // After scheduling, the state is 2 and exactly one entry has been recorded.
        QCOMPARE(p.st.curzt, 2);
        QCOMPARE(infomodes, QList<int>{2});
        // The value is xq*100+jieno; 101 means the lesson was placed on Monday, period 1.
        QCOMPARE(
            p.db.scalar(QString("select xq*100+jieno from %1 where flag=1 and roomid=0").arg(p.st.conb()))
                .toInt(),
            101);
        // A successful run shows no message.
        QVERIFY(p.prompter.texts().isEmpty());

        // Nothing left to place: refused, no statistics.
        f.toolClick(platform::ToolId::Auto);
        QCOMPARE(p.prompter.last(), QString("没有需要排课的条件，排课不成功！"));
        QCOMPARE(infomodes.size(), 1);
    }
};

QTEST_MAIN(tst_schoolinstall)
#include "tst_schoolinstall.moc"
