// The week's shape as the one home of the parts of the day: each part's periods, the part of a period, the
// parts and periods a weekday has, and the time trees built from them.
#include <QtTest>

#include "shell/slotcode.h"
#include "shell/weekshape.h"

using Part = shell::WeekShape::Part;

namespace
{
shell::WeekShape week(int js1, int js2, int js3, const QString &pattern = QStringLiteral("111"))
{
    shell::WeekShape w;
    w.js1 = js1;
    w.js2 = js2;
    w.js3 = js3;
    for (int d = 1; d <= 7; ++d)
        w.days[d] = d <= 5 ? pattern : QStringLiteral("000");
    w.ndays = 5;
    return w;
}

// The periods of the three parts as "first-last" (empty parts as "-").
QString ranges(const shell::WeekShape &w)
{
    QStringList out;
    for (const Part part : shell::WeekShape::Parts) {
        const shell::WeekShape::Periods r = w.periodsOf(part);
        out << (r.isEmpty() ? QStringLiteral("-") : QStringLiteral("%1-%2").arg(r.first).arg(r.last));
    }
    return out.join(QLatin1Char(' '));
}

// The part of every period from 0 to one past the day, as M, A, E or . for none.
QString parts(const shell::WeekShape &w)
{
    QString out;
    for (int p = 0; p <= w.periodsPerDay() + 1; ++p)
        out += QStringLiteral(".MAE").at(static_cast<int>(w.partOf(p)));
    return out;
}
} // namespace

class tst_weekshape : public QObject
{
    Q_OBJECT
  private slots:
    void partRanges_data()
    {
        QTest::addColumn<int>("js1");
        QTest::addColumn<int>("js2");
        QTest::addColumn<int>("js3");
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<QString>("parts");
        QTest::newRow("all three") << 4 << 4 << 2 << "1-4 5-8 9-10"
                                   << ".MMMMAAAAEE.";
        QTest::newRow("no evening: a period past the afternoon is in no part") << 4 << 3 << 0 << "1-4 5-7 -"
                                                                               << ".MMMMAAA.";
        QTest::newRow("no afternoon: the evening follows the morning") << 4 << 0 << 2 << "1-4 - 5-6"
                                                                       << ".MMMMEE.";
        QTest::newRow("no morning") << 0 << 3 << 1 << "- 1-3 4-4"
                                    << ".AAAE.";
        QTest::newRow("nine a part") << 9 << 9 << 9 << "1-9 10-18 19-27"
                                     << ".MMMMMMMMMAAAAAAAAAEEEEEEEEE.";
    }
    void partRanges()
    {
        QFETCH(int, js1);
        QFETCH(int, js2);
        QFETCH(int, js3);
        QFETCH(QString, ranges);
        QFETCH(QString, parts);
        const shell::WeekShape w = week(js1, js2, js3);
        QCOMPARE(::ranges(w), ranges);
        QCOMPARE(::parts(w), parts);
        QVERIFY(w.periodsOf(Part::None).isEmpty());
    }

    // A part switched on without periods (a pattern edited outside the program) is no part the day has.
    void partsOfADay_data()
    {
        QTest::addColumn<int>("js3");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("has"); // M, A, E for the parts Monday has
        QTest::addColumn<int>("periods"); // Monday's periods
        QTest::newRow("morning and afternoon") << 2 << "110"
                                               << "MA" << 7;
        QTest::newRow("morning only (星期六上午)") << 2 << "100"
                                                   << "M" << 4;
        QTest::newRow("evening switched on") << 2 << "111"
                                             << "MAE" << 9;
        QTest::newRow("evening switched on without periods") << 0 << "111"
                                                             << "MA" << 7;
        QTest::newRow("day off") << 2 << "000"
                                 << "" << 0;
    }
    void partsOfADay()
    {
        QFETCH(int, js3);
        QFETCH(QString, pattern);
        QFETCH(QString, has);
        QFETCH(int, periods);
        const shell::WeekShape w = week(4, 3, js3, pattern);
        QString got;
        for (const Part part : shell::WeekShape::Parts)
            if (w.hasPart(1, part)) got += QStringLiteral(".MAE").at(static_cast<int>(part));
        QCOMPARE(got, has);
        QCOMPARE(w.periodsOn(1), periods);
        QCOMPARE(w.periodsOn(6), 0);
        QVERIFY(!w.hasPart(0, Part::Morning));
        QVERIFY(!w.hasPart(8, Part::Morning));
    }

    // The weekday is named at the first part of the day listed; a part with no periods is not listed.
    void timeNodes_data()
    {
        QTest::addColumn<int>("js2");
        QTest::addColumn<int>("js3");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("nodes");
        QTest::newRow("afternoon and evening")
            << 2 << 2 << "011"
            << "AHI 星期一下午|H5 第5节|H6 第6节|AHJ       晚上|H7 第7节|H8 第8节";
        QTest::newRow("evening switched on without periods") << 1 << 0 << "111"
                                                             << "AHH 星期一上午|H1 第1节|H2 第2节|H3 第3节|"
                                                                "H4 第4节|AHI       下午|H5 第5节";
        QTest::newRow("afternoon switched on without periods") << 0 << 1 << "011"
                                                               << "AHJ 星期一晚上|H5 第5节";
    }
    void timeNodes()
    {
        QFETCH(int, js2);
        QFETCH(int, js3);
        QFETCH(QString, pattern);
        QFETCH(QString, nodes);
        shell::WeekShape w = week(4, js2, js3, QStringLiteral("000"));
        w.days[1] = pattern;
        QStringList got;
        for (const shell::TimeNode &n : shell::timeNodes(w)) {
            QCOMPARE(n.part, n.key.startsWith(QLatin1Char('A')));
            got << n.key + QLatin1Char(' ') + n.text;
        }
        QCOMPARE(got.join(QLatin1Char('|')), nodes);
    }
};

QTEST_GUILESS_MAIN(tst_weekshape)
#include "tst_weekshape.moc"
