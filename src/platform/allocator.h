// The C library's allocator as the programs want it: set once at the start, and what was freed given back.
#pragma once

namespace platform
{

// Once at the start, before any thread runs: a print's pages reuse the buffers the page before gave back, and
// what any thread frees is in the one heap that giveBackFreed gives back.
void setUpAllocator();

// Hands memory freed so far back to the system; glibc keeps it for the program otherwise. It holds the
// allocator while it walks the free memory: called on a thread of the pool, a step of freeing at a time.
void giveBackFreed();

} // namespace platform
