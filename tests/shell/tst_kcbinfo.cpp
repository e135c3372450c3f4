// Timetable properties: the checks of OK, creating and rewriting a timetable, and the statistics text.
#include <QtTest>

#include "school/shell/odrixedition.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbinfo.h"
#include "support/builders.h"
#include "support/statementcount.h"
#include "support/tempprogram.h"

using shell::InfoField;
using shell::InfoInput;
using testing::tableAbsent;
using testing::TempProgram;

// QFETCH and addColumn need InfoField as a registered metatype; without this the focus column does
// not compile.
Q_DECLARE_METATYPE(shell::InfoField)

namespace
{
// Defaults: 4 morning, 3 afternoon and no evening periods over 20 weeks. The pattern has three
// characters per day, Monday first, and "110" repeated seven times switches on the morning and
// afternoon of every day.
InfoInput input(const QString &title, const QString &p1 = "4", const QString &p2 = "3",
                const QString &p3 = "0", const QString &weeks = "20")
{
    InfoInput in;
    in.title = title;
    in.periods[0] = p1;
    in.periods[1] = p2;
    in.periods[2] = p3;
    in.weeks = weeks;
    in.pattern = QStringLiteral("110").repeated(7);
    return in;
}

// The statistics text separates its lines with CR LF, so expected texts are built with the same
// separator.
QString lines(const QStringList &l)
{
    return l.join(QStringLiteral("\r\n"));
}
} // namespace

class tst_kcbinfo : public QObject
{
    Q_OBJECT
  private slots:
    void checks_data();
    void checks();
    void periodBoxRule_data();
    void periodBoxRule();
    void createMakesRowTablesAndState();
    void createFailureLeavesNothing();
    void updateRewritesTheRowOnly();
    void ndaysFollowsThePattern();
    void shrinkingTheWeekTakesLessonsOut_data();
    void shrinkingTheWeekTakesLessonsOut();
    void temporaryTableFollowsTheWeek_data();
    void temporaryTableFollowsTheWeek();
    void statisticsBeforeDecomposition();
    void statisticsAfterDecomposition_data();
    void statisticsAfterDecomposition();
    void statisticsReadEveryLessonOnceUnsorted();
    void statisticsGiveTurnsWhileTheyRead();
    void conditionsLeftWithoutASlot_data();
    void conditionsLeftWithoutASlot();
    void lessonPlacedElsewhereWhileAsked_data();
    void lessonPlacedElsewhereWhileAsked();
};

void tst_kcbinfo::checks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<QString>("p3");
    QTest::addColumn<QString>("weeks");
    QTest::addColumn<QString>("message");
    QTest::addColumn<InfoField>("focus");
    // The title limit is a width of 120 as ansilen counts it: 60 Chinese characters of width 2, or
    // 120 ASCII characters of width 1.
    const QString badTitle = QStringLiteral("课程表名称必须为1至60个汉字以内的字符串！");
    const QString badWeeks = QStringLiteral("本学期共有的周数必须为1至30周之间！");
    const QString zh60 = QString(60, QChar(0x8BFE));
    const QString ascii120 = QString(120, QLatin1Char('a'));
    QTest::newRow("60 Chinese characters") << zh60 << "4"
                                           << "0"
                                           << "20"
                                           << "" << InfoField::None;
    QTest::newRow("120 ASCII characters") << ascii120 << "4"
                                          << "0"
                                          << "20"
                                          << "" << InfoField::None;
    // 61 Chinese characters are 122 wide, two over the limit.
    QTest::newRow("61 Chinese characters") << zh60 + QChar(0x8BFE) << "4"
                                           << "0"
                                           << "20" << badTitle << InfoField::Title;
    QTest::newRow("121 ASCII characters") << ascii120 + "a"
                                          << "4"
                                          << "0"
                                          << "20" << badTitle << InfoField::Title;
    // Blanks are trimmed before measuring, so a title of blanks only is empty and refused.
    QTest::newRow("blanks only") << "   "
                                 << "4"
                                 << "0"
                                 << "20" << badTitle << InfoField::Title;
    // Trimmed, this is the 120 ASCII characters again and passes.
    QTest::newRow("blanks around are trimmed") << "  " + ascii120 + "  "
                                               << "4"
                                               << "0"
                                               << "20"
                                               << "" << InfoField::None;
    // Title and weeks are both wrong here; the title is checked first and gets the message and the
    // focus.
    QTest::newRow("title before weeks") << ""
                                        << "4"
                                        << "0"
                                        << "0" << badTitle << InfoField::Title;
    QTest::newRow("weeks 0") << "课表"
                             << "4"
                             << "0"
                             << "0" << badWeeks << InfoField::Weeks;
    QTest::newRow("weeks 31") << "课表"
                              << "4"
                              << "0"
                              << "31" << badWeeks << InfoField::Weeks;
    // "abc" reads as 0 through Val and falls below 1.
    QTest::newRow("weeks without a number") << "课表"
                                            << "4"
                                            << "0"
                                            << "abc" << badWeeks << InfoField::Weeks;
    QTest::newRow("weeks 30") << "课表"
                              << "4"
                              << "0"
                              << "30"
                              << "" << InfoField::None;
    // A leading blank is what Str gives a number, so a weeks entry written that way is accepted.
    QTest::newRow("weeks list entry") << "课表"
                                      << "4"
                                      << "0"
                                      << " 18"
                                      << "" << InfoField::None;
    QTest::newRow("morning 10") << "课表"
                                << "10"
                                << "0"
                                << "20"
                                << "上午的节数必须是0至9之间的整数！" << InfoField::Morning;
    QTest::newRow("morning negative") << "课表"
                                      << "-1"
                                      << "0"
                                      << "20"
                                      << "上午的节数必须是0至9之间的整数！" << InfoField::Morning;
    // Periods must be whole numbers, so 2.5 is refused even though it lies between 0 and 9.
    QTest::newRow("evening with a fraction") << "课表"
                                             << "4"
                                             << "2.5"
                                             << "20"
                                             << "晚上的节数必须是0至9之间的整数！" << InfoField::Evening;
    // Periods are checked before weeks, so a bad morning wins over the bad 99 weeks.
    QTest::newRow("periods before weeks") << "课表"
                                          << "12"
                                          << "0"
                                          << "99"
                                          << "上午的节数必须是0至9之间的整数！" << InfoField::Morning;
    // An empty box counts as 0 periods, which is allowed.
    QTest::newRow("empty period box is 0") << "课表"
                                           << ""
                                           << "0"
                                           << "20"
                                           << "" << InfoField::None;
    QTest::newRow("9 periods") << "课表"
                               << "9"
                               << "9"
                               << "20"
                               << "" << InfoField::None;
}

void tst_kcbinfo::checks()
{
    QFETCH(QString, title);
    QFETCH(QString, p1);
    QFETCH(QString, p3);
    QFETCH(QString, weeks);
    QFETCH(QString, message);
    QFETCH(InfoField, focus);
    // The afternoon is fixed at "3" in every row; only morning, evening, title and weeks vary.
    const shell::InfoCheck c = shell::checkInfo(input(title, p1, "3", p3, weeks));
    QCOMPARE(c.message, message);
    QCOMPARE(c.focus, focus);
}

void tst_kcbinfo::periodBoxRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("written"); // what OK writes back into the box
    QTest::newRow("empty") << "" << false << 0.0 << "0";
    QTest::newRow("5") << "5" << false << 5.0 << "5";
    QTest::newRow("blanks around") << " 5 " << false << 5.0 << "5";
    QTest::newRow("letters after a digit") << "3a" << true << 0.0 << "3";
    QTest::newRow("letters") << "abc" << true << 0.0 << "0";
    QTest::newRow("10") << "10" << true << 0.0 << "10";
    QTest::newRow("negative") << "-1" << true << 0.0 << "-1";
}

void tst_kcbinfo::periodBoxRule()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(double, value);
    QFETCH(QString, written);
    // -7 is never a valid result, so a value of 0 or 5 afterwards shows the rule wrote through the
    // pointer.
    double v = -7;
    const QString m = shell::periodBoxRule(text, &v);
    QCOMPARE(!m.isEmpty(), refused);
    if (refused)
        QCOMPARE(m, QStringLiteral("请输入一个合法的数字！"));
    else
        QCOMPARE(v, value);
    // periodBoxNumber is the leading number with no blank: "3a" gives "3", "abc" gives "0", " 5 "
    // gives "5", and "-1" keeps its sign.
    QCOMPARE(shell::periodBoxNumber(text), written);
}

void tst_kcbinfo::createMakesRowTablesAndState()
{
    TempProgram p;
    QString panel;
    p.st.hooks.statusPanel = [&](int n, const QString &t) {
        if (n == 1) panel = t;
    };
    // curzt starts at 2 so that the reset to 0 for a new timetable is seen.
    p.st.curzt = 2;
    // The title is trimmed to "春季课表" and " 18" gives 18 weeks.
    InfoInput in = input(QStringLiteral("  春季课表 "), "4", "3", "0", " 18");
    // With 0 evening periods the third tick of each day is stored as '0', so day7 reads "110".
    in.pattern = QStringLiteral("111").repeated(7); // evening ticks of a part without periods are dropped
    QVERIFY(shell::saveInfo(p.st, shell::InfoMode::Create, in));
    QVERIFY(p.st.kbid > 0);
    QCOMPARE(p.st.kbtitle, QStringLiteral("春季课表"));
    // A new timetable starts with curzt 0 in both the state and the row.
    QCOMPARE(p.st.curzt, 0);
    QCOMPARE(p.st.weeks, 18);
    QCOMPARE(p.st.days[7], QStringLiteral("110"));
    // All seven days have a part switched on, so ndays is 7.
    QCOMPARE(p.st.ndays, 7);
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("《春季课表》建立成功！")});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Information); // it went through: no warning
    QCOMPARE(panel, QStringLiteral("《春季课表》"));
    // The new row is read back by the kbid now in the state, which proves the state points at the
    // row just written.
    platform::DbQuery q = p.db.query(
        QStringLiteral("select title,near,js1,js2,js3,day1,day7,weeks,curzt from info where kbid=?"),
        {p.st.kbid});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("春季课表"));
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toInt(), 4);
    QCOMPARE(q.value(3).toInt(), 3);
    QCOMPARE(q.value(4).toInt(), 0);
    QCOMPARE(q.value(5).toString(), QStringLiteral("110"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("110"));
    QCOMPARE(q.value(7).toInt(), 18);
    QCOMPARE(q.value(8).toInt(), 0);
    // Both tables of the new timetable exist under the names the state gives.
    QVERIFY(shell::tableexists(p.db, p.st.cona()).value());
    QVERIFY(shell::tableexists(p.db, p.st.conb()).value());
}

void tst_kcbinfo::createFailureLeavesNothing()
{
    TempProgram p;
    const int open = p.addTimetable(QStringLiteral("旧课表"));
    // An index in the way of the new timetable's condition table makes the creation fail after the
    // info row was written.
    const int next = open + 1;
    // SQLite keeps tables and indexes in one namespace, so an index named cona<next> makes
    // creating that table fail.
    p.exec(QStringLiteral("create index cona%1 on info(title)").arg(next));
    QVERIFY(!shell::saveInfo(p.st, shell::InfoMode::Create, input(QStringLiteral("新课表"))));
    // One critical message and nothing else: the success prompt never shows.
    QCOMPARE(p.prompter.shown().size(), 1);
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("文件打开错误！")));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
    // The count is back to 1, so the info row written before the failure is rolled back.
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from info")).toInt(), 1);
    QVERIFY(tableAbsent(p.db, QStringLiteral("conb%1").arg(next)));
    // The open timetable and its title stay as they were.
    QCOMPARE(p.st.kbid, open);
    QCOMPARE(p.st.kbtitle, QStringLiteral("旧课表"));
}

void tst_kcbinfo::updateRewritesTheRowOnly()
{
    TempProgram p;
    const int id = p.addTimetable(QStringLiteral("旧名"), 4, 4, 2, 18, 1);
    testing::addLesson(p, {});
    InfoInput in = input(QStringLiteral("新名"), "5", "4", "0", "19");
    // Monday to Friday keep morning and afternoon; Saturday and Sunday are off, so ndays becomes
    // 5.
    in.pattern = QStringLiteral("110110110110110000000");
    QVERIFY(shell::saveInfo(p.st, shell::InfoMode::Properties, in));
    QVERIFY(p.prompter.shown().isEmpty()); // rewriting says nothing
    QCOMPARE(p.st.kbid, id);
    // Rewriting the properties keeps curzt, here 1, unlike creating.
    QCOMPARE(p.st.curzt, 1);
    QCOMPARE(p.st.kbtitle, QStringLiteral("新名"));
    QCOMPARE(p.st.js1, 5);
    QCOMPARE(p.st.js3, 0);
    QCOMPARE(p.st.ndays, 5);
    // The concatenation reads title 新名, js1 5, day5 "110", day6 "000", weeks 19 and curzt 1.
    QCOMPARE(p.db.scalar(QStringLiteral("select title||js1||day5||day6||weeks||curzt from info where kbid=?"),
                         {id})
                 .toString(),
             QStringLiteral("新名5110000191"));
    // The lesson added before is still in conb: properties rewrite the info row and leave the
    // tables.
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(p.st.conb())).toInt(), 1);

    // A row that has gone is reported, and the state stays.
    p.exec(QStringLiteral("delete from info"));
    // With the row gone, saving fails with a message naming the id and the state keeps the earlier
    // title.
    QVERIFY(!shell::saveInfo(p.st, shell::InfoMode::Properties, input(QStringLiteral("再改"))));
    QCOMPARE(p.prompter.last(), QStringLiteral("文件打开错误！\n课表 %1 已不在数据文件中。").arg(id));
    QCOMPARE(p.st.kbtitle, QStringLiteral("新名"));
}

void tst_kcbinfo::ndaysFollowsThePattern()
{
    TempProgram p;
    p.st.ndays = 4;
    InfoInput in = input(QStringLiteral("无课"));
    // Twenty-one zeros switch off every part of every day.
    in.pattern = QString(21, QLatin1Char('0'));
    QVERIFY(shell::saveInfo(p.st, shell::InfoMode::Create, in));
    QCOMPARE(p.st.ndays, 4); // no teaching day at all: the columns stay
    QCOMPARE(p.st.days[1], QStringLiteral("000"));
}

void tst_kcbinfo::shrinkingTheWeekTakesLessonsOut_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("periods"); // morning, afternoon, evening as typed
    QTest::addColumn<QString>("pattern");     // the day boxes, Monday morning first
    QTest::addColumn<QString>("outside");     // the lessons (by name) left outside the new week
    QTest::addColumn<int>("fixed");           // of them, fixed lessons
    QTest::addColumn<bool>("yes");            // the answer to the question
    // The base week: Monday to Friday with morning and afternoon, the weekend off; 4 and 4 periods
    // as the timetable is made.
    const QString week = QStringLiteral("110").repeated(5) + QStringLiteral("000000");
    QString fridayOff = week, thursdayAfternoonOff = week, afternoonsOff = week, saturdayOn = week;
    // Day d starts at index 3*(d-1), so 12..14 is Friday.
    fridayOff.replace(12, 3, QStringLiteral("000"));
    // Index 10 is the middle character of Thursday's 9..11, its afternoon.
    thursdayAfternoonOff.replace(10, 1, QStringLiteral("0"));
    for (int d = 0; d < 7; ++d)
        afternoonsOff[3 * d + 1] = QLatin1Char('0');
    // 15..17 is Saturday, switched on with morning and afternoon.
    saturdayOn.replace(15, 3, QStringLiteral("110"));
    for (const char *edition : {"ulvix", "odrix"}) {
        for (bool yes : {true, false}) {
            // Each row name carries the edition and the answer, so the same cases run for both
            // editions and both answers.
            auto row = [&](const char *name) {
                return &QTest::newRow(
                    qPrintable(QStringLiteral("%1: %2, %3").arg(edition, name, yes ? "Yes" : "No")));
            };
            // The periods of a day are counted from the morning on: a shorter day loses its last periods.
            *row("fewer periods in the afternoon")
                << edition << QStringList{"4", "3", "0"} << week << "周二下午 周四预排" << 1 << yes;
            *row("fewer periods in the morning")
                << edition << QStringList{"3", "4", "0"} << week << "周二下午 周四预排" << 1 << yes;
            *row("a day off") << edition << QStringList{"4", "4", "0"} << fridayOff << "周五上午" << 0 << yes;
            *row("a part of one day off")
                << edition << QStringList{"4", "4", "0"} << thursdayAfternoonOff << "周四预排" << 1 << yes;
            *row("a part of every day off")
                << edition << QStringList{"4", "4", "0"} << afternoonsOff << "周二下午 周四预排" << 1 << yes;
        }
        // A week that loses nothing the lessons use asks nothing.
        QTest::newRow(qPrintable(QStringLiteral("%1: a longer week").arg(edition)))
            << edition << QStringList{"5", "4", "2"} << saturdayOn << "" << 0 << true;
        // Neither a longer nor the same week loses a slot a placed lesson uses, so no question is
        // asked and nothing moves.
        QTest::newRow(qPrintable(QStringLiteral("%1: the same week").arg(edition)))
            << edition << QStringList{"4", "4", "0"} << week << "" << 0 << true;
    }
}

// Placed lessons in a week of four morning and four afternoon periods, Monday to Friday; the week is made
// smaller in the properties.
void tst_kcbinfo::shrinkingTheWeekTakesLessonsOut()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, periods);
    QFETCH(QString, pattern);
    QFETCH(QString, outside);
    QFETCH(int, fixed);
    QFETCH(bool, yes);
    const bool school = edition == QLatin1String("odrix");
    // The edition decides how a fixed lesson is stored and which form of the timetable is built.
    TempProgram p(true, school ? &school::odrixEdition() : &shell::ulvixEdition());
    const int id = p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
    struct Placed {
        const char *name;
        bool fixed;
        bool placed;
        int xq, jieno, js;
    };
    // jieno counts periods from the start of the day, so with 4 morning periods jieno 7 is the
    // afternoon's third; 周二下午 takes periods 7 and 8, 周四预排 period 8, 周一上午 periods 3 and 4. The
    // unplaced lesson is never counted.
    const Placed lessons[] = {{"周一上午", false, true, 1, 3, 2},
                              {"周二下午", false, true, 2, 7, 2},
                              {"周五上午", false, true, 5, 1, 1},
                              {"周四预排", true, true, 4, 8, 1},
                              {"未排", false, false, 5, 8, 2}};
    // The school marks a fixed lesson with lx 3, and the university with conaid 0.
    for (const Placed &l : lessons)
        // A fixed lesson: the university's has no condition, the school's is of type 3.
        p.exec(QStringLiteral(
                   "insert into %1 (conaid,lx,bans,lesson,js,w12,flag,xq,jieno) values (?,?,?,?,?,0,?,?,?)")
                   .arg(p.st.conb()),
               {l.fixed && !school ? 0 : 1, l.fixed && school ? 3 : 1, QStringLiteral(":1:"),
                QString::fromUtf8(l.name), l.js, l.placed ? 1 : 0, l.xq, l.jieno});
    // rowsOf joins columns with ':' and rows with a blank, as the splits and comparisons below use
    // it.
    const QString placedBefore =
        rowsOf(p, QStringLiteral("select lesson from %1 where flag=1 order by conbid").arg(p.st.conb()));
    const QString infoBefore =
        rowsOf(p, QStringLiteral("select js1,js2,js3,day1,day4,day5,day6 from info where kbid=%1").arg(id));
    // The count of placement changes must rise by exactly one when lessons are taken out and stay
    // put otherwise.
    const quint64 changesBefore = p.st.placementChanges;
    const QStringList out = outside.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // An answer is queued only when a question is expected; the cases without one check that
    // nothing was shown.
    if (!out.isEmpty())
        p.prompter.answer({yes ? platform::Prompter::AnswerYes : platform::Prompter::AnswerNo});

    // weeks keeps the default of 20; only periods and pattern vary.
    InfoInput in = input(QStringLiteral("课表"), periods.at(0), periods.at(1), periods.at(2));
    in.pattern = pattern;
    const bool saved = shell::saveInfo(p.st, shell::InfoMode::Properties, in);

    if (out.isEmpty()) {
        QVERIFY(saved);
        QVERIFY(p.prompter.shown().isEmpty());
        QCOMPARE(
            rowsOf(p, QStringLiteral("select lesson from %1 where flag=1 order by conbid").arg(p.st.conb())),
            placedBefore);
        QCOMPARE(p.st.placementChanges, changesBefore);
        return;
    }
    // One question says how many placed lessons would fall outside and what becomes of them: the ordinary
    // ones are taken out, the fixed ones, whose one place is gone, are deleted.
    QCOMPARE(p.prompter.shown().size(), 1);
    QStringList fate;
    // Traced for "fewer periods in the afternoon": 2 lessons out, 1 of them fixed, so one part
    // says 1 lesson is taken out and one says 1 fixed lesson is deleted, joined by "；".
    if (out.size() > fixed) fate << QStringLiteral("%1次课将被调出，回到未排的课中").arg(out.size() - fixed);
    if (fixed) fate << QStringLiteral("%1次预排课的位置已不存在，将被删除").arg(fixed);
    QCOMPARE(p.prompter.last(),
             QStringLiteral("有%1次已排的课将落在新的时间范围之外。保存后%2。您确定要保存吗？")
                 .arg(out.size())
                 .arg(fate.join(QStringLiteral("；"))));
    QCOMPARE(p.prompter.shown().first().buttons, platform::Prompter::YesNo);
    // saveInfo returns true only when Yes was answered.
    QCOMPARE(saved, yes);
    const QString placedNow =
        rowsOf(p, QStringLiteral("select lesson from %1 where flag=1 order by conbid").arg(p.st.conb()));
    const QString takenOut =
        rowsOf(p, QStringLiteral("select lesson from %1 where flag=0 and lesson<>'未排' order by conbid")
                      .arg(p.st.conb()));
    if (yes) {
        // Saved, and the lessons outside are back among those to place; the others stay where they were.
        QCOMPARE(p.st.js1, periods.at(0).toInt());
        QCOMPARE(p.st.js2, periods.at(1).toInt());
        QCOMPARE(rowsOf(p, QStringLiteral("select js1,js2 from info where kbid=%1").arg(id)),
                 periods.at(0) + QLatin1Char(':') + periods.at(1));
        QCOMPARE(p.db.scalar(QStringLiteral(
                                 "select day1||day2||day3||day4||day5||day6||day7 from info where kbid=?"),
                             {id})
                     .toString(),
                 pattern);
        // The ordinary lessons outside are unplaced (flag 0); the fixed one is not among them
        // because it is deleted.
        QStringList ordinary = out;
        ordinary.removeAll(QStringLiteral("周四预排"));
        QCOMPARE(takenOut, ordinary.join(QLatin1Char(' ')));
        // No fixed lesson is left behind unplaced, where no run and no hand could place it again.
        QCOMPARE(
            p.db.scalar(QStringLiteral("select count(*) from %1 where lesson='周四预排'").arg(p.st.conb()))
                .toInt(),
            out.contains(QStringLiteral("周四预排")) ? 0 : 1);
        // Every lesson placed before and not outside keeps its place and order.
        QStringList stay = placedBefore.split(QLatin1Char(' '));
        for (const QString &o : out)
            stay.removeAll(o);
        QCOMPARE(placedNow, stay.join(QLatin1Char(' ')));
        QCOMPARE(p.st.placementChanges, changesBefore + 1);
    } else {
        // No changes nothing.
        QCOMPARE(
            rowsOf(p,
                   QStringLiteral("select js1,js2,js3,day1,day4,day5,day6 from info where kbid=%1").arg(id)),
            infoBefore);
        QCOMPARE(p.st.js1, 4);
        QCOMPARE(p.st.js2, 4);
        QCOMPARE(p.st.days[5], QStringLiteral("110"));
        QCOMPARE(placedNow, placedBefore);
        // With No, the info row, the state and every placement are exactly as before.
        QCOMPARE(p.st.placementChanges, changesBefore);
    }
}

void tst_kcbinfo::temporaryTableFollowsTheWeek_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// The school's temporary table holds the official lessons and the moves of a temporary adjustment; a week
// without Friday leaves its Friday rows where no grid shows them, though no official lesson is there.
void tst_kcbinfo::temporaryTableFollowsTheWeek()
{
    QFETCH(bool, yes);
    // Only the school edition has the conc table used here.
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 2);
    p.exec(QStringLiteral("insert into %1 (conaid,lx,bans,lesson,js,w12,flag,xq,jieno) values "
                          "(1,1,':1:','周一',1,0,1,1,1)")
               .arg(p.st.conb()));
    // conc is named after the open timetable's kbid, like cona and conb.
    const QString conc = QStringLiteral("conc%1").arg(p.st.kbid);
    const QString insert =
        QStringLiteral(
            "insert into %1 (conbid,lx,bans,lesson,w12,flag,xq,jieno) values (1,1,':1:',?,0,1,?,?)")
            .arg(conc);
    // Two of the three rows are on Friday: the moved lesson at period 2 and the afternoon one at
    // period 6.
    p.exec(insert, {QStringLiteral("周一"), 1, 1});
    p.exec(insert, {QStringLiteral("调到周五"), 5, 2});
    p.exec(insert, {QStringLiteral("周五下午"), 5, 6});
    const QString before = rowsOf(p, QStringLiteral("select lesson from %1 order by concid").arg(conc));
    p.prompter.answer({yes ? platform::Prompter::AnswerYes : platform::Prompter::AnswerNo});

    InfoInput in =
        input(QStringLiteral("课表"), QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("0"));
    in.pattern = QStringLiteral("110").repeated(4) + QStringLiteral("000000000");
    // The only conb lesson is on Monday, so the question here is about conc alone.
    QCOMPARE(shell::saveInfo(p.st, shell::InfoMode::Properties, in), yes);

    // The question counts the 2 Friday rows of conc and says they will be deleted.
    QCOMPARE(p.prompter.texts(),
             QStringList{
                 QStringLiteral("临时调课表中有2节课将落在新的时间范围之外。保存后临时调课表中的这2节课将被"
                                "删除。您确定要保存吗？")});
    // Yes deletes the two Friday rows and keeps Monday's; No keeps all three and the old Friday.
    QCOMPARE(rowsOf(p, QStringLiteral("select lesson from %1 order by concid").arg(conc)),
             yes ? QStringLiteral("周一") : before);
    QCOMPARE(p.st.days[5], yes ? QStringLiteral("000") : QStringLiteral("110"));
}

void tst_kcbinfo::statisticsBeforeDecomposition()
{
    TempProgram p;
    // The default timetable has not yet been decomposed, so the text counts conditions by type
    // instead of lessons.
    p.addTimetable();
    const QString empty =
        lines({"", "  尚未排课，条件分解前各类条件如下：", "  ==================================", "  ",
               "    讲授课共0条。", "  ", "    实操课共0条。", "  ", "    体育课共0条。", "  ",
               "  ==================================", "  合计：0条", "    "});
    // With no conditions each type reads 0 and the total is 0.
    QCOMPARE(shell::setinfo(p.st).value(), empty);
    testing::ConditionRow r;
    // lx 1 is counted as 讲授课 and lx 3 as 体育课; the total is 3, not 4, because lx 7 adds to no type.
    testing::addCondition(p, r);
    testing::addCondition(p, r);
    r.lx = 3;
    testing::addCondition(p, r);
    r.lx = 7; // counted nowhere
    testing::addCondition(p, r);
    const QString text = shell::setinfo(p.st).value();
    QVERIFY(text.contains(QStringLiteral("\r\n    讲授课共2条。\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\n    实操课共0条。\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\n    体育课共1条。\r\n")));
    QVERIFY(text.endsWith(QStringLiteral("\r\n  合计：3条\r\n    ")));
}

// Right after a run the statistics read every lesson: once, in the table's order, with no sort of the
// whole table first.
void tst_kcbinfo::statisticsReadEveryLessonOnceUnsorted()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 2);
    // The four lessons are of types 3, 1, 2 and 1; only the type-2 one is left unplaced.
    for (const int lx : {3, 1, 2, 1}) {
        testing::LessonRow l;
        l.lx = lx;
        l.flag = lx != 2;
        testing::addLesson(p, l);
    }
    // The counter watches the statements run on conb, so one read and no sort are checked.
    const testing::StatementCount count(p.db, p.st.conb());
    const QString text = shell::setinfo(p.st).value();
    QVERIFY(text.contains(
        QStringLiteral("\r\n    讲授课：共2次课，计4课时；\r\n      成功：共2次课，计4课时；")));
    // Each lesson has 2 periods: 6 of 8 periods are placed, which gives 75.00%.
    QVERIFY(text.endsWith(QStringLiteral("成功率：75.00%")));
    QCOMPARE(count.statements(), 1);
    QCOMPARE(count.sorts(), 0);
}

void tst_kcbinfo::statisticsGiveTurnsWhileTheyRead()
{
    // Right after a run the table is at its largest: the run's window keeps its turns while it is counted.
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 2);
    // 2100 inserts in one transaction keep the setup fast; the statistics see all of them only
    // after commit.
    QVERIFY(p.db.begin());
    for (int i = 0; i < 2100; ++i) {
        testing::LessonRow l;
        l.flag = i % 2 == 0;
        testing::addLesson(p, l);
    }
    QVERIFY(p.db.commit());
    int turns = 0;
    // The callback is the turn handed back to the window; 2100 rows give exactly two turns.
    const QString text = shell::setinfo(p.st, [&] { ++turns; }).value();
    QCOMPARE(turns, 2);
    // Every other lesson is placed: 1050 of 2100 lessons, 2100 of 4200 periods.
    QVERIFY(text.contains(
        QStringLiteral("    讲授课：共2100次课，计4200课时；\r\n      成功：共1050次课，计2100课时；")));
}

void tst_kcbinfo::statisticsAfterDecomposition_data()
{
    QTest::addColumn<int>("curzt");
    QTest::addColumn<int>("lectures");       // lessons of 2 periods, type 1
    QTest::addColumn<int>("placedLectures"); // of them placed
    QTest::addColumn<QString>("rate");
    // With no periods at all the rate is "0%" without decimals; with periods but none placed it is
    // "0.00%".
    QTest::newRow("no lessons") << 1 << 0 << 0 << "0%";
    QTest::newRow("none placed") << 1 << 3 << 0 << "0.00%";
    QTest::newRow("35 of 40 periods") << 2 << 0 << 0 << "87.50%";
}

void tst_kcbinfo::statisticsAfterDecomposition()
{
    QFETCH(int, curzt);
    QFETCH(int, lectures);
    QFETCH(int, placedLectures);
    QFETCH(QString, rate);
    TempProgram p;
    // curzt 1 gives the heading for not yet run and 2 the heading for a run.
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, curzt);
    for (int i = 0; i < lectures; ++i) {
        testing::LessonRow l;
        l.flag = i < placedLectures;
        testing::addLesson(p, l);
    }
    if (rate == QLatin1String("87.50%")) {
        // 40 periods, 35 placed; the fixed lesson counts under its type, a row of no type counts nowhere.
        auto lesson = [&](int conaid, int lx, int js, bool flag) {
            testing::LessonRow l;
            l.conaid = conaid;
            l.lx = lx;
            l.js = js;
            l.flag = flag;
            testing::addLesson(p, l);
        };
        // Traced: type 2 gives 30 + 5 = 35 periods, 30 placed; type 3 gives 5, all placed; the
        // type-0 row's 9 periods go nowhere. So 40 periods, 35 placed, and 35 / 40 = 87.50%.
        lesson(1, 2, 30, true);
        lesson(1, 2, 5, false);
        lesson(0, 3, 5, true);
        lesson(2, 0, 9, true);
    }
    const QString text = shell::setinfo(p.st).value();
    QVERIFY(text.startsWith(QStringLiteral("\r\n") +
                            (curzt == 1 ? QStringLiteral("  尚未排课，课程条件统计如下：")
                                        : QStringLiteral("  已排过课，课程条件统计如下："))));
    QVERIFY(text.endsWith(QStringLiteral("\r\n    \r\n  \r\n  成功率：") + rate));
    if (rate == QLatin1String("87.50%")) {
        QCOMPARE(text, lines({"", "  已排过课，课程条件统计如下：", "  =============================", "    ",
                              "    讲授课：共0次课，计0课时；", "      成功：共0次课，计0课时；", "  ",
                              "    实操课：共2次课，计35课时；", "      成功：共1次课，计30课时；", "  ",
                              "    体育课：共1次课，计5课时；", "      成功：共1次课，计5课时；", "  ",
                              "  =============================", "  合计：3次课，共40课时；",
                              "  成功：2次课，共35课时。", "    ", "  ", "  成功率：87.50%"}));
    } else if (lectures > 0) {
        QVERIFY(text.contains(
            QStringLiteral("    讲授课：共3次课，计6课时；\r\n      成功：共0次课，计0课时；")));
        // None of the 3 lectures is placed, so the success line reads 0 lessons and 0 periods.
        QVERIFY(text.contains(QStringLiteral("  成功：0次课，共0课时。")));
    }
}

void tst_kcbinfo::conditionsLeftWithoutASlot_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("friday");         // Friday's pattern in the new week
    QTest::addColumn<QStringList>("conditions"); // "classes course times"
    QTest::addColumn<bool>("placedOnFriday");    // a lesson placed on Friday morning
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question"); // empty: none asked
    const QString ask = QStringLiteral("您确定要保存吗？");
    // Restricted to: Friday only; Monday or Friday; Saturday, off before; not at Monday to Thursday; none.
    const QStringList mixed = {"一班 语文 AL1L2", "二班 数学 AH1L1", "四班 英语 AM1",
                               "三班 体育 BH1H2H3H4H5H6H7H8I1I2I3I4I5I6I7I8J1J2J3J4J5J6J7J8K1K2K3K4K5K6K7K8",
                               "五班 美术 C"};
    // Seven conditions all restricted to Friday; the question names only the first five and ends
    // with 等.
    QStringList sevenOnFriday;
    for (int i = 1; i <= 7; ++i)
        sevenOnFriday << QStringLiteral("%1班 语文 AL%1").arg(i);
    for (const char *edition : {"ulvix", "odrix"}) {
        auto row = [&](const char *name) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(edition, name)));
        };
        *row("Friday taken out, beside a placed lesson") << edition << "000" << mixed << true << true
                                                         << "有1次已排的课将落在新的时间范围之外，有2个排课条"
                                                            "件限定的时间将全部落在新的时间范围之外。保存后"
                                                            "1次课将被调出，回到未排的课中；这2个条件（一班《"
                                                            "语文》、三班《体育》）的课将无处可排，除非修改"
                                                            "其限定时间。" +
                                                                ask;
        *row("only Friday morning left, no lesson placed")
            << edition << "100" << QStringList{"一班 语文 AL5L6", "二班 数学 AL4L5"} << false << false
            << "有1个排课条件限定的时间将全部落在新的时间范围之外。保存后这1个条件（一班《语文》）的课将无处"
               "可排，"
               "除非修改其限定时间。" +
                   ask;
        *row("seven named five and more")
            << edition << "000" << sevenOnFriday << false << true
            << "有7个排课条件限定的时间将全部落在新的时间范围之外。保存后这7个条件（"
               "1班《语文》、2班《语文》、3班《语文》、4班《语文》、5班《语文》等）"
               "的课将无处可排，除非修改其限定时间。" +
                   ask;
        *row("every restriction keeps a slot")
            << edition << "100" << QStringList{"一班 语文 AL1L5"} << false << true << QString();
    }
}

// Conditions restricted only to slots the smaller week no longer has are named in the question, beside the
// lessons it takes out; they stay as they are either way.
void tst_kcbinfo::conditionsLeftWithoutASlot()
{
    QFETCH(QString, edition);
    QFETCH(QString, friday);
    QFETCH(QStringList, conditions);
    QFETCH(bool, placedOnFriday);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    // Each row runs once per edition; both must give the same question.
    TempProgram p(true, edition == QLatin1String("odrix") ? &school::odrixEdition() : &shell::ulvixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
    for (const QString &c : conditions) {
        const QStringList f = c.split(QLatin1Char(' '));
        // Each condition holds class, course and its time restriction in times.
        p.exec(QStringLiteral("insert into %1 (lx,bans,banc,lesson,times) values (1,':1:',?,?,?)")
                   .arg(p.st.cona()),
               {f.at(0), f.at(1), f.at(2)});
    }
    // The placed Friday lesson adds the taken-out clause to the question, ahead of the conditions.
    if (placedOnFriday)
        p.exec(QStringLiteral("insert into %1 (conaid,lx,bans,lesson,js,w12,flag,xq,jieno) values "
                              "(1,1,':1:','周五',1,0,1,5,1)")
                   .arg(p.st.conb()));
    const QString before =
        rowsOf(p, QStringLiteral("select banc,lesson,times from %1 order by conaid").arg(p.st.cona()));
    const quint64 changesBefore = p.st.placementChanges;
    // When no question is expected no answer is queued, and saving goes through.
    if (!question.isEmpty())
        p.prompter.answer({yes ? platform::Prompter::AnswerYes : platform::Prompter::AnswerNo});

    InfoInput in = input(QStringLiteral("课表"), QStringLiteral("4"), QStringLiteral("4"));
    // Monday to Thursday stay "110"; Friday takes the row's pattern; the weekend stays off.
    in.pattern = QStringLiteral("110").repeated(4) + friday + QStringLiteral("000000");
    QCOMPARE(shell::saveInfo(p.st, shell::InfoMode::Properties, in), yes);

    // Conditions that still have a slot, such as 二班 数学 with its Monday, are left out of the
    // question.
    QCOMPARE(p.prompter.texts(), question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(p.st.days[5], yes ? friday : QStringLiteral("110"));
    QCOMPARE(rowsOf(p, QStringLiteral("select banc,lesson,times from %1 order by conaid").arg(p.st.cona())),
             before);
    // Only a lesson actually taken out counts as a placement change.
    QCOMPARE(p.st.placementChanges, changesBefore + (yes && placedOnFriday ? 1 : 0));
}

void tst_kcbinfo::lessonPlacedElsewhereWhileAsked_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("ulvix") << "ulvix";
    QTest::newRow("odrix") << "odrix";
}

// While the question about the lessons outside the smaller week is open, another program on the same data
// file places a lesson on the day being switched off: Yes takes that one out too, so that no placed lesson
// is left where no grid shows it.
void tst_kcbinfo::lessonPlacedElsewhereWhileAsked()
{
    QFETCH(QString, edition);
    TempProgram p(true, edition == QLatin1String("odrix") ? &school::odrixEdition() : &shell::ulvixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
    const QString insert =
        QStringLiteral(
            "insert into %1 (conaid,lx,bans,lesson,js,w12,flag,xq,jieno) values (1,1,':1:',?,1,0,?,5,?)")
            .arg(p.st.conb());
    p.exec(insert, {QStringLiteral("周五上午"), 1, 1});
    p.exec(insert, {QStringLiteral("周五下午"), 0, 6});
    // A second connection on the same file stands for the other program.
    platform::Db other;
    QVERIFY(other.open(p.db.path()).ok());
    // The answer runs while the question is open: it places the Friday afternoon lesson, then
    // answers Yes.
    p.prompter.answerBy([&](const QString &) {
        other.exec(QStringLiteral("update %1 set flag=1 where lesson='周五下午'").arg(p.st.conb()));
        return platform::Prompter::AnswerYes;
    });

    InfoInput in =
        input(QStringLiteral("课表"), QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("0"));
    in.pattern = QStringLiteral("110").repeated(4) + QStringLiteral("000000000");
    QVERIFY(shell::saveInfo(p.st, shell::InfoMode::Properties, in));

    // The question counted the one lesson placed when it was asked; both are out now.
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("有1次已排的课")));
    // Both Friday lessons are unplaced after Yes, though the question counted only one; rowsOf
    // gives an empty string when no row matches.
    QCOMPARE(rowsOf(p, QStringLiteral("select lesson from %1 where flag=1").arg(p.st.conb())), QString());
}

QTEST_GUILESS_MAIN(tst_kcbinfo)
#include "tst_kcbinfo.moc"
