// Frees what a long work built on a thread of the pool, once the work is done with it.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QThreadPool>
#include <atomic>
#include <tuple>
#include <type_traits>

#include "platform/allocator.h"

namespace platform
{

namespace freeing
{

// A list is freed from its end, this many items at a time: the blocks made last go first, and the heap's
// free top goes back to the system as it grows.
constexpr qsizetype StepItems = 64;
// What takes longer to free than this is long to free, whatever it is.
constexpr qint64 LongMs = 4;

// How many times something was handed to be freed aside: tests count them.
inline std::atomic<int> handings = 0;

// Anything but a list is freed at once. True when that was long.
template <class T> bool release(T &held)
{
    QElapsedTimer took;
    took.start();
    {
        [[maybe_unused]] const T gone = std::move(held);
    }
    return took.elapsed() >= LongMs;
}

// True when the list was long to free: more than a step's items.
template <class T> bool release(QList<T> &list)
{
    const bool steps = list.size() > StepItems;
    // A list shared with another holder frees nothing here but this share.
    while (list.size() > StepItems && list.isDetached())
        list.remove(list.size() - StepItems, StepItems);
    list = QList<T>();
    return steps;
}

} // namespace freeing

// At the largest sizes what a run, an export or a preview built is some hundred thousand small blocks, longer
// to free than the window may wait for a turn. What is handed here must hold nothing the program's thread
// still writes (texts shared with a window's are fine: their counts are atomic). The pool is waited for when
// the program ends. What was freed goes back to the system: the heap's free top as it grows, and once a long
// freeing is done the rest, which blocks still held keep below that top (giveBackFreed). It is given back
// once: at every step it would give back as often the free blocks the window's thread takes again meanwhile,
// and after a short freeing (what a preview read, freed while the window builds the preview's pages) it would
// only give back those. The allocator would otherwise keep the hundreds of megabytes of a large preview or
// run for the rest of the program.
template <class... T> void freeElsewhere(T &&...built)
{
    auto *held = new std::tuple<std::decay_t<T>...>(std::move(built)...);
    ++freeing::handings;
    QThreadPool::globalInstance()->start([held] {
        const bool longToFree =
            std::apply([](auto &...each) { return (freeing::release(each) | ...); }, *held);
        delete held;
        if (longToFree) giveBackFreed();
    });
}

} // namespace platform
