// Common base of the two kinds of fighter (the human's Player and a bot's BotController): the
// speed cap, the drive factor, the death, winner and readiness flags, growth after a kill and the
// common victory step.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/match/match_tuning.h"

namespace engine::physics {
class RigidBody;
}

namespace game {

class Match;
class SceneController;

class Character : public engine::Component {
public:
    /// Scale added per axis when the victim had `kills` kills.
    static float GrowthFor(int kills) { return static_cast<float>(kills + 1) * match_tuning::kGrowthStep; }

    /// Speed cap in units per second; raised while a push is applied.
    float vMax = match_tuning::kDefaultVMax;
    float vMaxDefault = match_tuning::kDefaultVMax;
    bool isWinner = false;
    engine::Ref<SceneController> sceneController;
    /// The current drive factor.
    float f = 0.0f;

    bool IsInitialized() const { return _isInitialized; }
    bool IsDead() const { return isDead; }

    void OnCreate() override;
    /// Grows after a kill; `kills` is the victim's kill count.
    void SetSize(int kills);
    void IncreaseVMax(float value) { vMax += value; }
    void ResetVMax() { vMax = vMaxDefault; }
    /// Drive factor 0 and velocity 0.
    virtual void StopMovementImmediately();
    /// The common victory step; the fighters extend it.
    virtual void Victory();
    virtual void VibrateOnSizeChange() {}
    /// A bump pushed this fighter with `force`; a bot's body passes it on to its brain.
    virtual void OnAttackFrom(const engine::Vec3& /*force*/, engine::SceneObject* /*attacker*/) {}

    /// The match this fighter plays in (found when first asked for), or null in a bare world.
    Match* CurrentMatch();
    /// True while the match is played in a room of the relay.
    bool InRoom();

    /// The fighter's rigid body (found when first asked for).
    engine::physics::RigidBody* Body();

protected:
    /// Finds the referee on the object "Scene".
    SceneController* FindSceneController();
    /// Clamps the body's speed to vMax, keeping its direction.
    void CapSpeed();

    bool _isInitialized = false;
    bool isDead = false;
    engine::Ref<engine::physics::RigidBody> m_Body;
    engine::Ref<Match> m_Match;
};

} // namespace game
