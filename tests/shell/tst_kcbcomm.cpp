// The shared value helpers: text width, Val, Str, Trim.
#include <QtTest>

#include "shell/kcbcomm.h"

class tst_kcbcomm : public QObject
{
    Q_OBJECT
  private slots:
    void ansilen_data();
    void ansilen();
    void val_data();
    void val();
    void strAndTrim();
};

// A character counts as one or two by its bytes in the code page, and one the code page lacks
// counts as one "?".
void tst_kcbcomm::ansilen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("ascii") << "abc" << 3;
    QTest::newRow("two chinese") << "中文" << 4;
    QTest::newRow("mixed") << "a中" << 3;
    QTest::newRow("full-width comma") << "，" << 2;
    QTest::newRow("euro sign: one byte of the code page") << "€" << 1;
    QTest::newRow("multiplication sign in the code page") << "×" << 2;
    QTest::newRow("Thai letter: not in the code page, \"?\"") << "ก" << 1;
    // A character beyond 16 bits is held as two UTF-16 units, so it turns into two "?" and counts
    // 2.
    QTest::newRow("character beyond 16 bits: two \"?\"") << QString::fromUtf8("😀") << 2;
    // Traced: ก gives 1, × gives 2 and é gives 2, so the width is 5.
    QTest::newRow("after a \"?\" the next character counts afresh") << "ก×é" << 5;
}

void tst_kcbcomm::ansilen()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(shell::ansilen(text), width);
}

void tst_kcbcomm::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "12" << 12.0;
    QTest::newRow("leading blanks") << "  7" << 7.0;
    QTest::newRow("trailing letters") << "3a" << 3.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("fraction") << "2.5" << 2.5;
    QTest::newRow("negative") << "-4" << -4.0;
    // Val skips blanks even between digits, so "1 2" reads 12. It stops at the first other
    // character, so "3a" reads 3, and text with no digits reads 0.
    QTest::newRow("inner blank") << "1 2" << 12.0;
}

void tst_kcbcomm::val()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(shell::Val(text), value);
}

void tst_kcbcomm::strAndTrim()
{
    // Str leaves a blank where a minus sign would stand, so 3 and 0 are as wide as -3.
    QCOMPARE(shell::Str(3), QStringLiteral(" 3"));
    QCOMPARE(shell::Str(0), QStringLiteral(" 0"));
    QCOMPARE(shell::Str(-3), QStringLiteral("-3"));
    // Trim strips blanks at both ends, but the tab before the last blank stays.
    QCOMPARE(shell::Trim(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
}

QTEST_GUILESS_MAIN(tst_kcbcomm)
#include "tst_kcbcomm.moc"
