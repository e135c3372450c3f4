// What the allocator, as the programs set it at their start, gives back to the system once memory is freed.
// The allocator is glibc's: this program is built without the sanitizers, whose own would take its place.
#include <QFile>
#include <QThreadPool>
#include <QtTest>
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
  private slots:
    void initTestCase();
    void freedMemoryGoesBack_data();
    void freedMemoryGoesBack();
};

void tst_givenback::initTestCase()
{
#ifndef __GLIBC__
    QSKIP("the allocator set up is glibc's");
#endif
    platform::setUpAllocator();
}

void tst_givenback::freedMemoryGoesBack_data()
{
    QTest::addColumn<bool>("onAThread");
    // The start's check reads the whole file on a thread of its own, whose heap keeps what it freed unless
    // its free top goes back; glibc gives a thread's heap 64 MB at most.
    QTest::newRow("what a thread made and freed, once it has ended") << true;
    // A closed preview's pages, freed aside while the window's thread still holds blocks it made after them:
    // below those the heap's top does not reach.
    QTest::newRow("what the window's thread made, freed aside below blocks it holds") << false;
}

void tst_givenback::freedMemoryGoesBack()
{
    QFETCH(bool, onAThread);
    constexpr qsizetype made = 48 * MB;
    const qsizetype before = resident();
    QList<QByteArray> kept;
    if (onAThread) {
        std::thread([] { blocks(made, 4096); }).join();
    } else {
        QList<QByteArray> pages = blocks(made, 256, 4096, &kept);
        QVERIFY(resident() - before > made);
        platform::freeElsewhere(std::move(pages));
        QThreadPool::globalInstance()->waitForDone();
    }
    const qsizetype held = resident() - before;
    QVERIFY2(held < made / 4,
             qPrintable(QStringLiteral("%1 MB of %2 still held").arg(held / MB).arg(made / MB)));
}

QTEST_GUILESS_MAIN(tst_givenback)
#include "tst_givenback.moc"
