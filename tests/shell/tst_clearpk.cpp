// Clearing the scheduling: fixed lessons kept or deleted by ClearPrePk, the state back to 1.
#include <QtTest>

#include "shell/clearpk.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using testing::TempProgram;

namespace
{
// One placed lesson of a condition, one unplaced, one fixed lesson; returns nothing, rows are read back.
void placedFixture(TempProgram &p)
{
    // The placed lesson has flag set, room 3 "A101", day 2 and period 3; after clearing it keeps
    // its room name but loses flag, roomid, day and period.
    testing::LessonRow placed;
    placed.flag = true;
    placed.roomid = 3;
    placed.room = QStringLiteral("A101");
    placed.xq = 2;
    placed.jieno = 3;
    testing::addLesson(p, placed);
    // A default row is an unplaced lesson; it reads back with conaid 1 and an empty room, which
    // gives the double blank in "1 0 0  0 0".
    testing::addLesson(p, {});
    // The fixed lesson copies the placed one, with conaid 0 marking it fixed in this fixture and
    // day 4 so it differs from the placed row.
    testing::LessonRow fixed = placed;
    fixed.conaid = 0;
    fixed.xq = 4;
    testing::addLesson(p, fixed);
}

QStringList rows(TempProgram &p)
{
    QStringList out;
    // Ordering by conbid gives the rows in the order placedFixture added them: placed, unplaced,
    // fixed.
    platform::DbQuery q = p.db.query(
        QStringLiteral("select conaid,flag,roomid,room,xq,jieno from %1 order by conbid").arg(p.st.conb()));
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toInt())
                   .arg(q.value(2).toInt())
                   .arg(q.value(3).toString())
                   .arg(q.value(4).toInt())
                   .arg(q.value(5).toInt());
    return out;
}

// The state in the info row, checked against the in-memory curzt so the two cannot drift apart.
int storedState(TempProgram &p)
{
    return p.db.scalar(QStringLiteral("select curzt from info")).toInt();
}
} // namespace

class tst_clearpk : public QObject
{
    Q_OBJECT
  private slots:
    void clears_data();
    void clears();
    void refusals();
    void failedWriteChangesNothing();
};

void tst_clearpk::clears_data()
{
    // An empty value leaves ClearPrePk unwritten, so the default applies.
    QTest::addColumn<QString>("clearPrePk"); // empty: the option is not set
    QTest::addColumn<QStringList>("after");
    // The placed lesson is unplaced, the unplaced one is untouched, and the fixed lesson with
    // conaid 0 keeps flag 1, room 3, day 4 and period 3.
    const QStringList keep = {"1 0 0 A101 0 0", "1 0 0  0 0", "0 1 3 A101 4 3"};
    QTest::newRow("default keeps fixed lessons") << QString() << keep;
    QTest::newRow("0 keeps fixed lessons") << "0" << keep;
    // With 1 the fixed row is deleted, not unplaced, so only two rows remain.
    QTest::newRow("1 deletes fixed lessons") << "1" << QStringList{"1 0 0 A101 0 0", "1 0 0  0 0"};
}

void tst_clearpk::clears()
{
    QFETCH(QString, clearPrePk);
    QFETCH(QStringList, after);
    TempProgram p;
    // The last argument is the stored state; 2 passes, while refusals shows that 1 is refused.
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 2);
    placedFixture(p);
    if (!clearPrePk.isEmpty())
        p.settings->set(QStringLiteral("Option"), QStringLiteral("ClearPrePk"), clearPrePk);
    // Queues Yes for the confirmation question that comes before any change.
    p.prompter.answerYes();
    QVERIFY(shell::clearpk(p.st));
    QCOMPARE(rows(p), after);
    QCOMPARE(p.st.curzt, 1);
    QCOMPARE(storedState(p), 1);
    QCOMPARE(p.prompter.texts(),
             QStringList({"清除排课，将会把自动排课及手工排课的所有结果清除，您确定要清除排课吗？",
                          "清除排课成功！"}));
    // The confirmation is a question; the success message is information.
    QCOMPARE(p.prompter.shown().first().icon, platform::Prompter::Question);
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Information); // it went through: no warning
}

void tst_clearpk::refusals()
{
    TempProgram p;
    // With no timetable open, clearpk returns false without showing any prompt.
    QVERIFY(!shell::clearpk(p.st)); // nothing open: silent
    QVERIFY(p.prompter.shown().isEmpty());

    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 1);
    placedFixture(p);
    const QStringList before = rows(p);
    // With state 1 nothing has been scheduled, so it refuses with one exclamation and asks
    // nothing.
    QVERIFY(!shell::clearpk(p.st));
    QCOMPARE(p.prompter.texts(), QStringList{"尚未排课，没有需要清除的排课结果！"});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);

    // The in-memory state and the stored state are both set to 2 so that they agree.
    p.st.curzt = 2;
    p.exec(QStringLiteral("update info set curzt=2"));
    p.prompter.clear();
    // Answering No to the question ends the call after that one prompt, with rows and both states
    // unchanged.
    p.prompter.answerNo();
    QVERIFY(!shell::clearpk(p.st));
    QCOMPARE(p.prompter.shown().size(), 1);
    QCOMPARE(rows(p), before);
    QCOMPARE(p.st.curzt, 2);
    QCOMPARE(storedState(p), 2);
}

void tst_clearpk::failedWriteChangesNothing()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 2);
    placedFixture(p);
    p.settings->set(QStringLiteral("Option"), QStringLiteral("ClearPrePk"), QStringLiteral("1"));
    const QStringList before = rows(p);
    // The state cannot be written: the deletion and unplacing must not stay either.
    p.exec(QStringLiteral(
        "create trigger nostate before update on info begin select raise(abort,'locked'); end"));
    p.prompter.answerYes();
    QVERIFY(!shell::clearpk(p.st));
    // The failure message carries the database's error text, here the trigger's "locked".
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("清除排课失败：")));
    QVERIFY(p.prompter.last().contains(QStringLiteral("locked")));
    QVERIFY(!p.prompter.texts().contains(QStringLiteral("清除排课成功！")));
    QCOMPARE(rows(p), before);
    // The in-memory state also stays 2, not just the stored one.
    QCOMPARE(p.st.curzt, 2);
}

QTEST_GUILESS_MAIN(tst_clearpk)
#include "tst_clearpk.moc"
