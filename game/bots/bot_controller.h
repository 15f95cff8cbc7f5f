// The body of a bot: takes the look of a random character, drives along its navigation agent's
// path with forces, turns toward its destination, dies in water and passes bumps to its brain.
#pragma once

#include "engine/core/math.h"
#include "game/match/character.h"
#include "game/match/istats.h"

#include <string>

namespace engine::nav {
class NavAgent;
class NavMeshSurface;
} // namespace engine::nav

namespace game {

class Agent;
class BotsManager;

class BotController : public Character, public IStats {
public:
    engine::Ref<engine::nav::NavAgent> navigationAgent;
    engine::Ref<Agent> agent;
    engine::Ref<BotsManager> botsManager;
    int waterLayer = -1;
    float recoveryTime = 10.0f;
    float fMax = 7.0f;
    engine::Vec3 targetDestination{0.0f};
    engine::Vec3 lookDirection{0.0f};
    std::string skinTemplate;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnPhysicsTick() override;
    void OnLateTick() override;
    void OnContactBegin(const engine::Contact& contact) override;

    void Initialize(BotsManager* spawner, engine::SceneObject* player);
    engine::Routine Initialize_late();
    void ChooseLook();
    void OnDeathAreaEnter();
    /// The death itself (flags, stats, no more steering or collisions, the splash), without the
    /// removal that follows it on the client that moves the bot.
    void Die();
    engine::Routine OnDead();
    void OnAttackFrom(const engine::Vec3& force, engine::SceneObject* attacker) override;
    void OnSceneObjectDestroy(const std::string& name, int viewId);
    void Victory() override;
    void GameOver() override;

    /// The drive the bot applies: `drive` along its path, or, when its own motion would carry it
    /// past the edge of `ground` within kEdgeLookAhead seconds, as strong a drive back toward the
    /// mesh. Without a ground the drive stays as it is.
    static engine::Vec3 KeepFooting(const engine::Vec3& drive, const engine::Vec3& position,
                                    const engine::Vec3& velocity, const engine::nav::NavMeshSurface* ground);

private:
    /// The arena's baked navigation surface, looked up again while there is none.
    const engine::nav::NavMeshSurface* Ground();
    engine::Ref<engine::nav::NavMeshSurface> m_Ground;
    /// The body's push count last seen, and the match time it last grew.
    int m_Pushes = 0;
    double m_PushedAt = -1e9;
};

} // namespace game
