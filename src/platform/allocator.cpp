#include "platform/allocator.h"

#include "platform/sqlitepages.h"

#include <cstdlib> // names the C library (__GLIBC__)
#include <mutex>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform
{

#ifdef __GLIBC__
namespace
{
// Past this a heap's free top goes back to the system. A thread's heap holds at most 64 MB: a threshold that
// high would keep for the rest of the program whatever a thread once took, such as the start's check of the
// data file. A few megabytes spare the window's thread giving back and taking again the blocks of a page it
// draws.
constexpr int RestTrim = 8 << 20;
// ... while a print draws its pages: above the 32 MB of buffers a page frees.
constexpr int PrintTrim = 64 << 20;

std::mutex heapsMutex;
int heapsHeld = 0; // the print heaps held now (under heapsMutex)
} // namespace
#endif

void setUpAllocator()
{
#ifdef __GLIBC__
    // The PDF engine compresses each page through two buffers of 16 MB, taken and given back at every page.
    // Left to itself, glibc maps each of them apart and gives it back at once (page faults, pages cleared: a
    // tenth of a print), then adapts, but only to trim its free memory at twice their size: 32 MB, just what
    // a page frees, so that every page still gave its 32 MB back and took them again. Its blocks come from
    // the heap up to 32 MB, and a print's heap (ThreadHeap) keeps them from one page to the next. Each thread
    // keeps the heap glibc gives it: a print's thread that shared the window's thread's drew its pages a
    // tenth to a half dearer.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, RestTrim);
#endif
    keepSqlitePagesApart();
}

ThreadHeap::ThreadHeap()
{
#ifdef __GLIBC__
    {
        const std::lock_guard lock(heapsMutex);
        if (heapsHeld++ == 0) mallopt(M_TRIM_THRESHOLD, PrintTrim);
    }
    m_block = std::malloc(64 << 10);
    if (!m_block) {
        const std::lock_guard lock(heapsMutex);
        if (--heapsHeld == 0) mallopt(M_TRIM_THRESHOLD, RestTrim);
    }
#endif
}

ThreadHeap::~ThreadHeap()
{
    giveBack();
}

ThreadHeap::ThreadHeap(ThreadHeap &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}

ThreadHeap &ThreadHeap::operator=(ThreadHeap &&other) noexcept
{
    if (this != &other) {
        giveBack();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

void ThreadHeap::giveBack()
{
#ifdef __GLIBC__
    if (!m_block) return;
    // glibc gives the free top of a thread's heap back only as a block of 64 KB or more of that heap is
    // freed, and only past the trim threshold: the block is freed under a threshold of nothing, and every
    // thread that frees meanwhile gives back a little early.
    const std::lock_guard lock(heapsMutex);
    mallopt(M_TRIM_THRESHOLD, 0);
    std::free(m_block);
    m_block = nullptr;
    mallopt(M_TRIM_THRESHOLD, --heapsHeld > 0 ? PrintTrim : RestTrim);
#endif
}

void giveBackFreed()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace platform
