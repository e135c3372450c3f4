// Slot codes, slot lists, the teaching week, time text, week overlap and the candidate-list steps.
#include <QtTest>

#include "engine/candcodes.h"
#include "engine/candidates.h"
#include "engine/checks.h"
#include "engine/rules.h"
#include "engine/slotcode.h"
#include "engine/timecodes.h"
#include "shell/appstate.h"

// Qt Test runs each private slot as a test; a slot named X_data fills the table that X then reads
// one row at a time through QFETCH.
class tst_slotcodes : public QObject
{
    Q_OBJECT

    static shell::WeekShape week(int js1, int js2, int js3, const QString &weekday = "110",
                                 const QString &weekend = "000")
    {
        // js1, js2 and js3 are the period counts of morning, afternoon and evening, and each day
        // string switches those three parts on or off. For example, week(4, 4, 2) with "110" gives
        // periods 1 to 8 on each weekday, and its evening would be periods 9 and 10.
        shell::WeekShape w;
        w.js1 = js1;
        w.js2 = js2;
        w.js3 = js3;
        // days is indexed 1 to 7: Monday to Friday take weekday, and Saturday and Sunday take
        // weekend.
        for (int d = 1; d <= 7; ++d)
            w.days[d] = d <= 5 ? weekday : weekend;
        // ndays stays 5 here, yet teachingWeek shows that a Sunday switched on is still listed.
        w.ndays = 5;
        return w;
    }

  private slots:
    // The day letter counts up from H for Monday, and periods above 9 count up from A for 10. For
    // example, Saturday 27 is 'H'+5 = M followed by 'A'+17 = R.
    void codes_data()
    {
        QTest::addColumn<int>("xq");
        QTest::addColumn<int>("jieno");
        QTest::addColumn<QString>("code");
        QTest::newRow("Monday 1") << 1 << 1 << "H1";
        QTest::newRow("Wednesday 4") << 3 << 4 << "J4";
        QTest::newRow("Friday 10") << 5 << 10 << "LA";
        QTest::newRow("Sunday 9") << 7 << 9 << "N9";
        QTest::newRow("Tuesday 11") << 2 << 11 << "IB";
        QTest::newRow("Saturday 27") << 6 << 27 << "MR";
    }
    void codes()
    {
        QFETCH(int, xq);
        QFETCH(int, jieno);
        QFETCH(QString, code);
        QCOMPARE(engine::slotcode(xq, jieno), code);
        // Both values start at 0, so the comparisons below can only pass on what decodeslot writes
        // through its reference arguments.
        int x = 0, j = 0;
        engine::decodeslot(code, x, j);
        QCOMPARE(x, xq);
        QCOMPARE(j, jieno);
    }

    void slotLists()
    {
        // Whole codes only: "1I" straddles the two codes of "H1I1" and is not in it.
        QVERIFY(!engine::slotIn("H1I1", "1I"));
        QVERIFY(engine::slotIn("H1I1", "I1"));
        // Every copy of a code is removed, and the codes left keep their order.
        QCOMPARE(engine::slotRemove("H1I1H1J2", "H1"), QString("I1J2"));
        // A straddling pair matches no whole code, so nothing is removed.
        QCOMPARE(engine::slotRemove("H1I1", "1I"), QString("H1I1"));
        QCOMPARE(engine::slotCount("H1I2J3"), 3);
        // slotAt counts from 0, so index 1 is the second code.
        QCOMPARE(engine::slotAt("H1I2J3", 1), QString("I2"));
    }

    void teachingWeek()
    {
        // Four morning and four afternoon periods on five weekdays give 5 × 8 = 40 codes, and the
        // weekend and the evening are off.
        shell::WeekShape w = week(4, 4, 2);
        const QString all = engine::allslots(w);
        QCOMPARE(engine::slotCount(all), 40);
        // Codes are listed day by day, each day in period order.
        QVERIFY(all.startsWith("H1H2H3H4H5H6H7H8I1"));
        QVERIFY(all.endsWith("L7L8"));
        // No 'A' appears, because period 10 exists only in an evening that is switched off.
        QVERIFY(!all.contains('A'));
        // Evening switched on: period 10 is written "A", and the days are in order, then periods.
        w.days[2] = "101";
        // Monday takes 8 codes, which is 16 characters, so Tuesday starts at index 16. With its
        // afternoon off, Tuesday lists periods 1 to 4, then evening periods 9 and 10, which is 6
        // codes or 12 characters.
        QCOMPARE(engine::allslots(w).mid(16, 12), QString("I1I2I3I4I9IA"));
        // Sunday counts whatever ndays is.
        w.days[7] = "100";
        QVERIFY(engine::allslots(w).endsWith("N1N2N3N4"));
    }

    void timesdesc_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        // The first letter picks the lead text: A is "restricted to", B is "restricted not at", C
        // is "no restriction", and any other letter gives none. The day name is written once for a
        // run of codes on the same day.
        QTest::newRow("only at, two days") << "AH1H2I3"
                                           << "限定在：一12二3";
        QTest::newRow("not at, period 10") << "BHA"
                                           << "限定不排在：一10";
        QTest::newRow("weekday again after another") << "AH1I1H2"
                                                     << "限定在：一1二1一2";
        QTest::newRow("no restriction") << "C"
                                        << "没有限定。";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("A alone") << "A"
                                 << "限定在：";
        QTest::newRow("B alone") << "B"
                                 << "限定不排在：";
        QTest::newRow("other first letter") << "XH1"
                                            << "一1";
        // Periods 10 to 12 are written as numbers, while a letter past C, as in the last row, is
        // copied as it stands.
        QTest::newRow("periods 10 and 11") << "AHAHB"
                                           << "限定在：一1011";
        QTest::newRow("period 12") << "BJC"
                                   << "限定不排在：三12";
        QTest::newRow("period 13 as it stands") << "AHD"
                                                << "限定在：一D";
    }
    void timesdesc()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(engine::timesdesc(code), text);
    }

    void nocommon_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("none");
        // Positions are compared only up to the first string's length, so an empty string on
        // either side, or extra weeks in the second string, never count as shared.
        QTest::newRow("disjoint") << "110"
                                  << "001" << true;
        QTest::newRow("week 2 shared") << "110"
                                       << "011" << false;
        QTest::newRow("empty first") << ""
                                     << "111" << true;
        QTest::newRow("empty second") << "111"
                                      << "" << true;
        QTest::newRow("first longer") << "001"
                                      << "00" << true;
        QTest::newRow("second longer not looked at") << "10"
                                                     << "0011" << true;
        QTest::newRow("weeks 1-8 and 9-16") << "1111111100000000"
                                            << "0000000011111111" << true;
    }
    void nocommon()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, none);
        QCOMPARE(engine::nocommon(a, b), none);
    }

    void timeCandidates_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("cand");
        // This builds the same 40-code week that timeCandidates itself uses.
        const QString all = engine::allslots(week(4, 4, 2));
        // Saturday (M) is off: a listed slot the week does not have is no candidate.
        QTest::newRow("only at, own order, inside the week only") << "AJ3J4H1M1"
                                                                  << "J3J4H1";
        // HA and HB are not in a week whose evening is off, so only H8 survives.
        QTest::newRow("only at, evening off, after the day's last period") << "AHAHBH8"
                                                                           << "H8";
        // "Not at" drops H1 and H2, the first two codes, which is 4 characters.
        QTest::newRow("not at") << "BH1H2" << all.mid(4);
        QTest::newRow("no restriction") << "C" << all;
        QTest::newRow("other kind") << "X" << all;
        QTest::newRow("A alone") << "A"
                                 << "";
        QTest::newRow("trimmed") << "  AH1 "
                                 << "H1";
        QTest::newRow("not at, repeated, odd length, outside the week") << "BH1H1ZZI" << all.mid(2);
        QTest::newRow("only at, odd length") << "AH1I"
                                             << "H1";
    }
    // The scheduler's decoded form gives the same codes.
    void timeCandidates()
    {
        QFETCH(QString, times);
        QFETCH(QString, cand);
        const QString all = engine::allslots(week(4, 4, 2));
        QCOMPARE(engine::timeCandidates(times, all), cand);
        QCOMPARE(engine::timeCandidateCodes(times, engine::toCodes(all)), engine::toCodes(cand));
    }

    // removeEvening drops every period after js1 + js2. With 4 + 4 that is periods 9, 10 and 11
    // (H9, HA, HB). With 5 + 5 only period 11 (HB) goes, and HA stays as an afternoon period.
    void evening()
    {
        shell::WeekShape w = week(4, 4, 3, "111");
        QCOMPARE(engine::removeEvening(w, "H8H9HAHBI1"), QString("H8I1"));
        w = week(5, 5, 2, "111");
        QCOMPARE(engine::removeEvening(w, "H9HAHB"), QString("H9HA"));
    }

    // The course id makes a PE lesson only above the boys' pseudo-course, which condition entry always
    // names "<体育男>".
    void pe_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<int>("kid");
        QTest::addColumn<bool>("pe");
        QTest::newRow("by name") << "大学体育" << 5 << true;
        QTest::newRow("girls' PE whatever its name") << "女生" << 30000 << true;
        QTest::newRow("just above the boys' id") << "高等数学" << engine::kPeCourseId + 1 << true;
        QTest::newRow("the boys' id alone") << "高等数学" << engine::kPeCourseId << false;
        QTest::newRow("boys' PE as entered") << "<体育男>" << engine::kPeCourseId << true;
        QTest::newRow("just below the boys' id") << "高等数学" << engine::kPeCourseId - 1 << false;
    }
    void pe()
    {
        QFETCH(QString, lesson);
        QFETCH(int, kid);
        QFETCH(bool, pe);
        QCOMPARE(engine::isPeLesson(lesson, kid), pe);
    }

    void rule_data()
    {
        QTest::addColumn<QString>("cand");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("result");
        // A keeps the rule's codes that are also in cand, in the rule's order. Here J1 is not in
        // cand, so the result is I2H1.
        QTest::newRow("A keeps its own order") << "H1H2I1I2"
                                               << "AI2H1J1"
                                               << "I2H1";
        QTest::newRow("A with nothing in cand") << "H1H2"
                                                << "AJ1J2"
                                                << "";
        // B removes the rule's codes from cand. An empty rule, or a first letter other than A or
        // B, leaves cand unchanged.
        QTest::newRow("B removes") << "H1H2I1"
                                   << "BH2I1"
                                   << "H1";
        QTest::newRow("empty rule") << "H1H2"
                                    << ""
                                    << "H1H2";
        QTest::newRow("other kind") << "H1H2"
                                    << "CH1"
                                    << "H1H2";
    }
    void rule()
    {
        QFETCH(QString, cand);
        QFETCH(QString, rule);
        QFETCH(QString, result);
        QCOMPARE(engine::applyRule(cand, rule), result);
    }

    // The week is week(js1, js2, 2) and js is the lesson's length. The 2-period row, and the rows
    // with a 3-period morning or with no period 1 in cand, come back unchanged.
    void startCuts_data()
    {
        QTest::addColumn<int>("js1");
        QTest::addColumn<int>("js2");
        QTest::addColumn<int>("js");
        QTest::addColumn<QString>("cand");
        QTest::addColumn<QString>("result");
        QTest::newRow("3 periods, Monday morning dropped") << 4 << 3 << 3 << "H1H2H3H4H5H6H7I1I2"
                                                           << "H5H6H7I1I2";
        QTest::newRow("4 periods from the first period 1") << 4 << 4 << 4 << "H3H4H5I1I2"
                                                           << "I1I2";
        QTest::newRow("4 periods without period 1") << 4 << 4 << 4 << "H3H4H5"
                                                    << "H3H4H5";
        QTest::newRow("4 periods, short morning") << 3 << 4 << 4 << "H3H4H5I1"
                                                  << "H3H4H5I1";
        QTest::newRow("3 periods, afternoon of 4") << 4 << 4 << 3 << "H1H5"
                                                   << "H1H5";
        QTest::newRow("2 periods untouched") << 4 << 3 << 2 << "H2H5"
                                             << "H2H5";
    }
    void startCuts()
    {
        QFETCH(int, js1);
        QFETCH(int, js2);
        QFETCH(int, js);
        QFETCH(QString, cand);
        QFETCH(QString, result);
        QCOMPARE(engine::startCuts(week(js1, js2, 2), js, cand), result);
    }

    // The block is periods jieno to jieno+js-1, and it must lie inside one part of week(4, 4, 2):
    // 1 to 4, 5 to 8, or 9 to 10. For example, 4 and 2 covers periods 4 and 5, which crosses noon.
    void partOfDay_data()
    {
        QTest::addColumn<int>("jieno");
        QTest::addColumn<int>("js");
        QTest::addColumn<bool>("inside");
        QTest::newRow("morning") << 3 << 2 << true;
        QTest::newRow("across noon") << 4 << 2 << false;
        QTest::newRow("afternoon") << 5 << 4 << true;
        QTest::newRow("afternoon into evening") << 8 << 2 << false;
        QTest::newRow("evening") << 9 << 2 << true;
        QTest::newRow("past the day") << 10 << 2 << false;
    }
    void partOfDay()
    {
        QFETCH(int, jieno);
        QFETCH(int, js);
        QFETCH(bool, inside);
        QCOMPARE(week(4, 4, 2).inOnePart(jieno, js), inside);
    }

    void block()
    {
        // Restrictions bind every period of a lesson, not only its start.
        QVERIFY(!engine::blockFree("H1", 1, 1, 2));
        // The arguments after cand are read as day, start period and length. Starting at period 2
        // needs H2 and H3, and H3 is missing.
        QVERIFY(engine::blockFree("H1H2", 1, 1, 2));
        QVERIFY(!engine::blockFree("H1H2", 1, 2, 2));
        // notH2 holds the whole week except H2, so any 2-period Monday block that covers period 2
        // is refused.
        const QString notH2 = engine::timeCandidates("BH2", engine::allslots(week(4, 4, 2)));
        QVERIFY(!engine::blockFree(notH2, 1, 1, 2));
        QVERIFY(!engine::blockFree(notH2, 1, 2, 2));
        QVERIFY(engine::blockFree(notH2, 1, 3, 2));
    }
};

// This runs the tests under a non-GUI application object, so no window system is needed.
QTEST_GUILESS_MAIN(tst_slotcodes)
#include "tst_slotcodes.moc"
