// Frees what a long work built on a thread of the pool, once the work is done with it.
#pragma once

#include <QThreadPool>
#include <tuple>
#include <type_traits>

namespace platform
{

// At the largest sizes what a run or an export built is some hundred thousand small blocks, longer to free
// than the window may wait for a turn. What is handed here must hold nothing the program's thread still
// writes (texts shared with a window's are fine: their counts are atomic). The pool is waited for when the
// program ends.
template <class... T> void freeElsewhere(T &&...built)
{
    auto *held = new std::tuple<std::decay_t<T>...>(std::move(built)...);
    QThreadPool::globalInstance()->start([held] { delete held; });
}

} // namespace platform
