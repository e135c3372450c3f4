// UserAction: which of the user's actions the program is in. The program marks where an action begins (the
// shell: its commands, the user's presses, the turns a scheduling run gives); a connection asks it, so that a
// data file another program holds is waited for at most once in an action. Nothing here knows how an action
// comes about.
#pragma once

namespace platform
{

class UserAction
{
  public:
    // The user did something (a press, a command): a new action begins, unless one is in progress, that is
    // being handled (a Handling lives) or waiting in an event loop one opened (its message box or dialog):
    // then it belongs to that action.
    static void mark();
    // A new action begins, whatever is in progress (a test's next step).
    static void begin();
    // No action is in progress: what the user does now begins a new one.
    static bool idle();
    // The action in progress, by a number no other action of the program has (0: the start's).
    static unsigned long long current();

    // The handling of something the user did (a command): it is marked, and while the handling lasts,
    // whatever else is marked belongs to the same action (a window the command opens and activates). The
    // action is still the one in progress after the handling, until the next begins, so what it leaves to
    // run later belongs to it as well.
    class Handling
    {
      public:
        Handling();
        ~Handling();
        Handling(const Handling &) = delete;
        Handling &operator=(const Handling &) = delete;
    };

    // A turn of the event loop that a long action (a scheduling run) gives while it works. Inside the turn
    // the long action is not being handled: what the user does there is an action of its own. When the turn
    // is over the long action is the one in progress again, as it was.
    class Turn
    {
      public:
        Turn();
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

      private:
        friend class UserAction;
        struct Saved {
            unsigned long long action;
            bool spent;
            int handling;
            int baseLevel;
        } m_saved;
        Turn *m_outer;
    };

    // How many turns of long actions the thread is inside (0: none): code that runs at a deeper level than
    // a long action's own runs in its turn.
    static int turns();

    // The action in progress has waited for a data file another program holds and given up: every statement
    // of it that finds the file held fails at once. A window leaves a read of its own for a later action
    // then (it would only fail and tell the user again what the action has told).
    static bool waitSpent();
    // The connection's side: its wait for a held file has run out.
    static void spendWait();
};

} // namespace platform
