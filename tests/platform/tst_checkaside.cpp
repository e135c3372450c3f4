// The whole check of a data file aside: given up, it ends as soon as it can, also when it was given up before
// its statement started, which SQLite's own interrupt does not reach; it reads the file through SQLite's own
// small cache, which its thread's heap keeps once it has ended.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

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
    void readThroughASmallCache();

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

void tst_checkaside::readThroughASmallCache()
{
    sqlite3_int64 before = 0, most = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &most, 1);
    platform::CheckAside check(m_file, {}, true);
    QCOMPARE(check.wait().toString(), QStringLiteral("ok"));
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &most, 0);
    const qint64 file = QFileInfo(m_file).size();
    QVERIFY2(
        most - before < file / 2,
        qPrintable(QStringLiteral("%1 KB for a file of %2 KB").arg((most - before) / 1024).arg(file / 1024)));
}

QTEST_GUILESS_MAIN(tst_checkaside)
#include "tst_checkaside.moc"
