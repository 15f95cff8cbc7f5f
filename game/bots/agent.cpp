// The bot brain.
#include "game/bots/agent.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "game/bots/bots_manager.h"
#include "game/bots/state_base.h"

namespace game {

void Agent::Initialize(BotsManager* spawner) {
    botsManager = spawner;
    stateMachine = std::make_unique<StateMachine>(*this);
    auto* nav = Object().GetComponent<engine::nav::NavAgent>();
    HuntingState& hunting = Object().AddComponent<HuntingState>();
    hunting.Initialize(this, nav, spawner);
    huntingState = &hunting;
    PatrollingState& patrolling = Object().AddComponent<PatrollingState>();
    patrolling.Initialize(this, nav, spawner);
    patrollingState = &patrolling;
    // Must be set before Patrol(), which returns at once while it is false and would leave the bot
    // without a first state.
    isInitialized = true;
    Patrol();
}

void Agent::Change(IState* state, const char* what) {
    std::string error;
    if (stateMachine->ChangeState(state, &error))
        return;
    // The text in what brings its own spaces, since it is joined directly between the instance id
    // and the first child's name.
    engine::LogError(Describe() + " instance id " + std::to_string(Object().InstanceId()) + what +
                     (Object().Child(0) ? Object().Child(0)->Name() : std::string()));
    engine::LogError(error);
}

void Agent::Patrol() {
    if (!isInitialized)
        return;
    Change(patrollingState.Get(), " Patrol() ");
}

void Agent::Hunt() {
    if (!isInitialized)
        return;
    Change(huntingState.Get(), " Hunt() ");
}

void Agent::OnAttackFrom(engine::SceneObject* attacker) {
    if (!isInitialized)
        return;
    const int roll = GetEngine().GetRandom().Range(0, bot_tuning::kHuntRollCount);
    BotsManager* spawner = botsManager.Get();
    const int threshold = HuntThreshold(spawner != nullptr, spawner ? spawner->EnemiesCount() : 0);
    // The comparison is inclusive: a threshold of 3 makes rolls 0 to 3 patrol and higher ones
    // hunt. A null attacker means patrolling whatever the roll, as there is nobody to prefer as a
    // target.
    if (roll <= threshold || !attacker) {
        Patrol();
        return;
    }
    Hunt();
    // Hunt() returns no result, so the preference is set even when the state change failed and was
    // only logged.
    if (HuntingState* hunting = huntingState.Get())
        hunting->SetPreferredEnemy(attacker);
}

engine::Routine Agent::StateWrapper(engine::Routine state) {
    // The by-value parameter lives in this coroutine's frame, which keeps the wrapped routine's
    // owner alive while it is awaited.
    co_await std::move(state);
}

} // namespace game
