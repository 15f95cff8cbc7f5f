// The collision response between fighters: when two fighters begin to touch, each one's Bump
// works out the push its own fighter receives and applies it as three impulses while the speed
// cap is raised. Remembers the last fighter that touched it and holds the fighter's size. In a
// room the host's fighters bump (each contact once, as in single-player) and the host tells each
// pushed fighter's copies with "TakeDamage", where the player feels it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/match/bump_math.h"
#include "game/netview/network_view.h"

#include <cstdint>
#include <string>

namespace engine::physics {
class RigidBody;
}
namespace engine::render {
class ParticleSystem;
}

namespace game {

class Character;

class Bump : public engine::Component {
public:
    bool isBot = false;
    float size = match_tuning::kStartSize;
    int fightLayer = -1;
    int64_t lastCollisionId = 0;
    bool hasCollision = false;
    engine::Vec3 lastVelocity{0.0f};
    engine::Vec3 direction{0.0f};
    engine::ObjectRef lastCollidedEnemy;
    engine::Ref<Bump> otherBump;
    std::string assKickAssetPath = "fx/Toon Rocket 04 PS 1";
    engine::Ref<engine::render::ParticleSystem> assKickFx;
    engine::Ref<Character> character;
    bool firstHit = true;
    engine::Vec3 force{0.0f};
    float angleForce = 0.0f;
    bool isPredator = false;
    bool assKicked = false;
    /// The match clock's time of the last processed contact, seconds (negative before any).
    double lastContactTime = -1.0;
    /// On a room's host, a player's boost is the one its game says it holds (set from the
    /// player's steering), not the host's inventory; `boostSpent` tells the player it was used.
    bool boostFromSteering = false;
    bool steeringBoost = false;
    bool boostSpent = false;

    float Size() const { return size; }
    engine::SceneObject* LastCollidedEnemy() const { return lastCollidedEnemy.Get(); }

    void OnCreate() override;
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void OnLateTick() override;
    void OnContactBegin(const engine::Contact& contact) override;

    /// The bump of this fighter with `otherObject` (the contact handler's body).
    void HandleBump(engine::SceneObject& otherObject);
    void SetSize(float value) { size += value; }
    bool CanSendBoostDamage();
    engine::Routine ApplyForceSequentially(engine::Vec3 pushForce, float otherSize);
    void BoostEffects();
    void BoostFx();
    void InitializeBoostFx();

    /// Pushes applied so far (for tests and the headless run).
    int pushesStarted = 0;
    /// The last push applied, with its weight (for tests and the headless run).
    engine::Vec3 lastPush{0.0f};

private:
    engine::physics::RigidBody* Body();
    /// What a bump does to the player: its sound and a light pulse, or the boost's effects.
    void PlayerFeedback();
    engine::Ref<engine::physics::RigidBody> m_Body;
};

} // namespace game
