// A course's rule, written through the rule editor and switched on in the options dialog, steers where the
// automatic scheduler places the course's lessons.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "engine/autopk.h"
#include "engine/rules.h"
#include "engine/ui/frmdefrule.h"
#include "engine/ui/frmoption.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using testing::TempProgram;

// Each data row builds a fresh program, writes one rule through the editor, runs autopk and reads
// where the single lesson landed.
class tst_rules_autopk : public QObject
{
    Q_OBJECT
  private slots:
    void ruleSteersThePlacement_data();
    void ruleSteersThePlacement();
};

void tst_rules_autopk::ruleSteersThePlacement_data()
{
    QTest::addColumn<bool>("useRule");
    QTest::addColumn<QString>("course"); // the lesson's course: 数学, or 体育 with the PE course id 20001
    QTest::addColumn<int>("ruleCourse"); // 0 数学, 1 语文, 2 the PE pseudo-course
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<int>("xq"); // 0: not placed
    QTest::addColumn<int>("jieno");
    const QString math = QStringLiteral("数学");
    const QStringList tue34{"I3", "I4"}, wed12{"J1", "J2"}, mon1to4{"H1", "H2", "H3", "H4"};
    // The rule is written but UseRule is off, so the lesson takes the first place, Monday 1.
    QTest::newRow("rules off") << false << math << 0 << 0 << tue34 << 1 << 1;
    QTest::newRow("only at narrows") << true << math << 0 << 0 << tue34 << 2 << 3;
    // With Monday 1 to 4 removed, the lesson goes to Monday 5, the first period left.
    QTest::newRow("not at removes") << true << math << 0 << 1 << mon1to4 << 1 << 5;
    // One ticked period leaves the lesson no place: it stays unplaced, with flag 0.
    QTest::newRow("only at, one of two periods") << true << math << 0 << 0 << QStringList({"H3"}) << 0 << 0;
    // A Chinese rule does not bind the math lesson, which still goes to Monday 1.
    QTest::newRow("another course's rule") << true << math << 1 << 0 << wed12 << 1 << 1;
    // A rule on the PE id kPeCourseId binds a lesson whose course id is kPeCourseId + 1.
    QTest::newRow("PE rule binds PE courses") << true << QStringLiteral("体育") << 2 << 0 << wed12 << 3 << 1;
}

void tst_rules_autopk::ruleSteersThePlacement()
{
    QFETCH(bool, useRule);
    QFETCH(QString, course);
    QFETCH(int, ruleCourse);
    QFETCH(int, kind);
    QFETCH(QStringList, ticks);
    QFETCH(int, xq);
    QFETCH(int, jieno);

    TempProgram p;
    // Four morning and four afternoon periods and no evening periods: eight periods a day.
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
    const int math = testing::addCourse(p, QStringLiteral("数学"));
    const int chinese = testing::addCourse(p, QStringLiteral("语文"));
    const int cls = testing::addClass(p, QStringLiteral("一班"));
    const int teacher = testing::addTeacher(p, QStringLiteral("张三"));
    testing::LessonRow l;
    l.bans = QStringLiteral(":%1:").arg(cls);
    l.banc = QStringLiteral("一班");
    l.kid = course == QStringLiteral("数学") ? math : engine::kPeCourseId + 1;
    l.lesson = course;
    l.jsid = teacher;
    l.js = 2;
    l.rooms = QStringLiteral("D");
    const int conbid = testing::addLesson(p, l);

    int ruleid = 0;
    // ruleid goes by reference into the options form and the editor, and the editor appends the
    // new rule to options.List1.
    engine::frmOption options(p.st, ruleid);
    options.checkBox(QStringLiteral("UseRule"))->setChecked(useRule);
    {
        engine::frmDefRule editor(p.st, options.List1, ruleid, &options);
        editor.setMode(engine::frmDefRule::Mode::Add);
        const int kid = ruleCourse == 0 ? math : ruleCourse == 1 ? chinese : engine::kPeCourseId;
        editor.Combo1->setCurrentIndex(editor.Combo1->findData(kid));
        editor.Combo2->setCurrentIndex(kind);
        for (const QString &key : ticks)
            editor.setTicked(key, true);
        editor.save();
    }
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("增加成功！")});
    // Applies the options, UseRule among them, before the scheduler runs.
    options.okCommand();

    QVERIFY(engine::autopk(p.st, 0));
    platform::DbQuery q = p.db.query(
        QStringLiteral("select flag, xq, jieno from %1 where conbid=?").arg(p.st.conb()), {conbid});
    QVERIFY(q.next());
    // Flag 1 marks a placed lesson; when none is expected, xq and jieno are not checked.
    QCOMPARE(q.value(0).toInt(), xq > 0 ? 1 : 0);
    if (xq > 0) {
        QCOMPARE(q.value(1).toInt(), xq);
        QCOMPARE(q.value(2).toInt(), jieno);
    }
}

QTEST_MAIN(tst_rules_autopk)
#include "tst_rules_autopk.moc"
