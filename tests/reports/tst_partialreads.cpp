// Reads that fail half-way: the rows read before the failure are never handed on as if they were all.
#include <QtTest>

#include "reports/findquery.h"
#include "shell/kcbdoc.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace testing;

class tst_partialreads : public QObject
{
    Q_OBJECT
  private slots:
    void failedReadHandsNothing_data();
    void failedReadHandsNothing();
};

void tst_partialreads::failedReadHandsNothing_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("timetables") << "timetables";
    QTest::newRow("departments of the search") << "departments";
}

// The second row fails as it is read (the departments come after "<全部系别>"): what was read before it is
// not handed on.
void tst_partialreads::failedReadHandsNothing()
{
    QFETCH(QString, reader);
    TempProgram p;
    int handed = -1;
    platform::DbResult result;
    auto take = [&](const auto &read) {
        handed = int(read.value().size());
        result = read.result();
    };
    if (reader == QLatin1String("timetables")) {
        p.addTimetable(QStringLiteral("甲"));
        p.addTimetable(QStringLiteral("乙"));
        failAtLastRow(p, QStringLiteral("info"), QStringLiteral("title"), QStringLiteral("kbid"));
        take(shell::listTimetables(p.st));
    } else {
        addPart(p, QStringLiteral("甲系"));
        addPart(p, QStringLiteral("乙系"));
        failAtLastRow(p, QStringLiteral("zdpart"), QStringLiteral("name"), QStringLiteral("xbid"));
        take(reports::findFilters(p.st, 0));
    }
    QVERIFY2(!result.ok() && result.reason().contains(QStringLiteral("overflow")),
             qPrintable(result.reason()));
    QCOMPARE(handed, 0);
}

QTEST_MAIN(tst_partialreads)
#include "tst_partialreads.moc"
