// The bot brain's two states, patrolling between waypoints and hunting one fighter. Both only set
// the destination of the bot's navigation agent; the bot controller does the moving.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/bots/bot_tuning.h"
#include "game/bots/state_machine.h"

#include <string>

namespace engine::nav {
class NavAgent;
}

namespace game {

class Agent;
class BotsManager;
class Character;

class StateBase : public engine::Component, public IState {
public:
    engine::Ref<Agent> owner;
    engine::Ref<BotsManager> botsManager;
    bool isInitialized = false;
    engine::Ref<engine::nav::NavAgent> navigationAgent;
    /// True while the state does its per-frame work.
    bool isActive = false;

    virtual void Initialize(Agent* owner, engine::nav::NavAgent* navigationAgent, BotsManager* botsManager);
    void Enter() override;
    engine::Routine Execute() override;
    void Exit() override;
    std::string GetName() const override { return TypeName(); }
    /// Asks the navigation agent for a path to `destination` at height 0, if it is enabled and
    /// not stopped.
    void SetDestination(const engine::Vec3& destination);
};

class PatrollingState : public StateBase {
public:
    int wayPoint = 0;
    int previousWaypointID = 0;

    /// Distance at which a waypoint counts as reached.
    static float ArrivalRadius(int waypointIndex) {
        using namespace bot_tuning;
        const float r = static_cast<float>(waypointIndex) + kArrivalRadiusOffset;
        return r < kMinArrivalRadius ? kMinArrivalRadius : (r > kMaxArrivalRadius ? kMaxArrivalRadius : r);
    }

    void Enter() override;
    void GotoNextPoint();
    void OnFrameTick() override;
};

class HuntingState : public StateBase {
public:
    float rememberingEnemyTime = 14.0f;
    engine::ObjectRef preferredEnemy;
    engine::Ref<Character> preferredCharacter;
    engine::ObjectRef choosenEnemy;

    void SetPreferredEnemy(engine::SceneObject* enemy);
    engine::Routine ForgetPreferredEnemy(float time);
    engine::SceneObject* ChooseMyEnemy();
    void OnFrameTick() override;
};

} // namespace game
