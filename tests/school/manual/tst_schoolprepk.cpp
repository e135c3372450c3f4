// School pre-scheduling: fixed lessons (lx 3) written, removed and replaced by clicks on a class's grid,
// the teacher and own-fixed-lesson checks, and the classes of a group.
#include <QSqlQuery>
#include <QtTest>

#include "school/manual/schoolprepk.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/clashaudit.h"
#include "support/tempprogram.h"

using namespace testing;
using manual::PrepkOutcome;

namespace
{

struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    Fixture() { p.addTimetable("课表", 4, 4, 3, 0, 1); }
    manual::PrepkChoice choice(QList<int> classes, int kid, int jsid = 0)
    {
        manual::PrepkChoice c;
        for (int id : classes)
            c.classes << manual::IdName{id, QString("班%1").arg(id)};
        if (!c.classes.isEmpty()) c.current = c.classes.last();
        c.courseChosen = kid > 0;
        c.kid = kid;
        c.lesson = QString("课%1").arg(kid);
        c.teacherChosen = jsid > 0;
        c.jsid = jsid;
        c.teacher = jsid ? QString("师%1").arg(jsid) : QString();
        return c;
    }
    int fixed(int ban) { return count(QString("lx=3 and bans=':%1:'").arg(ban)); }
    int count(const QString &where)
    {
        return p.db.scalar("select count(*) from " + p.st.conb() + " where " + where).toInt();
    }
};

} // namespace

class tst_schoolprepk : public QObject
{
    Q_OBJECT
  private slots:
    void fixSeveralThenRemove()
    {
        Fixture f;
        const auto rules = school::schoolPrepkRules();
        QString cell;
        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1, 2, 3}, 0), 1, 2, cell, rules),
                 PrepkOutcome::Nothing);
        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1, 2, 3}, 5), 1, 11, cell, rules), PrepkOutcome::Fixed);
        QCOMPARE(cell, QString("课5"));
        QCOMPARE(f.count("lx=3 and conaid=0 and flag=1 and xq=1 and jieno=11 and js=1 and rooms='A' and "
                         "roomc='<本班课室>' and times='AH11' and roomid=0"),
                 3);
        // The same course again removes the three without a question.
        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1, 2, 3}, 5), 1, 11, cell, rules),
                 PrepkOutcome::Removed);
        QCOMPARE(cell, QString());
        QCOMPARE(f.count("1=1"), 0);
        QVERIFY(f.p.prompter.texts().isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("curzt");
        QTest::addColumn<QList<int>>("classes");
        QTest::addColumn<int>("jsid");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("warning");
        QTest::newRow("several after scheduling") << 2 << QList<int>{1, 2} << 0 << ""
                                                  << "已排过课，不能再对多班进行预排！";
        QTest::newRow("teacher for several classes") << 1 << QList<int>{1, 2} << 9 << ""
                                                     << "一个教师不能在同一时间内上几个班！";
        QTest::newRow("teacher busy in another class") << 1 << QList<int>{1} << 7 << ""
                                                       << "此位置该教师已还有课，不能安排在这里！";
        QTest::newRow("ordinary lesson after scheduling") << 2 << QList<int>{1} << 0 << "语文"
                                                          << "此位置上已有课，不允许再在此位置上预排！";
    }
    void refusals()
    {
        QFETCH(int, curzt);
        QFETCH(QList<int>, classes);
        QFETCH(int, jsid);
        QFETCH(QString, cell);
        QFETCH(QString, warning);
        Fixture f;
        f.p.st.curzt = curzt;
        // Teacher 7 teaches class 2 on Wednesday periods 3-4; class 1 has an ordinary lesson at Wednesday 4.
        f.p.exec("insert into " + f.p.st.conb() +
                 " (conaid,lx,bans,kid,jsid,js,w12,flag,xq,jieno) values (1,1,':2:',1,7,2,0,1,3,3)");
        f.p.exec("insert into " + f.p.st.conb() +
                 " (conaid,lx,bans,kid,jsid,js,w12,flag,xq,jieno) values (1,1,':1:',1,8,1,0,1,3,4)");
        const int before = f.count("1=1");
        QCOMPARE(
            manual::prepkClick(f.p.st, f.choice(classes, 5, jsid), 3, 4, cell, school::schoolPrepkRules()),
            PrepkOutcome::Refused);
        QCOMPARE(f.p.prompter.last(), warning);
        QCOMPARE(f.count("1=1"), before);
    }

    void replaceOwnFixedAfterScheduling()
    {
        Fixture f;
        const auto rules = school::schoolPrepkRules();
        QString cell;
        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1}, 5, 7), 3, 4, cell, rules), PrepkOutcome::Fixed);
        const int id = f.p.db.scalar("select conbid from " + f.p.st.conb()).toInt();
        f.p.st.curzt = 2;
        // The class's own fixed lesson of the same teacher does not make the teacher busy.
        f.p.prompter.answerYes();
        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1}, 6, 7), 3, 4, cell, rules), PrepkOutcome::Replaced);
        QCOMPARE(f.p.prompter.last(),
                 QString("星期三第4节课的位置上原已预排过课,您确定要冲掉原来的预排课吗?"));
        QCOMPARE(cell, QString("课6\r\n师7"));
        QCOMPARE(f.p.db.scalar("select kid from " + f.p.st.conb() + " where conbid=?", {id}).toInt(), 6);
        QCOMPARE(f.fixed(1), 1);
    }

    // After scheduling a combined lesson of the class and another one holds the cell: the grid showed it
    // free, the click is refused as taken and nothing is written. The class's own fixed lesson there, its
    // class list ending in a blank (as an imported or older row may), is still its own.
    void combinedLessonAfterScheduling()
    {
        Fixture f;
        const auto rules = school::schoolPrepkRules();
        f.p.st.curzt = 1;
        f.p.exec("insert into " + f.p.st.conb() +
                 " (conaid,lx,bans,kid,jsid,js,w12,flag,xq,jieno) values (1,1,':1:2:',1,8,2,0,1,2,1)");
        const int before = f.count("1=1");
        QString cell;
        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1}, 5), 2, 2, cell, rules), PrepkOutcome::Refused);
        QCOMPARE(f.p.prompter.last(), QString("此位置上已有课，不允许再在此位置上预排！"));
        QCOMPARE(f.count("1=1"), before);
        QList<manual::ClassLesson> lessons;
        QVERIFY(school::schoolClassLessons(f.p.st, 1, lessons));
        QCOMPARE(lessons.size(), 1);
        QCOMPARE(lessons[0].js, 2);

        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1}, 5), 4, 1, cell, rules), PrepkOutcome::Fixed);
        f.p.exec("update " + f.p.st.conb() + " set bans=bans||' ' where lx=3");
        f.p.st.curzt = 2;
        QVERIFY(manual::ChkPrePk(f.p.st, ":1:", 4, 1, rules).yes());
        f.p.prompter.answerYes();
        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1}, 6), 4, 1, cell, rules), PrepkOutcome::Replaced);
        QCOMPARE(f.count("lx=3"), 1);
        QCOMPARE(f.count("lx=3 and kid=6"), 1);
    }

    void takenOutFixedRows_data()
    {
        QTest::addColumn<QString>("setup");
        // Both fixed lessons taken out in the manual window, the one of period 2 then dropped on period 1:
        // the one left unplaced there is older.
        QTest::newRow("two fixed lessons on one cell") << "moved";
        // Taken out, then given two periods through the condition form; the class has a lesson at period 2.
        QTest::newRow("taken out and lengthened") << "lengthened";
    }
    // Whatever fixed rows of the class lie at the cell, a replacement there leaves exactly one lesson of
    // the class at the cell and covers no period the click did not check.
    void takenOutFixedRows()
    {
        QFETCH(QString, setup);
        Fixture f;
        const QString row = "insert into " + f.p.st.conb() +
                            " (conaid,lx,bans,kid,lesson,teacher,jsid,js,w12,flag,xq,jieno) values "
                            "(?,?,':1:',5,'课5','',0,?,0,?,1,?)";
        if (setup == "moved") {
            f.p.exec(row, {0, 3, 1, 0, 1});
            f.p.exec(row, {0, 3, 1, 1, 1});
        } else {
            f.p.exec(row, {0, 3, 2, 0, 1});
            f.p.exec(row, {1, 1, 1, 1, 2});
        }
        QString cell = "课5"; // the class's grid shows its fixed lessons placed or not
        f.p.prompter.answerYes();
        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1}, 6), 1, 1, cell, school::schoolPrepkRules()),
                 PrepkOutcome::Replaced);
        QCOMPARE(clashTexts(auditClashes(f.p.db, f.p.st.conb(), AuditTable::SchoolLessons)), QStringList());
        QCOMPARE(f.count("flag=1 and bans=':1:' and xq=1 and jieno=1"), 1);
    }

    // Beside the class's own fixed lesson, a lesson whose list holds the class only with a leading zero or
    // after a blank, as a file edited outside the program may: it is the class's lesson all the same, so the
    // cell is taken, and nothing is written.
    void oddListTakesTheCell_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("a leading zero") << ":01:";
        QTest::newRow("a blank") << ": 1:";
    }
    void oddListTakesTheCell()
    {
        QFETCH(QString, list);
        Fixture f;
        f.p.exec("insert into " + f.p.st.conb() +
                 " (conaid,lx,bans,kid,lesson,teacher,jsid,js,w12,flag,xq,jieno) values "
                 "(0,3,':1:',5,'课5','',0,1,0,1,1,1)");
        f.p.exec("insert into " + f.p.st.conb() +
                     " (conaid,lx,bans,kid,jsid,js,w12,flag,xq,jieno) values (1,1,?,1,8,1,0,1,1,1)",
                 {list});
        QString cell = "课5";
        f.p.prompter.answerYes();
        QCOMPARE(manual::prepkClick(f.p.st, f.choice({1}, 6), 1, 1, cell, school::schoolPrepkRules()),
                 PrepkOutcome::Refused);
        QCOMPARE(f.p.prompter.last(), QString("此位置上已有课，不允许再在此位置上预排！"));
        QCOMPARE(f.count("kid=5 and flag=1") + f.count("kid=1 and flag=1"), 2);
        QCOMPARE(f.count("kid=6"), 0);
    }

    void groupClasses()
    {
        Fixture f;
        f.p.exec("insert into zdban (name) values ('二班')");
        f.p.exec("insert into zdban (name) values ('一班')");
        f.p.exec("insert into zdpart (name, member) values ('初一', ':2:')");
        f.p.exec("insert into zdpart (name, member) values ('初二', null)");
        QCOMPARE(school::schoolPrepkClasses(f.p.st, 0).value()->size(), 2);
        const auto one = school::schoolPrepkClasses(f.p.st, 1);
        QVERIFY(one.ok() && one.value());
        QCOMPARE(one.value()->size(), 1);
        QCOMPARE(one.value()->at(0).name, QString("一班"));
        const auto none = school::schoolPrepkClasses(f.p.st, 2);
        QVERIFY(none.ok() && !none.value());
        // The lessons of exactly this class with a place are drawn, and placed lessons it shares.
        f.p.exec(
            "insert into " + f.p.st.conb() +
            " (conaid,lx,bans,kid,lesson,teacher,js,flag,xq,jieno) values (1,1,':2:',1,'语文','',2,0,1,1)");
        f.p.exec(
            "insert into " + f.p.st.conb() +
            " (conaid,lx,bans,kid,lesson,teacher,js,flag,xq,jieno) values (1,1,':2:3:',1,'数学','',1,1,2,1)");
        f.p.exec("insert into " + f.p.st.conb() +
                 " (conaid,lx,bans,kid,lesson,teacher,js,flag,xq,jieno) values "
                 "(1,1,':12:3:',1,'英语','',1,1,3,1)");
        QList<manual::ClassLesson> lessons;
        QVERIFY(school::schoolClassLessons(f.p.st, 2, lessons));
        QCOMPARE(lessons.size(), 2);
        QCOMPARE(lessons[0].text, QString("语文"));
        QCOMPARE(lessons[1].text, QString("数学"));
    }
};

QTEST_GUILESS_MAIN(tst_schoolprepk)
#include "tst_schoolprepk.moc"
