// The C library's allocator as the programs want it: set once at the start, and what was freed given back.
#pragma once

namespace platform
{

// Once at the start, before any thread runs: a print's pages reuse the buffers the page before gave back.
void setUpAllocator();

// ThreadHeap: the heap glibc gives a thread of its own, whose free top goes back to the system only past the
// trim threshold and never by giveBackFreed: after every class's timetables printed at eight times the
// generated university, 40 MB stayed with the print's thread's heap. Made on the thread; given back (when it
// goes, or by giveBack) once nothing more is freed into that heap: the thread has ended, and what it made
// for others (a printer's engine) is gone too.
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

// Hands memory freed so far back to the system; glibc keeps it for the program otherwise. It holds the
// allocator while it walks the free memory: called on a thread of the pool, a step of freeing at a time.
void giveBackFreed();

} // namespace platform
