#include "platform/sqlitepages.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <sqlite3.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

// The data files' pages are 4 KiB; a cache holds each with SQLite's own header for it in one block.
constexpr int PageBytes = 4096;
// A run of blocks is given back to the system once none of them is held.
constexpr std::size_t BlocksARun = 64;
// The region reserved (its memory taken only as blocks are first used): 64 MiB a connection's cache at
// most, the start's check and a backup's beside it. A block past it comes from the allocator.
constexpr std::size_t RegionBytes = std::size_t(1) << 30;

class PageRegion
{
  public:
    bool setUp(int blockBytes)
    {
        m_block = std::size_t(blockBytes);
        m_run = m_block * BlocksARun;
        void *region = mmap(nullptr, RegionBytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) return false;
        m_begin = static_cast<char *>(region);
        m_runs.resize(RegionBytes / m_run);
        return true;
    }

    bool holds(const void *p) const { return p >= m_begin && p < m_begin + m_runs.size() * m_run; }
    std::size_t blockBytes() const { return m_block; }

    void *take()
    {
        const std::lock_guard lock(m_mutex);
        std::size_t r = 0;
        if (!m_open.empty()) {
            r = m_open.back();
        } else if (m_used < m_runs.size()) {
            r = m_used++;
            m_open.push_back(r);
        } else {
            return nullptr;
        }
        Run &run = m_runs[r];
        const int slot = std::countr_one(run.held);
        run.held |= std::uint64_t(1) << slot;
        if (run.held == ~std::uint64_t(0)) m_open.pop_back();
        return m_begin + r * m_run + std::size_t(slot) * m_block;
    }

    void giveBack(void *p)
    {
        const std::size_t at = std::size_t(static_cast<char *>(p) - m_begin);
        const std::size_t r = at / m_run;
        const std::lock_guard lock(m_mutex);
        Run &run = m_runs[r];
        const bool wasFull = run.held == ~std::uint64_t(0);
        run.held &= ~(std::uint64_t(1) << ((at % m_run) / m_block));
        if (wasFull) m_open.push_back(r);
        if (run.held != 0) return;
        // The whole pages of the run go back; the next block taken there is cleared by the system.
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const auto begin = reinterpret_cast<std::uintptr_t>(m_begin + r * m_run);
        const std::uintptr_t from = (begin + page - 1) / page * page, to = (begin + m_run) / page * page;
        if (to > from) madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
    }

  private:
    struct Run {
        std::uint64_t held = 0; // a bit a block
    };
    std::mutex m_mutex;
    char *m_begin = nullptr;
    std::size_t m_block = 0, m_run = 0, m_used = 0; // runs used so far
    std::vector<Run> m_runs;
    std::vector<std::size_t> m_open; // runs with a free block (the last one first)
};

PageRegion region;
sqlite3_mem_methods allocator; // SQLite's own, for every other block

void *take(int bytes)
{
    if (std::size_t(bytes) == region.blockBytes())
        if (void *p = region.take()) return p;
    return allocator.xMalloc(bytes);
}

void giveBack(void *p)
{
    if (region.holds(p))
        region.giveBack(p);
    else
        allocator.xFree(p);
}

int sizeOf(void *p)
{
    return region.holds(p) ? int(region.blockBytes()) : allocator.xSize(p);
}

void *resize(void *p, int bytes)
{
    if (!region.holds(p)) return allocator.xRealloc(p, bytes);
    void *moved = take(bytes);
    if (moved) {
        std::copy_n(static_cast<const char *>(p),
                    std::min<std::size_t>(std::size_t(bytes), region.blockBytes()),
                    static_cast<char *>(moved));
        region.giveBack(p);
    }
    return moved;
}

} // namespace

void keepSqlitePagesApart()
{
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK ||
        sqlite3_config(SQLITE_CONFIG_GETMALLOC, &allocator) != SQLITE_OK ||
        !region.setUp((PageBytes + header + 7) / 8 * 8))
        return;
    sqlite3_mem_methods apart = allocator;
    apart.xMalloc = &take;
    apart.xFree = &giveBack;
    apart.xRealloc = &resize;
    apart.xSize = &sizeOf;
    sqlite3_config(SQLITE_CONFIG_MALLOC, &apart);
}

} // namespace platform
