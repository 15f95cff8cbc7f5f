// The bot brain: owns the state machine and the two states, starts patrolling, and after a bump
// rolls between patrolling afresh and hunting the attacker, with odds that fall as the arena fills.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/bots/bot_tuning.h"
#include "game/bots/state_machine.h"

#include <memory>

namespace game {

class BotsManager;
class HuntingState;
class PatrollingState;

class Agent : public engine::Component {
public:
    enum class States { Dead = -1, Idle = 0, Patrolling = 1, Hunting = 2 };

    std::unique_ptr<StateMachine> stateMachine;
    engine::Ref<BotsManager> botsManager;
    bool isInitialized = false;
    engine::Ref<HuntingState> huntingState;
    engine::Ref<PatrollingState> patrollingState;

    /// The highest roll (of 0 .. kHuntRollCount - 1) that still means patrolling after a bump.
    static int HuntThreshold(bool hasSpawner, int enemiesCount) {
        using namespace bot_tuning;
        return !hasSpawner || enemiesCount == 0 ? kLoneThreshold
                                                : kThresholdPerEnemy * enemiesCount + kThresholdOffset;
    }

    void Initialize(BotsManager* spawner);
    void Patrol();
    void Hunt();
    void OnAttackFrom(engine::SceneObject* attacker);
    void HaveNullEnemy() { Patrol(); }
    engine::Routine StateWrapper(engine::Routine state);
    void OnStateEnd() {}

private:
    void Change(IState* state, const char* what);
};

} // namespace game
