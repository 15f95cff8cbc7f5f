// The bot brain's state machine.
#include "game/bots/state_machine.h"

#include "engine/core/engine.h"
#include "game/bots/agent.h"

namespace game {

// Exits the current state before entering the next. A change that comes too early also returns
// true, even for a null state, so true does not prove that newState was entered.
bool StateMachine::ChangeState(IState* newState, std::string* error) {
    const double now = owner->GetEngine().GetTime().UnscaledNow();
    if (now - lastChange < static_cast<double>(minDelay))
        return true;
    if (!newState) {
        if (error)
            *error = "ChangeState() without a state";
        return false;
    }
    if (currentState)
        currentState->Exit();
    currentState = newState;
    currentState->Enter();
    lastChange = now;
    return true;
}

} // namespace game
