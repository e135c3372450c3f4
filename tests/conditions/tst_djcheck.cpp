// checkenter: every test of the condition form in its order, with its message, page and focus.
#include <QtTest>

#include "conditions/djcheck.h"
#include "support/scriptedprompter.h"

using namespace conditions;

// Registers DjField so it can be stored in a QTest data column and read back by QFETCH.
Q_DECLARE_METATYPE(conditions::DjField)

namespace
{
// A condition that passes every test.
DjCheckInput valid()
{
    DjCheckInput in;
    in.djmode = 1;
    in.lxIndex = 0;
    // Each class item is the name, fifty blanks, then the id. valuesWritten expects these two
    // items to give the tag :12:15: and the names joined by 、.
    in.classItems << QString("计科1班") + QString(50, ' ') + "12"
                  << QString("计科2班") + QString(50, ' ') + "15";
    in.courseTag = "3";
    in.teacherText = "张三";
    in.areaTag = "1";
    // Underscores are empty slots. valuesWritten expects these three texts to give "22", a single
    // space for the empty afternoon, and "1".
    in.patternText[0] = "22_____";
    in.patternText[1] = "_______";
    in.patternText[2] = "1______";
    in.weeksText = "1-18";
    in.weeks = 18;
    in.roomMode = 1;
    in.roomModeText = "限定在：";
    // valuesWritten expects only the B7 node to reach the output: roomsCode A:7:, and the mode
    // text followed by that node's label.
    in.roomTicked << TickedNode{"A1", "多媒体"} << TickedNode{"B7", "101[60座][北区]"};
    in.timeMode = 1;
    // valuesWritten expects AHH to be dropped and H1 to H6 to be joined after A, giving
    // AH1H2H3H4H5H6.
    for (const char *s : {"AHH", "H1", "H2", "H3", "H4", "H5", "H6"})
        in.timeTicked << TickedNode{s, QString()};
    return in;
}

// Runs checkenter, answering its questions in order (Y or N).
DjCheckResult check(const DjCheckInput &in, const QString &answers, testing::ScriptedPrompter &prompter,
                    DjCheckOutput &out)
{
    // Answers are queued before checkenter runs, and each one is consumed by the next Yes/No
    // question. The pending() check in order() then fails any row that scripts more answers than
    // questions were asked.
    for (QChar a : answers)
        a == 'Y' ? prompter.answerYes() : prompter.answerNo();
    return checkenter(in, out, prompter);
}
} // namespace

class tst_djcheck : public QObject
{
    Q_OBJECT
  private slots:
    void order_data();
    void order();
    void valuesWritten();
    void teacherBlanks_data();
    void teacherBlanks();
};

void tst_djcheck::order_data()
{
    // A space-separated list of keywords. order() applies them to valid() to break the condition
    // in one or more places.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("answers"); // Y/N for the questions, in order
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("page");
    QTest::addColumn<DjField>("focus");

    const QString noClass = "您尚未选择排课的班，您确定现在不需要选择班吗？";
    const QString noTeacher = "您还没有指定上课的教师，您确定不要安排教师吗？";
    QTest::newRow("all valid") << ""
                               << "" << QStringList{} << true << 0 << DjField::None;
    QTest::newRow("no class, No") << "noclass"
                                  << "N" << QStringList{noClass} << false << 0 << DjField::ClassName;
    QTest::newRow("no class, Yes") << "noclass"
                                   << "Y" << QStringList{noClass} << true << 0 << DjField::None;
    // Answering Yes to the class question lets checking reach the course, so both messages appear
    // in order and the focus lands on the course.
    QTest::newRow("no class and no course")
        << "noclass nocourse"
        << "Y" << QStringList{noClass, "必须选择排课的课程名！"} << false << 0 << DjField::Course;
    QTest::newRow("course not a number")
        << "coursetext"
        << "" << QStringList{"必须选择排课的课程名！"} << false << 0 << DjField::Course;
    // lxIndex 2 is the third lesson kind. For it, the next two rows show that course tags 20000
    // and 30000 are accepted and an ordinary course is refused.
    QTest::newRow("PE with an ordinary course")
        << "pe"
        << "" << QStringList{"课程名只能是<体育男>或<体育女>！"} << false << 0 << DjField::Course;
    QTest::newRow("PE with 20000") << "pe pe20000"
                                   << "" << QStringList{} << true << 0 << DjField::None;
    QTest::newRow("PE with 30000") << "pe pe30000"
                                   << "" << QStringList{} << true << 0 << DjField::None;
    QTest::newRow("no teacher, No") << "noteacher"
                                    << "N" << QStringList{noTeacher} << false << 0 << DjField::Teacher;
    QTest::newRow("no teacher, Yes") << "noteacher"
                                     << "Y" << QStringList{noTeacher} << true << 0 << DjField::None;
    QTest::newRow("no class, no teacher, both Yes")
        << "noclass noteacher"
        << "YY" << QStringList{noClass, noTeacher} << true << 0 << DjField::None;
    // The 25 characters are padded with one blank at each end and still pass, so the end blanks
    // are not measured. 26 characters, or 5000 Latin letters, are refused.
    QTest::newRow("teacher of 25 chinese") << "teacher25"
                                           << "" << QStringList{} << true << 0 << DjField::None;
    QTest::newRow("teacher of 26 chinese")
        << "teacher26"
        << "" << QStringList{"字符串内容超长，最多为25个汉字！"} << false << 0 << DjField::Teacher;
    QTest::newRow("teacher of 5000 latin")
        << "teacher5000"
        << "" << QStringList{"字符串内容超长，最多为25个汉字！"} << false << 0 << DjField::Teacher;
    QTest::newRow("no area") << "noarea"
                             << "" << QStringList{"必须选择学生所在的区域！"} << false << 0 << DjField::Area;
    // djmode 3 allows one pattern character only. "22" in the morning is refused, a nonempty
    // pattern is required, and a single "2" in the afternoon (oneodd) passes.
    QTest::newRow("lesson with two digits")
        << "lesson"
        << "" << QStringList{"分解后的条件，课时分布只能录入一个字符！"} << false << 0 << DjField::Pattern1;
    QTest::newRow("lesson with one odd digit") << "lesson oneodd"
                                               << "" << QStringList{} << true << 0 << DjField::None;
    QTest::newRow("lesson with nothing")
        << "lesson nopattern"
        << "" << QStringList{"分解后的条件，课时分布只能录入一个字符！"} << false << 0 << DjField::Pattern1;
    QTest::newRow("no pattern") << "nopattern"
                                << "" << QStringList{"课时分布一定要输入！"} << false << 0
                                << DjField::Pattern1;
    QTest::newRow("no week") << "noweek"
                             << "" << QStringList{"开课周输入不正确！"} << false << 0 << DjField::Weeks;
    // The weeks are read from the text as it stands when OK is pressed, whatever was read when it was left.
    QTest::newRow("weeks backwards") << "weeks:8-4"
                                     << "" << QStringList{"开课周情况输入错误！"} << false << 0
                                     << DjField::Weeks;
    // A range that cannot be read anywhere in the text refuses the whole text, even when the first
    // range is readable. The next row shows that a comma and a slash both separate ranges.
    QTest::newRow("weeks readable only in their first range")
        << "weeks:1-4,6-8x"
        << "" << QStringList{"开课周情况输入错误！"} << false << 0 << DjField::Weeks;
    QTest::newRow("weeks of three ranges") << "weeks:1-4,6-8/10-12"
                                           << "" << QStringList{} << true << 0 << DjField::None;
    // One mode letter plus 125 two-character codes makes 251 characters, and 124 codes make 249.
    // The row expects the longer code to be refused on page 1.
    QTest::newRow("time code of 251")
        << "longtimes"
        << "" << QStringList{"限定课室数量太多！"} << false << 1 << DjField::RoomTree;
    QTest::newRow("time code of 249") << "times124"
                                      << "" << QStringList{} << true << 0 << DjField::None;
    // Time restrictions that fail send the user to page 1 with the time tree in focus, unlike the
    // field checks on page 0.
    QTest::newRow("too few periods") << "fewslots"
                                     << "" << QStringList{"您限定的上课节数不足以容纳所有的课时!"} << false
                                     << 1 << DjField::TimeTree;
    // Checking stops at the first refusal: the area comes before the pattern and the weeks, so
    // theirs are never shown.
    QTest::newRow("first failure wins")
        << "noarea nopattern noweek"
        << "" << QStringList{"必须选择学生所在的区域！"} << false << 0 << DjField::Area;
}

void tst_djcheck::order()
{
    QFETCH(QString, change);
    QFETCH(QString, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, ok);
    QFETCH(int, page);
    QFETCH(DjField, focus);

    DjCheckInput in = valid();
    const QStringList c = change.split(' ', Qt::SkipEmptyParts);
    if (c.contains("noclass")) in.classItems.clear();
    if (c.contains("nocourse")) in.courseTag = "0";
    if (c.contains("coursetext")) in.courseTag = "abc";
    if (c.contains("pe")) in.lxIndex = 2;
    if (c.contains("pe20000")) in.courseTag = "20000";
    if (c.contains("pe30000")) in.courseTag = "30000";
    if (c.contains("noteacher")) in.teacherText = "   ";
    if (c.contains("teacher25")) in.teacherText = " " + QString(25, QChar(0x5F20)) + " ";
    if (c.contains("teacher26")) in.teacherText = QString(26, QChar(0x5F20));
    if (c.contains("teacher5000")) in.teacherText = QString(5000, 'a');
    if (c.contains("noarea")) in.areaTag = "0";
    if (c.contains("lesson")) in.djmode = 3;
    if (c.contains("oneodd")) {
        in.patternText[0] = in.patternText[2] = "_______";
        in.patternText[1] = "2______";
    }
    if (c.contains("nopattern")) in.patternText[0] = in.patternText[1] = in.patternText[2] = "_______";
    if (c.contains("noweek")) {
        in.weeks = 0; // a term without weeks: every week of it is none
        in.weeksText.clear();
    }
    // The text after "weeks:" becomes the weeks exactly as typed. For example, weeks:8-4 sets
    // "8-4" while weeks stays 18.
    for (const QString &w : c)
        if (w.startsWith("weeks:")) in.weeksText = w.mid(6);
    if (c.contains("longtimes") || c.contains("times124")) {
        in.timeMode = 2;
        in.timeTicked.clear();
        for (int i = 0; i < (c.contains("longtimes") ? 125 : 124); ++i)
            in.timeTicked << TickedNode{"H1", QString()};
    }
    if (c.contains("fewslots")) in.timeTicked = in.timeTicked.mid(0, 5); // 4 periods for 4.5 needed

    testing::ScriptedPrompter prompter;
    DjCheckOutput out;
    const DjCheckResult r = check(in, answers, prompter, out);
    // The messages must match in number and order. Every refusal and every question is therefore
    // shown exactly once, through the prompter.
    QCOMPARE(prompter.texts(), messages);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.page, page);
    QCOMPARE(r.focus, focus);
    QCOMPARE(prompter.pending(), 0);
    // Icon rule: a Yes/No question gets Question, an unreadable weeks text gets Critical, and
    // every other refusal gets Exclamation.
    for (const auto &s : prompter.shown())
        QCOMPARE(s.icon, s.buttons == platform::Prompter::YesNo      ? platform::Prompter::Question
                         : s.text == QString("开课周情况输入错误！") ? platform::Prompter::Critical
                                                                     : platform::Prompter::Exclamation);
}

void tst_djcheck::valuesWritten()
{
    DjCheckInput in = valid();
    testing::ScriptedPrompter prompter;
    DjCheckOutput out;
    QVERIFY(checkenter(in, out, prompter).ok);
    QCOMPARE(out.bansTag, QString(":12:15:"));
    QCOMPARE(out.bancTag, QString("计科1班、计科2班"));
    QCOMPARE(out.patternTag[0], QString("22"));
    QCOMPARE(out.patternTag[1], QString(" "));
    QCOMPARE(out.patternTag[2], QString("1"));
    QCOMPARE(out.roomsCode, QString("A:7:"));
    QCOMPARE(out.roomText, QString("限定在：101[60座][北区]"));
    QCOMPARE(out.timesCode, QString("AH1H2H3H4H5H6"));
    QCOMPARE(out.weeksTag, QString(18, '1'));
    // Within the 18 weeks, this text marks weeks 2, 3, 5 and 7. A full-width comma works as a
    // separator like the ASCII one.
    in.weeksText = "2-3，5/7";
    QVERIFY(checkenter(in, out, prompter).ok);
    QCOMPARE(out.weeksTag, QString("011010100000000000"));

    // Weeks that cannot be read keep the weeks of the last text that could.
    in.weeksText = "8-4";
    QVERIFY(!checkenter(in, out, prompter).ok);
    QCOMPARE(out.weeksTag, QString("011010100000000000"));
    in.weeksText = "1-18";

    // A refusal keeps what was written before it, and writes nothing after it.
    in.areaTag = "0";
    DjCheckOutput partial;
    // The seed shows whether roomsCode is overwritten. The classes are checked before the area, so
    // bansTag is written; the rooms come after the refused area, so "old" stays.
    partial.roomsCode = "old";
    QVERIFY(!checkenter(in, partial, prompter).ok);
    QCOMPARE(partial.bansTag, QString(":12:15:"));
    QCOMPARE(partial.roomsCode, QString("old"));
    // The pattern is checked after the area, so its tag is never written once the area refuses.
    QVERIFY(partial.patternTag[0].isEmpty());
}

// A teacher typed as blanks only is no teacher, whatever the blanks (tabs, ideographic spaces); the blanks at
// both ends of a name are no part of it: not measured, not kept.
void tst_djcheck::teacherBlanks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("kept");
    const QString noTeacher = "您还没有指定上课的教师，您确定不要安排教师吗？";
    const QString tooLong = "字符串内容超长，最多为25个汉字！";
    // Two ideographic spaces (U+3000) and 25 copies of 张, used as blanks and as a name of the
    // longest allowed length.
    const QString ideo(2, QChar(0x3000));
    const QString zhang25(25, QChar(0x5F20));
    QTest::newRow("a tab, No") << "\t"
                               << "N" << QStringList{noTeacher} << false << "";
    QTest::newRow("ideographic spaces, Yes") << ideo << "Y" << QStringList{noTeacher} << true << "";
    QTest::newRow("blanks of every kind, Yes") << " \t" + ideo + "\r\n "
                                               << "Y" << QStringList{noTeacher} << true << "";
    QTest::newRow("name between tabs and ideographic spaces")
        << "\t" + ideo + "张三 " + ideo << "" << QStringList{} << true << "张三";
    QTest::newRow("25 chinese between blanks")
        << "\t " + zhang25 + ideo << "" << QStringList{} << true << zhang25;
    // Only the characters between the blanks are counted: 26 of them are refused even though the
    // blanks alone would not count.
    QTest::newRow("26 chinese between blanks")
        << "\t" + zhang25 + "张" + ideo << "" << QStringList{tooLong} << false << "";
    // Only the blanks at the ends are trimmed. The tab inside the name is kept in the output.
    QTest::newRow("blanks inside a name stay") << ideo + "张\t三"
                                               << "" << QStringList{} << true << "张\t三";
}

void tst_djcheck::teacherBlanks()
{
    QFETCH(QString, typed);
    QFETCH(QString, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, ok);
    QFETCH(QString, kept);
    DjCheckInput in = valid();
    in.teacherText = typed;
    testing::ScriptedPrompter prompter;
    DjCheckOutput out;
    const DjCheckResult r = check(in, answers, prompter, out);
    QCOMPARE(prompter.texts(), messages);
    QCOMPARE(r.ok, ok);
    // In these rows every refusal concerns the teacher, so the focus is Teacher when ok is false
    // and None when it is true.
    QCOMPARE(r.focus, ok ? DjField::None : DjField::Teacher);
    if (ok) QCOMPARE(out.teacherText, kept);
}

// Runs the tests under a core application with no widgets, since checkenter shows its messages
// through the scripted prompter.
QTEST_GUILESS_MAIN(tst_djcheck)
#include "tst_djcheck.moc"
