// The value formats of the condition form: weeks parser, restriction codes, joined names, capacity.
#include <QtTest>

#include "conditions/djcodes.h"
#include "shell/idlist.h"

using namespace conditions;

// Checks the pure value functions of the condition form: each slot below feeds fixed text to one
// function and compares its result, with no database or widgets involved.
class tst_djcodes : public QObject
{
    Q_OBJECT
  private slots:
    void weeks_data();
    void weeks();
    void roomsCode_data();
    void roomsCode();
    void timesCode_data();
    void timesCode();
    void joinNamesCut();
    void capacity_data();
    void capacity();
    void patterns();
    void nameidAndIdlist();
    void slotMatchIsWhole();
};

// Each row pairs typed week text with the 20-character string expected back, one character per
// week and '1' for a week taught. The word "error" marks text that parseWeeks must refuse by
// returning no value.
void tst_djcodes::weeks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("bits"); // "error" when refused
    const QString ones(20, '1');
    // The weeks of the given ranges, each a first and a last week.
    auto span = [](std::initializer_list<std::pair<int, int>> ranges) {
        // Starts from a term with no weeks and sets each week of each range at index k - 1,
        // because week 1 is character 0. For example, span({{3, 5}}) gives "0011100000" followed
        // by ten zeros.
        QString s(20, '0');
        for (const auto &[a, b] : ranges)
            for (int k = a; k <= b; ++k)
                s[k - 1] = '1';
        return s;
    };
    // Empty or blank text means every week of the term, not no weeks at all.
    QTest::newRow("empty") << "" << ones;
    QTest::newRow("blanks only") << "   " << ones;
    QTest::newRow("1-16") << "1-16" << span({{1, 16}});
    QTest::newRow("3-18") << "3-18" << span({{3, 18}});
    QTest::newRow("single week") << "5" << span({{5, 5}});
    QTest::newRow("whole term") << "1-20" << ones;
    QTest::newRow("comma") << "1-8,10-16" << span({{1, 8}, {10, 16}});
    QTest::newRow("full-width comma") << "1-8，10-16" << span({{1, 8}, {10, 16}});
    QTest::newRow("slash") << "1-8/10-16" << span({{1, 8}, {10, 16}});
    // A range may begin on the last week of the one before it; week 4 is then simply set twice.
    // Beginning any earlier is refused, as the rows "4,2" and "1-4,3" show.
    QTest::newRow("second starts where first ends") << "1-4,4-6" << span({{1, 6}});
    QTest::newRow("every range read, separators mixed")
        << "1-4,6-8/10-12" << span({{1, 4}, {6, 8}, {10, 12}});
    // Ranges that touch without overlapping give the same bits as one range: 1-4 and 5-8 read as
    // 1-8.
    QTest::newRow("third range read") << "1-4,5-8,10-12" << span({{1, 8}, {10, 12}});
    QTest::newRow("weeks and ranges") << "2，4-5/7,9" << span({{2, 2}, {4, 5}, {7, 7}, {9, 9}});
    QTest::newRow("blanks inside") << " 2 - 3 , 5 " << span({{2, 3}, {5, 5}});
    QTest::newRow("second before first") << "4,2"
                                         << "error";
    QTest::newRow("second starts inside first") << "1-4,3"
                                                << "error";
    QTest::newRow("third starts inside second") << "1-4,6-9,8"
                                                << "error";
    QTest::newRow("backwards") << "8-4"
                               << "error";
    // Week 21 is past the term length of 20 that weeks() passes to parseWeeks.
    QTest::newRow("past the term") << "1-21"
                                   << "error";
    QTest::newRow("second past the term") << "1-4,6-21"
                                          << "error";
    QTest::newRow("second backwards") << "1-4,9-6"
                                      << "error";
    // Text that cannot be read whole is refused, never half-read.
    QTest::newRow("letters") << "abc"
                             << "error";
    QTest::newRow("letters after a range") << "1-4x"
                                           << "error";
    QTest::newRow("letters in a later range") << "1-4,6-8/1o-12"
                                              << "error";
    QTest::newRow("empty item") << "1-4,"
                                << "error";
    QTest::newRow("open range") << "3-"
                                << "error";
    QTest::newRow("two dashes") << "1-4-6"
                                << "error";
    QTest::newRow("fraction") << "1.5-3"
                              << "error";
    QTest::newRow("from week 0") << "0-5"
                                 << "error";
    // A leading dash does not start a range here. Like week 0, it is refused.
    QTest::newRow("negative") << "-3"
                              << "error";
}

void tst_djcodes::weeks()
{
    QFETCH(QString, typed);
    QFETCH(QString, bits);
    // The second argument is the number of weeks in the term, so every accepted result is 20
    // characters long.
    const std::optional<QString> r = parseWeeks(typed, 20);
    if (bits == "error") {
        QVERIFY(!r.has_value());
    } else {
        QVERIFY(r.has_value());
        QCOMPARE(*r, bits);
    }
}

// The mode selects a caption from the list in roomsCode(): 0 means no restriction, 1 "only in", 2
// "not in", 3 "no room". Only ticked room keys (starting with "B") go into the code, as
// colon-wrapped numbers after the mode letter; room-type keys (starting with "A") are left out. So
// A1, B12 and B15 in mode 1 give "A:12:15:". When no room is left, the result falls back to "C".
// Mode 3 gives "D" whatever is ticked.
void tst_djcodes::roomsCode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("ticked"); // key|text
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    const QStringList two{"A1|多媒体", "B12|101[60座][北区]", "B15|102[80座][北区]"};
    QTest::newRow("only in") << 1 << two << "A:12:15:"
                             << "限定在：101[60座][北区]、102[80座][北区]";
    QTest::newRow("not in") << 2 << QStringList{"B12|101[60座][北区]"} << "B:12:"
                            << "限定不在：101[60座][北区]";
    QTest::newRow("only in, nothing ticked") << 1 << QStringList{} << "C"
                                             << "没有限定。";
    QTest::newRow("only a type ticked") << 1 << QStringList{"A1|多媒体"} << "C"
                                        << "没有限定。";
    QTest::newRow("none") << 0 << two << "C"
                          << "没有限定。";
    QTest::newRow("no room, rooms ticked") << 3 << two << "D"
                                           << "不安排课室";
}

void tst_djcodes::roomsCode()
{
    QFETCH(int, mode);
    QFETCH(QStringList, ticked);
    QFETCH(QString, code);
    QFETCH(QString, text);
    // The caption picked by the mode becomes the start of the text, and the ticked rooms' texts
    // follow, joined by "、".
    const QStringList captions{"不限定课室", "限定在：", "限定不在：", "不安排课室"};
    QList<TickedNode> nodes;
    for (const QString &t : ticked)
        nodes << TickedNode{t.section('|', 0, 0), t.section('|', 1)};
    const RoomRestriction r = buildRoomsCode(mode, captions[mode], nodes);
    QCOMPARE(r.code, code);
    QCOMPARE(r.text, text);
}

// Keys starting with "A" are part-of-day nodes and are dropped. The remaining period keys are
// appended to the mode letter A or B, so ["AHH","H1","H2"] in mode 1 gives "AH1H2". A list with no
// period left gives "C" in either mode.
void tst_djcodes::timesCode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("code");
    QTest::newRow("only at") << 1 << QStringList{"AHH", "H1", "H2"} << "AH1H2";
    QTest::newRow("not at, period 10") << 2 << QStringList{"HA"} << "BHA";
    QTest::newRow("none") << 0 << QStringList{"H1"} << "C";
    QTest::newRow("only at, nothing ticked") << 1 << QStringList{} << "C";
    QTest::newRow("not at, only a part ticked") << 2 << QStringList{"AHH"} << "C";
}

void tst_djcodes::timesCode()
{
    QFETCH(int, mode);
    QFETCH(QStringList, keys);
    QFETCH(QString, code);
    QList<TickedNode> nodes;
    for (const QString &k : keys)
        nodes << TickedNode{k, QString()};
    QCOMPARE(buildTimesCode(mode, nodes), code);
}

// Lengths are counted at two bytes per character, the separator "、" included, and cut at 250
// bytes. With a first name of six characters the join is 6 + 24*4 + 24 = 126 characters, which is
// 252 bytes. That is cut to 125 characters, still a prefix of the full join.
void tst_djcodes::joinNamesCut()
{
    QCOMPARE(joinNames({}), QString());
    QCOMPARE(joinNames({"计科1班", "计科2班"}), QString("计科1班、计科2班"));
    // 125 Chinese characters joined: exactly 250 bytes is kept whole.
    QStringList names;
    for (int i = 0; i < 25; ++i)
        names << QString("甲乙丙丁");
    const QString exact = joinNames(names); // 25*4 + 24 = 124 characters, 248 bytes
    QCOMPARE(exact.size(), 124);
    names[0] = "甲乙丙丁戊"; // 250 bytes
    QCOMPARE(joinNames(names).size(), 125);
    names[0] = "甲乙丙丁戊己"; // 252 bytes: cut to 125 characters
    const QString cut = joinNames(names);
    QCOMPARE(cut.size(), 125);
    QVERIFY(names.join("、").startsWith(cut));
}

// "every", "odd" and "even" are pattern digit strings, and "code" is a times code. Going by the
// row names, the digits are summed, with odd- and even-week digits counted at half. For example,
// "22" plus odd "1" needs 4 + 0.5 = 4.5 periods, which four listed slots cannot hold but five can.
// Only an "A" code can fail the check; "B" and "C" always pass.
void tst_djcodes::capacity_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("every");
    QTest::addColumn<QString>("odd");
    QTest::addColumn<QString>("even");
    QTest::addColumn<bool>("ok");
    QTest::newRow("4.5 needed, 4 listed") << "AH1H2H3H4"
                                          << "22"
                                          << "1"
                                          << " " << false;
    QTest::newRow("4.5 needed, 5 listed") << "AH1H2H3H4H5"
                                          << "22"
                                          << "1"
                                          << " " << true;
    QTest::newRow("equal passes") << "AH1H2"
                                  << "2"
                                  << " "
                                  << " " << true;
    // Odd "22" and even "2" need 2 + 1 = 3 periods at half weight, but only H1 and H2 are listed.
    QTest::newRow("odd and even halves") << "AH1H2"
                                         << " "
                                         << "22"
                                         << "2" << false;
    QTest::newRow("not at is never refused") << "BH1"
                                             << "22"
                                             << "1"
                                             << " " << true;
    QTest::newRow("none is never refused") << "C"
                                           << "2222"
                                           << " "
                                           << " " << true;
    QTest::newRow("only at, nothing listed") << "A"
                                             << "1"
                                             << " "
                                             << " " << false;
}

void tst_djcodes::capacity()
{
    QFETCH(QString, code);
    QFETCH(QString, every);
    QFETCH(QString, odd);
    QFETCH(QString, even);
    QFETCH(bool, ok);
    QCOMPARE(capacityOk(code, every, odd, even), ok);
}

// A pattern is seven positions with '_' for an empty one. patternDigits keeps only the digits, and
// patternMasked pads digits back out to seven. A blank becomes all '_', while more than seven
// characters or a non-digit gives no value.
void tst_djcodes::patterns()
{
    QCOMPARE(patternDigits("2_2____"), QString("22"));
    QCOMPARE(patternDigits("_______"), QString());
    QCOMPARE(*patternMasked("22"), QString("22_____"));
    QCOMPARE(*patternMasked(" "), QString("_______"));
    QVERIFY(!patternMasked("12345678").has_value());
    QVERIFY(!patternMasked("2a").has_value());
}

void tst_djcodes::nameidAndIdlist()
{
    const QString item = nameidItem("计科1班", 123456789);
    // 63 is the fixed length of an item for this name and a nine-digit id. The two readers below
    // get the name and the id back out of that fixed layout.
    QCOMPARE(item.size(), 4 + 50 + 9);
    QCOMPARE(nameidName(item), QString("计科1班"));
    QCOMPARE(nameidId(item), 123456789);
    // IdList wraps each id in colons, and an empty list gives empty text.
    QCOMPARE(shell::IdList::text({12, 15}), QString(":12:15:"));
    QCOMPARE(shell::IdList::text({}), QString());
    QVERIFY(shell::IdList(u":12:15:").contains(15));
    QVERIFY(!shell::IdList(u":12:15:").contains(1));
    // contains matches whole ids between colons, so 12 is not found inside ":112:".
    QVERIFY(!shell::IdList(u":112:").contains(12));
}

void tst_djcodes::slotMatchIsWhole()
{
    // "AH1H2" holds the characters "1H" across two codes, but no slot "1H" (a weekday letter as period).
    QVERIFY(timesHasSlot("AH1H2", "H1"));
    // After the mode letter, slots are read as fixed two-character codes, so only the pairs at
    // positions 1-2, 3-4 and so on count as slots.
    QVERIFY(timesHasSlot("AH1H2", "H2"));
    QVERIFY(!timesHasSlot("AH1H2", "1H"));
    QVERIFY(!timesHasSlot("AIHJ1", "HJ")); // Tuesday period 17 then Wednesday 1: no Monday slot "HJ"
    QVERIFY(timesHasSlot("AIHJ1", "IH"));
    // A "C" code lists no slots at all.
    QVERIFY(!timesHasSlot("C", "H1"));
}

// The functions under test need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_djcodes)
#include "tst_djcodes.moc"
