#include "platform/allocator.h"

#include <cstdlib> // names the C library (__GLIBC__)
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform
{

void setUpAllocator()
{
#ifdef __GLIBC__
    // The PDF engine compresses each page through two buffers of 16 MB, taken and given back at every page.
    // Left to itself, glibc maps each of them apart and gives it back at once (page faults, pages cleared: a
    // tenth of a print), then adapts, but only to trim its free memory at twice their size: 32 MB, just what
    // a page frees, so that every page still gave its 32 MB back and took them again. Its blocks come from
    // the heap up to 32 MB and the heap's free top goes back to the system past 64 MB: the next page reuses
    // the buffers.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // One heap for every thread. glibc gives a thread a heap of its own, whose free top goes back to the
    // system only past the trim threshold above, never by giveBackFreed: after a print its thread's heap
    // kept what the print had held at its largest, 40 MB at eight times the generated university. The
    // threads beside the window's (a print's pages, a freeing aside, the start's check) are few and seldom
    // at once; sharing the heap costs each allocation a lock held a moment.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void giveBackFreed()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace platform
