// School manual scheduling: the cell texts of a class's or special room's grid, placing a lesson by hand
// with its stops and questions, the candidate marks, and what makes a lesson fixed for placing and swapping
// by hand.
#include <QtTest>

#include "platform/gridmodel.h"
#include "school/engine/schoolchecks.h"
#include "school/engine/schooloccupancy.h"
#include "school/manual/schoolmangrid.h"
#include "school/manual/schoolmanplace.h"
#include "school/manual/schoolmanswap.h"
#include "school/manual/schoolmantakeout.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "support/tempprogram.h"

using namespace testing;
using school::SchoolGridChoice;

namespace
{

struct School {
    TempProgram p{true, &school::odrixEdition()};
    School() { p.addTimetable("课表", 4, 3, 0, 0, 1); }
    int lesson(const QString &bans, int jsid, const QString &rooms, int js = 1, int w12 = 0,
               bool flag = false, int xq = 0, int jieno = 0, int roomid = 0, const QString &times = "C",
               int conaid = 1)
    {
        p.exec(
            QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                    "flag,roomid,room,xq,jieno) values (?,1,?,'',7,'语文',?,'王老师',?,?,?,'',?,?,?,?,?,?)")
                .arg(p.st.conb()),
            {conaid, bans, jsid, js, w12, rooms, times, flag ? 1 : 0, roomid, roomid ? "实验室" : "", xq,
             jieno});
        return p.db.scalar("select max(conbid) from " + p.st.conb()).toInt();
    }
    QList<int> placement(int conbid)
    {
        platform::DbQuery q =
            p.db.query("select flag,xq,jieno,roomid from " + p.st.conb() + " where conbid=?", {conbid});
        q.next();
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
    }
    platform::GridModel grid() { return platform::GridModel(8, 9); }
};

SchoolGridChoice klass(int id)
{
    return {id, "B一班"};
}
SchoolGridChoice room(int id)
{
    return {id, "C实验室"};
}

} // namespace

class tst_schoolmanualplace : public QObject
{
    Q_OBJECT
  private slots:
    void cellText_data()
    {
        QTest::addColumn<QString>("lessonOpt");
        QTest::addColumn<QString>("teacherOpt");
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("w12");
        QTest::addColumn<QString>("text");
        QTest::newRow("all lines, odd week") << "1"
                                             << "1"
                                             << " 实验室 " << 1 << "语文\r\n王老师\r\n实验室(单)";
        QTest::newRow("no course: starts with a break") << "0"
                                                        << " 1"
                                                        << "" << 0 << "\r\n王老师";
        QTest::newRow("no teacher, even week") << "1"
                                               << "0"
                                               << "" << 2 << "语文(双)";
    }
    void cellText()
    {
        QFETCH(QString, lessonOpt);
        QFETCH(QString, teacherOpt);
        QFETCH(QString, room);
        QFETCH(int, w12);
        QFETCH(QString, text);
        School s;
        s.p.settings->set("Option", "kcbbanlesson", lessonOpt);
        s.p.settings->set("Option", "kcbbanjs", teacherOpt);
        QCOMPARE(school::manCellText(s.p.settings.get(), " 语文 ", "王老师", room, w12), text);
    }

    void gridShowsClassAndRoomLessons()
    {
        School s;
        s.lesson(":1:2:", 3, "A", 2, 0, true, 1, 1);      // both classes, Monday 1-2
        s.lesson(":12:", 3, "B:5:", 1, 1, true, 2, 5, 5); // class 12 only, in room 5
        s.lesson(":1:", 4, "A", 1, 0, true, 1, 1);        // shares Monday 1 with the first
        auto g = s.grid();
        school::manShowkcb(s.p.st, g, klass(1));
        QCOMPARE(g.text(1, 2), QString("语文\r\n王老师\r\n语文\r\n王老师"));
        QCOMPARE(g.text(2, 2), QString("语文\r\n王老师"));
        QCOMPARE(g.text(5, 3), QString()); // ":12:" does not hold ":1:"
        school::manShowkcb(s.p.st, g, room(5));
        QCOMPARE(g.text(1, 2), QString());
        QCOMPARE(g.text(5, 3), QString("语文\r\n王老师\r\n实验室(单)"));
        // Redrawing the afternoon of Tuesday after the room's lesson is gone empties it; the morning stays.
        g.setText(1, 3, "x");
        s.p.exec("update " + s.p.st.conb() + " set flag=0 where roomid=5");
        school::manShowroomxq(s.p.st, g, room(5), 2, 6);
        QCOMPARE(g.text(5, 3), QString());
        QCOMPARE(g.text(1, 3), QString("x"));
    }

    void memberTerm_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("term");
        QTest::newRow("two ids") << " :3:12: "
                                 << "(3,12)";
        QTest::newRow("empty") << ":"
                               << "";
        QTest::newRow("text never reaches the query") << ":1) or (1=1:"
                                                      << "";
        QTest::newRow("only what the list holds") << ":01:7:"
                                                  << "(7)";
    }
    void memberTerm()
    {
        QFETCH(QString, member);
        QFETCH(QString, term);
        QCOMPARE(school::memberTerm(member), term);
    }

    void place_data()
    {
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<bool>("onRoom");
        QTest::addColumn<int>("xq");
        QTest::addColumn<int>("jieno");
        QTest::addColumn<QStringList>("answers"); // "y"/"n" in order
        QTest::addColumn<QString>("lastText");
        QTest::addColumn<QList<int>>("stored");
        QTest::newRow("own room on its class")
            << "A" << false << 1 << 1 << QStringList{"y"} << "现在没有什么问题了，您确定把课排在此位置吗？"
            << QList<int>{1, 1, 1, 0};
        QTest::newRow("special-room lesson on a class, yes")
            << "B:5:" << false << 2 << 3 << QStringList{"y", "y"}
            << "现在没有什么问题了，您确定把课排在此位置吗？" << QList<int>{1, 2, 3, 0};
        QTest::newRow("own-room lesson in a special room")
            << "A" << true << 1 << 2 << QStringList{"y", "y"}
            << "现在没有什么问题了，您确定把课排在此位置吗？" << QList<int>{1, 1, 2, 5};
        QTest::newRow("room not listed, no")
            << "B:6:" << true << 1 << 2 << QStringList{"n"}
            << "此专用课室不在所限定的专用室之中，您仍然希望继续吗？" << QList<int>{0, 0, 0, 0};
        QTest::newRow("closed part of the day")
            << "A" << false << 7 << 1 << QStringList{} << "此时间位置不存在！" << QList<int>{0, 0, 0, 0};
        QTest::newRow("block over noon, no")
            << "A" << false << 1 << 4 << QStringList{"n"} << "此位置不能放下连续的2节课，您仍然希望继续吗？"
            << QList<int>{0, 0, 0, 0};
    }
    void place()
    {
        QFETCH(QString, rooms);
        QFETCH(bool, onRoom);
        QFETCH(int, xq);
        QFETCH(int, jieno);
        QFETCH(QStringList, answers);
        QFETCH(QString, lastText);
        QFETCH(QList<int>, stored);
        School s;
        const int id = s.lesson(":1:", 3, rooms, rooms == "A" && !onRoom && jieno == 4 ? 2 : 1);
        for (const QString &a : answers)
            a == "y" ? s.p.prompter.answerYes() : s.p.prompter.answerNo();
        const auto r = school::manChkconb(s.p.st, onRoom ? room(5) : klass(1), id, xq, jieno);
        QCOMPARE(r == manual::PlaceResult::Placed, stored[0] == 1);
        QCOMPARE(s.p.prompter.last(), lastText);
        QCOMPARE(s.placement(id), stored);
    }

    // A lesson whose class list ends in a blank (as an imported or older row may) still counts for the
    // once-a-day question and for the scheduler's memory of the class's days.
    void changedRowOnceADay()
    {
        School s;
        s.lesson(":1: ", 3, "C", 1, 0, true, 2, 1);
        const int id = s.lesson(":1:", 4, "C");
        QVERIFY(school::ChkLessonDay(s.p.st, 7, ":1:", 0, 2).no());
        s.p.prompter.answerNo();
        QVERIFY(school::manChkconb(s.p.st, klass(1), id, 2, 3) != manual::PlaceResult::Placed);
        QCOMPARE(s.p.prompter.last(),
                 QString("若要排在此位置，将会出现该班同一天会上两次相同的课程，您仍然的继续吗？"));
        school::SchoolOccupancy occ;
        QVERIFY(occ.load(s.p.db, s.p.st.cona(), s.p.st.conb()));
        const QVector<int> *days = occ.lessonDays(7, ":1:");
        QVERIFY(days && *days == QVector<int>{2});
    }

    void hardStops_data()
    {
        QTest::addColumn<int>("other"); // 0 none, 1 teacher busy, 2 class busy, 3 other parity
        QTest::addColumn<QString>("bans");
        QTest::addColumn<QString>("lastText");
        QTest::newRow("not one of its classes") << 0 << ":2:"
                                                << "此课室不是当前条件的班课室！";
        QTest::newRow("teacher busy") << 1 << ":1:"
                                      << "在此时间段内，教师还有其他的课在上！";
        QTest::newRow("class busy") << 2 << ":1:"
                                    << "在此时间段内，上课的班冲突！";
        QTest::newRow("odd beside even week") << 3 << ":1:"
                                              << "现在没有什么问题了，您确定把课排在此位置吗？";
    }
    void hardStops()
    {
        QFETCH(int, other);
        QFETCH(QString, bans);
        QFETCH(QString, lastText);
        School s;
        if (other == 1) s.lesson(":9:", 3, "A", 1, 0, true, 1, 1);
        if (other == 2) s.lesson(":1:", 8, "A", 1, 0, true, 1, 1);
        if (other == 3) s.lesson(":1:", 3, "A", 1, 2, true, 1, 1);
        const int id = s.lesson(bans, 3, "A", 1, other == 3 ? 1 : 0);
        s.p.prompter.answerYes();
        school::manChkconb(s.p.st, klass(1), id, 1, 1);
        QCOMPARE(s.p.prompter.last(), lastText);
    }

    // A lesson placed already (a list drawn before it was placed elsewhere) is no clash of its own: not for
    // its class, its teacher or the once-a-day question.
    void placedLessonOnItsOwnCell()
    {
        School s;
        const int id = s.lesson(":1:", 3, "A", 2, 0, true, 2, 1);
        s.p.prompter.answerYes();
        QCOMPARE(school::manChkconb(s.p.st, klass(1), id, 2, 1), manual::PlaceResult::Placed);
        QCOMPARE(s.p.prompter.texts(), QStringList{"现在没有什么问题了，您确定把课排在此位置吗？"});
    }

    void missingLesson()
    {
        School s;
        QCOMPARE(school::manChkconb(s.p.st, klass(1), 99, 1, 1), manual::PlaceResult::Refused);
        QCOMPARE(s.p.prompter.last(), QString("条件不存在，无法排课！"));
    }

    void candidates()
    {
        School s;
        s.lesson(":1:", 8, "A", 1, 0, true, 1, 1); // class 1 busy on Monday 1
        const int id = s.lesson(":1:", 3, "A", 2, 0, false, 0, 0, 0, "AH1H3");
        auto g = s.grid();
        school::manShowkcb(s.p.st, g, klass(1));
        // Monday 1 is taken; Monday 3 leaves room for two periods in the morning.
        QCOMPARE(school::manBeginChk(s.p.st, g, klass(1), id), 1);
        QCOMPARE(g.cellBackground(3, 2), shell::kcbcolor::candidate());
        QCOMPARE(g.cellBackground(4, 2), shell::kcbcolor::candidate());
        // Nothing for the own-room lesson in a special room, nor on another class's grid.
        auto g2 = s.grid();
        QCOMPARE(school::manBeginChk(s.p.st, g2, room(5), id), 0);
        QCOMPARE(school::manBeginChk(s.p.st, g2, klass(2), id), 0);
        // A fixed lesson ignores its time restriction when marked.
        s.p.exec("update " + s.p.st.conb() + " set lx=3 where conbid=?", {id});
        QVERIFY(school::manBeginChk(s.p.st, g, klass(1), id) > 1);
    }
    void fixedByItsType_data()
    {
        QTest::addColumn<QVariant>("conaid"); // as another program may have left it
        QTest::addColumn<int>("lx");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("ordinary") << QVariant(1) << 1 << false;
        QTest::newRow("ordinary, condition id missing") << QVariant() << 1 << false;
        QTest::newRow("ordinary, condition id 0") << QVariant(0) << 1 << false;
        QTest::newRow("fixed") << QVariant(0) << 3 << true;
        QTest::newRow("fixed, with a condition id") << QVariant(5) << 3 << true;
        QTest::newRow("fixed, condition id missing") << QVariant() << 3 << true;
    }
    // A lesson is fixed by its type (lx 3), as pre-scheduling and the lists know one, never by a
    // condition id that is 0 or missing: only a fixed lesson may be swapped outside its time list, picked up
    // or found at the target cell, and only a fixed lesson is placed without the once-a-day question. A
    // lesson without its condition id is an ordinary one, as the run places it. A swap whose lesson stopped
    // being fixed after the pick-up is refused as out of date.
    void fixedByItsType()
    {
        QFETCH(QVariant, conaid);
        QFETCH(int, lx);
        QFETCH(bool, fixed);
        School s;
        const QString set = "update " + s.p.st.conb() + " set conaid=?,lx=? where conbid=?";
        // Monday period 1 alone in its time list; an ordinary lesson of the class on Wednesday, period 1.
        const int tested = s.lesson(":1:", 3, "A", 1, 0, true, 1, 1, 0, "AH1");
        const int other = s.lesson(":1:", 4, "A", 1, 0, true, 3, 1);
        // Picked up while the tested lesson was fixed: the swap with it is offered.
        s.p.exec(set, {0, 3, tested});
        auto g = s.grid();
        school::SwapPick before;
        QVERIFY(school::manStartDt(s.p.st, g, 1, 3, 1, before));
        QVERIFY(before.targets.contains(qMakePair(1, 1)));
        s.p.exec(set, {conaid, lx, tested});

        // Picked up: it may go elsewhere than Monday period 1 only when fixed.
        school::SwapPick pick;
        QVERIFY(school::manStartDt(s.p.st, g, 1, 1, 1, pick));
        QCOMPARE(pick.targets.contains(qMakePair(2, 1)), fixed);
        // At the target: it may take the Wednesday lesson's place only when fixed.
        QVERIFY(school::manStartDt(s.p.st, g, 1, 3, 1, pick));
        QCOMPARE(pick.targets.contains(qMakePair(1, 1)), fixed);
        // The swap picked up before is written only when it is still fixed.
        s.p.prompter.clear();
        QCOMPARE(school::manSwap(s.p.st, before, 1, 1), fixed);
        QCOMPARE(s.p.prompter.texts(), fixed ? QStringList() : QStringList{school::swapChangedWarning()});
        QCOMPARE(s.placement(tested), (QList<int>{1, fixed ? 3 : 1, 1, 0}));
        QCOMPARE(s.placement(other), (QList<int>{1, fixed ? 1 : 3, 1, 0}));

        // Placed by hand beside a lesson of the same course that day: asked about it unless fixed.
        const int placed = s.lesson(":1:", 5, "A");
        s.p.exec(set, {conaid, lx, placed});
        s.p.prompter.clear();
        s.p.prompter.answerYes(2);
        QCOMPARE(school::manChkconb(s.p.st, klass(1), placed, 1, 3), manual::PlaceResult::Placed);
        const QString onceADay =
            QStringLiteral("若要排在此位置，将会出现该班同一天会上两次相同的课程，您仍然的继续吗？");
        QCOMPARE(s.p.prompter.texts().contains(onceADay), !fixed);
    }
    void takeOut()
    {
        School s;
        const int odd = s.lesson(":1:", 3, "A", 2, 1, true, 1, 1);
        const int even = s.lesson(":1:", 4, "B:5:", 1, 2, true, 1, 2, 5);
        // Period 2 of Monday holds both parities on the class grid, only the even one in room 5.
        auto cell = [&s](const school::SchoolGridChoice &ch, int xq, int row) {
            QList<manual::LessonItem> out;
            if (!school::manCellLessons(s.p.st, ch, xq, row, out)) qFatal("the cell could not be read");
            return out;
        };
        auto both = cell(klass(1), 1, 2);
        QCOMPARE(both.size(), 2);
        QCOMPARE(both[0].key, QString("T%1").arg(odd));
        QCOMPARE(both[0].texts.at(4), QString("单周"));
        QCOMPARE(cell(room(5), 1, 2).size(), 1);
        QCOMPARE(cell(klass(2), 1, 2).size(), 0);
        QCOMPARE(cell(klass(1), 1, 3).size(), 0);
        // The class is named once as 班: a name that ends in 班 takes no second one after the brackets.
        QCOMPARE(school::manTakeOutQuestion(2, "一班", "语文"),
                 QString("这是2节《一班》的连堂课《语文》，您确定要调出来吗？"));
        QCOMPARE(school::manTakeOutQuestion(1, "初二(1)班", "语文"),
                 QString("这是1节《初二(1)班》的课《语文》，您确定要调出来吗？"));
        QCOMPARE(school::manTakeOutQuestion(1, "高一3", "语文"),
                 QString("这是1节《高一3》班的课《语文》，您确定要调出来吗？"));
        // Taking out clears the flag only and gives the unplaced item.
        manual::LessonItem it;
        QVERIFY(school::manAddbanlesson(s.p.st, even, it));
        QCOMPARE(it.key, QString("F%1").arg(even));
        QCOMPARE(s.placement(even), (QList<int>{0, 1, 2, 5}));
        QList<manual::LessonItem> unplaced;
        QVERIFY(school::manRefreshconb(s.p.st, unplaced));
        QCOMPARE(unplaced.size(), 1);
        // The window's list reads the same lesson straight from the file.
        manual::LessonRows rows;
        QVERIFY(school::manRefreshconb(s.p.st, rows));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.item(0).key, unplaced[0].key);
        QCOMPARE(rows.item(0).icon, unplaced[0].icon);
        QCOMPARE(rows.item(0).texts, unplaced[0].texts);
        QVERIFY(!school::manAddbanlesson(s.p.st, 999, it));
    }
};

QTEST_GUILESS_MAIN(tst_schoolmanualplace)
#include "tst_schoolmanualplace.moc"
