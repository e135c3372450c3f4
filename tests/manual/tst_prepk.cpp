// Fixing lessons in the pre-scheduling dialog's logic: the rows written, replaced and removed by a click,
// the refusals in their order, and the pick lists.
#include <QSqlQuery>
#include <QtTest>

#include "manual/prepkstore.h"
#include "support/builders.h"
#include "support/clashaudit.h"
#include "support/tempprogram.h"

using namespace testing;
using manual::PrepkOutcome;

namespace
{
// The university's rules, which every click and check here is given.
const manual::PrepkRules &uni()
{
    static const manual::PrepkRules rules = manual::PrepkRules::university();
    return rules;
}

QString framed(int id)
{
    return QStringLiteral(":%1:").arg(id);
}

struct Fixture {
    TempProgram p;
    int part = 0, c1 = 0, c2 = 0, c3 = 0, k1 = 0, k2 = 0, t1 = 0, t2 = 0, r1 = 0;
    Fixture(int curzt = 1)
    {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 3, 18, curzt);
        part = addPart(p, QStringLiteral("计算机系"));
        c1 = addClass(p, QStringLiteral("一班"), 20, 20, part);
        c2 = addClass(p, QStringLiteral("二班"), 20, 20, part);
        c3 = addClass(p, QStringLiteral("三班"));
        k1 = addCourse(p, QStringLiteral("数学"));
        k2 = addCourse(p, QStringLiteral("语文"));
        t1 = addTeacher(p, QStringLiteral("张三"));
        t2 = addTeacher(p, QStringLiteral("李四"));
        r1 = addRoom(p, QStringLiteral("R1"), 60);
    }
    manual::PrepkChoice choice(QList<int> classes, int kid, int jsid = 0, int roomid = 0) const
    {
        manual::PrepkChoice c;
        for (int id : classes)
            c.classes << manual::IdName{id, id == c1 ? QStringLiteral("一班") : QStringLiteral("二班")};
        if (!c.classes.isEmpty()) c.current = c.classes.first();
        c.courseChosen = kid > 0;
        c.kid = kid;
        c.lesson = kid == k1 ? QStringLiteral("数学") : QStringLiteral("语文");
        c.teacherChosen = jsid > 0;
        c.jsid = jsid;
        c.teacher = jsid == t1 ? QStringLiteral("张三") : jsid == t2 ? QStringLiteral("李四") : QString();
        c.roomid = roomid;
        c.room = roomid ? QStringLiteral("R1") : QString();
        return c;
    }
    // Fixed lessons as "bans kid jsid roomid xq jieno flag".
    QStringList fixed() const
    {
        QStringList out;
        platform::DbQuery q = const_cast<platform::Db &>(p.db).query(
            QStringLiteral("select bans, kid, jsid, roomid, xq, jieno, flag from ") + p.st.conb() +
            QStringLiteral(" where conaid=0 order by conbid"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toInt())
                       .arg(q.value(3).toInt())
                       .arg(q.value(4).toInt())
                       .arg(q.value(5).toInt())
                       .arg(q.value(6).toInt());
        return out;
    }
    int ordinary(int xq, int jieno, int js, int jsid, int roomid, int banid)
    {
        LessonRow r;
        r.flag = true;
        r.xq = xq;
        r.jieno = jieno;
        r.js = js;
        r.jsid = jsid;
        r.roomid = roomid;
        r.bans = framed(banid);
        r.lesson = QStringLiteral("英语");
        return addLesson(p, r);
    }
};
} // namespace

class tst_prepk : public QObject
{
    Q_OBJECT
  private slots:
    void lists();
    void fixTwoClasses();
    void refusals_data();
    void refusals();
    void removeAndReplace();
    void ordinaryLessonCell();
    void replacementTakesOutOddList();
    void afterScheduling();
    void unplacedRowIsRewritten();
    void takenOutFixedRows_data();
    void takenOutFixedRows();
    void changedRowIsFound();
    void failedWriteChangesNothing();
};

void tst_prepk::lists()
{
    Fixture f;
    QCOMPARE(manual::prepkClasses(f.p.st, 0).value()->size(), 3);
    QCOMPARE(manual::prepkClasses(f.p.st, f.part).value()->size(), 2);
    QCOMPARE(manual::prepkClasses(f.p.st, f.part).value()->at(0).name,
             QStringLiteral("二班")); // 二 (er) before 一 (yi)
    QCOMPARE(manual::prepkTimes(1, 3), QStringLiteral("AH3"));
    QCOMPARE(manual::prepkTimes(7, 11), QStringLiteral("AN11"));

    LessonRow r;
    r.flag = true;
    r.bans = QStringLiteral(":%1:%2:").arg(f.c2).arg(f.c1); // a combined lesson
    r.lesson = QStringLiteral("体育");
    r.teacher = QStringLiteral("张三");
    r.xq = 2;
    r.jieno = 3;
    r.js = 2;
    addLesson(f.p, r);
    QList<manual::ClassLesson> ls;
    QVERIFY(manual::classLessons(f.p.st, f.c1, ls));
    QCOMPARE(ls.size(), 1);
    QCOMPARE(ls[0].js, 2);
    QCOMPARE(ls[0].text, QStringLiteral("体育\r\n张三"));
    QVERIFY(manual::classLessons(f.p.st, f.c3, ls));
    QVERIFY(ls.isEmpty());
}

void tst_prepk::fixTwoClasses()
{
    Fixture f;
    QString cell;
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1, f.c2}, 0), 1, 3, cell, uni()), PrepkOutcome::Nothing);
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({}, f.k1), 1, 3, cell, uni()), PrepkOutcome::Nothing);
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1, f.c2}, f.k1), 1, 3, cell, uni()),
             PrepkOutcome::Fixed);
    QCOMPARE(cell, QStringLiteral("数学"));
    QCOMPARE(f.fixed(), (QStringList{QStringLiteral("%1 %2 0 0 1 3 1").arg(framed(f.c1)).arg(f.k1),
                                     QStringLiteral("%1 %2 0 0 1 3 1").arg(framed(f.c2)).arg(f.k1)}));
    platform::DbQuery q = f.p.db.query(
        QStringLiteral("select lx, banc, js, w12, rooms, roomc, times, lesson, teacher, room from ") +
        f.p.st.conb() + QStringLiteral(" order by conbid"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QStringLiteral("一班"));
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toInt(), 0);
    QCOMPARE(q.value(4).toString(), QStringLiteral("A"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("<本班课室>"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("AH3"));
    QCOMPARE(q.value(7).toString(), QStringLiteral("数学"));
    QCOMPARE(q.value(8).toString(), QString());
    QCOMPARE(q.value(9).toString(), QString());
    QVERIFY(f.p.prompter.texts().isEmpty());
}

void tst_prepk::refusals_data()
{
    QTest::addColumn<int>("curzt");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("classes");
    QTest::addColumn<bool>("teacher");
    QTest::addColumn<bool>("room");
    QTest::addColumn<QString>("box"); // empty: accepted

    QTest::newRow("several classes after scheduling come first")
        << 2 << "" << 2 << true << false << "已排过课，不能再对多班进行预排！";
    QTest::newRow("one teacher for several classes")
        << 1 << "" << 2 << true << false << "一个教师不能在同一时间内上几个班！";
    QTest::newRow("one room for several classes")
        << 1 << "" << 2 << false << true << "此课室的此位置上已安排了课，不能在这里排！";
    QTest::newRow("several classes, one busy on a cell that shows nothing")
        << 1 << "ordinary-c1" << 2 << false << false << "此位置上已有课，不允许再在此位置上预排！";
    QTest::newRow("a lesson whose list holds the class with a leading zero")
        << 1 << "leading-zero-c1" << 1 << false << false << "此位置上已有课，不允许再在此位置上预排！";
    QTest::newRow("a lesson whose list holds the class after a blank")
        << 1 << "blank-c1" << 1 << false << false << "此位置上已有课，不允许再在此位置上预排！";
    QTest::newRow("a two-period lesson of the class covers the cell")
        << 1 << "double-c1" << 1 << false << false << "此位置上已有课，不允许再在此位置上预排！";
    QTest::newRow("room used by a double lesson")
        << 1 << "room-double" << 1 << false << true << "此课室的此位置上已安排了课，不能在这里排！";
    QTest::newRow("room of the class's own fixed lesson")
        << 1 << "own-fixed-room" << 1 << false << true << "此课室的此位置上已安排了课，不能在这里排！";
    QTest::newRow("no room chosen: no room test") << 1 << "room-double" << 1 << false << false << "";
    QTest::newRow("teacher with a double lesson")
        << 1 << "teacher-double" << 1 << true << false << "对不起，此教师在时间内还有别的课在上！";
    QTest::newRow("teacher's own fixed lesson of the class")
        << 1 << "own-fixed-teacher" << 1 << true << false << "";
}

void tst_prepk::refusals()
{
    QFETCH(int, curzt);
    QFETCH(QString, setup);
    QFETCH(int, classes);
    QFETCH(bool, teacher);
    QFETCH(bool, room);
    QFETCH(QString, box);

    Fixture f(curzt);
    // Everything at Monday period 3; the double lessons start at period 2.
    if (setup == QLatin1String("room-double")) f.ordinary(1, 2, 2, 0, f.r1, f.c3);
    if (setup == QLatin1String("teacher-double")) f.ordinary(1, 2, 2, f.t1, 0, f.c3);
    if (setup == QLatin1String("ordinary-c1")) f.ordinary(1, 3, 1, 0, 0, f.c1);
    if (setup == QLatin1String("double-c1")) f.ordinary(1, 2, 2, 0, 0, f.c1);
    // Lists only a file edited outside the program holds: class c1 by one of the two readings.
    const QString odd = setup == QLatin1String("leading-zero-c1") ? QStringLiteral(":0%1:")
                        : setup == QLatin1String("blank-c1")      ? QStringLiteral(": %1:")
                                                                  : QString();
    if (!odd.isEmpty())
        f.p.exec(QStringLiteral("update %1 set bans=? where conbid=?").arg(f.p.st.conb()),
                 {odd.arg(f.c1), f.ordinary(1, 3, 1, 0, 0, f.c1)});
    if (setup.startsWith(QLatin1String("own-fixed"))) {
        QString c;
        QVERIFY(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k2, f.t1, f.r1), 1, 3, c, uni()) ==
                PrepkOutcome::Fixed);
    }
    const QStringList before = f.fixed();
    // The dialog's grid shows nothing there: several classes selected, or a grid drawn before the lesson.
    QString cell = setup.startsWith(QLatin1String("own-fixed")) ? QStringLiteral("语文\r\n张三") : QString();
    f.p.prompter.answerYes();
    const PrepkOutcome r =
        manual::prepkClick(f.p.st,
                           f.choice(classes == 2 ? QList<int>{f.c1, f.c2} : QList<int>{f.c1}, f.k1,
                                    teacher ? f.t1 : 0, room ? f.r1 : 0),
                           1, 3, cell, uni());
    if (box.isEmpty()) {
        QVERIFY(r != PrepkOutcome::Refused);
        QVERIFY(!f.p.prompter.texts().contains(QStringLiteral("对不起，此教师在时间内还有别的课在上！")));
    } else {
        QCOMPARE(r, PrepkOutcome::Refused);
        QCOMPARE(f.p.prompter.texts(), QStringList{box});
        QCOMPARE(f.fixed(), before);
    }
}

void tst_prepk::removeAndReplace()
{
    Fixture f;
    QString cell;
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1, f.c2}, f.k1), 1, 3, cell, uni()),
             PrepkOutcome::Fixed);
    // Another course on the filled cell: the question, then only the current class is rewritten.
    manual::PrepkChoice other = f.choice({f.c1, f.c2}, f.k2);
    other.current = other.classes[1];
    f.p.prompter.answerNo();
    QCOMPARE(manual::prepkClick(f.p.st, other, 1, 3, cell, uni()), PrepkOutcome::Declined);
    QCOMPARE(f.p.prompter.last(),
             QStringLiteral("星期一第3节课的位置上原已排了课,您确定要冲掉原来排的课吗?"));
    QCOMPARE(cell, QStringLiteral("数学"));
    f.p.prompter.answerYes();
    QCOMPARE(manual::prepkClick(f.p.st, other, 1, 3, cell, uni()), PrepkOutcome::Replaced);
    QCOMPARE(cell, QStringLiteral("语文"));
    QCOMPARE(f.fixed(), (QStringList{QStringLiteral("%1 %2 0 0 1 3 1").arg(framed(f.c1)).arg(f.k1),
                                     QStringLiteral("%1 %2 0 0 1 3 1").arg(framed(f.c2)).arg(f.k2)}));
    // The same course and teacher again: every selected class's row at the cell goes.
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1, f.c2}, f.k2), 1, 3, cell, uni()),
             PrepkOutcome::Removed);
    QCOMPARE(cell, QString());
    QVERIFY(f.fixed().isEmpty());
}

void tst_prepk::ordinaryLessonCell()
{
    Fixture f;
    // A double lesson of the class over periods 1 and 2, and a combined one of another class at period 1.
    const int ord = f.ordinary(2, 1, 2, 0, 0, f.c1);
    const int other = f.ordinary(2, 1, 1, 0, 0, f.c3);
    auto flag = [&f](int id) {
        return f.p.db
            .scalar(QStringLiteral("select flag from ") + f.p.st.conb() + QStringLiteral(" where conbid=?"),
                    {id})
            .toInt();
    };
    QString cell = QStringLiteral("数学");
    // Same text as the cell shows but no fixed lesson: nothing is deleted.
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k1), 2, 2, cell, uni()), PrepkOutcome::Removed);
    QCOMPARE(f.p.db.scalar(QStringLiteral("select count(*) from ") + f.p.st.conb()).toInt(), 2);
    // A confirmed click with another course on its second period replaces it: the double lesson goes back
    // to unplaced with the new fixed lesson written, and the other class keeps its lesson.
    cell = QStringLiteral("英语");
    f.p.prompter.answerNo();
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k2), 2, 2, cell, uni()), PrepkOutcome::Declined);
    QCOMPARE(flag(ord), 1);
    f.p.prompter.answerYes();
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k2), 2, 2, cell, uni()), PrepkOutcome::Replaced);
    QCOMPARE(f.fixed(), QStringList{QStringLiteral("%1 %2 0 0 2 2 1").arg(framed(f.c1)).arg(f.k2)});
    QCOMPARE(flag(ord), 0);
    QCOMPARE(flag(other), 1);
}

void tst_prepk::replacementTakesOutOddList()
{
    Fixture f;
    // The class's fixed lesson at the cell, and a lesson whose list holds the class only with a leading
    // zero, as a file edited outside the program may: a confirmed replacement takes it out as the class's.
    QString cell;
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k1), 2, 2, cell, uni()), PrepkOutcome::Fixed);
    const int odd = f.ordinary(2, 2, 1, 0, 0, f.c1);
    f.p.exec(QStringLiteral("update %1 set bans=? where conbid=?").arg(f.p.st.conb()),
             {QStringLiteral(":0%1:").arg(f.c1), odd});
    f.p.prompter.answerYes();
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k2), 2, 2, cell, uni()), PrepkOutcome::Replaced);
    QCOMPARE(f.fixed(), QStringList{QStringLiteral("%1 %2 0 0 2 2 1").arg(framed(f.c1)).arg(f.k2)});
    QCOMPARE(
        f.p.db.scalar(QStringLiteral("select flag from %1 where conbid=?").arg(f.p.st.conb()), {odd}).toInt(),
        0);
    QCOMPARE(clashTexts(auditClashes(f.p.db, f.p.st.conb(), AuditTable::UniversityLessons)), QStringList());
}

void tst_prepk::afterScheduling()
{
    Fixture f(2);
    f.ordinary(1, 1, 1, 0, 0, f.c1);
    QString cell = QStringLiteral("英语");
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k1), 1, 1, cell, uni()), PrepkOutcome::Refused);
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("此位置上已有课，不允许再在此位置上预排！")});
    cell.clear();
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k1), 1, 2, cell, uni()), PrepkOutcome::Fixed);
    // Its own fixed lesson may be replaced.
    f.p.prompter.answerYes();
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k2), 1, 2, cell, uni()), PrepkOutcome::Replaced);
    QCOMPARE(f.fixed(), QStringList{QStringLiteral("%1 %2 0 0 1 2 1").arg(framed(f.c1)).arg(f.k2)});
}

void tst_prepk::unplacedRowIsRewritten()
{
    Fixture f;
    QString cell;
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k1), 3, 11, cell, uni()), PrepkOutcome::Fixed);
    QCOMPARE(f.p.db.scalar(QStringLiteral("select times from ") + f.p.st.conb()).toString(),
             QStringLiteral("AJ11"));
    f.p.exec(QStringLiteral("update ") + f.p.st.conb() + QStringLiteral(" set flag=0"));
    cell.clear(); // not shown in the grid any more
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k2, f.t2), 3, 11, cell, uni()),
             PrepkOutcome::Fixed);
    // Rewritten, it is placed again: the dialog shows it as fixed and so is it.
    QCOMPARE(f.fixed(),
             QStringList{QStringLiteral("%1 %2 %3 0 3 11 1").arg(framed(f.c1)).arg(f.k2).arg(f.t2)});
}

void tst_prepk::takenOutFixedRows_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("cell"); // what the class's grid shows at Monday period 1
    QTest::addColumn<bool>("sameCourse");
    // Both fixed lessons taken out in the manual window, the one of period 2 then dropped on period 1:
    // the one left unplaced there is older.
    QTest::newRow("two fixed lessons on one cell") << "moved"
                                                   << "数学" << false;
    // Taken out, then given two periods through the condition form; the class has a lesson at period 2.
    QTest::newRow("taken out and lengthened") << "lengthened"
                                              << "" << true;
}

// Whatever fixed rows of the class lie at the cell, a fixed lesson written there leaves exactly one lesson
// of the class at the cell and covers no period the click did not check.
void tst_prepk::takenOutFixedRows()
{
    QFETCH(QString, setup);
    QFETCH(QString, cell);
    QFETCH(bool, sameCourse);
    Fixture f;
    auto fixedRow = [&f](int js, bool placed) {
        LessonRow r;
        r.conaid = 0;
        r.bans = framed(f.c1);
        r.kid = f.k1;
        r.lesson = QStringLiteral("数学");
        r.js = js;
        r.flag = placed;
        r.xq = 1;
        r.jieno = 1;
        return addLesson(f.p, r);
    };
    if (setup == QLatin1String("moved")) {
        fixedRow(1, false);
        fixedRow(1, true);
    } else {
        fixedRow(2, false);
        f.ordinary(1, 2, 1, 0, 0, f.c1);
    }
    f.p.prompter.answerYes();
    const PrepkOutcome r =
        manual::prepkClick(f.p.st, f.choice({f.c1}, sameCourse ? f.k1 : f.k2), 1, 1, cell, uni());
    QVERIFY(r == PrepkOutcome::Fixed || r == PrepkOutcome::Replaced);
    QCOMPARE(clashTexts(auditClashes(f.p.db, f.p.st.conb(), AuditTable::UniversityLessons, f.p.st.weeks)),
             QStringList());
    QCOMPARE(f.p.db
                 .scalar(QStringLiteral("select count(*) from ") + f.p.st.conb() +
                             QStringLiteral(" where flag=1 and bans=? and xq=1 and jieno=1"),
                         {framed(f.c1)})
                 .toInt(),
             1);
}

// A fixed lesson saved again by the condition form keeps a blank after its class list: the dialog still
// finds it, so another course replaces it rather than adding a second lesson, and the same course removes it.
void tst_prepk::changedRowIsFound()
{
    Fixture f(2);
    QString cell;
    f.p.st.curzt = 1;
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k1), 1, 3, cell, uni()), PrepkOutcome::Fixed);
    f.p.exec(QStringLiteral("update ") + f.p.st.conb() + QStringLiteral(" set bans=bans||' '"));
    f.p.st.curzt = 2;
    QVERIFY(manual::ChkPrePk(f.p.st, framed(f.c1), 1, 3, uni()).yes());
    f.p.prompter.answerYes();
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k2), 1, 3, cell, uni()), PrepkOutcome::Replaced);
    QCOMPARE(f.fixed(), QStringList{QStringLiteral("%1  %2 0 0 1 3 1").arg(framed(f.c1)).arg(f.k2)});
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1}, f.k2), 1, 3, cell, uni()), PrepkOutcome::Removed);
    QCOMPARE(f.fixed(), QStringList());
}

void tst_prepk::failedWriteChangesNothing()
{
    Fixture f;
    f.p.exec(QStringLiteral("create trigger nowrite before insert on ") + f.p.st.conb() +
             QStringLiteral(" when new.bans=? begin select raise(fail, 'disk full'); end")
                 .replace(QStringLiteral("?"), QStringLiteral("'%1'").arg(framed(f.c2))));
    QString cell;
    QCOMPARE(manual::prepkClick(f.p.st, f.choice({f.c1, f.c2}, f.k1), 1, 3, cell, uni()),
             PrepkOutcome::WriteFailed);
    QCOMPARE(cell, QString());
    QVERIFY(f.fixed().isEmpty()); // the first class's row went with the failed second
    QCOMPARE(f.p.prompter.texts().size(), 1);
    QVERIFY(f.p.prompter.last().contains(QStringLiteral("disk full")));
}

QTEST_GUILESS_MAIN(tst_prepk)
#include "tst_prepk.moc"
