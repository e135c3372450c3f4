// The guard at every write of placements by hand in the university program. Each write path is run with
// its own checks passed, and then, as if another window had acted since the window last read the table, a
// clashing lesson appears just before the write: the guard alone must refuse it, name the class, teacher
// or room with the day and period, and leave the table as it was. What the user accepted with Yes, and a
// clash the lesson had before the write, stay allowed; the week rule decides which lessons meet. A write the
// database itself refuses shows its reason and leaves the table as it was.
#include <QtTest>
#include <functional>
#include <memory>

#include "conditions/djstore.h"
#include "engine/autopk.h"
#include "engine/writeguard.h"
#include "manual/candidatemark.h"
#include "manual/manualplace.h"
#include "manual/prepkstore.h"
#include "manual/takeout.h"
#include "platform/gridmodel.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// The writes of placements by hand the guard stands behind, and one lesson scheduled.
enum class WritePath {
    Place,   // placing a lesson by hand
    Mark,    // marking the cells a lesson may go to
    TakeOut, // taking a placed lesson out
    Fix,     // pre-scheduling a fixed lesson on an empty cell
    Replace, // pre-scheduling over a lesson of the class
    Form,    // changing a lesson through the condition form
    Autopk,  // the automatic scheduler, one lesson held to the cell
};

QString framed(int id)
{
    return QStringLiteral(":%1:").arg(id);
}

struct Uni {
    TempProgram p;
    int c1 = 0, c2 = 0, t1 = 0, t2 = 0, math = 0, english = 0, room = 0;
    Uni()
    {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 16, 1);
        c1 = addClass(p, QStringLiteral("一班"));
        c2 = addClass(p, QStringLiteral("二班"));
        t1 = addTeacher(p, QStringLiteral("张老师"));
        t2 = addTeacher(p, QStringLiteral("李老师"));
        math = addCourse(p, QStringLiteral("数学"));
        english = addCourse(p, QStringLiteral("英语"));
        room = addRoom(p, QStringLiteral("101"), 60);
        p.prompter.answerBy([](const QString &) { return platform::Prompter::AnswerYes; });
    }
    // A one-period lesson of class banid; placed when xq > 0.
    int lesson(int banid, int jsid, int xq = 0, int jieno = 0, int roomid = 0, int js = 1, int w12 = 0,
               const QString &weeks2 = QString(), int conaid = 1, const QString &times = QStringLiteral("C"))
    {
        LessonRow r;
        r.conaid = conaid;
        r.bans = framed(banid);
        r.banc = banid == c1 ? QStringLiteral("一班") : QStringLiteral("二班");
        r.kid = math;
        r.lesson = QStringLiteral("数学");
        r.jsid = jsid;
        r.teacher = jsid == t1 ? QStringLiteral("张老师") : jsid == t2 ? QStringLiteral("李老师") : QString();
        r.js = js;
        r.w12 = w12;
        r.rooms = QStringLiteral("C");
        r.times = times;
        r.weeks2 = weeks2;
        r.flag = xq > 0;
        r.roomid = roomid;
        r.room = roomid ? QStringLiteral("101") : QString();
        r.xq = xq;
        r.jieno = jieno;
        return addLesson(p, r);
    }
    // Every row of the lesson table, every column.
    QString rows()
    {
        return rowsOf(p, QStringLiteral("select * from ") + p.st.conb() + QStringLiteral(" order by 1"));
    }
    manual::ManState inRoom() const
    {
        manual::ManState ms;
        ms.curroom = room;
        ms.curnode = QStringLiteral("101[60座][]");
        ms.curqyid = 0;
        ms.curseat = 60;
        return ms;
    }
    manual::PrepkChoice fix(int banid, int jsid, int roomid = 0) const
    {
        manual::PrepkChoice c;
        c.classes << manual::IdName{banid, banid == c1 ? QStringLiteral("一班") : QStringLiteral("二班")};
        c.current = c.classes.first();
        c.courseChosen = true;
        c.kid = english;
        c.lesson = QStringLiteral("英语");
        c.teacherChosen = jsid > 0;
        c.jsid = jsid;
        c.teacher = jsid == t1 ? QStringLiteral("张老师") : QString();
        c.roomid = roomid;
        c.room = roomid ? QStringLiteral("101") : QString();
        return c;
    }
    // The condition form's values for lesson djid of class banid with teacher jsid, js periods in parity
    // w12 and teaching weeks weeks2.
    conditions::DjSaveValues change(int djid, int banid, int jsid, int js = 1, int w12 = 0,
                                    const QString &weeks2 = QString(16, QLatin1Char('1'))) const
    {
        conditions::DjSaveValues v;
        v.djmode = 3;
        v.djid = djid;
        v.bansTag = framed(banid);
        v.bancTag = banid == c1 ? QStringLiteral("一班") : QStringLiteral("二班");
        v.courseTag = QString::number(math);
        v.courseText = QStringLiteral("数学");
        v.teacherTag = QString::number(jsid);
        v.teacherText = jsid == t1 ? QStringLiteral("张老师") : QStringLiteral("李老师");
        v.areaTag = QStringLiteral("0");
        for (QString &t : v.patternTag)
            t = QStringLiteral(" ");
        v.patternTag[w12] = QString::number(js);
        v.roomsCode = QStringLiteral("D");
        v.timesCode = QStringLiteral("C");
        v.weeksTag = weeks2;
        return v;
    }
    // The condition form saves a change of lesson id, which was unplaced when the form checked it and which
    // another window places at (xq, jieno) just before the write (the form refuses a lesson it finds placed);
    // whatever else the test lets happen before the write happens after that.
    bool changePlacedMeanwhile(int id, int xq, int jieno, const conditions::DjSaveValues &v)
    {
        p.db.exec(QStringLiteral("update ") + p.st.conb() + QStringLiteral(" set flag=0 where conbid=?"),
                  {id});
        const std::function<void()> then = p.st.hooks.beforeGuardedWrite;
        p.st.hooks.beforeGuardedWrite = [this, id, xq, jieno, then] {
            p.db.exec(QStringLiteral("update ") + p.st.conb() +
                          QStringLiteral(" set flag=1, xq=?, jieno=? where conbid=?"),
                      {xq, jieno, id});
            if (then) then();
        };
        const bool saved = conditions::changeRow(p.st, v);
        p.st.hooks.beforeGuardedWrite = then;
        return saved;
    }
    // Runs just before the command of write(), its rows in place.
    std::function<void()> beforeLast;
    void last()
    {
        if (beforeLast) beforeLast();
    }
    // Runs the write of path to cell (xq, jieno), its checks passed on the table as it stands: a lesson of
    // class c1 and teacher t1 goes there, pre-scheduled in room 101 (the replacement over a fixed lesson of
    // c1 there; the form changes a lesson of t2 to t1; the automatic placement is of a lesson held to that
    // cell). True when it wrote; *cell is the pre-scheduling cell's text afterwards.
    bool write(WritePath path, int xq, int jieno, QString *cell = nullptr)
    {
        switch (path) {
        case WritePath::Place: {
            const int id = lesson(c1, t1);
            last();
            return manual::chkconb(p.st, inRoom(), id, xq, jieno) == manual::PlaceResult::Placed;
        }
        case WritePath::Mark: {
            const int id = lesson(c1, t1);
            platform::GridModel g(8, 8);
            last();
            return manual::BeginChk(p.st, g, inRoom(), id) > 0;
        }
        case WritePath::TakeOut: {
            lesson(c1, t1, xq, jieno, room);
            manual::TakeOutRules rules;
            rules.shown = manual::roomLessons(room);
            manual::LessonItem item;
            last();
            return manual::takeOut(p.st, rules, xq, jieno, QStringLiteral("数学\n一班"), {}, item) > 0;
        }
        case WritePath::Fix:
        case WritePath::Replace: {
            const bool replace = path == WritePath::Replace;
            if (replace) lesson(c1, 0, xq, jieno, 0, 1, 0, QString(), 0);
            QString text = replace ? QStringLiteral("数学") : QString();
            last();
            const manual::PrepkOutcome r = manual::prepkClick(p.st, fix(c1, t1, room), xq, jieno, text,
                                                              manual::PrepkRules::university());
            if (cell) *cell = text;
            return r == (replace ? manual::PrepkOutcome::Replaced : manual::PrepkOutcome::Fixed);
        }
        case WritePath::Form: {
            const int id = lesson(c1, t2);
            return changePlacedMeanwhile(id, xq, jieno, change(id, c1, t1));
        }
        case WritePath::Autopk: {
            // Held to the one cell: "AH1" is Monday period 1.
            const QString only =
                QStringLiteral("A") + QChar(char16_t(u'H' + xq - 1)) + QString::number(jieno);
            return engine::autopk(p.st, lesson(c1, t1, 0, 0, 0, 1, 0, QString(), 1, only));
        }
        }
        return false;
    }
};

const QString kTeacherMon1 =
    engine::guardMessage(engine::ClashOf::Teacher, QStringLiteral("张老师"), 1, 1, false);

} // namespace
Q_DECLARE_METATYPE(WritePath)

class tst_writeguard : public QObject
{
    Q_OBJECT
  private slots:
    // Each path, its checks passed on the table it read; the clashing lesson appears before the write.
    void refusedWithNothingWritten_data()
    {
        QTest::addColumn<WritePath>("path");
        QTest::addColumn<QString>("clash"); // what the other window placed: class, teacher or room
        QTest::addColumn<QString>("message");
        const auto msg = [](engine::ClashOf k, const char *name, int xq, int jieno) {
            return engine::guardMessage(k, QString::fromUtf8(name), xq, jieno, false);
        };
        QTest::newRow("placing, teacher")
            << WritePath::Place << "teacher" << msg(engine::ClashOf::Teacher, "张老师", 1, 1);
        QTest::newRow("placing, class")
            << WritePath::Place << "class" << msg(engine::ClashOf::Class, "一班", 1, 1);
        QTest::newRow("pre-scheduling, class")
            << WritePath::Fix << "class" << msg(engine::ClashOf::Class, "一班", 1, 1);
        QTest::newRow("pre-scheduling, room")
            << WritePath::Fix << "room" << msg(engine::ClashOf::Room, "101", 1, 1);
        QTest::newRow("pre-scheduling replacement, teacher")
            << WritePath::Replace << "teacher" << msg(engine::ClashOf::Teacher, "张老师", 1, 1);
        QTest::newRow("condition form, teacher")
            << WritePath::Form << "teacher" << msg(engine::ClashOf::Teacher, "张老师", 1, 1);
        QTest::newRow("one lesson scheduled, class")
            << WritePath::Autopk << "class" << msg(engine::ClashOf::Class, "一班", 1, 1);
    }
    void refusedWithNothingWritten()
    {
        QFETCH(WritePath, path);
        QFETCH(QString, clash);
        QFETCH(QString, message);
        Uni u;
        // The path writes a lesson of class 一班 with 张老师 at Monday period 1.
        QString table;
        bool reached = false;
        u.p.st.hooks.beforeGuardedWrite = [&] {
            reached = true;
            const bool isClass = clash == QLatin1String("class");
            u.lesson(isClass ? u.c1 : u.c2, clash == QLatin1String("teacher") ? u.t1 : 0, 1, 1,
                     clash == QLatin1String("room") ? u.room : 0);
            table = u.rows();
        };
        const quint64 count = u.p.st.placementChanges;

        QString cell;
        const bool written = u.write(path, 1, 1, &cell);
        if (path == WritePath::Fix) QCOMPARE(cell, QString());
        if (path == WritePath::Replace) QCOMPARE(cell, QStringLiteral("数学"));

        QVERIFY(reached);
        QVERIFY(!written);
        QCOMPARE(u.p.prompter.last(), message);
        QCOMPARE(u.p.prompter.texts().filter(QStringLiteral("成功")), QStringList());
        QCOMPARE(u.rows(), table);
        QCOMPARE(u.p.st.placementChanges, count);
        QVERIFY(u.p.noOpenTransaction());
    }

    // A clash whose teacher cannot be named (the dictionary cannot be read) still stops the write: the reason
    // is shown after what was not done, never a clash with a number for a name.
    void unnamedClashShowsTheReason_data()
    {
        QTest::addColumn<WritePath>("path");
        QTest::addColumn<QString>("lead");
        QTest::newRow("placing") << WritePath::Place << QStringLiteral("此位置排课不成功：");
        QTest::newRow("pre-scheduling replacement") << WritePath::Replace << QStringLiteral("预排失败：");
    }
    void unnamedClashShowsTheReason()
    {
        QFETCH(WritePath, path);
        QFETCH(QString, lead);
        Uni u;
        QString table;
        u.p.st.hooks.beforeGuardedWrite = [&] {
            u.lesson(u.c2, u.t1, 1, 1);
            QVERIFY(u.p.db.exec(QStringLiteral("alter table zdteacher rename to zdteacher_gone")));
            table = u.rows();
        };
        const quint64 count = u.p.st.placementChanges;
        QVERIFY(!u.write(path, 1, 1));
        const QString message = lead + QStringLiteral("no such table: zdteacher");
        QCOMPARE(u.p.prompter.texts().filter(lead), QStringList{message});
        QCOMPARE(u.p.prompter.last(), message);
        QCOMPARE(u.rows(), table);
        QCOMPARE(u.p.st.placementChanges, count);
        QVERIFY(u.p.noOpenTransaction());
    }

    // A write that fails (another program holds the data file's write lock) shows the database's own reason,
    // once, and leaves the lesson table as it was.
    void failedWriteShowsTheReason_data()
    {
        QTest::addColumn<WritePath>("path");
        QTest::addColumn<QString>("message");
        const QString locked = WriteLockedElsewhere::reason();
        QTest::newRow("placing") << WritePath::Place << QStringLiteral("此位置排课不成功：") + locked;
        QTest::newRow("taking out") << WritePath::TakeOut << QStringLiteral("调出失败：") + locked;
        QTest::newRow("pre-scheduling") << WritePath::Fix << QStringLiteral("预排失败：") + locked;
        QTest::newRow("pre-scheduling replacement")
            << WritePath::Replace << QStringLiteral("预排失败：") + locked;
        QTest::newRow("condition form") << WritePath::Form << QStringLiteral("保存失败：") + locked;
        QTest::newRow("one lesson scheduled")
            << WritePath::Autopk << QStringLiteral("自动排课失败：") + locked;
    }
    void failedWriteShowsTheReason()
    {
        QFETCH(WritePath, path);
        QFETCH(QString, message);
        Uni u;
        QString before;
        std::unique_ptr<WriteLockedElsewhere> lock;
        u.p.st.hooks.beforeGuardedWrite = [&] {
            before = u.rows();
            lock = std::make_unique<WriteLockedElsewhere>(u.p);
        };
        const quint64 count = u.p.st.placementChanges;
        QString cell;
        QVERIFY(!u.write(path, 1, 1, &cell));
        QVERIFY(lock);
        QCOMPARE(u.p.prompter.texts().filter(message), QStringList{message});
        QCOMPARE(u.p.prompter.last(), message);
        if (path == WritePath::Replace) QCOMPARE(cell, QStringLiteral("数学"));
        lock.reset();
        QCOMPARE(u.rows(), before);
        QCOMPARE(u.p.st.placementChanges, count);
        QVERIFY(u.p.noOpenTransaction());
    }

    // A read that fails (another program holds the data file's exclusive lock) stops the command: its reason
    // is shown once, after what was not done; no clash is named and nothing is written.
    void failedReadShowsTheReason_data()
    {
        QTest::addColumn<WritePath>("path");
        QTest::addColumn<QString>("lead");
        QTest::newRow("placing") << WritePath::Place << QStringLiteral("此位置排课不成功：");
        QTest::newRow("marking") << WritePath::Mark << QStringLiteral("标出可排位置失败：");
        QTest::newRow("taking out") << WritePath::TakeOut << QStringLiteral("调出失败：");
        QTest::newRow("pre-scheduling") << WritePath::Fix << QStringLiteral("预排失败：");
        QTest::newRow("pre-scheduling replacement") << WritePath::Replace << QStringLiteral("预排失败：");
    }
    void failedReadShowsTheReason()
    {
        QFETCH(WritePath, path);
        QFETCH(QString, lead);
        Uni u;
        QString before;
        std::unique_ptr<LockedElsewhere> lock;
        u.beforeLast = [&] {
            before = u.rows();
            lock = std::make_unique<LockedElsewhere>(u.p);
        };
        const quint64 count = u.p.st.placementChanges;
        QString cell;
        QVERIFY(!u.write(path, 1, 1, &cell));
        QVERIFY(lock);
        QCOMPARE(u.p.prompter.texts(), QStringList{lead + LockedElsewhere::reason()});
        if (path == WritePath::Replace) QCOMPARE(cell, QStringLiteral("数学"));
        lock.reset();
        QCOMPARE(u.rows(), before);
        QCOMPARE(u.p.st.placementChanges, count);
        QVERIFY(u.p.noOpenTransaction());
    }

    // The room question answered Yes lets the room hold both lessons, and nothing else.
    void acceptedRoom_data()
    {
        QTest::addColumn<bool>("teacherMeanwhile");
        QTest::newRow("room shared") << false;
        QTest::newRow("room shared, teacher taken meanwhile") << true;
    }
    void acceptedRoom()
    {
        QFETCH(bool, teacherMeanwhile);
        Uni u;
        u.lesson(u.c2, u.t2, 1, 1, u.room);
        const int id = u.lesson(u.c1, u.t1);
        if (teacherMeanwhile) u.p.st.hooks.beforeGuardedWrite = [&] { u.lesson(u.c2, u.t1, 1, 1); };
        const quint64 count = u.p.st.placementChanges;
        const manual::PlaceResult r = manual::chkconb(u.p.st, u.inRoom(), id, 1, 1);
        QVERIFY(u.p.prompter.texts().contains(
            QStringLiteral("此课室此位置已无足够的空间来排这连续的1节课，您愿意压缩节数吗？")));
        if (teacherMeanwhile) {
            QCOMPARE(r, manual::PlaceResult::WriteFailed);
            QCOMPARE(u.p.prompter.last(), kTeacherMon1);
            QCOMPARE(u.p.st.placementChanges, count);
        } else {
            QCOMPARE(r, manual::PlaceResult::Placed);
            QCOMPARE(u.p.db.scalar("select flag from " + u.p.st.conb() + " where conbid=?", {id}).toInt(), 1);
            QCOMPARE(u.p.st.placementChanges, count + 1);
        }
    }

    // A lesson that shares its room since an earlier Yes may still be changed: only new clashes are
    // refused.
    void earlierClashStays()
    {
        Uni u;
        u.lesson(u.c2, u.t2, 1, 1, u.room);
        const int id = u.lesson(u.c1, 0, 1, 1, u.room);
        QVERIFY(u.changePlacedMeanwhile(id, 1, 1, u.change(id, u.c1, u.t1)));
        QCOMPARE(u.p.prompter.last(), QStringLiteral("修改成功！"));
        // The same change onto the teacher of the other lesson is new, and refused.
        QVERIFY(!u.changePlacedMeanwhile(id, 1, 1, u.change(id, u.c1, u.t2)));
        QCOMPARE(u.p.prompter.last(),
                 engine::guardMessage(engine::ClashOf::Teacher, QStringLiteral("李老师"), 1, 1, false));
    }

    // A change of a row that is no longer there writes nothing and says which kind of row went away.
    void changeOfGoneRow()
    {
        Uni u;
        const int id = u.lesson(u.c1, u.t1, 1, 1, 0);
        conditions::DjSaveValues v = u.change(id + 1, u.c1, u.t1);
        QVERIFY(!conditions::changeRow(u.p.st, v));
        QCOMPARE(u.p.prompter.last(), QStringLiteral("此课已不存在，修改不成功！"));
        v.djmode = 2;
        QVERIFY(!conditions::changeRow(u.p.st, v));
        QCOMPARE(u.p.prompter.last(), QStringLiteral("此条件已不存在，修改不成功！"));
        QVERIFY(u.p.noOpenTransaction());
    }

    // Which lessons meet: the same weekday, overlapping periods, and the week rule (engine/weekmeet.h).
    void weekRule_data()
    {
        QTest::addColumn<int>("w12");
        QTest::addColumn<QString>("weeks");
        QTest::addColumn<int>("js");
        QTest::addColumn<int>("ow12");
        QTest::addColumn<QString>("oweeks");
        QTest::addColumn<int>("ojieno");
        QTest::addColumn<int>("period"); // in the message; 0: saved
        const QString all(16, QLatin1Char('1'));
        const QString first8 = QString(8, QLatin1Char('1')) + QString(8, QLatin1Char('0'));
        const QString last8 = QString(8, QLatin1Char('0')) + QString(8, QLatin1Char('1'));
        const QString even2and4 = QStringLiteral("0101");
        QTest::newRow("every week both") << 0 << all << 1 << 0 << all << 1 << 1;
        QTest::newRow("odd and even") << 1 << all << 1 << 2 << all << 1 << 0;
        QTest::newRow("odd and every week") << 1 << all << 1 << 0 << all << 1 << 1;
        QTest::newRow("weeks 1-8 and 9-16") << 0 << first8 << 1 << 0 << last8 << 1 << 0;
        QTest::newRow("no bitmap is every week") << 0 << QString() << 1 << 0 << last8 << 1 << 1;
        // The bitmap is read as it stands, as the scheduler and the hand checks read it.
        QTest::newRow("odd weeks of a bitmap of even weeks") << 1 << all << 1 << 0 << even2and4 << 1 << 1;
        QTest::newRow("two periods over the second") << 0 << all << 2 << 0 << all << 2 << 2;
        QTest::newRow("next period") << 0 << all << 1 << 0 << all << 2 << 0;
    }
    void weekRule()
    {
        QFETCH(int, w12);
        QFETCH(QString, weeks);
        QFETCH(int, js);
        QFETCH(int, ow12);
        QFETCH(QString, oweeks);
        QFETCH(int, ojieno);
        QFETCH(int, period);
        Uni u;
        u.lesson(u.c2, u.t1, 1, ojieno, 0, 1, ow12, oweeks);
        const int id = u.lesson(u.c1, u.t2, 1, 1, 0, js, w12, weeks);
        const bool saved = u.changePlacedMeanwhile(id, 1, 1, u.change(id, u.c1, u.t1, js, w12, weeks));
        QCOMPARE(saved, period == 0);
        if (period > 0)
            QCOMPARE(u.p.prompter.last(), engine::guardMessage(engine::ClashOf::Teacher,
                                                               QStringLiteral("张老师"), 1, period, false));
    }

    // A period the week does not have holds no lesson: a write that puts a row there, or lets a block run
    // into it, is refused as a clash is, whatever window wrote it; a row that lay there before the write
    // may still be changed where it stands. Saturday has its morning only, the day ten periods.
    void closedPeriodRefused_data()
    {
        QTest::addColumn<bool>("before"); // the row lies at its place before the write
        QTest::addColumn<int>("jieno");
        QTest::addColumn<int>("js");
        QTest::addColumn<int>("closed"); // the period the refusal names; 0: saved
        QTest::newRow("into the closed afternoon") << false << 5 << 1 << 5;
        QTest::newRow("a block into the closed afternoon") << false << 4 << 2 << 5;
        QTest::newRow("past the day") << false << 11 << 1 << 11;
        QTest::newRow("the open morning") << false << 4 << 1 << 0;
        QTest::newRow("changed where it stood") << true << 5 << 1 << 0;
    }
    void closedPeriodRefused()
    {
        QFETCH(bool, before);
        QFETCH(int, jieno);
        QFETCH(int, js);
        QFETCH(int, closed);
        Uni u;
        u.p.st.days[6] = QStringLiteral("100");
        const int id = before ? u.lesson(u.c1, 0, 6, jieno, 0, js) : u.lesson(u.c1, 0);
        const QString table = u.rows();
        const quint64 count = u.p.st.placementChanges;
        bool written = false;
        {
            engine::GuardedWrite guard(u.p.st);
            guard.touched(id);
            QVERIFY(guard.step(u.p.db.exec(QStringLiteral("update ") + u.p.st.conb() +
                                               QStringLiteral(" set flag=1, xq=6, jieno=?, js=?, jsid=? "
                                                              "where conbid=?"),
                                           {jieno, js, u.t1, id})));
            written = guard.commit();
            QCOMPARE(guard.refused(), closed > 0);
        }
        QCOMPARE(written, closed == 0);
        if (closed > 0) {
            QCOMPARE(u.p.prompter.texts(), QStringList{engine::guardOutsideMessage(6, closed)});
            QCOMPARE(u.rows(), table);
            QCOMPARE(u.p.st.placementChanges, count);
        }
        QVERIFY(u.p.noOpenTransaction());
    }
};

QTEST_GUILESS_MAIN(tst_writeguard)
#include "tst_writeguard.moc"
