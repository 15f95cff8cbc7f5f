// The bot brain's states.
#include "game/bots/state_base.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_agent.h"
#include "game/bots/agent.h"
#include "game/bots/bots_manager.h"
#include "game/match/character.h"

#include <algorithm>

namespace game {

// Steers a bot by giving its navigation agent destinations, either randomly drawn waypoints or the
// position of an enemy. Initialize has to supply the references first, since without them the
// methods return early. Enter starts a routine that raises isActive a frame later, and the
// per-frame ticks do nothing while that flag is down. Hunting prefers the enemy given to
// SetPreferredEnemy while it lives and otherwise asks the bots manager for the closest one.
void StateBase::Initialize(Agent* ownerAgent, engine::nav::NavAgent* agent, BotsManager* spawner) {
    owner = ownerAgent;
    navigationAgent = agent;
    botsManager = spawner;
    isInitialized = true;
}

void StateBase::Enter() {
    if (Agent* agent = owner.Get())
        agent->StartRoutine(agent->StateWrapper(Execute()));
}

engine::Routine StateBase::Execute() {
    co_await engine::NextFrame{};
    isActive = true;
}

void StateBase::Exit() {
    // Lowered before the agent is told, so OnStateEnd already finds this state inactive.
    isActive = false;
    if (Agent* agent = owner.Get())
        agent->OnStateEnd();
}

void StateBase::SetDestination(const engine::Vec3& destination) {
    engine::nav::NavAgent* agent = navigationAgent.Get();
    if (!agent || !agent->IsActiveAndEnabled() || agent->IsStopped())
        return;
    agent->SetDestination({destination.x, 0.0f, destination.z});
}

// --- patrolling -------------------------------------------------------------------------------

void PatrollingState::Enter() {
    StateBase::Enter();
    // The first destination is set at once; only the arrival check in OnFrameTick waits for
    // isActive.
    GotoNextPoint();
}

void PatrollingState::GotoNextPoint() {
    BotsManager* spawner = botsManager.Get();
    if (!spawner)
        return;
    const int n = static_cast<int>(spawner->waypoints.size());
    if (n == 0)
        return;
    int drawn = GetEngine().GetRandom().Range(0, n);
    // Avoids the same waypoint twice running by stepping to the next index: with 4 points, drawing
    // 3 after 3 gives 0. With a single point the result stays 0.
    if (drawn == previousWaypointID)
        drawn = (drawn + 1) % n;
    wayPoint = drawn;
    if (engine::SceneObject* point = spawner->waypoints[static_cast<size_t>(wayPoint)].Get())
        SetDestination(point->Position());
    previousWaypointID = wayPoint;
}

void PatrollingState::OnFrameTick() {
    if (!isActive)
        return;
    engine::nav::NavAgent* agent = navigationAgent.Get();
    if (!agent)
        return;
    const float distance = engine::Length(Object().Position() - agent->Destination());
    // GotoNextPoint has already copied the current target into previousWaypointID, so the radius
    // is that of the waypoint being approached.
    if (distance < ArrivalRadius(previousWaypointID))
        GotoNextPoint();
}

// --- hunting ----------------------------------------------------------------------------------

void HuntingState::SetPreferredEnemy(engine::SceneObject* enemy) {
    preferredEnemy = enemy;
    preferredCharacter = enemy ? enemy->GetComponent<Character>() : nullptr;
    Character* c = preferredCharacter.Get();
    if (c && !c->IsDead()) {
        // The preference ends by itself after rememberingEnemyTime seconds, and ChooseMyEnemy then
        // falls back to the closest enemy.
        StartRoutine(ForgetPreferredEnemy(rememberingEnemyTime));
    } else {
        preferredEnemy = nullptr;
        preferredCharacter = nullptr;
    }
}

engine::Routine HuntingState::ForgetPreferredEnemy(float time) {
    co_await engine::WaitSeconds(time);
    preferredEnemy = nullptr;
    preferredCharacter = nullptr;
}

engine::SceneObject* HuntingState::ChooseMyEnemy() {
    Character* c = preferredCharacter.Get();
    engine::SceneObject* target = nullptr;
    if (preferredEnemy && c && !c->IsDead())
        target = preferredEnemy.Get();
    else if (BotsManager* spawner = botsManager.Get())
        target = spawner->GetMyClosestEnemy(Object());
    choosenEnemy = target;
    return target;
}

void HuntingState::OnFrameTick() {
    if (!isActive)
        return;
    engine::SceneObject* target = ChooseMyEnemy();
    if (!target) {
        if (Agent* agent = owner.Get())
            agent->HaveNullEnemy();
        return;
    }
    SetDestination(target->Position());
}

} // namespace game
