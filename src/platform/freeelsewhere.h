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

// Giving memory back holds the allocator while it walks what was freed, and the window's thread waits for it
// at its next allocation. A list is freed from its end a few milliseconds' worth at a time (looked at every
// StepItems items), each step's memory given back before the next: the window waits for one step's at most.
constexpr qint64 StepMs = 4;
constexpr qsizetype StepItems = 64;

// How many times something was handed to be freed aside: tests count them.
inline std::atomic<int> handings = 0;

// Anything but a list is freed at once.
template <class T> void release(T &held)
{
    [[maybe_unused]] const T gone = std::move(held);
}

template <class T> void release(QList<T> &list)
{
    QElapsedTimer step;
    step.start();
    // A list shared with another holder frees nothing here but this share.
    while (list.size() > StepItems && list.isDetached()) {
        list.remove(list.size() - StepItems, StepItems);
        if (step.elapsed() >= StepMs) {
            giveBackFreed();
            step.restart();
        }
    }
    list = QList<T>();
}

} // namespace freeing

// At the largest sizes what a run, an export or a preview built is some hundred thousand small blocks, longer
// to free than the window may wait for a turn. What is handed here must hold nothing the program's thread
// still writes (texts shared with a window's are fine: their counts are atomic). The pool is waited for when
// the program ends. What was freed is given back to the system, a step at a time: the allocator would
// otherwise keep the hundreds of megabytes of a large preview or run for the rest of the program.
template <class... T> void freeElsewhere(T &&...built)
{
    auto *held = new std::tuple<std::decay_t<T>...>(std::move(built)...);
    ++freeing::handings;
    QThreadPool::globalInstance()->start([held] {
        std::apply([](auto &...each) { (freeing::release(each), ...); }, *held);
        delete held;
        giveBackFreed();
    });
}

} // namespace platform
