#include "platform/useraction.h"

#include <QThread>

namespace platform
{

namespace
{
// The actions of the thread that handles the user (the program has one).
struct State {
    unsigned long long action = 0; // the action in progress; 0 is the start's
    bool spent = false;            // it waited for a held file and gave up
    int handling = 0;              // Handlings alive
    int baseLevel = 1;             // the event loop the user's actions come through (a Turn's own)
};
thread_local State s;
thread_local unsigned long long s_last = 0;
thread_local UserAction::Turn *s_turn = nullptr;
thread_local int s_turns = 0; // Turns alive

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}
} // namespace

bool UserAction::idle()
{
    // Before the program's event loop runs, the start's dialogs run theirs at level 1, as the program's does.
    return s.handling == 0 && loopLevel() <= s.baseLevel;
}

unsigned long long UserAction::current()
{
    return s.action;
}

void UserAction::begin()
{
    // A long action's turn keeps what the long action came to before the user's action took over.
    if (s_turn && s.action == s_turn->m_saved.action) s_turn->m_saved.spent = s.spent;
    s.action = ++s_last;
    s.spent = false;
}

void UserAction::mark()
{
    if (idle()) begin();
}

UserAction::Handling::Handling()
{
    mark();
    ++s.handling;
}

UserAction::Handling::~Handling()
{
    --s.handling;
}

UserAction::Turn::Turn() : m_saved{s.action, s.spent, s.handling, s.baseLevel}, m_outer(s_turn)
{
    s.handling = 0;
    s.baseLevel = loopLevel();
    s_turn = this;
    ++s_turns;
}

UserAction::Turn::~Turn()
{
    // Nothing the user did in the turn: what was read in it belongs to the long action.
    if (s.action == m_saved.action) m_saved.spent = s.spent;
    s.action = m_saved.action;
    s.spent = m_saved.spent;
    s.handling = m_saved.handling;
    s.baseLevel = m_saved.baseLevel;
    s_turn = m_outer;
    --s_turns;
}

int UserAction::turns()
{
    return s_turns;
}

bool UserAction::waitSpent()
{
    return s.spent;
}

void UserAction::spendWait()
{
    s.spent = true;
}

} // namespace platform
