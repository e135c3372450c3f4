// CheckAside: the integrity check of a data file (pragma quick_check) on a connection and a thread of its
// own, while the program goes on reading the file on its own connection. A large file takes seconds to
// check: the first window does not wait for it, only the first write does (Db::setWriteGate).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

#include "platform/db.h"

namespace platform
{

class CheckAside
{
  public:
    // Starts the check of the file at path (quick: pragma quick_check, otherwise the whole integrity_check).
    // done, when given, runs on the thread that made the check, from its event loop, once the findings are
    // in (not when the check was given up because this object went first).
    CheckAside(const QString &path, std::function<void(const DbValue &findings)> done, bool quick = true);
    // A check still running is given up (giveUp()) and left to end on its thread, unwaited: a read of a slow
    // disk in flight takes seconds to come back, and nothing waits for it (callLeftRunning, diskstep.h).
    ~CheckAside();
    CheckAside(const CheckAside &) = delete;
    CheckAside &operator=(const CheckAside &) = delete;

    // Waits for the check's end: "ok" for a sound file, otherwise what the check found, or why it could not
    // run (result()).
    DbValue wait();
    bool finished() const;
    // Waits at most ms for the check's end; true once it has ended.
    bool waitFor(int ms);
    // Ends the check as soon as it can, whatever step it is at: its connection still being opened, its
    // statement not yet started, or running. The findings are then a failed result (interrupted), unless
    // the check had already ended. done is not called.
    void giveUp();

  private:
    // What the check's thread shares with this object, which may go first.
    struct State;

    QObject m_context; // the queued call to done is dropped with it
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace platform
