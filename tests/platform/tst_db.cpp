// The connection: bound parameters, transactions, the pinyin collation, refusing foreign files, and the
// statements run straight through SQLite reading and writing what Qt SQL would.
#include <QCollator>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/db.h"
#include "platform/diskstep.h"
#include "platform/filewrite.h"
#include "platform/sortkeys.h"
#include "platform/sqlitehandle.h"
#include "platform/statement.h"
#include "platform/useraction.h"
#include "support/tempprogram.h"
#include "support/watchedfiles.h"

class tst_db : public QObject
{
    Q_OBJECT
  private slots:
    void boundTextIsStoredExactly();
    void transactionRollsBackOnScopeExit();
    void zhCollationSortsByPinyin();
    void zhCollationMakesEachKeyOnce();
    void foreignFileIsRefusedAndUntouched();
    void statementReadsAsQtSql();
    void statementWritesAndReportsFailures();
    void statementKeepsTheTextsBound();
    void columnsOfATable();
    void failedStepIsKeptInResult();
    void sortKeysOrderAsSqlite_data();
    void sortKeysOrderAsSqlite();
    void heldFileIsWaitedForOncePerAction();
    void theHoldIsReachedWithTheConnectionClosed_data();
    void theHoldIsReachedWithTheConnectionClosed();
    void writeGateHoldsWritesOnly_data();
    void writeGateHoldsWritesOnly();
    void writeGateIsAskedOutsideSqlite();
    void aTurnInsideATransactionReadsAndNeverWrites();
    void theHoldStandsUntilTheConnectionHasLetGo();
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
    const platform::DbResult failed = p.db.exec(QStringLiteral("insert into nosuchtable values (1)"));
    QVERIFY(!failed);
    QVERIFY2(failed.reason().contains(QStringLiteral("nosuchtable")), qPrintable(failed.reason()));
}

void tst_db::zhCollationSortsByPinyin()
{
    testing::TempProgram p;
    for (const char *n : {"赵六", "张三", "王五", "安娜", "李四"})
        p.exec(QStringLiteral("insert into zdteacher (name) values (?)"), {QString::fromUtf8(n)});
    platform::DbQuery q = p.db.query(QStringLiteral("select name from zdteacher order by name collate zh"));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    QCOMPARE(got, QStringList({"安娜", "李四", "王五", "张三", "赵六"}));
}

// A sort by pinyin makes each name's collation key once, not once for every comparison, and a second sort
// of the same names makes none; the order is the collator's, names equal under it in code-unit order.
void tst_db::zhCollationMakesEachKeyOnce()
{
    testing::TempProgram p;
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QString(QChar(0x4E00 + 37 * i)) + QString::number(i % 7);
    names << QStringLiteral("ａ") << QStringLiteral("a") << QStringLiteral("A");
    for (const QString &n : std::as_const(names))
        p.exec(QStringLiteral("insert into zdteacher (name) values (?)"), {n});
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), [&collator](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    for (int sort = 0; sort < 2; ++sort) {
        const int before = platform::zhKeysMade();
        platform::DbQuery q =
            p.db.query(QStringLiteral("select name from zdteacher order by name collate zh"));
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        QCOMPARE(got, expected);
        QCOMPARE(platform::zhKeysMade() - before, sort == 0 ? int(names.size()) : 0);
    }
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

// Every storage class a column may hold, read as int, text and null both ways.
void tst_db::statementReadsAsQtSql()
{
    testing::TempProgram p;
    p.exec(QStringLiteral("create table t (id integer primary key, v)"));
    const QVariantList values = {QVariant(),
                                 42,
                                 -7,
                                 qlonglong(1) << 40,
                                 2.5,
                                 -2.5,
                                 1e20,
                                 QString(),
                                 QStringLiteral(""),
                                 QStringLiteral("12"),
                                 QStringLiteral(" 12 "),
                                 QStringLiteral("12abc"),
                                 QStringLiteral("班1、班2 "),
                                 QStringLiteral("𠀀 surrogate"),
                                 QByteArray("34"),
                                 QByteArray("\xff\x00z", 3)};
    for (const QVariant &v : values)
        p.exec(QStringLiteral("insert into t (v) values (?)"), {v});
    platform::DbQuery qt = p.db.query(QStringLiteral("select v, id from t order by id"));
    platform::Statement raw(p.db, QStringLiteral("select v, id from t order by id"));
    int rows = 0;
    while (qt.next()) {
        QVERIFY(raw.next());
        const QString what = QStringLiteral("row %1 (%2)").arg(rows).arg(qt.value(0).toString());
        QVERIFY2(raw.isNull(0) == qt.value(0).isNull(), qPrintable(what));
        QVERIFY2(raw.toInt(0) == qt.value(0).toInt(), qPrintable(what));
        QVERIFY2(raw.toString(0) == qt.value(0).toString(), qPrintable(what));
        QVERIFY2(raw.toString(0).isNull() == qt.value(0).toString().isNull(), qPrintable(what));
        // The value itself, where an order of values is kept as the file orders them.
        QVERIFY2(raw.value(0).isNull() == qt.value(0).isNull(), qPrintable(what));
        if (!qt.value(0).isNull()) {
            QVERIFY2(raw.value(0).typeId() == qt.value(0).typeId(), qPrintable(what));
            QVERIFY2(raw.value(0) == qt.value(0), qPrintable(what));
        }
        QCOMPARE(raw.toInt(1), qt.value(1).toInt());
        ++rows;
    }
    QCOMPARE(rows, values.size());
    QVERIFY(!raw.next());
    QVERIFY(!raw.failed());
}

void tst_db::statementWritesAndReportsFailures()
{
    testing::TempProgram p;
    p.exec(QStringLiteral("create table t (id integer primary key, n integer, s text unique)"));
    platform::Statement ins(p.db, QStringLiteral("insert into t (n, s) values (?, ?)"));
    QVERIFY(ins.isPrepared());
    const QString hostile = QStringLiteral("O'Brien'; drop table t;--");
    for (const auto &[n, s] :
         {std::pair{1, hostile}, std::pair{2, QString()}, std::pair{3, QStringLiteral("教室")}}) {
        ins.bind(0, n);
        ins.bind(1, s);
        QVERIFY2(ins.exec(), qPrintable(ins.result().reason()));
    }
    platform::DbQuery q = p.db.query(QStringLiteral("select n, s, typeof(n), s is null from t order by id"));
    QStringList got;
    while (q.next())
        got << QStringLiteral("%1|%2|%3|%4")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    QCOMPARE(got, QStringList({"1|" + hostile + "|integer|0", "2||integer|1", "3|教室|integer|0"}));

    // A constraint failure is reported with SQLite's reason, and the statement runs again afterwards.
    const QString taken = QStringLiteral("教室"), hall = QStringLiteral("礼堂");
    ins.bind(0, 4);
    ins.bind(1, taken);
    QVERIFY(!ins.exec());
    QVERIFY2(ins.result().reason().contains(QStringLiteral("UNIQUE")), qPrintable(ins.result().reason()));
    ins.bind(1, hall);
    QVERIFY(ins.exec());

    // Text that does not compile, or a closed connection, fails to prepare with a reason.
    platform::Statement bad(p.db, QStringLiteral("select x from nowhere"));
    QVERIFY(!bad.isPrepared());
    QVERIFY2(bad.result().reason().contains(QStringLiteral("nowhere")), qPrintable(bad.result().reason()));
    QVERIFY(!bad.next());
    platform::Db closed;
    platform::Statement none(closed, QStringLiteral("select 1"));
    QVERIFY(!none.isPrepared());
    QVERIFY(!none.result().reason().isEmpty());
}

// A text bound is the statement's until bound again: a temporary, or a text its owner changes before the
// run, is written as it was when bound. In a file that keeps its texts as UTF-16 SQLite reads a bound text
// only when the statement runs (a UTF-8 file converts it at once).
void tst_db::statementKeepsTheTextsBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf16.dat"));
    QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    platform::Db db;
    QVERIFY(db.open(path));
    QVERIFY(db.exec(QStringLiteral("pragma encoding='UTF-16le'")));
    QVERIFY(db.exec(QStringLiteral("create table t (id integer primary key, s text)")));
    QCOMPARE(db.scalar(QStringLiteral("pragma encoding")).toString(), QStringLiteral("UTF-16le"));
    platform::Statement ins(db, QStringLiteral("insert into t (s) values (?)"));
    ins.bind(0, QStringLiteral("教室%1").arg(101)); // gone before the run
    QVERIFY2(ins.exec(), qPrintable(ins.result().reason()));
    QString owned = QStringLiteral("礼堂%1").arg(1);
    ins.bind(0, owned);
    owned[0] = QLatin1Char('X'); // the owner changes its text in place after the bind
    owned.append(QString(64, QLatin1Char('y')));
    QVERIFY(ins.exec());
    // Bound again with a number, then with a text again: each run writes what was bound last.
    ins.bind(0, 7);
    QVERIFY(ins.exec());
    ins.bind(0, QString::number(8) + QStringLiteral("号"));
    QVERIFY(ins.exec());
    platform::Statement find(db, QStringLiteral("select id from t where s=?"));
    find.bind(0, QStringLiteral("礼堂") + QString::number(1));
    QVERIFY(find.next());
    QCOMPARE(find.toInt(0), 2);
    QStringList texts;
    platform::DbQuery q = db.query(QStringLiteral("select s from t order by id"));
    while (q.next())
        texts << q.value(0).toString();
    QCOMPARE(texts, QStringList({"教室101", "礼堂1", "7", "8号"}));
}

// The columns of a table in their order; none for a table the file does not have; a closed connection's
// read fails with its reason.
void tst_db::columnsOfATable()
{
    testing::TempProgram p;
    p.exec(QStringLiteral("create table t (id integer primary key, 名称 text, n integer)"));
    const platform::Read<QStringList> t = p.db.columns(QStringLiteral("t"));
    QVERIFY(t.ok());
    QCOMPARE(t.value(), QStringList({"id", "名称", "n"}));
    const platform::Read<QStringList> none = p.db.columns(QStringLiteral("nosuchtable"));
    QVERIFY(none.ok());
    QVERIFY(none.value().isEmpty());
    platform::Db closed;
    const platform::Read<QStringList> unread = closed.columns(QStringLiteral("t"));
    QVERIFY(!unread.ok());
    QVERIFY(!unread.result().reason().isEmpty());
}

// A row that fails half-way through the rows ends the loop as the end of the rows would; the query's result
// tells the two apart, with SQLite's reason, and so does a value read from such a query.
void tst_db::failedStepIsKeptInResult()
{
    testing::TempProgram p;
    p.exec(QStringLiteral("create table t (n integer)"));
    for (int n = 1; n <= 5; ++n)
        p.exec(QStringLiteral("insert into t values (?)"), {n});
    // abs() of the smallest integer fails with "integer overflow" on the row where it is reached.
    const QString sql =
        QStringLiteral("select case when n<3 then n else abs(-9223372036854775807-1) end from t");
    platform::DbQuery q = p.db.query(sql);
    QVERIFY2(q.result(), qPrintable(q.result().reason()));
    int rows = 0;
    while (q.next())
        ++rows;
    QCOMPARE(rows, 2);
    QVERIFY(!q.result());
    QVERIFY2(q.result().reason().contains(QStringLiteral("overflow")), qPrintable(q.result().reason()));
    QVERIFY(!q.next());

    platform::DbQuery whole = p.db.query(QStringLiteral("select n from t order by n"));
    rows = 0;
    while (whole.next())
        ++rows;
    QCOMPARE(rows, 5);
    QVERIFY(whole.result());

    const platform::DbValue none = p.db.scalar(QStringLiteral("select n from t where n>9"));
    QVERIFY(!none.isValid());
    QVERIFY(none.result());
    const platform::DbValue failed =
        p.db.scalar(QStringLiteral("select abs(-9223372036854775807-1) from t where n=4"));
    QVERIFY(!failed.isValid());
    QVERIFY(!failed.result());
}

void tst_db::sortKeysOrderAsSqlite_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("shortOnly"); // values every key holds in its code: null, integers, short texts
    QTest::newRow("a few rows") << 400 << false;
    // Sorted in steps when the caller takes turns between them.
    QTest::newRow("many rows") << 10000 << false;
    QTest::newRow("many rows, short values") << 10000 << true;
}

// Rows drawn from values of every kind (and texts that begin one another, integers equal to reals, long and
// short texts), sorted by three keys up and down: the same order as SQLite's "order by", sorted at once or
// in steps with a turn between them.
void tst_db::sortKeysOrderAsSqlite()
{
    QFETCH(int, rows);
    QFETCH(bool, shortOnly);
    testing::TempProgram p;
    p.exec(QStringLiteral("create table t (id integer primary key, a, b, c)"));
    const QVariantList pool = {QVariant(),
                               0,
                               -1,
                               3,
                               qlonglong(1) << 62,
                               -(qlonglong(1) << 62),
                               3.0,
                               2.5,
                               -1e300,
                               QStringLiteral(""),
                               QStringLiteral("A"),
                               QStringLiteral("AB"),
                               QStringLiteral("A "),
                               QStringLiteral("a"),
                               QStringLiteral("体"),
                               QStringLiteral("体育课"),
                               QStringLiteral("ABCDEFG"),
                               QStringLiteral("ABCDEFGH"),
                               QStringLiteral("ABCDEFGHIJ"),
                               QByteArray("A"),
                               QByteArray("\x00\x01", 2),
                               QByteArray(12, 'z')};
    const QVariantList shortPool = {QVariant(),
                                    0,
                                    -1,
                                    qlonglong(1) << 62,
                                    QStringLiteral(""),
                                    QStringLiteral("A"),
                                    QStringLiteral("AB"),
                                    QStringLiteral("体"),
                                    QStringLiteral("ABCDEFG")};
    const QVariantList &drawn = shortOnly ? shortPool : pool;
    QRandomGenerator rnd(7);
    {
        platform::Transaction tx(p.db);
        for (int i = 0; i < rows; ++i) {
            QVariantList row;
            for (int k = 0; k < 3; ++k)
                row << drawn.at(rnd.bounded(int(drawn.size())));
            p.exec(QStringLiteral("insert into t (a,b,c) values (?,?,?)"), row);
        }
        QVERIFY(tx.commit());
    }
    for (quint32 descending = 0; descending < 8; ++descending) {
        QStringList terms;
        for (int k = 0; k < 3; ++k)
            terms << QString(QChar('a' + k)) + ((descending >> k) & 1 ? " desc" : "");
        platform::DbQuery q = p.db.query("select id from t order by " + terms.join(',') + ",id");
        QList<int> expected;
        while (q.next())
            expected << q.value(0).toInt();
        platform::SortKeys keys(4, descending);
        platform::Statement all(p.db, QStringLiteral("select id,a,b,c,id from t"));
        QList<int> ids;
        while (all.next()) {
            ids << all.toInt(0);
            keys.append(all, 1);
        }
        for (const bool inSteps : {false, true}) {
            int turns = 0;
            QList<int> got;
            for (const int row : keys.order(inSteps ? std::function<void()>([&] { ++turns; }) : nullptr))
                got << ids.at(row);
            QCOMPARE(got, expected);
            // Runs of 4096 rows, then their merges.
            if (inSteps) QCOMPARE(turns, rows > 4096 ? 3 + 2 + 1 : 0);
        }
    }
}

// Another program holds the data file: the first statement of an action waits for it, and when that wait
// runs out every later one fails at once, on any connection, each told with what holds the file. The action
// is what the program marks (UserAction): a mark inside the handling of another, or inside an event loop that
// one opened (its message box), belongs to it; a long action's turn of the event loop is outside it, and the
// long action is back with its wait spent when the turn is over.
void tst_db::heldFileIsWaitedForOncePerAction()
{
    using platform::UserAction;
    testing::TempProgram p;
    platform::Db second;
    QVERIFY(second.open(p.db.path()));
    const auto read = [](platform::Db &db) {
        const platform::DbValue v = db.scalar(QStringLiteral("select count(*) from info"));
        QVERIFY(!v.result());
        QVERIFY(v.result().busy());
        QCOMPARE(v.result().reason(), testing::LockedElsewhere::reason());
        QCOMPARE(v.result().databaseText(), QStringLiteral("database is locked"));
    };
    const int before = platform::Db::busyWaits();
    const auto waits = [before] { return platform::Db::busyWaits() - before; };
    testing::LockedElsewhere lock(p);
    second.setBusyWait(20);
    read(p.db);
    read(p.db);
    read(second);
    platform::Statement statement(p.db, QStringLiteral("select count(*) from info"));
    QVERIFY(!statement.next());
    QCOMPARE(statement.result().reason(), testing::LockedElsewhere::reason());
    QVERIFY(!p.db.begin() || !p.db.exec(QStringLiteral("update info set curzt=0")));
    p.db.rollback();
    QCOMPARE(waits(), 1);

    // A command: it waits once, and so do neither the window it activates nor the press in its message box.
    {
        const UserAction::Handling command;
        read(p.db);
        UserAction::mark();
        read(second);
        QEventLoop messageBox;
        QTimer::singleShot(0, &messageBox, [&] {
            UserAction::mark();
            read(p.db);
            messageBox.quit();
        });
        messageBox.exec();
    }
    QCOMPARE(waits(), 2);
    // What it left to run later belongs to it too; the next press is another action.
    read(p.db);
    QCOMPARE(waits(), 2);
    UserAction::mark();
    read(second);
    QCOMPARE(waits(), 3);

    // A long action that has waited gives a turn of the event loop: a press in the turn is an action of its
    // own, and after the turn the long action goes on without a second wait. A turn in which the user did
    // nothing leaves the long action as it was.
    {
        const UserAction::Handling run;
        {
            const UserAction::Turn turn;
            read(p.db); // nothing pressed yet: the run's own wait
        }
        QCOMPARE(waits(), 4);
        {
            const UserAction::Turn turn;
            const UserAction::Handling command; // given in the turn
            read(p.db);
            read(second);
            QCOMPARE(waits(), 5);
        }
        QCOMPARE(waits(), 5);
        read(p.db);
        read(second);
    }
    QCOMPARE(waits(), 5);
}

// The connection hands out its hold only to be asked: every step that lets the data file go or holds
// another is the connection's own, and it closes first.
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<platform::Db &>().hold())>>,
              "the hold is changed only through the connection's own steps");

void tst_db::theHoldIsReachedWithTheConnectionClosed_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the file let go") << "unlock";
    QTest::newRow("the file at the name held again") << "lock";
    QTest::newRow("another file put in its place") << "replace";
}

void tst_db::theHoldIsReachedWithTheConnectionClosed()
{
    // In the middle of a write the step comes: the connection closes first, so its transaction ends with
    // it (a descriptor of the file closed beside SQLite's would have let go of the write's locks while it
    // went on). The file is whole, without the write, and held as the step says.
    QFETCH(QString, step);
    testing::TempProgram p;
    p.exec(QStringLiteral("insert into zdteacher (name) values ('已提交')"));
    const QString other = p.path(QStringLiteral("other.dat"));
    QVERIFY(QFile::copy(p.st.datafile, other));
    {
        platform::Db db;
        QVERIFY(db.open(other));
        QVERIFY(db.exec(QStringLiteral("insert into zdteacher (name) values ('另一个文件')")));
    }
    QVERIFY(p.db.begin());
    QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values ('未提交')")));
    if (step == QLatin1String("unlock")) {
        p.db.unlock();
        QVERIFY(!p.db.hold().holds(p.st.datafile));
    } else if (step == QLatin1String("lock")) {
        QCOMPARE(p.db.lock(p.st.datafile), platform::DataFileLock::Result::Locked);
        QVERIFY(p.db.hold().holds(p.st.datafile));
    } else {
        platform::SaveError e;
        QVERIFY2(p.db.replaceFile(other, &e), qPrintable(e.reason));
        QVERIFY(p.db.hold().holds(p.st.datafile));
        QVERIFY(!QFile::exists(other));
    }
    QVERIFY(!p.db.isOpen());
    platform::Db after;
    QVERIFY(after.open(p.st.datafile));
    QCOMPARE(after.checkIntegrity(false).toString(), QStringLiteral("ok"));
    platform::DbQuery names = after.query(QStringLiteral("select name from zdteacher order by jsid"));
    QStringList teachers;
    while (names.next())
        teachers << names.value(0).toString();
    QCOMPARE(teachers, step == QLatin1String("replace")
                           ? (QStringList{QStringLiteral("已提交"), QStringLiteral("另一个文件")})
                           : QStringList{QStringLiteral("已提交")});
}

void tst_db::writeGateHoldsWritesOnly_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("writes");
    // The first use of a table-valued function on a connection: SQLite declares it by a nested parse that
    // reports an update of its schema table, which is no write.
    QTest::newRow("a table's columns, first read")
        << "select name from pragma_table_info('zdteacher')" << false;
    QTest::newRow("the columns by the pragma") << "pragma table_info(zdteacher)" << false;
    QTest::newRow("a read") << "select count(*) from zdteacher" << false;
    QTest::newRow("the schema read") << "select count(*) from sqlite_master" << false;
    QTest::newRow("a temporary table") << "create temp table scratch (x integer)" << false;
    QTest::newRow("insert") << "insert into zdteacher (name) values ('李四')" << true;
    QTest::newRow("update") << "update zdteacher set name='王五'" << true;
    QTest::newRow("delete") << "delete from zdteacher" << true;
    QTest::newRow("create table") << "create table more (x integer)" << true;
    QTest::newRow("create index") << "create index byname on zdteacher (name)" << true;
    QTest::newRow("add a column") << "alter table zdteacher add column note text" << true;
    QTest::newRow("drop table") << "drop table zdarea" << true;
}

// The gate that holds the data file's writes until its check has found it sound asks for every statement
// that writes the file, and for nothing else: a read goes through at once, however long the check takes. A
// refused write writes nothing.
void tst_db::writeGateHoldsWritesOnly()
{
    QFETCH(QString, sql);
    QFETCH(bool, writes);
    testing::TempProgram p;
    p.exec(QStringLiteral("insert into zdteacher (name) values ('张三')"));
    // A connection of its own, as the start's: SQLite has declared no table-valued function on it yet.
    platform::Db db;
    QVERIFY(db.open(p.st.datafile));
    int asked = 0;
    db.setWriteGate([&asked] {
        ++asked;
        return false;
    });
    const QString before =
        testing::rowsOf(p, QStringLiteral("select name from sqlite_master order by name")) +
        testing::rowsOf(p, QStringLiteral("select jsid, name from zdteacher"));
    const platform::DbResult done = db.exec(sql);
    QCOMPARE(asked > 0, writes);
    QCOMPARE(done.ok(), !writes);
    if (writes) {
        // A statement prepared straight through SQLite is held the same way.
        const platform::Statement straight(db, sql);
        QVERIFY(!straight.isPrepared());
    }
    QCOMPARE(testing::rowsOf(p, QStringLiteral("select name from sqlite_master order by name")) +
                 testing::rowsOf(p, QStringLiteral("select jsid, name from zdteacher")),
             before);
    // Lifted, the write goes through.
    db.setWriteGate({});
    asked = 0;
    QVERIFY(db.exec(QStringLiteral("insert into zdteacher (name) values ('赵六')")));
    QCOMPARE(asked, 0);
}

// The gate is asked outside SQLite, before the statement is prepared again: while it waits it may give the
// event loop turns, and what runs in them uses the same connection (here a read of the rows so far, which
// SQLite forbids from inside its authorizer). Once it has let a write through it is lifted: no later write
// asks it, whether through Qt SQL or straight through SQLite.
void tst_db::writeGateIsAskedOutsideSqlite()
{
    testing::TempProgram p;
    platform::Db db;
    QVERIFY(db.open(p.st.datafile));
    QVERIFY(db.exec(QStringLiteral("insert into zdteacher (name) values ('张三')")));
    int asked = 0;
    QList<int> seen;
    db.setWriteGate([&] {
        ++asked;
        const platform::DbValue rows = db.scalar(QStringLiteral("select count(*) from zdteacher"));
        seen << (rows.result() ? rows.toInt() : -1);
        return true;
    });
    QVERIFY(db.exec(QStringLiteral("insert into zdteacher (name) values ('李四')")));
    QCOMPARE(seen, QList<int>{1});
    platform::Statement straight(db, QStringLiteral("insert into zdteacher (name) values (?)"));
    QVERIFY(straight.isPrepared());
    straight.bind(0, QStringLiteral("王五"));
    QVERIFY(straight.exec());
    QVERIFY(db.exec(QStringLiteral("delete from zdteacher where name='张三'")));
    QCOMPARE(asked, 1);
    QCOMPARE(testing::rowsOf(p, QStringLiteral("select name from zdteacher order by jsid")),
             QStringLiteral("李四 王五"));

    // A gate that refuses is asked again by the next write, and each refused write writes nothing.
    db.setWriteGate([&] {
        ++asked;
        return false;
    });
    asked = 0;
    const platform::DbResult refused =
        db.exec(QStringLiteral("insert into zdteacher (name) values ('赵六')"));
    QVERIFY(!refused);
    QVERIFY2(!refused.reason().contains(QLatin1String("not authorized")), qPrintable(refused.reason()));
    platform::Statement also(db, QStringLiteral("delete from zdteacher"));
    QVERIFY(!also.isPrepared());
    QCOMPARE(also.result().reason(), refused.reason());
    QCOMPARE(asked, 2);
    QCOMPARE(testing::rowsOf(p, QStringLiteral("select name from zdteacher order by jsid")),
             QStringLiteral("李四 王五"));
}

// Code that runs in a turn a long work gives while its transaction is open (a decomposition, a run's
// batch) runs on the same connection, inside that transaction: it reads what the work has written so far,
// and any write, begin, commit or rollback of its own is refused with words of its own, leaving the work's
// transaction as the work has it. A transaction begun inside the turn is the turn's own.
void tst_db::aTurnInsideATransactionReadsAndNeverWrites()
{
    testing::TempProgram p;
    const QString names = QStringLiteral("select name from zdteacher order by jsid");
    QVERIFY(p.db.begin());
    QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values ('工作一')")));
    {
        const platform::UserAction::Turn turn;
        QVERIFY(p.db.inTurnOfTransaction());
        // The read joins the work's transaction: it sees the row not yet committed.
        QCOMPARE(testing::rowsOf(p, names), QStringLiteral("工作一"));
        for (const char *sql : {"insert into zdteacher (name) values ('轮次')",
                                "update zdteacher set name='轮次'", "delete from zdteacher",
                                "create table more (x integer)", "commit", "rollback", "savepoint s"}) {
            const platform::DbResult refused = p.db.exec(QString::fromLatin1(sql));
            QVERIFY2(!refused, sql);
            QCOMPARE(refused.reason(), platform::Db::turnRefusal());
        }
        platform::Statement straight(p.db, QStringLiteral("insert into zdteacher (name) values ('轮次')"));
        QVERIFY(!straight.isPrepared());
        QCOMPARE(straight.result().reason(), platform::Db::turnRefusal());
        QCOMPARE(p.db.begin().reason(), platform::Db::turnRefusal());
        QCOMPARE(p.db.commit().reason(), platform::Db::turnRefusal());
        QVERIFY(!p.db.rollback());
        const platform::Transaction own(p.db);
        QVERIFY(!own.ok());
        QCOMPARE(own.begun().reason(), platform::Db::turnRefusal());
        // A turn inside the turn is no more the transaction's.
        const platform::UserAction::Turn inner;
        QVERIFY(!p.db.exec(QStringLiteral("insert into zdteacher (name) values ('轮次')")));
    }
    QVERIFY(!p.db.inTurnOfTransaction());
    QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values ('工作二')")));
    QVERIFY(p.db.commit());
    QCOMPARE(testing::rowsOf(p, names), QStringLiteral("工作一 工作二"));

    const platform::UserAction::Turn turn;
    QVERIFY(!p.db.inTurnOfTransaction());
    QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values ('轮次一')")));
    {
        platform::Transaction own(p.db);
        QVERIFY(own.ok());
        QVERIFY(!p.db.inTurnOfTransaction());
        QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values ('轮次二')")));
        QVERIFY(own.commit());
    }
    QCOMPARE(testing::rowsOf(p, names), QStringLiteral("工作一 工作二 轮次一 轮次二"));
}

// The connection lets go of the data file's hold only once SQLite has let go of the file: a descriptor of
// the file closed beside SQLite's lets go of SQLite's locks (POSIX locks are the process's), so a hold let
// go first would leave the file unlocked while SQLite still wrote or rolled back its transaction. Every
// unlock and the close SQLite makes of the file come while the hold still stands.
void tst_db::theHoldStandsUntilTheConnectionHasLetGo()
{
    testing::TempProgram p;
    // The start's check aside reads the file on a connection of its own: it has ended, its connection closed.
    p.st.fileCheck.reset();
    platform::waitForCallsLeft();
    QCOMPARE(p.db.lock(p.st.datafile), platform::DataFileLock::Result::Locked);
    QStringList steps;
    const testing::WatchedFiles watched([&](const char *step) {
        steps << QString::fromLatin1(step) +
                     (p.db.hold().holds(p.st.datafile) ? QStringLiteral(" held") : QStringLiteral(" let go"));
    });
    QVERIFY(p.db.open(p.st.datafile));
    QVERIFY(p.db.begin());
    QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values ('未提交')")));
    steps.clear();
    p.db.unlock();
    QVERIFY(!p.db.hold().holds(p.st.datafile));
    QVERIFY(steps.contains(QStringLiteral("close held")));
    for (const QString &step : std::as_const(steps))
        QVERIFY2(step.endsWith(QStringLiteral(" held")), qPrintable(steps.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(tst_db)
#include "tst_db.moc"
