// The connection: bound parameters, transactions, the pinyin collation and refusing foreign files.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "db.h"
#include "tempprogram.h"

class tst_db : public QObject
{
    Q_OBJECT
  private slots:
    void boundTextIsStoredExactly();
    void transactionRollsBackOnScopeExit();
    void zhCollationSortsByPinyin();
    void foreignFileIsRefusedAndUntouched();
};

void tst_db::boundTextIsStoredExactly()
{
    testing::TempProgram p;
    const QString name = QStringLiteral("O'Brien \"x\" 100% ;drop table info;--");
    QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values (?)"), {name}));
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from zdteacher where name=?"), {name}).toInt(), 1);
    QVERIFY(p.db.scalar(QStringLiteral("select count(*) from info")).isValid());
}

void tst_db::transactionRollsBackOnScopeExit()
{
    testing::TempProgram p;
    {
        platform::Transaction tx(p.db);
        QVERIFY(p.db.exec(QStringLiteral("insert into zdarea (name) values ('a')")));
    }
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from zdarea")).toInt(), 0);
    {
        platform::Transaction tx(p.db);
        QVERIFY(p.db.exec(QStringLiteral("insert into zdarea (name) values ('a')")));
        QVERIFY(tx.commit());
    }
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from zdarea")).toInt(), 1);
    QVERIFY(!p.db.exec(QStringLiteral("insert into nosuchtable values (1)")));
    QVERIFY(!p.db.lastError().isEmpty());
}

void tst_db::zhCollationSortsByPinyin()
{
    testing::TempProgram p;
    for (const char *n : {"赵六", "张三", "王五", "安娜", "李四"})
        p.exec(QStringLiteral("insert into zdteacher (name) values (?)"), {QString::fromUtf8(n)});
    QSqlQuery q = p.db.query(QStringLiteral("select name from zdteacher order by name collate zh"));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    QCOMPARE(got, QStringList({"安娜", "李四", "王五", "张三", "赵六"}));
}

void tst_db::foreignFileIsRefusedAndUntouched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.dat"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is a text file, not a database\r\n");
    f.close();
    const QByteArray before = [&] {
        QFile r(path);
        r.open(QIODevice::ReadOnly);
        return r.readAll();
    }();
    platform::Db db;
    QVERIFY(!db.open(path));
    QVERIFY(!db.isOpen());
    QFile r(path);
    QVERIFY(r.open(QIODevice::ReadOnly));
    QCOMPARE(r.readAll(), before);
}

QTEST_GUILESS_MAIN(tst_db)
#include "tst_db.moc"
