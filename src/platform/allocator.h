// The C library's allocator as the programs want it: set once at the start, and what was freed given back.
#pragma once

namespace platform
{

// Once at the start, before any thread runs and before SQLite is first used: blocks up to 32 MB come from the
// heap, the free top of every heap, a thread's included, goes back to the system past a few megabytes, and
// the pages SQLite's caches read lie apart from the program's blocks (keepSqlitePagesApart).
void setUpAllocator();

// ThreadHeap: the heap glibc gives a print's drawing thread. While one is held, a heap's free top goes back
// to the system only past 64 MB, more than a thread's heap ever holds: the 32 MB of buffers the PDF engine
// takes and gives back at every page stay for the next page. Made on the thread; given back (when it goes, or
// by giveBack) once nothing more is freed into that heap: the thread has ended, and what it made for others
// (a printer's engine) is gone too. Its heap's top then goes back whole, and every heap's top again past a
// few megabytes once no print holds one.
class ThreadHeap
{
  public:
    ThreadHeap();
    ~ThreadHeap();
    ThreadHeap(ThreadHeap &&other) noexcept;
    ThreadHeap &operator=(ThreadHeap &&other) noexcept;
    void giveBack();

  private:
    void *m_block = nullptr; // of the thread's heap, freed last
};

// Hands the free memory the heaps' tops do not reach (blocks freed below blocks still held) back to the
// system. It holds the allocator while it walks the free memory, and what it gives back is taken and
// cleared again at the next use: called once a long freeing is done, on a thread of the pool.
void giveBackFreed();

} // namespace platform
