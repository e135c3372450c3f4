#include "platform/allocator.h"

#include <cstdlib> // names the C library (__GLIBC__)
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform
{

#ifdef __GLIBC__
namespace
{
// Past this a heap's free top goes back to the system: above the 32 MB a print's page frees.
constexpr int TrimThreshold = 64 << 20;
} // namespace
#endif

void setUpAllocator()
{
#ifdef __GLIBC__
    // The PDF engine compresses each page through two buffers of 16 MB, taken and given back at every page.
    // Left to itself, glibc maps each of them apart and gives it back at once (page faults, pages cleared: a
    // tenth of a print), then adapts, but only to trim its free memory at twice their size: 32 MB, just what
    // a page frees, so that every page still gave its 32 MB back and took them again. Its blocks come from
    // the heap up to 32 MB and the heap's free top goes back to the system past 64 MB: the next page reuses
    // the buffers. Each thread keeps the heap glibc gives it: a print's thread that shared the window's
    // thread's drew its pages a tenth to a half dearer; what it held goes back through ThreadHeap.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, TrimThreshold);
#endif
}

ThreadHeap::ThreadHeap()
{
#ifdef __GLIBC__
    m_block = std::malloc(64 << 10);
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
    // freed, and only past the trim threshold, which a print's page buffers keep high: the block is freed
    // under a threshold of nothing, and every thread that frees meanwhile gives back a little early.
    mallopt(M_TRIM_THRESHOLD, 0);
    std::free(m_block);
    m_block = nullptr;
    mallopt(M_TRIM_THRESHOLD, TrimThreshold);
#endif
}

void giveBackFreed()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace platform
