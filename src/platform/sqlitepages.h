// The pages SQLite's connections keep in their caches, in a region of the program's memory of their own.
#pragma once

namespace platform
{

// Once at the start, before SQLite is first used: every page a connection's cache reads comes from the
// region. Left among the program's own blocks, the pages a whole-term read brings into the cache lie between
// the blocks it reads: once those are freed (a closed preview), what is left between two pages is less than
// a whole page of memory, which the allocator cannot give back, and the first preview of a program kept
// some megabytes for every copy of the data. The region's memory is given back as its pages are freed
// together (a connection closed).
void keepSqlitePagesApart();

} // namespace platform
