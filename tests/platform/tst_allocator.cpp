// The C library's allocator as the programs set it at their start: a print's page buffers come from the
// heap and are reused page after page, and every thread's memory is the one heap's that a freeing gives back.
#include <QMap>
#include <QtTest>
#include <dlfcn.h>

#include "platform/allocator.h"

#ifdef __GLIBC__
#include <malloc.h>

namespace
{
QMap<int, int> asked;
}

// Every setting asked of the C library passes here first (this program's own comes before the library's).
extern "C" int mallopt(int param, int value)
{
    asked[param] = value;
    using Real = int (*)(int, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "mallopt"));
    return real ? real(param, value) : 0;
}
#endif

class tst_allocator : public QObject
{
    Q_OBJECT
  private slots:
    void setUpForPagesAndOneHeap();
};

void tst_allocator::setUpForPagesAndOneHeap()
{
#ifndef __GLIBC__
    QSKIP("the settings are glibc's");
#else
    constexpr int buffer = 16 << 20; // each of the two a PDF page is compressed through
    platform::setUpAllocator();
    // Taken from the heap rather than mapped apart, and both kept for the next page once a page frees them.
    QVERIFY(asked.value(M_MMAP_THRESHOLD) > buffer);
    QVERIFY(asked.value(M_TRIM_THRESHOLD) > 2 * buffer);
    // The threads' memory is one heap, whose free top malloc_trim gives back.
    QCOMPARE(asked.value(M_ARENA_MAX), 1);
#endif
}

QTEST_GUILESS_MAIN(tst_allocator)
#include "tst_allocator.moc"
