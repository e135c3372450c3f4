// What the allocator, as the programs set it at their start, gives back to the system once memory is freed.
// The allocator is glibc's: this program is built without the sanitizers, whose own would take its place.
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

#include "platform/allocator.h"
#include "platform/freeelsewhere.h"

namespace
{
constexpr qsizetype MB = 1 << 20;

// What the program holds of the system's memory.
qsizetype resident()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Blocks of size bytes, written, total bytes together; every keepEvery-th block (0: none) made beside them
// goes to kept, as the window's thread makes blocks that outlive the work's.
QList<QByteArray> blocks(qsizetype total, qsizetype size, qsizetype keepEvery = 0,
                         QList<QByteArray> *kept = nullptr)
{
    QList<QByteArray> made;
    for (qsizetype i = 0; i < total / size; ++i) {
        made << QByteArray(size, 'x');
        if (keepEvery > 0 && i % keepEvery == 0) *kept << QByteArray(size, 'k');
    }
    return made;
}
} // namespace

class tst_givenback : public QObject
{
    Q_OBJECT
  public:
    enum class Made { OnAThread, BelowHeld, BesideSqlitesPages };
    Q_ENUM(Made)

  private slots:
    void initTestCase();
    void freedMemoryGoesBack_data();
    void freedMemoryGoesBack();

  private:
    QTemporaryDir m_dir;
    QString m_file; // rows of 60 bytes, 48 MB of them once read
};

void tst_givenback::initTestCase()
{
#ifndef __GLIBC__
    QSKIP("the allocator set up is glibc's");
#endif
    platform::setUpAllocator();
    m_file = m_dir.filePath(QStringLiteral("rows.dat"));
    sqlite3 *db = nullptr;
    QVERIFY(sqlite3_open(qPrintable(m_file), &db) == SQLITE_OK);
    QVERIFY(
        sqlite3_exec(db,
                     "create table t(b blob); with recursive n(i) as (select 1 union all select i+1 from n "
                     "where i<500000) insert into t(b) select randomblob(60) from n",
                     nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(db);
}

void tst_givenback::freedMemoryGoesBack_data()
{
    QTest::addColumn<Made>("made");
    // The start's check reads the whole file on a thread of its own, whose heap keeps what it freed unless
    // its free top goes back; glibc gives a thread's heap 64 MB at most.
    QTest::newRow("what a thread made and freed, once it has ended") << Made::OnAThread;
    // A closed preview's pages, freed aside while the window's thread still holds blocks it made after them:
    // below those the heap's top does not reach.
    QTest::newRow("what the window's thread made, freed aside below blocks it holds") << Made::BelowHeld;
    // What a whole-term read made, row by row, as SQLite's cache read the pages it came from: the cache
    // keeps the pages, and what lies between two of them once the read is freed is less than a page.
    QTest::newRow("what was read through SQLite's cache, freed aside") << Made::BesideSqlitesPages;
}

void tst_givenback::freedMemoryGoesBack()
{
    QFETCH(Made, made);
    constexpr qsizetype total = 48 * MB;
    const qsizetype before = resident();
    const sqlite3_int64 sqliteBefore = sqlite3_memory_used();
    QList<QByteArray> kept;
    sqlite3 *db = nullptr;
    if (made == Made::OnAThread) {
        std::thread([] { blocks(total, 4096); }).join();
    } else {
        QList<QByteArray> read;
        if (made == Made::BelowHeld) {
            read = blocks(total, 256, 4096, &kept);
        } else {
            QVERIFY(sqlite3_open_v2(qPrintable(m_file), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK);
            QVERIFY(sqlite3_exec(db, "pragma cache_size=-65536", nullptr, nullptr, nullptr) == SQLITE_OK);
            sqlite3_stmt *rows = nullptr;
            QVERIFY(sqlite3_prepare_v2(db, "select b from t", -1, &rows, nullptr) == SQLITE_OK);
            while (sqlite3_step(rows) == SQLITE_ROW)
                read << QByteArray(static_cast<const char *>(sqlite3_column_blob(rows, 0)),
                                   sqlite3_column_bytes(rows, 0));
            sqlite3_finalize(rows);
        }
        QVERIFY(resident() - before > total);
        platform::freeElsewhere(std::move(read));
        QThreadPool::globalInstance()->waitForDone();
    }
    // SQLite's cache keeps what it read for the next read.
    const qsizetype held = resident() - before - (sqlite3_memory_used() - sqliteBefore);
    sqlite3_close(db);
    QVERIFY2(held < total / 4,
             qPrintable(QStringLiteral("%1 MB of %2 still held").arg(held / MB).arg(total / MB)));
}

QTEST_GUILESS_MAIN(tst_givenback)
#include "tst_givenback.moc"
