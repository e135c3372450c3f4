// The whole check of a data file aside: given up, it ends as soon as it can, also when it was given up before
// its statement started, which SQLite's own interrupt does not reach.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/checkaside.h"
#include "platform/db.h"

class tst_checkaside : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void givenUp_data();
    void givenUp();
    void soundFile();

  private:
    QTemporaryDir m_dir;
    QString m_file;
};

void tst_checkaside::initTestCase()
{
    // Large enough that its whole check takes a good while.
    m_file = m_dir.filePath(QStringLiteral("large.dat"));
    QFile made(m_file); // an empty file is an empty database
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    platform::Db db;
    QVERIFY(db.open(m_file));
    QVERIFY(db.exec(QStringLiteral("create table t(id integer primary key, a text, b blob)")));
    QVERIFY(db.exec(QStringLiteral("create index ta on t(a)")));
    QVERIFY(
        db.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<30000) "
                               "insert into t(a,b) select hex(randomblob(16)), randomblob(100) from n")));
    db.close();
}

void tst_checkaside::givenUp_data()
{
    QTest::addColumn<int>("afterMs"); // given up this long after the check started (0: at once)
    QTest::newRow("before its statement started") << 0;
    QTest::newRow("while it runs") << 30;
}

void tst_checkaside::givenUp()
{
    QFETCH(int, afterMs);
    bool told = false;
    platform::CheckAside check(
        m_file, [&told](const platform::DbValue &) { told = true; }, false);
    if (afterMs) QVERIFY(!check.waitFor(afterMs));
    check.giveUp();
    const platform::DbValue findings = check.wait();
    QVERIFY2(!findings.result(), qPrintable(findings.toString()));
    QVERIFY(findings.toString() != QStringLiteral("ok"));
    QCoreApplication::processEvents();
    QVERIFY(!told);
}

void tst_checkaside::soundFile()
{
    bool told = false;
    platform::CheckAside check(
        m_file, [&told](const platform::DbValue &f) { told = f.toString() == "ok"; }, false);
    QCOMPARE(check.wait().toString(), QStringLiteral("ok"));
    QTRY_VERIFY(told);
}

QTEST_GUILESS_MAIN(tst_checkaside)
#include "tst_checkaside.moc"
