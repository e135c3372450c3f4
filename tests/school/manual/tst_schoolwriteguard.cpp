// The guard at every write of placements by hand in the school program. Each write path is run with its own
// checks passed, and then, as if another window had acted since the window last read the table, a clashing
// lesson appears just before the write: the guard alone must refuse it, name the class, teacher or special
// room with the day and period, and leave the lesson table (or the temporary table) as it was. The special
// room the user agreed to share with Yes stays allowed, and nothing else.
#include <QtTest>

#include <functional>
#include <memory>

#include "engine/writeguard.h"
#include "manual/takeout.h"
#include "platform/gridmodel.h"
#include "school/dictionary/schooldj.h"
#include "school/manual/schoolmanplace.h"
#include "school/manual/schoolmanswap.h"
#include "school/manual/schoolmantakeout.h"
#include "school/manual/schoolprepk.h"
#include "school/manual/schooltemptk.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/tempprogram.h"

using namespace testing;
using engine::ClashOf;

namespace
{

// The writes of placements by hand the guard stands behind.
enum class WritePath {
    Place,           // placing a lesson by hand
    Mark,            // marking the cells a lesson may go to
    TakeOut,         // taking a placed lesson out
    SwapPickUp,      // picking up a lesson to swap
    TemporaryPickUp, // picking up a row of the temporary adjustment
    Swap,            // swapping two one-period lessons in the grid
    Replace,         // pre-scheduling over a lesson of the class
    Temporary,       // the temporary adjustment
    Form,            // changing a lesson through the condition form
};

struct School {
    TempProgram p{true, &school::odrixEdition()};
    int c1 = 0, c2 = 0, t1 = 0, t2 = 0, math = 0, english = 0, lab = 0;
    School()
    {
        p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 0, 2);
        c1 = add(QStringLiteral("zdban"), QStringLiteral("一班"));
        c2 = add(QStringLiteral("zdban"), QStringLiteral("二班"));
        t1 = add(QStringLiteral("zdteacher"), QStringLiteral("王老师"));
        t2 = add(QStringLiteral("zdteacher"), QStringLiteral("赵老师"));
        math = add(QStringLiteral("zdlesson"), QStringLiteral("数学"));
        english = add(QStringLiteral("zdlesson"), QStringLiteral("英语"));
        lab = add(QStringLiteral("zdroom"), QStringLiteral("实验室"));
        p.prompter.answerBy([](const QString &) { return platform::Prompter::AnswerYes; });
    }
    int add(const QString &table, const QString &name)
    {
        p.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (name) values (?)"), {name});
        return int(p.db.lastInsertId());
    }
    QString teacherName(int jsid) const
    {
        return jsid == t1 ? QStringLiteral("王老师") : jsid == t2 ? QStringLiteral("赵老师") : QString();
    }
    // A one-period lesson of class banid; placed when xq > 0; lx 3 and conaid 0 for a fixed lesson.
    int lesson(int banid, int jsid, int xq = 0, int jieno = 0, int roomid = 0, bool fixed = false,
               const QString &rooms = QStringLiteral("A"))
    {
        p.exec(
            QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                           "times,flag,roomid,room,xq,jieno) values (?,?,?,'',?,'数学',?,?,1,0,?,'','C',?,?,"
                           "'',?,?)")
                .arg(p.st.conb()),
            {fixed ? 0 : 1, fixed ? 3 : 1, QStringLiteral(":%1:").arg(banid), math, jsid, teacherName(jsid),
             rooms, xq > 0 ? 1 : 0, roomid, xq, jieno});
        return int(p.db.lastInsertId());
    }
    // A row of the temporary table.
    int temporary(int banid, int jsid, int xq, int jieno, int roomid = 0)
    {
        p.exec(
            QStringLiteral("insert into ") + p.st.conc() +
                QStringLiteral(" (conbid,lx,bans,banc,kid,lesson,jsid,teacher,flag,w12,roomid,room,xq,jieno) "
                               "values (0,1,?,'',?,'数学',?,?,1,0,?,'',?,?)"),
            {QStringLiteral(":%1:").arg(banid), math, jsid, teacherName(jsid), roomid, xq, jieno});
        return int(p.db.lastInsertId());
    }
    // Runs just before the command of write(), its rows in place (after the pick-up of a swap or a temporary
    // adjustment).
    std::function<void()> beforeLast;
    void last()
    {
        if (beforeLast) beforeLast();
    }
    // Runs the write of path to cell (xq, jieno), its checks passed
    // on the table as it stands: a lesson of class c1 and teacher t1 goes there (the form changes a lesson
    // of t2 at Monday 1 to t1). True when it wrote; *cell is the pre-scheduling cell's text afterwards.
    bool write(WritePath path, int xq, int jieno, QString *cell = nullptr)
    {
        const school::SchoolGridChoice grid{c1, QStringLiteral("B一班")};
        switch (path) {
        case WritePath::Place: {
            const int id = lesson(c1, t1);
            last();
            return school::manChkconb(p.st, {c1, QStringLiteral("B一班")}, id, xq, jieno) ==
                   manual::PlaceResult::Placed;
        }
        case WritePath::Mark: {
            const int id = lesson(c1, t1);
            platform::GridModel g(8, 8);
            last();
            return school::manBeginChk(p.st, g, grid, id) > 0;
        }
        case WritePath::TakeOut: {
            lesson(c1, t1, xq, jieno);
            manual::LessonItem item;
            last();
            return manual::takeOut(p.st, school::manTakeOutRules(grid), xq, jieno, QStringLiteral("数学"), {},
                                   item) > 0;
        }
        case WritePath::SwapPickUp: {
            lesson(c1, t1, 1, 1);
            platform::GridModel g(8, 8);
            school::SwapPick pick;
            last();
            return school::manStartDt(p.st, g, c1, 1, 1, pick);
        }
        case WritePath::TemporaryPickUp: {
            temporary(c1, t1, 1, 1);
            platform::GridModel g(8, 8);
            school::TempPick pick;
            last();
            return school::tempStartDt(p.st, g, c1, 1, 1, pick);
        }
        case WritePath::Swap: {
            lesson(c1, t1, 1, 1);
            platform::GridModel g(8, 8);
            school::SwapPick pick;
            if (!school::manStartDt(p.st, g, c1, 1, 1, pick) ||
                !pick.targets.contains(qMakePair(xq, jieno))) {
                QTest::qFail("the swap offers no such target", __FILE__, __LINE__);
                return false;
            }
            last();
            return school::manSwap(p.st, pick, xq, jieno);
        }
        case WritePath::Replace: {
            lesson(c1, 0, 1, 1, 0, true);
            manual::PrepkChoice c;
            c.classes << manual::IdName{c1, QStringLiteral("一班")};
            c.current = c.classes.first();
            c.courseChosen = true;
            c.kid = english;
            c.lesson = QStringLiteral("英语");
            c.teacherChosen = true;
            c.jsid = t1;
            c.teacher = QStringLiteral("王老师");
            QString text = QStringLiteral("数学");
            last();
            const manual::PrepkOutcome r =
                manual::prepkClick(p.st, c, xq, jieno, text, school::schoolPrepkRules());
            if (cell) *cell = text;
            return r == manual::PrepkOutcome::Replaced;
        }
        case WritePath::Temporary: {
            temporary(c1, t1, 1, 1);
            platform::GridModel g(8, 8);
            school::TempPick pick;
            if (!school::tempStartDt(p.st, g, c1, 1, 1, pick) ||
                !pick.targets.contains(qMakePair(xq, jieno))) {
                QTest::qFail("the temporary adjustment offers no such target", __FILE__, __LINE__);
                return false;
            }
            last();
            return school::tempDrop(p.st, c1, pick, xq, jieno, log);
        }
        case WritePath::Form: {
            const int id = lesson(c1, t2, 1, 1);
            school::DjInput in;
            in.djmode = 3;
            in.classItems << item(QStringLiteral("一班"), c1);
            in.courseIndex = 0;
            in.courseItem = item(QStringLiteral("数学"), math);
            in.teacherItem = item(QStringLiteral("王老师"), t1);
            school::DjValues v;
            v.pattern[0] = QStringLiteral("1");
            v.pattern[1] = v.pattern[2] = QStringLiteral(" ");
            v.timesCode = QStringLiteral("C");
            v.roomsCode = QStringLiteral("A");
            last();
            return school::djChange(p.st, id, in, v);
        }
        }
        return false;
    }
    school::TempTkLog log; // the temporary adjustments written
    // Every row of table, every column.
    QString rows(const QString &table)
    {
        return rowsOf(p, QStringLiteral("select * from ") + table + QStringLiteral(" order by 1"));
    }
    static QString item(const QString &name, int id)
    {
        return name + QString(50, QLatin1Char(' ')) + QString::number(id);
    }
};

} // namespace
Q_DECLARE_METATYPE(WritePath)

class tst_schoolwriteguard : public QObject
{
    Q_OBJECT
  private slots:
    // Each path, its checks passed on the table it read; the clashing lesson appears before the write.
    void refusedWithNothingWritten_data()
    {
        QTest::addColumn<WritePath>("path");
        QTest::addColumn<QString>("clash"); // what the other window placed: class or teacher
        QTest::addColumn<QString>("message");
        const auto msg = [](ClashOf k, const char *name, int xq, int jieno) {
            return engine::guardMessage(k, QString::fromUtf8(name), xq, jieno, true);
        };
        QTest::newRow("placing, teacher")
            << WritePath::Place << "teacher" << msg(ClashOf::Teacher, "王老师", 1, 1);
        QTest::newRow("placing, class") << WritePath::Place << "class" << msg(ClashOf::Class, "一班", 1, 1);
        QTest::newRow("swap, teacher")
            << WritePath::Swap << "teacher" << msg(ClashOf::Teacher, "王老师", 1, 2);
        QTest::newRow("swap, class") << WritePath::Swap << "class" << msg(ClashOf::Class, "一班", 1, 2);
        QTest::newRow("pre-scheduling replacement, teacher")
            << WritePath::Replace << "teacher" << msg(ClashOf::Teacher, "王老师", 1, 1);
        QTest::newRow("temporary adjustment, teacher")
            << WritePath::Temporary << "teacher" << msg(ClashOf::Teacher, "王老师", 2, 1);
        QTest::newRow("temporary adjustment, class")
            << WritePath::Temporary << "class" << msg(ClashOf::Class, "一班", 2, 1);
        QTest::newRow("condition form, teacher")
            << WritePath::Form << "teacher" << msg(ClashOf::Teacher, "王老师", 1, 1);
    }
    void refusedWithNothingWritten()
    {
        QFETCH(WritePath, path);
        QFETCH(QString, clash);
        QFETCH(QString, message);
        School s;
        const bool temporary = path == WritePath::Temporary;
        const QString table = temporary ? s.p.st.conc() : s.p.st.conb();
        // The cell the write goes to: Monday 1, Monday 2 for a swap, Tuesday 1 in the temporary table.
        const int xq = temporary ? 2 : 1, jieno = path == WritePath::Swap ? 2 : 1;
        QString before;
        bool reached = false;
        s.p.st.hooks.beforeGuardedWrite = [&] {
            reached = true;
            const bool isClass = clash == QLatin1String("class");
            const int banid = isClass ? s.c1 : s.c2, jsid = isClass ? 0 : s.t1;
            if (temporary)
                s.temporary(banid, jsid, xq, jieno);
            else
                s.lesson(banid, jsid, xq, jieno);
            before = s.rows(table);
        };
        const quint64 count = s.p.st.placementChanges;

        QString cell;
        const bool written = s.write(path, xq, jieno, &cell);
        if (path == WritePath::Replace) QCOMPARE(cell, QStringLiteral("数学"));
        QCOMPARE(s.log.entries().size(), 0);

        QVERIFY(reached);
        QVERIFY(!written);
        QCOMPARE(s.p.prompter.last(), message);
        QCOMPARE(s.p.prompter.texts().filter(QStringLiteral("成功")), QStringList());
        QCOMPARE(s.rows(table), before);
        QCOMPARE(s.p.st.placementChanges, count);
        QVERIFY(s.p.noOpenTransaction());
    }

    // A write that fails (another program holds the data file's write lock) shows the database's own reason,
    // once, and leaves the tables as they were.
    void failedWriteShowsTheReason_data()
    {
        QTest::addColumn<WritePath>("path");
        QTest::addColumn<QString>("message");
        const QString locked = WriteLockedElsewhere::reason();
        QTest::newRow("placing") << WritePath::Place << QStringLiteral("此位置排课不成功：") + locked;
        QTest::newRow("taking out") << WritePath::TakeOut << QStringLiteral("调出失败：") + locked;
        QTest::newRow("swap") << WritePath::Swap << QStringLiteral("对调失败：") + locked;
        QTest::newRow("pre-scheduling replacement")
            << WritePath::Replace << QStringLiteral("预排失败：") + locked;
        QTest::newRow("temporary adjustment")
            << WritePath::Temporary << QStringLiteral("临时调课失败：") + locked;
        QTest::newRow("condition form") << WritePath::Form << QStringLiteral("保存失败：") + locked;
    }
    void failedWriteShowsTheReason()
    {
        QFETCH(WritePath, path);
        QFETCH(QString, message);
        School s;
        const bool temporary = path == WritePath::Temporary;
        const QString table = temporary ? s.p.st.conc() : s.p.st.conb();
        const int xq = temporary ? 2 : 1, jieno = path == WritePath::Swap ? 2 : 1;
        QString before;
        std::unique_ptr<WriteLockedElsewhere> lock;
        s.p.st.hooks.beforeGuardedWrite = [&] {
            before = s.rows(table);
            lock = std::make_unique<WriteLockedElsewhere>(s.p);
        };
        const quint64 count = s.p.st.placementChanges;
        QVERIFY(!s.write(path, xq, jieno));
        QVERIFY(lock);
        QCOMPARE(s.p.prompter.texts().filter(message), QStringList{message});
        QCOMPARE(s.p.prompter.last(), message);
        lock.reset();
        QCOMPARE(s.rows(table), before);
        QCOMPARE(s.p.st.placementChanges, count);
        QCOMPARE(s.log.entries().size(), 0);
        QVERIFY(s.p.noOpenTransaction());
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
        QTest::newRow("swap pick-up") << WritePath::SwapPickUp << QStringLiteral("对调失败：");
        QTest::newRow("swap") << WritePath::Swap << QStringLiteral("对调失败：");
        QTest::newRow("pre-scheduling replacement") << WritePath::Replace << QStringLiteral("预排失败：");
        QTest::newRow("temporary pick-up") << WritePath::TemporaryPickUp << QStringLiteral("临时调课失败：");
        QTest::newRow("temporary adjustment") << WritePath::Temporary << QStringLiteral("临时调课失败：");
    }
    void failedReadShowsTheReason()
    {
        QFETCH(WritePath, path);
        QFETCH(QString, lead);
        School s;
        const bool temporary = path == WritePath::Temporary || path == WritePath::TemporaryPickUp;
        const QString table = temporary ? s.p.st.conc() : s.p.st.conb();
        const int xq = temporary ? 2 : 1, jieno = path == WritePath::Swap ? 2 : 1;
        QString before;
        std::unique_ptr<LockedElsewhere> lock;
        s.beforeLast = [&] {
            before = s.rows(table);
            lock = std::make_unique<LockedElsewhere>(s.p);
        };
        const quint64 count = s.p.st.placementChanges;
        QVERIFY(!s.write(path, xq, jieno));
        QVERIFY(lock);
        QCOMPARE(s.p.prompter.texts(), QStringList{lead + LockedElsewhere::reason()});
        lock.reset();
        QCOMPARE(s.rows(table), before);
        QCOMPARE(s.p.st.placementChanges, count);
        QCOMPARE(s.log.entries().size(), 0);
        QVERIFY(s.p.noOpenTransaction());
    }

    // A stop whose check cannot read (the teacher's lessons fail half-way, after the lesson itself was read)
    // is no clash: the command that asked tells its reason once, after what it did not do, and writes
    // nothing.
    void stopThatCannotReadIsToldOnce_data()
    {
        QTest::addColumn<WritePath>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("placing") << WritePath::Place << QStringLiteral("此位置排课不成功：integer overflow");
        QTest::newRow("condition form") << WritePath::Form << QStringLiteral("保存失败：integer overflow");
    }
    void stopThatCannotReadIsToldOnce()
    {
        QFETCH(WritePath, path);
        QFETCH(QString, message);
        School s;
        QString before;
        s.beforeLast = [&] {
            s.lesson(s.c2, s.t2, 2, 1); // the last row, placed, whose teacher cannot be read
            before = s.rows(s.p.st.conb());
            failAtLastRow(s.p, s.p.st.conb(), QStringLiteral("jsid"), QStringLiteral("conbid"));
        };
        const quint64 count = s.p.st.placementChanges;
        QVERIFY(!s.write(path, 1, 1));
        QCOMPARE(s.p.prompter.texts().filter(QStringLiteral("integer overflow")), QStringList{message});
        QCOMPARE(s.p.prompter.last(), message);
        QCOMPARE(s.rows(s.p.st.conb() + QStringLiteral("_rows")), before);
        QCOMPARE(s.p.st.placementChanges, count);
        QVERIFY(s.p.noOpenTransaction());
    }

    // A swap or temporary adjustment settles before its write which lesson keeps its special room: a room
    // free then and taken by another window before the write is refused by the guard, nothing written.
    void roomTakenMeanwhile_data()
    {
        QTest::addColumn<bool>("temporary");
        QTest::newRow("swap") << false;
        QTest::newRow("temporary adjustment") << true;
    }
    void roomTakenMeanwhile()
    {
        QFETCH(bool, temporary);
        School s;
        const QString table = temporary ? s.p.st.conc() : s.p.st.conb();
        platform::GridModel g(8, 8);
        school::SwapPick swap;
        school::TempPick move;
        if (temporary) {
            s.temporary(s.c1, s.t1, 1, 1, s.lab);
            QVERIFY(school::tempStartDt(s.p.st, g, s.c1, 1, 1, move));
        } else {
            s.lesson(s.c1, s.t1, 1, 1, s.lab);
            QVERIFY(school::manStartDt(s.p.st, g, s.c1, 1, 1, swap));
        }
        QString before;
        s.p.st.hooks.beforeGuardedWrite = [&] {
            if (temporary)
                s.temporary(s.c2, s.t2, 1, 2, s.lab);
            else
                s.lesson(s.c2, s.t2, 1, 2, s.lab);
            before = s.rows(table);
        };
        const bool written = temporary ? school::tempDrop(s.p.st, s.c1, move, 1, 2, s.log)
                                       : school::manSwap(s.p.st, swap, 1, 2);
        QVERIFY(!written);
        QCOMPARE(s.p.prompter.texts(),
                 QStringList{engine::guardMessage(ClashOf::Room, QStringLiteral("实验室"), 1, 2, true)});
        QCOMPARE(s.rows(table), before);
        QCOMPARE(s.log.entries().size(), 0);
        QVERIFY(s.p.noOpenTransaction());
    }

    // Yes to the question about the special room's space lets the room hold both lessons, and nothing else.
    void acceptedRoom_data()
    {
        QTest::addColumn<bool>("teacherMeanwhile");
        QTest::newRow("room shared") << false;
        QTest::newRow("room shared, teacher taken meanwhile") << true;
    }
    void acceptedRoom()
    {
        QFETCH(bool, teacherMeanwhile);
        School s;
        s.lesson(s.c2, s.t2, 1, 1, s.lab, false, QStringLiteral("B:%1:").arg(s.lab));
        const int id = s.lesson(s.c1, s.t1, 0, 0, 0, false, QStringLiteral("B:%1:").arg(s.lab));
        if (teacherMeanwhile) s.p.st.hooks.beforeGuardedWrite = [&] { s.lesson(s.c2, s.t1, 1, 1); };
        const quint64 count = s.p.st.placementChanges;
        const manual::PlaceResult r =
            school::manChkconb(s.p.st, {s.lab, QStringLiteral("C实验室")}, id, 1, 1);
        QVERIFY(s.p.prompter.texts().contains(
            QStringLiteral("此专用课室此位置已无足够的空间来排这连续的1节课，您愿意压缩节数吗？")));
        if (teacherMeanwhile) {
            QCOMPARE(r, manual::PlaceResult::WriteFailed);
            QCOMPARE(s.p.prompter.last(),
                     engine::guardMessage(ClashOf::Teacher, QStringLiteral("王老师"), 1, 1, true));
            QCOMPARE(s.p.st.placementChanges, count);
        } else {
            QCOMPARE(r, manual::PlaceResult::Placed);
            QCOMPARE(s.p.db.scalar("select roomid from " + s.p.st.conb() + " where conbid=? and flag=1", {id})
                         .toInt(),
                     s.lab);
            QCOMPARE(s.p.st.placementChanges, count + 1);
        }
    }
};

QTEST_GUILESS_MAIN(tst_schoolwriteguard)
#include "tst_schoolwriteguard.moc"
