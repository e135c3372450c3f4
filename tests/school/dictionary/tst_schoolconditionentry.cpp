// School condition entry without its window: the period tree, the checks in their order with the codes they
// leave, and the saving of added conditions, a changed condition and a changed lesson.
#include <QtTest>

#include "conditions/djcodes.h"
#include "school/dictionary/schooldj.h"
#include "school/engine/schoolsplit.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/idlist.h"
#include "shell/slotcode.h"
#include "shell/weekshape.h"
#include "support/clashaudit.h"
#include "support/tempprogram.h"

using conditions::nameidItem;
using school::DjFocus;
using school::DjInput;
using school::DjValues;
using testing::TempProgram;

namespace
{
// Input that passes every check: one class, a course at index 0, a teacher, and "22" in the first
// pattern field with the others blank; each case of checks() breaks one part of it.
DjInput valid()
{
    DjInput in;
    in.classItems = {nameidItem(QStringLiteral("一班"), 1)};
    in.courseIndex = 0;
    in.courseItem = nameidItem(QStringLiteral("语文"), 4);
    in.teacherItem = nameidItem(QStringLiteral("张三"), 7);
    // Each pattern field is seven characters with '_' for an empty place; codes() shows "22_____"
    // kept as "22" and an all-'_' field saved as a single space.
    in.patternText[0] = QStringLiteral("22_____");
    in.patternText[1] = QStringLiteral("_______");
    in.patternText[2] = QStringLiteral("_______");
    // In checks(), mode 1 confines the lesson to the ticked periods, so too few of them fail, and
    // mode 2 excludes them.
    in.timeMode = 0;
    return in;
}

// A lesson of class ban placed on Monday at period jieno, one period long: a fixed one (lx 3, of no
// condition) or an ordinary one.
int placedLesson(TempProgram &p, int lx, int ban, int jsid, int w12, int roomid, int jieno)
{
    // Bound in order: a fixed lesson (lx 3) gets conaid 0 and any other conaid 1; the class id
    // becomes bans ':ban:', and each lesson is one period long, flag 1, on day 1.
    p.exec(QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                          "times,flag,roomid,room,xq,jieno) values (?,?,?,'班',4,'课',?,'师',1,?,'A','',"
                          "'C',1,?,'',1,?)")
               .arg(p.st.conb()),
           {lx == 3 ? 0 : 1, lx, QStringLiteral(":%1:").arg(ban), jsid, w12, roomid, jieno});
    // The new conbid, which callers pass to djChange and use to read the row back.
    return int(p.db.lastInsertId());
}

// periodKeys(2) gives AHH, H1, H2: the Monday-morning node key followed by the keys of periods 1
// and 2.
QStringList periodKeys(int n)
{
    QStringList keys{QStringLiteral("AHH")};
    for (int i = 1; i <= n; ++i)
        keys << QStringLiteral("H%1").arg(i);
    return keys;
}
} // namespace

class tst_schoolconditionentry : public QObject
{
    Q_OBJECT
  private slots:
    void timeTree_data();
    void timeTree();
    void checks_data();
    void checks();
    void codes();
    void entries();
    void addStopsAtDuplicate();
    void addStopsWhenDecompositionFails();
    void addNothingIsRefused();
    void changeLessonAndCondition();
    void changePlacedLesson_data();
    void changePlacedLesson();
    void changePlacedLessonLength_data();
    void changePlacedLessonLength();
};

void tst_schoolconditionentry::timeTree_data()
{
    // monday holds the day's three part flags, morning, afternoon, evening; with 4, 4 and 2
    // periods set in timeTree, the parts hold periods 1–4, 5–8 and 9–10, period 10 keyed HA.
    QTest::addColumn<QString>("monday");
    QTest::addColumn<QString>("nodes");
    QTest::newRow("morning and evening")
        << "101"
        << "AHH 星期一上午|H1 第1节|H2 第2节|H3 第3节|H4 第4节|AHJ       晚上|H9 第9节|HA 第10节";
    // With the morning off, the day's name moves to the first part taught, the afternoon, and the
    // evening label stays padded.
    QTest::newRow("afternoon first")
        << "011"
        << "AHI 星期一下午|H5 第5节|H6 第6节|H7 第7节|H8 第8节|AHJ       晚上|H9 第9节|HA 第10节";
    // A day with no part taught gives no nodes at all.
    QTest::newRow("not taught") << "000"
                                << "";
}

void tst_schoolconditionentry::timeTree()
{
    QFETCH(QString, monday);
    QFETCH(QString, nodes);
    shell::WeekShape week;
    week.js1 = 4;
    week.js2 = 4;
    week.js3 = 2;
    week.days[1] = monday;
    // The other six days are switched off so all nodes come from Monday.
    for (int d = 2; d <= 7; ++d)
        week.days[d] = QStringLiteral("000");
    QStringList got;
    for (const shell::TimeNode &n : shell::timeNodes(week))
        got << n.key + QLatin1Char(' ') + n.text;
    QCOMPARE(got.join(QLatin1Char('|')), nodes);
}

void tst_schoolconditionentry::checks_data()
{
    // variant picks one change to valid() in the switch of checks(); message is the line expected,
    // and focus the field checkenter returns, None when accepted.
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::newRow("combined one class") << 0 << "合班上课至少要选择两个班！" << int(DjFocus::Classes);
    QTest::newRow("no course") << 1 << "必须选择排课的课程名！" << int(DjFocus::Course);
    QTest::newRow("lesson two digits")
        << 2 << "分解后的条件，课时分布只能录入一个字符！" << int(DjFocus::Pattern1);
    QTest::newRow("lesson two fields")
        << 3 << "分解后的条件，课时分布只能录入一个字符！" << int(DjFocus::Pattern1);
    QTest::newRow("no pattern") << 4 << "课时分布一定要输入！" << int(DjFocus::Pattern1);
    QTest::newRow("no special room") << 5 << "请选定要限定的专用室!" << int(DjFocus::Rooms);
    // The rooms code is limited to 250 characters: 251 is refused, 250 passes whole.
    QTest::newRow("room code 251") << 6 << "限定专用室数量太多！" << int(DjFocus::Rooms);
    QTest::newRow("room code 250") << 7 << "" << int(DjFocus::None);
    // valid()'s "22" is two lessons of two periods, four in all; variants 8 and 9 add one period
    // in each other field for six, then tick five or six periods.
    QTest::newRow("five periods for six")
        << 8 << "您限定的上课节数不足以容纳所有的课时!" << int(DjFocus::TimeTree);
    QTest::newRow("six periods for six") << 9 << "" << int(DjFocus::None);
    QTest::newRow("not at never counts") << 10 << "" << int(DjFocus::None);
    QTest::newRow("only at with none ticked") << 11 << "" << int(DjFocus::None);
}

void tst_schoolconditionentry::checks()
{
    QFETCH(int, variant);
    QFETCH(QString, message);
    QFETCH(int, focus);
    DjInput in = valid();
    // A room list whose code "B:" + ids is n characters long.
    auto rooms = [&in](int length) {
        in.ownRoom = false;
        int used = 2;
        int id = 1000;
        while (used + 5 <= length) {
            in.roomItems << nameidItem(QStringLiteral("室"), id++);
            used += 5;
        }
        in.roomItems << nameidItem(QStringLiteral("室"),
                                   QString(length - used - 1, QLatin1Char('9')).toLongLong());
    };
    switch (variant) {
    case 0:
        in.combined = true;
        break;
    case 1:
        in.courseIndex = -1;
        break;
    // Mode 3 changes one decomposed lesson, so the two digits of "22" are refused.
    case 2:
        in.djmode = 3;
        break;
    // Also refused in mode 3: one digit in each of two fields.
    case 3:
        in.djmode = 3;
        in.patternText[0] = QStringLiteral("2______");
        in.patternText[1] = QStringLiteral("1______");
        break;
    case 4:
        in.patternText[0] = QStringLiteral("_______");
        break;
    case 5:
        in.ownRoom = false;
        break;
    case 6:
        rooms(251);
        break;
    case 7:
        rooms(250);
        break;
    case 8:
    case 9:
        // One more period in each of the other fields brings the total to six.
        in.patternText[1] = in.patternText[2] = QStringLiteral("1______");
        in.timeMode = 1;
        in.timeTicked = periodKeys(variant == 8 ? 5 : 6);
        break;
    case 10:
        in.timeMode = 2;
        in.timeTicked = periodKeys(1);
        break;
    case 11:
        // Only the morning node is ticked, no period; it is accepted and the times code comes out
        // C.
        in.timeMode = 1;
        in.timeTicked = {QStringLiteral("AHH")};
        break;
    }
    testing::ScriptedPrompter prompter;
    DjValues v;
    // checkenter fills v with the codes it derives and returns the field to focus; the prompter
    // records the one message shown.
    QCOMPARE(int(school::checkenter(in, v, prompter)), focus);
    QCOMPARE(prompter.last(), message);
    if (variant == 7) QCOMPARE(v.roomsCode.size(), 250);
    if (variant == 11) QCOMPARE(v.timesCode, QStringLiteral("C"));
}

void tst_schoolconditionentry::codes()
{
    DjInput in = valid();
    in.ownRoom = false;
    // Room ids 3 and 7, and mode 2 with the morning node and periods 1 and 2 ticked, give the
    // codes checked below.
    in.roomItems = {nameidItem(QStringLiteral("实验室"), 3), nameidItem(QStringLiteral("机房"), 7)};
    in.timeMode = 2;
    in.timeTicked = {QStringLiteral("AHH"), QStringLiteral("H1"), QStringLiteral("H2")};
    testing::ScriptedPrompter prompter;
    DjValues v;
    QCOMPARE(school::checkenter(in, v, prompter), DjFocus::None);
    QCOMPARE(v.roomsCode, QStringLiteral("B:3:7:"));
    QCOMPARE(v.roomText, QStringLiteral("限定在：实验室、机房"));
    // Only period keys enter the times code after B; the ticked AHH adds nothing.
    QCOMPARE(v.timesCode, QStringLiteral("BH1H2"));
    QCOMPARE(v.pattern[0], QStringLiteral("22"));
    QCOMPARE(v.pattern[1], QStringLiteral(" "));
    // With ownRoom set, the room list still present is ignored and the own-room code and text
    // replace it; the second call refills v.
    in.ownRoom = true;
    QCOMPARE(school::checkenter(in, v, prompter), DjFocus::None);
    QCOMPARE(v.roomsCode, QStringLiteral("A"));
    QCOMPARE(v.roomText, QStringLiteral("<使用本班课室>"));
}

void tst_schoolconditionentry::entries()
{
    DjInput in = valid();
    in.classItems = {nameidItem(QStringLiteral("一班"), 1), nameidItem(QStringLiteral("二班"), 2),
                     nameidItem(QStringLiteral("三班"), 3)};
    // Separate entries: one per class, each with its own id and name.
    QList<school::DjEntry> e = school::djEntries(in);
    QCOMPARE(e.size(), 3);
    QCOMPARE(e.at(1).bans, QStringLiteral(":2:"));
    QCOMPARE(e.at(1).banc, QStringLiteral("二班"));
    // Combined: one entry whose ids and names join in the order given.
    in.combined = true;
    e = school::djEntries(in);
    QCOMPARE(e.size(), 1);
    QCOMPARE(e.at(0).bans, QStringLiteral(":1:2:3:"));
    QCOMPARE(e.at(0).banc, QStringLiteral("一班、二班、三班"));
    // Names wider than 250 bytes are cut to their first 125 characters; 250 bytes stay whole.
    const QString wide(25, QChar(0x73ED)); // 50 bytes
    in.classItems.clear();
    for (int i = 1; i <= 4; ++i)
        in.classItems << nameidItem(wide, i);
    in.classItems << nameidItem(QString(21, QChar(0x73ED)), 5);
    // Four names of 25 and one of 21 make 121 characters plus 4 separators, 125 characters or 250
    // bytes, so nothing is cut.
    QCOMPARE(school::djEntries(in).at(0).banc.size(), 4 * 25 + 21 + 4);
    QVERIFY(school::djEntries(in).at(0).banc.endsWith(QStringLiteral("、") + QString(21, QChar(0x73ED))));
    // One more character makes 126 characters, 252 bytes, so the joined text is cut to its first
    // 125 characters.
    in.classItems.last() = nameidItem(QString(22, QChar(0x73ED)), 5);
    QCOMPARE(school::djEntries(in).at(0).banc,
             (QStringList(4, wide) << QString(22, QChar(0x73ED))).join(QStringLiteral("、")).left(125));
}

void tst_schoolconditionentry::addStopsAtDuplicate()
{
    // An existing condition for class 2 and course 4 makes class 2 the duplicate among classes 1,
    // 2 and 3 added separately.
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, 1);
    p.exec(QStringLiteral(
               "insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,times)"
               " values (1,':2:','二班',4,'语文',0,'','2',' ',' ','A','<使用本班课室>','C')")
               .arg(p.st.cona()));
    DjInput in = valid();
    in.classItems = {nameidItem(QStringLiteral("一班"), 1), nameidItem(QStringLiteral("二班"), 2),
                     nameidItem(QStringLiteral("三班"), 3)};
    // The row saved for "<无>" has jsid 0 and an empty teacher, while the appended list column
    // still shows the text.
    in.teacherItem = QStringLiteral("<无>");
    DjValues v;
    QCOMPARE(school::checkenter(in, v, p.prompter), DjFocus::None);
    QList<int> appended, split;
    // Each class is saved, appended and split before the next; the add stops at class 2, so only
    // class 1 went through, as conaid 2, and class 3 was not tried.
    const bool ok = school::djAdd(
        p.st, in, v,
        [&](int conaid, const QString &, const QStringList &cols) {
            appended << conaid;
            QCOMPARE(cols.at(1), QStringLiteral("<无>"));
        },
        [&](shell::AppState &, int conaid) {
            split << conaid;
            return true;
        });
    QVERIFY(!ok);
    QCOMPARE(p.prompter.last(), QStringLiteral("此班别的该门课程条件已经登记过，不能重新登记！"));
    QCOMPARE(appended, QList<int>{2});
    QCOMPARE(split, QList<int>{2});
    // The condition given above plus class 1's new one; nothing for classes 2 and 3.
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(p.st.cona())).toInt(), 2);
    QCOMPARE(p.db.scalar(QStringLiteral("select jsid from %1 where conaid=2").arg(p.st.cona())).toInt(), 0);
    QCOMPARE(p.db.scalar(QStringLiteral("select teacher from %1 where conaid=2").arg(p.st.cona())).toString(),
             QString());
    // A blank pattern field is stored as a single space.
    QCOMPARE(p.db.scalar(QStringLiteral("select jspw1 from %1 where conaid=2").arg(p.st.cona())).toString(),
             QStringLiteral(" "));

    // Before decomposition nothing is decomposed, and every entry saved is said once.
    p.st.curzt = 0;
    // With curzt 0, djAdd leaves the split callback uncalled, so split stays {2}; a null append
    // callback is accepted.
    in.classItems = {nameidItem(QStringLiteral("四班"), 4)};
    QVERIFY(school::djAdd(p.st, in, v, nullptr, [&](shell::AppState &, int c) {
        split << c;
        return true;
    }));
    QCOMPARE(split, QList<int>{2});
    QCOMPARE(p.prompter.last(), QStringLiteral("增加条件成功！"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Information);
}

void tst_schoolconditionentry::addStopsWhenDecompositionFails()
{
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, 2);
    // The lessons of the second class cannot be written.
    p.exec(QStringLiteral("create trigger nolessons before insert on %1 when new.bans=':2:' begin "
                          "select raise(abort,'lessons refused'); end")
               .arg(p.st.conb()));
    DjInput in = valid();
    in.classItems = {nameidItem(QStringLiteral("一班"), 1), nameidItem(QStringLiteral("二班"), 2),
                     nameidItem(QStringLiteral("三班"), 3)};
    DjValues v;
    QCOMPARE(school::checkenter(in, v, p.prompter), DjFocus::None);
    QList<int> appended;
    const bool ok = school::djAdd(
        p.st, in, v, [&](int conaid, const QString &, const QStringList &) { appended << conaid; },
        [](shell::AppState &st, int conaid) { return school::splitcona(st, conaid); });
    QVERIFY(!ok);
    // One message, the database's reason; no word of success.
    QCOMPARE(p.prompter.texts().size(), 1);
    QVERIFY(p.prompter.last().contains(QStringLiteral("lessons refused")));
    // The first class keeps its condition and lessons; the second left nothing behind, the third was not
    // reached.
    QCOMPARE(appended, QList<int>{1});
    QCOMPARE(p.db.scalar(QStringLiteral("select group_concat(bans) from %1").arg(p.st.cona())).toString(),
             QStringLiteral(":1:"));
    // Two lessons for class 1, one for each "2" of its pattern "22".
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1 where conaid=1").arg(p.st.conb())).toInt(),
             2);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1 where conaid<>1").arg(p.st.conb())).toInt(),
             0);
    QCOMPARE(p.st.curzt, 2);
}

void tst_schoolconditionentry::addNothingIsRefused()
{
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable();
    // With no class chosen checkenter accepts, so djAdd is the one that must refuse, and without a
    // success message.
    DjInput in = valid();
    in.classItems.clear();
    DjValues v;
    QCOMPARE(school::checkenter(in, v, p.prompter), DjFocus::None);
    QVERIFY(!school::djAdd(p.st, in, v, nullptr, nullptr));
    QVERIFY(p.prompter.last() != QStringLiteral("增加条件成功！"));
}

void tst_schoolconditionentry::changeLessonAndCondition()
{
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, 1);
    // A placed lesson, conbid 1, one period long every week at Monday period 1, flag 1.
    p.exec(QStringLiteral(
               "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,xq,"
               "jieno) values (1,1,':1:','一班',4,'语文',7,'张三',1,0,'A','<使用本班课室>','C',1,1,1)")
               .arg(p.st.conb()));
    DjInput in = valid();
    in.djmode = 3;
    in.patternText[0] = QStringLiteral("_______");
    // A "2" in the second field makes it two periods long in odd weeks: js 2, w12 1, with flag
    // kept at 1.
    in.patternText[1] = QStringLiteral("2______");
    DjValues v;
    QCOMPARE(school::checkenter(in, v, p.prompter), DjFocus::None);
    QVERIFY(school::djChange(p.st, 1, in, v));
    QCOMPARE(p.prompter.last(), QStringLiteral("修改成功！"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Information);
    QCOMPARE(p.db.scalar(QStringLiteral("select js from %1").arg(p.st.conb())).toInt(), 2);
    QCOMPARE(p.db.scalar(QStringLiteral("select w12 from %1").arg(p.st.conb())).toInt(), 1);
    QCOMPARE(p.db.scalar(QStringLiteral("select flag from %1").arg(p.st.conb())).toInt(), 1);
    // Column 3 names the week field, "单周" for field 1, and column 2 the length; a first-field
    // lesson leaves two spaces in column 3.
    QCOMPARE(school::djLessonColumns(in, v).at(3), QStringLiteral("单周"));
    QCOMPARE(school::djLessonColumns(in, v).at(2), QStringLiteral("2"));
    in.patternText[1] = QStringLiteral("_______");
    in.patternText[0] = QStringLiteral("1______");
    QCOMPARE(school::djLessonColumns(in, v).at(3), QStringLiteral("  "));

    // A row that went away is not reported as changed.
    QVERIFY(!school::djChange(p.st, 99, in, v));
    QCOMPARE(p.prompter.last(), QStringLiteral("要修改的记录已不存在。"));

    // A condition gets its classes and patterns.
    p.exec(QStringLiteral(
               "insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,times)"
               " values (1,':1:','一班',4,'语文',7,'张三','2',' ',' ','A','<使用本班课室>','C')")
               .arg(p.st.cona()));
    in = valid();
    // Mode 2 changes condition row 1; the added class joins that same row as ':1:2:' with both
    // names, and "22" goes to jspw.
    in.djmode = 2;
    in.classItems << nameidItem(QStringLiteral("二班"), 2);
    QCOMPARE(school::checkenter(in, v, p.prompter), DjFocus::None);
    QVERIFY(school::djChange(p.st, 1, in, v));
    QCOMPARE(
        p.db.scalar(QStringLiteral("select bans||'|'||banc||'|'||jspw from %1").arg(p.st.cona())).toString(),
        QStringLiteral(":1:2:|一班、二班|22"));
}

// A placed lesson (a fixed one opens for change from its "P" item; an ordinary one reaches the save from a
// list drawn before it was placed) keeps its place through a change: the change is tested where it stands,
// the lesson itself left out, and one that would double-book it writes nothing.
void tst_schoolconditionentry::changePlacedLesson_data()
{
    QTest::addColumn<int>("lx");
    QTest::addColumn<QList<int>>("classes");
    QTest::addColumn<int>("teacher");
    QTest::addColumn<int>("field"); // 0 every week, 1 odd, 2 even weeks
    QTest::addColumn<int>("js");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("message");
    const QString teacherBusy = QStringLiteral("在此时间段内，教师还有其他的课在上！");
    const QString classBusy = QStringLiteral("在此时间段内，上课的班冲突！");
    const QString roomBusy =
        QStringLiteral("此专用课室此位置已无足够的空间来排这连续的1节课，您愿意压缩节数吗？");
    const QString done = QStringLiteral("修改成功！");
    // The lesson stands at Monday period 2 in even weeks; teacher 8 teaches every week at that
    // period, so moving it to teacher 8 clashes for a fixed and an ordinary lesson alike.
    QTest::newRow("teacher busy") << 3 << QList<int>{1} << 8 << 2 << 1 << false << teacherBusy;
    QTest::newRow("ordinary lesson, teacher busy")
        << 1 << QList<int>{1} << 8 << 2 << 1 << false << teacherBusy;
    // Teacher 10 teaches there only in odd weeks and the lesson stays in even weeks, so nothing
    // clashes.
    QTest::newRow("teacher busy in odd weeks only") << 3 << QList<int>{1} << 10 << 2 << 1 << false << done;
    // Class 2 is busy every week at period 2.
    QTest::newRow("class added is busy") << 3 << QList<int>{1, 2} << 7 << 2 << 1 << false << classBusy;
    // Two periods reach period 3, where class 1 already has a lesson.
    QTest::newRow("longer into the next lesson") << 3 << QList<int>{1} << 7 << 2 << 2 << false << classBusy;
    // Every week overlaps the odd-week use of special room 5, so the room question comes; No
    // refuses the change, Yes writes it.
    QTest::newRow("every week, room taken, No") << 3 << QList<int>{1} << 7 << 0 << 1 << false << roomBusy;
    QTest::newRow("every week, room taken, Yes") << 3 << QList<int>{1} << 7 << 0 << 1 << true << done;
    // Teacher 11 has no lesson at all.
    QTest::newRow("teacher free") << 3 << QList<int>{1} << 11 << 2 << 1 << false << done;
}

void tst_schoolconditionentry::changePlacedLesson()
{
    QFETCH(int, lx);
    QFETCH(QList<int>, classes);
    QFETCH(int, teacher);
    QFETCH(int, field);
    QFETCH(int, js);
    QFETCH(bool, yes);
    QFETCH(QString, message);
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, 2);
    // The lesson changed: class 1, teacher 7, special room 5, Monday period 2, even weeks.
    const int id = placedLesson(p, lx, 1, 7, 2, 5, 2);
    placedLesson(p, 1, 2, 8, 0, 0, 2);  // class 2 and teacher 8 every week at the same period
    placedLesson(p, 1, 1, 9, 0, 0, 3);  // class 1 at the next period
    placedLesson(p, 1, 3, 10, 1, 5, 2); // teacher 10 in the special room in odd weeks
    DjInput in = valid();
    in.djmode = 3;
    in.classItems.clear();
    for (int ban : classes)
        in.classItems << nameidItem(QStringLiteral("班%1").arg(ban), ban);
    in.teacherItem = nameidItem(QStringLiteral("师"), teacher);
    // The chosen field gets the length and the other two stay blank; field 2 with js 1 gives
    // "_______", "_______", "1______".
    for (int i = 0; i < 3; ++i)
        in.patternText[i] =
            i == field ? QString::number(js) + QStringLiteral("______") : QStringLiteral("_______");
    DjValues v;
    QCOMPARE(school::checkenter(in, v, p.prompter), DjFocus::None);
    // Queued before djChange so the room question is answered Yes.
    if (yes) p.prompter.answerYes();
    const bool written = message == QStringLiteral("修改成功！");
    QCOMPARE(school::djChange(p.st, id, in, v), written);
    QCOMPARE(p.prompter.last(), message);
    const QString row =
        p.db.scalar(
                QStringLiteral("select bans||'|'||jsid||'|'||w12||'|'||js||'|'||flag||'|'||xq||'|'||jieno "
                               "from %1 where conbid=?")
                    .arg(p.st.conb()),
                {id})
            .toString();
    // A written lesson carries the new classes, teacher, week field and length, while flag 1, day
    // 1 and period 2 stay: it keeps its place. A refused one is the row placedLesson made.
    QCOMPARE(row, written ? QStringLiteral("%1|%2|%3|%4|1|1|2")
                                .arg(shell::IdList::text(classes))
                                .arg(teacher)
                                .arg(field)
                                .arg(js)
                          : QStringLiteral(":1:|7|2|1|1|1|2"));
    // Except where the user accepted the room question, the lesson table must be left with no
    // clash, whether the change was written or refused.
    if (!yes)
        QCOMPARE(
            testing::clashTexts(testing::auditClashes(p.db, p.st.conb(), testing::AuditTable::SchoolLessons)),
            QStringList());
}

// A placed lesson made longer or shorter is tested where its block starts as a drop there would be: a period
// of the block the day does not have stops, a block that leaves its part of the day asks; then the stops run
// as before.
void tst_schoolconditionentry::changePlacedLessonLength_data()
{
    QTest::addColumn<QString>("monday"); // Monday's day pattern
    QTest::addColumn<int>("jieno");      // where the fixed lesson of one period stands on Monday
    QTest::addColumn<int>("js");         // its new length
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("messages");
    const QString done = QStringLiteral("修改成功！");
    const QString block = QStringLiteral("此位置不能放下连续的2节课，您仍然希望继续吗？");
    const QString classBusy = QStringLiteral("在此时间段内，上课的班冲突！");
    // A block that would run past the day's end is no place at all: no question lets it stand there.
    const QString missing = QStringLiteral("此时间位置不存在！");
    // With "110" Monday has periods 1–8; two periods from period 8 would need period 9, so the
    // change stops with no question asked.
    QTest::newRow("day's last period made 2 long") << "110" << 8 << 2 << "" << QStringList{missing};
    // Two periods from period 4 cross from morning into afternoon, which is asked about; No stops
    // there.
    QTest::newRow("last morning period made 2 long, No") << "110" << 4 << 2 << "N" << QStringList{block};
    // Yes goes on to the usual stops: class 1 has another lesson at period 5.
    QTest::newRow("made 2 long, Yes, class busy after")
        << "110" << 4 << 2 << "Y" << QStringList{block, classBusy};
    // Periods 1 and 2 both lie in the morning, so the change is written.
    QTest::newRow("made 2 long inside the morning") << "110" << 1 << 2 << "" << QStringList{done};
    QTest::newRow("day's last period, length kept") << "110" << 8 << 1 << "" << QStringList{done};
    // The lesson stands at period 6, in an afternoon Monday no longer has, so its place itself is
    // missing.
    QTest::newRow("afternoon switched off since")
        << "100" << 6 << 2 << "" << QStringList{QStringLiteral("此时间位置不存在！")};
}

void tst_schoolconditionentry::changePlacedLessonLength()
{
    QFETCH(QString, monday);
    QFETCH(int, jieno);
    QFETCH(int, js);
    QFETCH(QString, answers);
    QFETCH(QStringList, messages);
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, 2);
    // Set after addTimetable so Monday's parts come from the data row.
    p.st.days[1] = monday;
    // The fixed lesson to be changed, one period long every week.
    const int id = placedLesson(p, 3, 1, 7, 0, 0, jieno);
    placedLesson(p, 1, 1, 8, 0, 0,
                 5); // class 1 has a lesson of another teacher at the first afternoon period
    DjInput in = valid();
    in.djmode = 3;
    in.patternText[0] = QString::number(js) + QStringLiteral("______");
    DjValues v;
    QCOMPARE(school::checkenter(in, v, p.prompter), DjFocus::None);
    // Each character queues one answer: Y for Yes, any other for No.
    for (QChar a : answers)
        a == QLatin1Char('Y') ? p.prompter.answerYes() : p.prompter.answerNo();
    const bool written = messages.last() == QStringLiteral("修改成功！");
    QCOMPARE(school::djChange(p.st, id, in, v), written);
    QCOMPARE(p.prompter.texts(), messages);
    // Every queued answer must have been taken, so each Y or N went to a question listed.
    QCOMPARE(p.prompter.pending(), 0);
    // The place is kept in every row; the length is the new one only when the change was written.
    QCOMPARE(p.db.scalar(QStringLiteral("select js||'|'||flag||'|'||xq||'|'||jieno from %1 where conbid=?")
                             .arg(p.st.conb()),
                         {id})
                 .toString(),
             QStringLiteral("%1|1|1|%2").arg(written ? js : 1).arg(jieno));
}

QTEST_MAIN(tst_schoolconditionentry)
#include "tst_schoolconditionentry.moc"
