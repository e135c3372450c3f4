// The pre-scheduling dialog: its lists at opening, the class grid, the teacher reset, the one-time warning
// and a click that fixes a lesson.
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "manual/ui/frmprepk.h"
#include "platform/ui/gridwidget.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"
#include "support/builders.h"
#include "support/clashaudit.h"
#include "support/tempprogram.h"

using namespace testing;

class tst_frmprepk : public QObject
{
    Q_OBJECT
  private slots:
    void opening();
    void classGridAndClick();
    void unreadableClassIsSaid();
    void warningAfterScheduling();
    void placedLessonStaysShown();
    void focusedClassNotSelected();
    void listsTakeTheirNamesInOneStep();
    void closedCellRefused_data();
    void closedCellRefused();
    void fixedInClosedCell_data();
    void fixedInClosedCell();
};

void tst_frmprepk::opening()
{
    TempProgram p;
    p.addTimetable();
    const int part = addPart(p, QStringLiteral("数学系"));
    addPart(p, QStringLiteral("空系"));
    addClass(p, QStringLiteral("乙班"), 20, 20, part);
    addClass(p, QStringLiteral("甲班"));
    addCourse(p, QStringLiteral("数学"));
    addTeacher(p, QStringLiteral("张三"));
    manual::frmprepk d(p.st, manual::PrepkRules::university());
    d.Form_Load();
    QCOMPARE(d.windowTitle(), QStringLiteral("手工预排课"));
    QCOMPARE(d.Combo1->itemText(0), QStringLiteral("<全校所有班>"));
    QCOMPARE(d.Combo1->count(), 3);
    QCOMPARE(d.List1->count(), 2);
    QCOMPARE(d.List1->item(0)->text(), QStringLiteral("甲班")); // jia before yi
    QVERIFY(d.List1->selectedItems().isEmpty());
    QCOMPARE(d.Combo2->currentIndex(), -1);
    QCOMPARE(d.Combo3->currentText(), QStringLiteral("<不安排教师>"));
    QCOMPARE(d.Combo4->currentText(), QStringLiteral("<不安排课室>"));
    d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("数学系")));
    QCOMPARE(d.List1->count(), 1);
    d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("空系")));
    QCOMPARE(d.List1->count(), 0);
}

void tst_frmprepk::classGridAndClick()
{
    TempProgram p;
    p.addTimetable();
    const int c1 = addClass(p, QStringLiteral("甲班"));
    addClass(p, QStringLiteral("乙班"));
    addCourse(p, QStringLiteral("数学"));
    addTeacher(p, QStringLiteral("张三"));
    LessonRow r;
    r.flag = true;
    r.bans = QStringLiteral(":%1:").arg(c1);
    r.lesson = QStringLiteral("体育");
    r.xq = 2;
    r.jieno = 3;
    r.js = 2;
    addLesson(p, r);

    manual::frmprepk d(p.st, manual::PrepkRules::university());
    d.resize(900, 520);
    d.fgrid->resize(600, 500);
    d.Form_Load();
    platform::GridModel &g = d.fgrid->grid();
    d.List1->item(0)->setSelected(true);
    QCOMPARE(g.text(3, 3), QStringLiteral("体育"));
    QCOMPARE(g.text(4, 3), QStringLiteral("体育"));
    d.List1->item(1)->setSelected(true); // a second class empties the grid
    QCOMPARE(g.text(3, 3), QString());
    d.Combo3->setCurrentIndex(1);
    d.List1_MouseUp();
    QCOMPARE(d.Combo3->currentIndex(), 0);

    d.fgrid_Click(1, 2); // no course yet: nothing
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from ") + p.st.conb()).toInt(), 1);
    d.Combo2->setCurrentIndex(0);
    d.fgrid_Click(1, 2);
    QCOMPARE(g.text(1, 2), QStringLiteral("数学"));
    QCOMPARE(
        p.db.scalar(QStringLiteral("select count(*) from ") + p.st.conb() + QStringLiteral(" where conaid=0"))
            .toInt(),
        2);
    d.fgrid_Click(1, 2); // the same again removes both
    QCOMPARE(g.text(1, 2), QString());
    QCOMPARE(
        p.db.scalar(QStringLiteral("select count(*) from ") + p.st.conb() + QStringLiteral(" where conaid=0"))
            .toInt(),
        0);
}

// A class whose lessons cannot be read (another program holds the data file's exclusive lock) is not shown
// as a free week: the dialog says once why its grid stays empty.
void tst_frmprepk::unreadableClassIsSaid()
{
    TempProgram p;
    p.addTimetable();
    addClass(p, QStringLiteral("甲班"));
    manual::frmprepk d(p.st, manual::PrepkRules::university());
    d.Form_Load();
    {
        LockedElsewhere lock(p);
        d.List1->item(0)->setSelected(true);
    }
    QCOMPARE(p.prompter.texts(),
             QStringList{QStringLiteral("无法显示此班的课表：") + LockedElsewhere::reason()});
}

void tst_frmprepk::warningAfterScheduling()
{
    for (int curzt : {1, 2}) {
        TempProgram p;
        p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, curzt);
        manual::frmprepk d(p.st, manual::PrepkRules::university());
        d.Form_Load();
        QTest::qWait(450); // the timer fires every 100 ms while it runs
        QCOMPARE(p.prompter.texts().size(), curzt >= 2 ? 1 : 0);
        QCOMPARE(d.Timer1->isActive(), curzt < 2);
    }
}

// A click with the course a placed ordinary lesson shows deletes nothing, and the grid keeps showing the
// lesson; a click with another course then asks before replacing it, and Yes takes the lesson out.
void tst_frmprepk::placedLessonStaysShown()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 1);
    const int c1 = addClass(p, QStringLiteral("甲班"));
    const int k = addCourse(p, QStringLiteral("数学"));
    addCourse(p, QStringLiteral("英语"));
    LessonRow r;
    r.flag = true;
    r.bans = QStringLiteral(":%1:").arg(c1);
    r.kid = k;
    r.lesson = QStringLiteral("数学");
    r.xq = 2;
    r.jieno = 3;
    r.js = 1;
    const int id = addLesson(p, r);
    auto flag = [&p, id] {
        return p.db
            .scalar(QStringLiteral("select flag from ") + p.st.conb() + QStringLiteral(" where conbid=?"),
                    {id})
            .toInt();
    };

    manual::frmprepk d(p.st, manual::PrepkRules::university());
    d.Form_Load();
    d.Timer1->stop();
    platform::GridModel &g = d.fgrid->grid();
    d.List1->setCurrentItem(d.List1->item(0));
    d.List1->item(0)->setSelected(true);
    QCOMPARE(g.text(3, 3), QStringLiteral("数学"));
    d.Combo2->setCurrentIndex(d.Combo2->findText(QStringLiteral("数学")));
    d.fgrid_Click(3, 3);
    QCOMPARE(g.text(3, 3), QStringLiteral("数学"));
    QCOMPARE(flag(), 1);
    d.Combo2->setCurrentIndex(d.Combo2->findText(QStringLiteral("英语")));
    p.prompter.answerNo();
    d.fgrid_Click(3, 3);
    QCOMPARE(p.prompter.last(), QStringLiteral("星期二第3节课的位置上原已排了课,您确定要冲掉原来排的课吗?"));
    QCOMPARE(g.text(3, 3), QStringLiteral("数学"));
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from ") + p.st.conb()).toInt(), 1);
    p.prompter.answerYes();
    d.fgrid_Click(3, 3);
    QCOMPARE(g.text(3, 3), QStringLiteral("英语"));
    QCOMPARE(flag(), 0);
    QCOMPARE(clashTexts(auditClashes(p.db, p.st.conb(), AuditTable::UniversityLessons, p.st.weeks)),
             QStringList());
}

// 一班 selected, 二班 focused but not selected (a ctrl-click took it off again): the grid shows 二班, and a
// replacement there writes for 二班. The teacher of 一班's fixed lesson at the cell is busy for it.
void tst_frmprepk::focusedClassNotSelected()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 1);
    const int c1 = addClass(p, QStringLiteral("一班"));
    const int c2 = addClass(p, QStringLiteral("二班"));
    const int k1 = addCourse(p, QStringLiteral("数学"));
    const int k2 = addCourse(p, QStringLiteral("英语"));
    const int t1 = addTeacher(p, QStringLiteral("张三"));
    LessonRow fixed;
    fixed.conaid = 0;
    fixed.bans = QStringLiteral(":%1:").arg(c1);
    fixed.kid = k1;
    fixed.lesson = QStringLiteral("数学");
    fixed.jsid = t1;
    fixed.teacher = QStringLiteral("张三");
    fixed.js = 1;
    fixed.flag = true;
    fixed.xq = 1;
    fixed.jieno = 1;
    addLesson(p, fixed);
    LessonRow ordinary;
    ordinary.bans = QStringLiteral(":%1:").arg(c2);
    ordinary.kid = k2;
    ordinary.lesson = QStringLiteral("英语");
    ordinary.js = 1;
    ordinary.flag = true;
    ordinary.xq = 1;
    ordinary.jieno = 1;
    addLesson(p, ordinary);
    LessonRow fixed2 = fixed;
    fixed2.bans = QStringLiteral(":%1:").arg(c2);
    fixed2.jsid = 0;
    fixed2.teacher.clear();
    fixed2.jieno = 2;
    addLesson(p, fixed2);

    manual::frmprepk d(p.st, manual::PrepkRules::university());
    d.Form_Load();
    d.Timer1->stop();
    QListWidgetItem *one = d.List1->findItems(QStringLiteral("一班"), Qt::MatchExactly).first();
    QListWidgetItem *two = d.List1->findItems(QStringLiteral("二班"), Qt::MatchExactly).first();
    d.List1->setCurrentItem(one, QItemSelectionModel::ClearAndSelect);
    d.List1->setCurrentItem(two, QItemSelectionModel::Select);
    d.List1->setCurrentItem(two, QItemSelectionModel::Deselect);
    QCOMPARE(d.List1->selectedItems(), QList<QListWidgetItem *>{one});
    QCOMPARE(d.fgrid->grid().text(1, 2), QStringLiteral("英语"));
    d.Combo2->setCurrentIndex(d.Combo2->findText(QStringLiteral("数学")));
    d.Combo3->setCurrentIndex(d.Combo3->findText(QStringLiteral("张三")));
    p.prompter.answerYes();
    d.fgrid_Click(1, 2);
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("对不起，此教师在时间内还有别的课在上！")});
    // 二班's own fixed lesson is replaced, and the grid goes on showing 二班.
    d.Combo2->setCurrentIndex(d.Combo2->findText(QStringLiteral("英语")));
    p.prompter.answerYes();
    d.fgrid_Click(2, 2);
    QCOMPARE(d.fgrid->grid().text(2, 2), QStringLiteral("英语\r\n张三"));
    QCOMPARE(d.fgrid->grid().text(1, 2), QStringLiteral("英语"));
    QCOMPARE(clashTexts(auditClashes(p.db, p.st.conb(), AuditTable::UniversityLessons, p.st.weeks)),
             QStringList());
}

// A school of thousands of teachers and classes: each picker and the class list take their names in one
// step, not one change per name, and no picker measures every name to size itself (a long name leaves the
// dialog's layout as it was).
void tst_frmprepk::listsTakeTheirNamesInOneStep()
{
    QSize width[2];
    for (const bool longName : {false, true}) {
        TempProgram p;
        p.addTimetable();
        for (const QString &name : {QStringLiteral("甲班"), QStringLiteral("乙班"), QStringLiteral("丙班")})
            addClass(p, name);
        for (const QString &name : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")})
            addTeacher(p, name);
        if (longName) addTeacher(p, QString(60, QChar(0x957F)));
        manual::frmprepk d(p.st, manual::PrepkRules::university());
        QSignalSpy teachers(d.Combo3->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy classes(d.List1->model(), &QAbstractItemModel::rowsInserted);
        QVERIFY(d.Form_Load());
        QCOMPARE(d.Combo3->count(), longName ? 5 : 4);
        QCOMPARE(d.Combo3->itemData(d.Combo3->findText(QStringLiteral("李四"))).toInt(),
                 p.db.scalar(QStringLiteral("select jsid from zdteacher where name='李四'")).toInt());
        QCOMPARE(teachers.size(), 1);
        QCOMPARE(d.List1->count(), 3);
        QCOMPARE(classes.size(), 1);
        width[longName ? 1 : 0] = d.Combo3->sizeHint();
    }
    QCOMPARE(width[1], width[0]);
}

// Saturday has its morning only: a click on a cell of its afternoon or evening, painted closed, fixes
// nothing there and says so as placing by hand does, before or after automatic scheduling.
void tst_frmprepk::closedCellRefused_data()
{
    QTest::addColumn<int>("curzt");
    QTest::addColumn<int>("jieno");
    QTest::newRow("afternoon") << 1 << 5;
    QTest::newRow("evening, after scheduling") << 2 << 9;
}

void tst_frmprepk::closedCellRefused()
{
    QFETCH(int, curzt);
    QFETCH(int, jieno);
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, curzt);
    shell::WeekShape week = shell::WeekShape::of(p.st);
    week.days[6] = QStringLiteral("100");
    week.applyTo(p.st);
    addClass(p, QStringLiteral("计算机1班"));
    addCourse(p, QStringLiteral("大学英语"));

    manual::frmprepk d(p.st, manual::PrepkRules::university());
    d.Form_Load();
    d.Timer1->stop();
    p.prompter.clear();
    platform::GridModel &g = d.fgrid->grid();
    QCOMPARE(g.cellBackground(jieno, 7), shell::kcbcolor::closed());
    d.List1->setCurrentItem(d.List1->item(0));
    d.List1->item(0)->setSelected(true);
    d.Combo2->setCurrentIndex(0);
    d.fgrid_Click(jieno, 7);
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("此时间位置不存在！")});
    QCOMPARE(g.text(jieno, 7), QString());
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from ") + p.st.conb()).toInt(), 0);
    // The open morning of the same day takes the lesson.
    d.fgrid_Click(4, 7);
    QCOMPARE(g.text(4, 7), QStringLiteral("大学英语"));
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from ") + p.st.conb() +
                         QStringLiteral(" where xq=6 and jieno=4 and flag=1"))
                 .toInt(),
             1);
}

// A fixed lesson left in a period the week has lost since (Saturday's afternoon closed): the click with its
// own course and teacher takes it away, which puts nothing there; any other course is refused as before.
void tst_frmprepk::fixedInClosedCell_data()
{
    QTest::addColumn<int>("curzt");
    QTest::addColumn<QString>("course");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<int>("left"); // fixed lessons left in the table
    const QStringList none;
    const QStringList closed{QStringLiteral("此时间位置不存在！")};
    QTest::newRow("its own course removes it") << 1 << QStringLiteral("大学英语") << none << 0;
    QTest::newRow("its own course, after scheduling") << 2 << QStringLiteral("大学英语") << none << 0;
    QTest::newRow("another course is refused") << 1 << QStringLiteral("高等数学") << closed << 1;
    QTest::newRow("another course, after scheduling") << 2 << QStringLiteral("高等数学") << closed << 1;
}

void tst_frmprepk::fixedInClosedCell()
{
    QFETCH(int, curzt);
    QFETCH(QString, course);
    QFETCH(QStringList, said);
    QFETCH(int, left);
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, curzt);
    const int c1 = addClass(p, QStringLiteral("计算机1班"));
    const int k = addCourse(p, QStringLiteral("大学英语"));
    addCourse(p, QStringLiteral("高等数学"));
    LessonRow fixed;
    fixed.conaid = 0;
    fixed.bans = QStringLiteral(":%1:").arg(c1);
    fixed.kid = k;
    fixed.lesson = QStringLiteral("大学英语");
    fixed.js = 1;
    fixed.flag = true;
    fixed.xq = 6;
    fixed.jieno = 5;
    addLesson(p, fixed);
    shell::WeekShape week = shell::WeekShape::of(p.st);
    week.days[6] = QStringLiteral("100");
    week.applyTo(p.st);

    manual::frmprepk d(p.st, manual::PrepkRules::university());
    d.Form_Load();
    d.Timer1->stop();
    p.prompter.clear();
    platform::GridModel &g = d.fgrid->grid();
    d.List1->setCurrentItem(d.List1->item(0));
    d.List1->item(0)->setSelected(true);
    QCOMPARE(g.text(5, 7), QStringLiteral("大学英语"));
    QCOMPARE(g.cellBackground(5, 7), shell::kcbcolor::closed());
    d.Combo2->setCurrentIndex(d.Combo2->findText(course));
    p.prompter.answerYes();
    d.fgrid_Click(5, 7);
    QCOMPARE(p.prompter.texts(), said);
    QCOMPARE(g.text(5, 7), left ? QStringLiteral("大学英语") : QString());
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from ") + p.st.conb() +
                         QStringLiteral(" where conaid=0 and lesson='大学英语'"))
                 .toInt(),
             left);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from ") + p.st.conb()).toInt(), left);
}

QTEST_MAIN(tst_frmprepk)
#include "tst_frmprepk.moc"
