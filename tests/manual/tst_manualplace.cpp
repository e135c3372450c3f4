// Placement by hand: the ordered stops and questions of chkconb and the row it writes.
#include <QtTest>

#include "engine/candidates.h"
#include "engine/occupancy.h"
#include "manual/manualplace.h"
#include "manual/roomtree.h"
#include "shell/options.h"
#include "support/builders.h"
#include "support/referencesteps.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
// Lesson rows keep their class lists with each class id closed by colons, so one class c is
// matched as ":c:".
QString framed(int id)
{
    return QStringLiteral(":%1:").arg(id);
}
// The last question chkconb asks once every check has passed; the row is written only on Yes, as
// the row "free cell, No at the end" shows.
const QString Final = QStringLiteral("现在没有什么问题了，您确定把课排在此位置吗？");
// Asked when the chosen room already holds a lesson at the cell. Yes lets placement go on, as in
// "room busy, shared".
const QString RoomBusy2 = QStringLiteral("此课室此位置已无足够的空间来排这连续的2节课，您愿意压缩节数吗？");

// R1 and R2 lie in the first area with 60 and 30 seats, and R3 lies in the second area. The lesson
// under test always asks for area1 and, unless a row says otherwise, needs a room, so R2 is the
// small room and R3 is the one in the other area.
struct Fixture {
    TempProgram p;
    int area1 = 0, area2 = 0, r1 = 0, r2 = 0, r3 = 0, t1 = 0, t2 = 0, c1 = 0, c2 = 0, k1 = 0, k2 = 0;
    Fixture()
    {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 2);
        area1 = addArea(p, QStringLiteral("东区"));
        area2 = addArea(p, QStringLiteral("西区"));
        const int type = addRoomType(p, QStringLiteral("课室"));
        r1 = addRoom(p, QStringLiteral("R1"), 60, area1, type);
        r2 = addRoom(p, QStringLiteral("R2"), 30, area1, type);
        r3 = addRoom(p, QStringLiteral("R3"), 60, area2, type);
        t1 = addTeacher(p, QStringLiteral("张三"));
        t2 = addTeacher(p, QStringLiteral("李四"));
        c1 = addClass(p, QStringLiteral("一班"));
        c2 = addClass(p, QStringLiteral("二班"));
        k1 = addCourse(p, QStringLiteral("数学"));
        k2 = addCourse(p, QStringLiteral("语文"));
    }
    // Puts the real room ids into a room restriction written with placeholders. With r1 = 1 and r2
    // = 2, "A:{R2}:{R1}:" becomes "A:2:1:".
    QString ids(QString s) const
    {
        return s.replace(QStringLiteral("{R1}"), QString::number(r1))
            .replace(QStringLiteral("{R2}"), QString::number(r2));
    }
    // Builds the state the manual window holds after a tree node is chosen. "none" is the no-room
    // node "D"; "R1" and "R2" pick those rooms, and any other name picks R3. The room tree's
    // children are searched for key "B<id>"; if none matches, the state is returned as
    // default-constructed.
    manual::ManState node(const QString &which)
    {
        manual::ManState ms;
        if (which == QLatin1String("none")) {
            manual::chooseNode(p.st, ms, QStringLiteral("D"), QStringLiteral("[不安排课室]"));
            return ms;
        }
        const int id = which == QLatin1String("R1") ? r1 : which == QLatin1String("R2") ? r2 : r3;
        for (const manual::RoomNode &t : manual::roomTree(p.st).value())
            for (const manual::RoomNode &r : t.children)
                if (r.key == QStringLiteral("B") + QString::number(id))
                    manual::chooseNode(p.st, ms, r.key, r.text);
        return ms;
    }
};
} // namespace

class tst_manualplace : public QObject
{
    Q_OBJECT
  private slots:
    void checks_data();
    void checks();
    void missingLesson();
    void changedRowInTheScheduler();
    void failedWrite();
};

void tst_manualplace::checks_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("rooms");
    QTest::addColumn<QString>("times");
    QTest::addColumn<int>("js");
    QTest::addColumn<int>("w12");
    QTest::addColumn<bool>("teacher");
    // The placed lesson is built so that only the field this value names can clash with the lesson
    // under test; see checks().
    QTest::addColumn<QString>("other"); // a lesson already placed: room, teacher, class or sameday
    QTest::addColumn<int>("otherW12");
    QTest::addColumn<int>("xq");
    QTest::addColumn<int>("jieno");
    QTest::addColumn<int>("near");
    // One character per queued answer, Y or N, taken in the order the questions are asked.
    QTest::addColumn<QString>("answers");
    // The message texts expected, in the order they appear; a bare refusal message ends the list.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("placed");

    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    const QString seats = QStringLiteral("此课室的座位数：30比上课人数：40要少，您仍然希望继续吗？");
    const QString roomOut = QStringLiteral("此课室不在所限定的课室之中，您仍然希望继续吗？");
    row("free cell, Yes") << "R1"
                          << "C"
                          << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "Y" << QStringList{Final}
                          << true;
    row("free cell, No at the end") << "R1"
                                    << "C"
                                    << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "N"
                                    << QStringList{Final} << false;
    // A refusal comes as a plain message with no answer used, and the row stays unplaced.
    row("closed part of the day") << "R1"
                                  << "C"
                                  << "C" << 1 << 0 << true << "" << 0 << 6 << 1 << 1 << ""
                                  << QStringList{QStringLiteral("此时间位置不存在！")} << false;
    row("fewer seats, No") << "R2"
                           << "C"
                           << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "N" << QStringList{seats}
                           << false;
    row("fewer seats, Yes") << "R2"
                            << "C"
                            << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "YY"
                            << QStringList{seats, Final} << true;
    // The rooms value starting with "C" marks a lesson that needs a room and "D" one that needs
    // none, as these rows' names show.
    row("room needed on the no-room node")
        << "none"
        << "C"
        << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << ""
        << QStringList{QStringLiteral("此课程需要安排课室，请先选择一间课室！")} << false;
    row("no room needed, given a room")
        << "R1"
        << "D"
        << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "YY"
        << QStringList{QStringLiteral("此课程不需要安排课室，您仍然希望安排此课室给它吗？"), Final} << true;
    row("no room needed, no-room node")
        << "none"
        << "D"
        << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "Y" << QStringList{Final} << true;
    row("other area")
        << "R3"
        << "C"
        << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "YY"
        << QStringList{QStringLiteral("此课程要求所在的区域与当前课室所在的区域不相同，您仍然希望继续吗？"),
                       Final}
        << true;
    // With the Near option at 0, the area question is not asked and only the final question
    // remains.
    row("other area, Near off") << "R3"
                                << "C"
                                << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 0 << "Y"
                                << QStringList{Final} << true;
    // An "A" list names the only rooms allowed and a "B" list the rooms excluded. A room outside
    // the first or inside the second gets the same question.
    row("room not among the allowed")
        << "R1"
        << "A:{R2}:"
        << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "N" << QStringList{roomOut} << false;
    row("room among the excluded") << "R1"
                                   << "B:{R1}:"
                                   << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "N"
                                   << QStringList{roomOut} << false;
    row("room among the allowed") << "R1"
                                  << "A:{R2}:{R1}:"
                                  << "C" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "Y"
                                  << QStringList{Final} << true;
    row("double on the last morning period")
        << "R1"
        << "C"
        << "C" << 2 << 0 << true << "" << 0 << 1 << 4 << 1 << "YY"
        << QStringList{QStringLiteral("此位置不能放下连续的2节课，您仍然希望继续吗？"), Final} << true;
    // Every period of the block must be one the week has: no question lets it run past the day's end.
    row("double past the day's end") << "R1"
                                     << "C"
                                     << "C" << 2 << 0 << true << "" << 0 << 1 << 10 << 1 << "YY"
                                     << QStringList{QStringLiteral("此时间位置不存在！")} << false;
    // A times value starting with "A" is the only-at form and "B" the not-at form, per the row
    // names. Both two-period blocks that break the limit get the same question.
    row("outside the only-at periods")
        << "R1"
        << "C"
        << "AH3H4" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "N"
        << QStringList{QStringLiteral("这连续的2节课不全在限定的时间范围内，您仍然的继续吗？")} << false;
    row("inside the only-at periods")
        << "R1"
        << "C"
        << "AH3H4" << 2 << 0 << true << "" << 0 << 1 << 3 << 1 << "Y" << QStringList{Final} << true;
    row("second period among the not-at")
        << "R1"
        << "C"
        << "BH2" << 2 << 0 << true << "" << 0 << 1 << 1 << 1 << "N"
        << QStringList{QStringLiteral("这连续的2节课不全在限定的时间范围内，您仍然的继续吗？")} << false;
    row("same course twice a day")
        << "R1"
        << "C"
        << "C" << 2 << 0 << true << "sameday" << 0 << 1 << 1 << 1 << "N"
        << QStringList{QStringLiteral(
               "若要排在此位置，将会出现该班同一天会上两次相同的课程，您仍然的继续吗？")}
        << false;
    // A row saved by the condition form in change mode keeps a blank after its class list.
    for (const char *changed : {"sameday, changed", "sameday, own changed"})
        row(qPrintable(QStringLiteral("same course twice a day, ") + QLatin1String(changed).mid(9)))
            << "R1"
            << "C"
            << "C" << 2 << 0 << true << changed << 0 << 1 << 1 << 1 << "N"
            << QStringList{QStringLiteral(
                   "若要排在此位置，将会出现该班同一天会上两次相同的课程，您仍然的继续吗？")}
            << false;
    row("room busy, No") << "R1"
                         << "C"
                         << "C" << 2 << 0 << true << "room" << 0 << 1 << 1 << 1 << "N"
                         << QStringList{RoomBusy2} << false;
    row("room busy, shared") << "R1"
                             << "C"
                             << "C" << 2 << 0 << true << "room" << 0 << 1 << 2 << 1 << "YY"
                             << QStringList{RoomBusy2, Final} << true;
    // w12 1 beside otherW12 2 shares the room without a question. Beside 0 in the next row, the
    // busy-room question comes back.
    row("odd beside even in the room")
        << "R1"
        << "C"
        << "C" << 2 << 1 << true << "room" << 2 << 1 << 1 << 1 << "Y" << QStringList{Final} << true;
    row("odd beside every week") << "R1"
                                 << "C"
                                 << "C" << 2 << 1 << true << "room" << 0 << 1 << 1 << 1 << "N"
                                 << QStringList{RoomBusy2} << false;
    row("teacher busy") << "R1"
                        << "C"
                        << "C" << 2 << 0 << true << "teacher" << 0 << 1 << 2 << 1 << ""
                        << QStringList{QStringLiteral("在此时间段内，教师还有其他的课在上！")} << false;
    row("no teacher, never busy") << "R1"
                                  << "C"
                                  << "C" << 2 << 0 << false << "teacher" << 0 << 1 << 1 << 1 << "Y"
                                  << QStringList{Final} << true;
    row("class busy") << "R1"
                      << "C"
                      << "C" << 2 << 0 << true << "class" << 0 << 1 << 1 << 1 << ""
                      << QStringList{QStringLiteral("在此时间段内，上课的班冲突！")} << false;
    row("odd class beside even") << "R1"
                                 << "C"
                                 << "C" << 2 << 1 << true << "class" << 2 << 1 << 1 << 1 << "Y"
                                 << QStringList{Final} << true;
    // A lesson placed already (a list drawn before it was placed elsewhere) is no clash of its own.
    row("the lesson itself placed there")
        << "R1"
        << "C"
        << "C" << 2 << 0 << true << "itself" << 0 << 1 << 1 << 1 << "Y" << QStringList{Final} << true;
}

void tst_manualplace::checks()
{
    QFETCH(QString, node);
    QFETCH(QString, rooms);
    QFETCH(QString, times);
    QFETCH(int, js);
    QFETCH(int, w12);
    QFETCH(bool, teacher);
    QFETCH(QString, other);
    QFETCH(int, otherW12);
    QFETCH(int, xq);
    QFETCH(int, jieno);
    QFETCH(int, near);
    QFETCH(QString, answers);
    QFETCH(QStringList, boxes);
    QFETCH(bool, placed);

    // The option is set before chkconb runs, because the test also checks that st.nearflag follows
    // it.
    Fixture f;
    shell::setOption(*f.p.settings, QStringLiteral("Near"), QString::number(near));
    const bool itself = other == QLatin1String("itself");
    // The other lesson is in R1 only for "room", taught by t1 only for "teacher", held by c1 only
    // for "class" and the sameday rows, and of course k1 only for the sameday rows. For sameday it
    // sits at period 5 of day 1, away from the cell's periods.
    if (!other.isEmpty() && !itself) {
        LessonRow o;
        o.flag = true;
        o.xq = 1;
        const bool sameday = other.startsWith(QLatin1String("sameday"));
        o.jieno = sameday ? 5 : 1;
        o.js = 2;
        o.w12 = otherW12;
        o.roomid = other == QLatin1String("room") ? f.r1 : f.r2;
        o.jsid = other == QLatin1String("teacher") ? f.t1 : f.t2;
        const bool ownClass = other == QLatin1String("class") || sameday;
        o.bans = framed(ownClass ? f.c1 : f.c2) +
                 (other == QLatin1String("sameday, changed") ? QStringLiteral(" ") : QString());
        o.kid = sameday ? f.k1 : f.k2;
        o.lesson = QStringLiteral("别的课");
        addLesson(f.p, o);
    }
    LessonRow l;
    l.bans =
        framed(f.c1) + (other == QLatin1String("sameday, own changed") ? QStringLiteral(" ") : QString());
    l.banc = QStringLiteral("一班");
    l.kid = f.k1;
    l.lesson = QStringLiteral("数学");
    l.jsid = teacher ? f.t1 : 0;
    l.qyid = f.area1;
    l.js = js;
    l.w12 = w12;
    l.rooms = f.ids(rooms);
    l.times = times;
    // Already placed at day 1 period 1 in R1, the cell it is dropped on, so chkconb must not count
    // the lesson as clashing with itself.
    if (itself) {
        l.flag = true;
        l.xq = 1;
        l.jieno = 1;
        l.roomid = f.r1;
    }
    const int id = addLesson(f.p, l);

    // The answers are queued before the call because chkconb takes them in turn as it asks.
    for (QChar a : answers)
        a == QLatin1Char('Y') ? f.p.prompter.answerYes() : f.p.prompter.answerNo();
    const manual::ManState ms = f.node(node);
    const manual::PlaceResult r = manual::chkconb(f.p.st, ms, id, xq, jieno);
    QCOMPARE(f.p.prompter.texts(), boxes);
    QCOMPARE(r == manual::PlaceResult::Placed, placed);
    QCOMPARE(f.p.st.nearflag, near == 1);

    // The row is read back to check that chkconb wrote exactly the cell and room, or nothing at
    // all.
    platform::DbQuery q = f.p.db.query(QStringLiteral("select flag, xq, jieno, roomid, room from ") +
                                           f.p.st.conb() + QStringLiteral(" where conbid=?"),
                                       {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), placed ? 1 : 0);
    if (!placed) {
        // A refused or declined placement leaves the day unset.
        QCOMPARE(q.value(1).toInt(), 0);
        return;
    }
    QCOMPARE(q.value(1).toInt(), xq);
    QCOMPARE(q.value(2).toInt(), jieno);
    if (rooms.startsWith(QLatin1Char('D'))) {
        QCOMPARE(q.value(3).toInt(), 0); // no room is written for a lesson that needs none
        QCOMPARE(q.value(4).toString(), QString());
    } else {
        QCOMPARE(q.value(3).toInt(), ms.curroom);
        QCOMPARE(q.value(4).toString(), node); // the node text before its first "["
    }
}

// The scheduler's same-day cut and its memory of the placed lessons take a changed row (a blank after its
// class list) for the lesson of that class list it is.
void tst_manualplace::changedRowInTheScheduler()
{
    Fixture f;
    // A lesson of c1 and k1 placed on day 2 whose class list ends in a blank, as a change-mode
    // save leaves it.
    LessonRow o;
    o.flag = true;
    o.xq = 2;
    o.jieno = 1;
    o.bans = framed(f.c1) + QStringLiteral(" ");
    o.kid = f.k1;
    o.lesson = QStringLiteral("数学");
    addLesson(f.p, o);
    // The cut is expected to drop "I1" from "H1I1" because of the day-2 lesson, so it must find
    // that lesson through the plain framed list.
    QCOMPARE(refsteps::removeSameDay(f.p.st, 1, f.k1, framed(f.c1), QStringLiteral("H1I1")),
             QStringLiteral("H1"));
    engine::Occupancy occ;
    QVERIFY(occ.load(f.p.db, f.p.st.conb()));
    // The memory is keyed by the list without the blank and still reports day 2.
    const QVector<int> *days = occ.sameLessonDays(1, f.k1, framed(f.c1));
    QVERIFY(days && *days == QVector<int>{2});
}

void tst_manualplace::missingLesson()
{
    Fixture f;
    const manual::ManState ms = f.node(QStringLiteral("R1"));
    // No row has id 999, so chkconb refuses with one message and asks no question.
    QCOMPARE(manual::chkconb(f.p.st, ms, 999, 1, 1), manual::PlaceResult::Refused);
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("条件不存在，无法排课！")});
}

void tst_manualplace::failedWrite()
{
    // The lesson row has only its class and area set, so on R1 the final question is the only one
    // asked.
    Fixture f;
    LessonRow l;
    l.bans = framed(f.c1);
    l.qyid = f.area1;
    const int id = addLesson(f.p, l);
    // A SQLite BEFORE UPDATE trigger calling raise(fail, ...) aborts every update of the table
    // with that message, so chkconb's write fails after its questions are answered.
    f.p.exec(QStringLiteral("create trigger nowrite before update on ") + f.p.st.conb() +
             QStringLiteral(" begin select raise(fail, 'file is read-only'); end"));
    f.p.prompter.answerYes();
    const manual::ManState ms = f.node(QStringLiteral("R1"));
    QCOMPARE(manual::chkconb(f.p.st, ms, id, 1, 1), manual::PlaceResult::WriteFailed);
    // Two texts are shown: the final question, answered Yes, then the error, which carries the
    // database's message and an exclamation icon.
    QCOMPARE(f.p.prompter.texts().size(), 2);
    QVERIFY(f.p.prompter.last().contains(QStringLiteral("file is read-only")));
    QCOMPARE(f.p.prompter.lastIcon(), platform::Prompter::Exclamation);
    // The failed update leaves the lesson unplaced.
    QCOMPARE(f.p.db.scalar(QStringLiteral("select flag from ") + f.p.st.conb()).toInt(), 0);
}

QTEST_GUILESS_MAIN(tst_manualplace)
#include "tst_manualplace.moc"
