// The id list of class lists, room restrictions and group members: what it holds against what the SQL
// instr(list, ':id:') finds, and the reading from left to right of the placement checks.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include "shell/idlist.h"

class tst_idlist : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("instr"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
    }

    void oddLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<QList<int>>("leftToRight");
        QTest::addColumn<QList<int>>("either"); // the classes a clash question asks about
        QTest::newRow("two") << ":12:15:" << QList<int>{12, 15} << QList<int>{12, 15} << QList<int>{12, 15};
        QTest::newRow("leading zero") << ":01:" << QList<int>{} << QList<int>{1} << QList<int>{1};
        QTest::newRow("blank before the id") << ": 1:" << QList<int>{} << QList<int>{1} << QList<int>{1};
        QTest::newRow("0 inside") << ":1:0:2:" << QList<int>{1, 0, 2} << QList<int>{1} << QList<int>{1, 0, 2};
        QTest::newRow("0 between") << ":5:0:2:" << QList<int>{5, 0, 2} << QList<int>{5}
                                   << QList<int>{5, 0, 2};
        QTest::newRow("0 first") << ":0:12:" << QList<int>{0, 12} << QList<int>{} << QList<int>{0, 12};
        QTest::newRow("empty between")
            << ":12::15:" << QList<int>{12, 15} << QList<int>{12} << QList<int>{12, 15};
        QTest::newRow("named twice, held once")
            << ":12:15:12:" << QList<int>{12, 15} << QList<int>{12, 15, 12} << QList<int>{12, 15};
        QTest::newRow("not written as an id")
            << ":07:+7: 7:7 :x:-0:" << QList<int>{} << QList<int>{7, 7, 7, 7} << QList<int>{7};
        QTest::newRow("negative") << ":-3:" << QList<int>{-3} << QList<int>{-3} << QList<int>{-3};
        QTest::newRow("no closing colon") << ":12" << QList<int>{} << QList<int>{12} << QList<int>{12};
        QTest::newRow("trailing blank")
            << ":12:15: " << QList<int>{12, 15} << QList<int>{12, 15} << QList<int>{12, 15};
        QTest::newRow("room restriction")
            << "A:3:7:" << QList<int>{3, 7} << QList<int>{3, 7} << QList<int>{3, 7};
        QTest::newRow("longer id") << ":112:" << QList<int>{112} << QList<int>{112} << QList<int>{112};
        QTest::newRow("colon only") << ":" << QList<int>{} << QList<int>{} << QList<int>{};
        QTest::newRow("empty") << "" << QList<int>{} << QList<int>{} << QList<int>{};
    }
    void oddLists()
    {
        QFETCH(QString, list);
        QFETCH(QList<int>, held);
        QFETCH(QList<int>, leftToRight);
        QFETCH(QList<int>, either);
        const shell::IdList ids(list);
        QCOMPARE(QList<int>(ids.ids().begin(), ids.ids().end()), held);
        QCOMPARE(shell::IdList::readLeftToRight(list), leftToRight);
        QCOMPARE(shell::IdList::eitherReading(list), either);
        const shell::IdList::Ids eitherIds = shell::IdList::eitherReadingIds(list);
        QCOMPARE(QList<int>(eitherIds.begin(), eitherIds.end()), either);
        // The list holds exactly the ids the query finds.
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("instr")));
        QVERIFY(q.prepare(QStringLiteral("select instr(?, ?)>0")));
        for (const int id : {-3, 0, 1, 2, 3, 5, 7, 12, 15, 112}) {
            q.addBindValue(list);
            q.addBindValue(shell::IdList::framed(id));
            QVERIFY(q.exec() && q.next());
            QVERIFY2(ids.contains(id) == q.value(0).toBool(), qPrintable(QString::number(id)));
        }
        // Written out again, the ids make a list that holds the same.
        const QString written = shell::IdList::text(held);
        QCOMPARE(ids.text(), written);
        const shell::IdList again(written);
        QCOMPARE(QList<int>(again.ids().begin(), again.ids().end()), held);
        // As an "in" term the ids select the rows the list holds.
        if (!held.isEmpty()) {
            QVERIFY(
                q.exec(QStringLiteral("with n(v) as (values (-3),(0),(1),(2),(3),(5),(7),(12),(15),(112)) "
                                      "select group_concat(v) from (select v from n where v in ") +
                       ids.inTerm() + QStringLiteral(" order by v)")));
            QVERIFY(q.next());
            QList<int> sorted = held;
            std::sort(sorted.begin(), sorted.end());
            QStringList expected;
            for (const int id : sorted)
                expected << QString::number(id);
            QCOMPARE(q.value(0).toString(), expected.join(QLatin1Char(',')));
        } else {
            QCOMPARE(ids.inTerm(), QString());
        }
    }

    // Adding and taking out ids, as the group member editor does: the list holds each id once, in the
    // order added, and what it holds is what the query finds in the text written.
    void editing()
    {
        shell::IdList l(QStringLiteral(":4:01:9:"));
        QVERIFY(!l.add(9));
        QVERIFY(l.add(1));
        QVERIFY(l.add(6));
        QCOMPARE(l.text(), QStringLiteral(":4:9:1:6:"));
        QVERIFY(l.remove(9));
        QVERIFY(!l.remove(9));
        QCOMPARE(l.text(), QStringLiteral(":4:1:6:"));
        for (const int id : {4, 1, 6})
            QVERIFY(l.remove(id));
        QVERIFY(l.isEmpty());
        QCOMPARE(l.text(), QString());
    }
};

QTEST_GUILESS_MAIN(tst_idlist)
#include "tst_idlist.moc"
