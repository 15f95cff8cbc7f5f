// The bot brain's states and the machine that switches them. A state change is refused when it
// comes less than minDelay seconds of the engine's unscaled clock after the last accepted one (a
// slowed-down game does not slow the brain).
#pragma once

#include "engine/core/routine.h"

#include <limits>
#include <string>

namespace game {

class Agent;

class IState {
public:
    virtual ~IState() = default;
    virtual std::string GetName() const = 0;
    virtual void Enter() = 0;
    virtual engine::Routine Execute() = 0;
    virtual void Exit() = 0;
};

class StateMachine {
public:
    explicit StateMachine(Agent& owner) : owner(&owner) {}

    IState* State() const { return currentState; }
    /// Exits the current state and enters `newState`, unless the last accepted change was less
    /// than minDelay seconds ago (then nothing happens). Returns false with `error` set when the
    /// change cannot be made.
    bool ChangeState(IState* newState, std::string* error = nullptr);

    Agent* owner;
    IState* currentState = nullptr;
    /// Unscaled engine seconds of the last accepted change; the earliest time before the first.
    double lastChange = std::numeric_limits<double>::lowest();
    int minDelay = 2;
};

} // namespace game
