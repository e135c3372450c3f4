// Frees what a long work built on a thread of the pool, once the work is done with it.
#pragma once

#include <QThreadPool>
#include <tuple>
#include <type_traits>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform
{

// At the largest sizes what a run or an export built is some hundred thousand small blocks, longer to free
// than the window may wait for a turn. What is handed here must hold nothing the program's thread still
// writes (texts shared with a window's are fine: their counts are atomic). The pool is waited for when the
// program ends. What was freed is given back to the system: the allocator would otherwise keep the hundreds
// of megabytes of a large preview or run for the rest of the program.
template <class... T> void freeElsewhere(T &&...built)
{
    auto *held = new std::tuple<std::decay_t<T>...>(std::move(built)...);
    QThreadPool::globalInstance()->start([held] {
        delete held;
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

} // namespace platform
